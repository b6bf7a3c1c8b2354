#pragma once

#include <chrono>
#include <cstdint>
#include <map>
#include <optional>
#include <string>

#include "foundation/Error.h"
#include "foundation/URL.h"

// What this client sent of one file in parts, kept in the caches folder between runs: the
// version of the file (size and modification time) and the SHA-256 of every part it sent.
// The server knows the parts of a file only by its name and part count, so a part it holds
// may come from another file of the same name; a resumed upload takes such a part only when
// this record shows that the same bytes of the same file went up as that part.
//
// One record per server, account, file name and part count; its file is named by a digest of
// these, so no name of the user's reaches the path. Records live in a folder of the user's
// alone; one is removed when its upload ended well, and any left untouched for longer than
// `kLifetime` when the next record is read.
class VNTUploadPartRecord {
public:
    static constexpr std::chrono::hours kLifetime{3 * 24};

    // The file's size and modification time (nanoseconds): an edit changes one of them.
    struct FileVersion {
        std::uint64_t size = 0;
        std::int64_t modified = 0;
        bool operator==(const FileVersion&) const = default;
    };
    // The version of the regular file at the URL; none with the file system's error.
    static std::optional<FileVersion> versionOfFile(const kit::URL& url, kit::Ref<kit::Error>* error);

    // The record of the signed-in account's parts of that file on its server, read from
    // disk; it is emptied at once when it describes another version of the file, and entries
    // that are not parts of this file are left out.
    static VNTUploadPartRecord forFile(const std::string& fileName, std::uint64_t partCount,
                                       const FileVersion& version);

    // The digest of the part as this client sent it from this version of the file.
    std::optional<std::string> sentDigest(std::uint64_t index) const;
    // Records a part sent whole and writes the record; a record that cannot be written only
    // means the part is sent again on a resume.
    void setSentDigest(std::uint64_t index, std::string digest);
    // Forgets every part and removes the record from disk.
    void remove();

private:
    VNTUploadPartRecord(std::string path, FileVersion version) : path_(std::move(path)), version_(version) {}
    void save() const;

    std::string path_;
    FileVersion version_;
    std::map<std::uint64_t, std::string> digests_;
};
