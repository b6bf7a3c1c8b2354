#pragma once

#include <cstdint>
#include <mutex>
#include <optional>
#include <string>

#include "foundation/CheckedFile.h"
#include "foundation/InputStream.h"
#include "foundation/URL.h"

namespace kit {

// Reads a regular file, or one byte range of it, straight from the disk: each read fills at
// most the caller's buffer, so memory stays flat however large the file. A pipe, device or
// folder at the path fails the stream when it opens, without waiting on it. Safe to use from
// any thread.
class FileInputStream : public InputStream {
public:
    // The whole file from its start, or length bytes from offset (fewer when the file ends
    // first). The file is opened by open().
    explicit FileInputStream(std::string path, std::uint64_t offset = 0,
                             std::optional<std::uint64_t> length = std::nullopt);
    // The same for the file a file URL names; when the URL stands for a checked file, that file
    // is read, and the stream fails when the path no longer names it (CheckedFile::reopen).
    explicit FileInputStream(const URL& url, std::uint64_t offset = 0,
                             std::optional<std::uint64_t> length = std::nullopt);
    ~FileInputStream() override;

    void open() override;
    void close() override;
    long read(std::uint8_t* buffer, std::size_t maxLength) override;
    bool hasBytesAvailable() const override;
    StreamStatus streamStatus() const override;
    Ref<Error> streamError() const override;
    // Back to the offset the stream was made with; false once it failed or was closed.
    bool rewind() override;

    // kStreamFileCurrentOffsetKey: the position of the next read in the file.
    std::any propertyForKey(const std::string& key) const override;
    bool setProperty(const std::any& value, const std::string& key) override;

private:
    FileInputStream(std::string path, std::shared_ptr<const CheckedFile> checkedFile, std::uint64_t offset,
                    std::optional<std::uint64_t> length);
    void closeLocked();

    const std::string path_;
    const std::shared_ptr<const CheckedFile> checkedFile_;
    const std::uint64_t start_;
    mutable std::mutex mutex_;
    int fd_ = -1;
    std::uint64_t position_;
    std::optional<std::uint64_t> end_;
    StreamStatus status_ = StreamStatus::NotOpen;
    Ref<Error> error_;
};

}  // namespace kit
