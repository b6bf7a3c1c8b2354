#pragma once

#include <chrono>
#include <cstdint>
#include <mutex>

#include "foundation/InputStream.h"
#include "Common/API/Upload/VNTSha256.h"
#include "foundation/Range.h"
#include "Utilities/Throttling.h"

// The body of an upload: a byte range of a file read from a parent file stream, no faster
// than the throttle allows when the user has limited the upload speed. The HTTP client's body
// reader pulls it on a thread of its own, so a throttled read may sleep there.
//
// A reader takes 0 for the end of the body, so a read answers 0 only once the whole range has
// been read; a file that ends before the range does fails the body instead of cutting it short.
// The verbose log gets one line per range, once it has been read whole.
class VNTInputStream : public kit::InputStream {
public:
    // A rate of 0 (or below) reads unthrottled; the parent's read position is moved to the range's start.
    VNTInputStream(kit::Ref<kit::InputStream> parent, kit::Range range, std::int64_t byterate);

    // Forwarded to the parent stream.
    void open() override;
    void close() override;
    bool hasBytesAvailable() const override;
    kit::StreamStatus streamStatus() const override;
    kit::Ref<kit::Error> streamError() const override;
    std::any propertyForKey(const std::string& key) const override;
    bool setProperty(const std::any& value, const std::string& key) override;

    long read(std::uint8_t* buffer, std::size_t maxLength) override;
    // Back to the range's start, the digest emptied with it, so that the part is sent again
    // whole; false once the body failed.
    bool rewind() override;

    std::uint64_t length() const { return length_; }
    std::uint64_t bytesRemaining() const;
    kit::Ref<Throttling> throttling() const;
    void setThrottling(kit::Ref<Throttling> throttling);
    // Every byte read goes into the digest too: what was sent of a part, byte for byte.
    void setDigest(kit::Ref<VNTSha256> digest);
    std::chrono::system_clock::time_point creationDate() const { return creationDate_; }

private:
    const kit::Ref<kit::InputStream> parent_;
    const std::uint64_t start_;
    const std::uint64_t length_;
    const std::chrono::system_clock::time_point creationDate_;
    const kit::Clock::time_point createdOnClock_;
    mutable std::mutex mutex_;
    std::uint64_t bytesRemaining_;
    kit::Ref<Throttling> throttling_;
    kit::Ref<VNTSha256> digest_;
    kit::Ref<kit::Error> error_;
};
