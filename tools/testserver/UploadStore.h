#pragma once

#include <cstdint>
#include <filesystem>
#include <map>
#include <memory>
#include <mutex>
#include <optional>
#include <string>
#include <tuple>
#include <vector>

#include "testserver/IncomingFile.h"
#include "testserver/StoredFile.h"

namespace testserver {

// Uploaded bytes on disk, under one root folder: whole files, and the parts of files sent in
// pieces. The parts of one file are known by owner, file name and part count; when the last
// missing part arrives, the parts are joined into one file in order. After that the server
// still answers that it holds every part, so a repeated upload of the same file skips them; a
// part sent again to a joined file starts a new round. Thread-safe.
class UploadStore {
public:
    explicit UploadStore(std::filesystem::path root);

    // A fresh file to receive a request body into.
    std::unique_ptr<IncomingFile> newIncomingFile();
    // Moves a finished whole file to the kept files.
    std::optional<StoredFile> keepWhole(StoredFile received);

    struct PartOutcome {
        bool stored = false;
        bool joinFailed = false;
        std::optional<StoredFile> joined;  // set when this part completed the file
    };
    // Stores a finished part file (moved, not copied).
    PartOutcome storePart(const std::string& owner, const std::string& filename, int chunks, int chunk,
                          const std::filesystem::path& partFile);
    bool hasPart(const std::string& owner, const std::string& filename, int chunks, int chunk) const;
    // The indexes of the parts held for the owner's most recent file of that name.
    std::vector<int> availableChunks(const std::string& owner, const std::string& filename) const;

private:
    using SetKey = std::tuple<std::string, std::string, int>;  // folded owner, file name, part count
    struct PartSet {
        std::filesystem::path folder;
        std::vector<bool> present;
        bool joined = false;
        uint64_t lastTouched = 0;
    };

    std::filesystem::path newPath(const char* area);
    std::optional<StoredFile> join(const std::filesystem::path& folder, int chunks);
    // After a failed join: the parts are gone, so the server holds none of them any more.
    void forgetRound(const std::filesystem::path& folder);

    const std::filesystem::path root_;
    mutable std::mutex mutex_;
    std::map<SetKey, PartSet> sets_;
    uint64_t touches_ = 0;
};

}  // namespace testserver
