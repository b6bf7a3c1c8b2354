/*
 * Serves one byte range of a parent stream, optionally slowed to a byte rate and fed to a digest
 * on the way. Each read copies the shared state under the mutex, reads the parent without it, then
 * lowers the remaining count that ends the range. If the parent ends early, an error of this
 * stream's own is stored; it takes precedence over the parent's status and error and makes later
 * reads and rewinds fail.
 */
#include "Common/API/Upload/VNTInputStream.h"

#include <algorithm>
#include "Common/Utilities/Log/VNTLog.h"
#include "Utilities/NSError+VantoraUtils.h"

VNTInputStream::VNTInputStream(kit::Ref<kit::InputStream> parent, kit::Range range, std::int64_t byterate)
    : parent_(std::move(parent)),
      start_(range.location),
      length_(range.length),
      creationDate_(std::chrono::system_clock::now()),
      createdOnClock_(kit::Clock::now()),
      bytesRemaining_(range.length) {
    // Moves the parent to the start of the range, since read never seeks and takes whatever comes
    // next.
    parent_->setProperty(range.location, kit::kStreamFileCurrentOffsetKey);
    // A rate of zero or less leaves the stream unthrottled.
    if (byterate > 0) {
        throttling_ = kit::make<Throttling>(byterate);
    }
}

void VNTInputStream::open() { parent_->open(); }

void VNTInputStream::close() { parent_->close(); }

bool VNTInputStream::hasBytesAvailable() const { return parent_->hasBytesAvailable(); }

kit::StreamStatus VNTInputStream::streamStatus() const {
    {
        std::lock_guard lock(mutex_);
        if (error_) {
            return kit::StreamStatus::Error;
        }
    }
    return parent_->streamStatus();
}

kit::Ref<kit::Error> VNTInputStream::streamError() const {
    {
        std::lock_guard lock(mutex_);
        if (error_) {
            return error_;
        }
    }
    return parent_->streamError();
}

std::any VNTInputStream::propertyForKey(const std::string& key) const { return parent_->propertyForKey(key); }

bool VNTInputStream::setProperty(const std::any& value, const std::string& key) {
    return parent_->setProperty(value, key);
}

bool VNTInputStream::rewind() {
    std::lock_guard lock(mutex_);
    // The stored error is final. When the seek is refused, the count and digest keep their values.
    if (error_ || !parent_->setProperty(start_, kit::kStreamFileCurrentOffsetKey)) {
        return false;
    }
    bytesRemaining_ = length_;
    // Bytes sent again must not be hashed on top of the first attempt's.
    if (digest_) {
        digest_->reset();
    }
    return true;
}

std::uint64_t VNTInputStream::bytesRemaining() const {
    std::lock_guard lock(mutex_);
    return bytesRemaining_;
}

kit::Ref<Throttling> VNTInputStream::throttling() const {
    std::lock_guard lock(mutex_);
    return throttling_;
}

void VNTInputStream::setThrottling(kit::Ref<Throttling> throttling) {
    std::lock_guard lock(mutex_);
    throttling_ = std::move(throttling);
}

// Needs to be set before the first read, as bytes already delivered are not hashed afterwards.
void VNTInputStream::setDigest(kit::Ref<VNTSha256> digest) {
    std::lock_guard lock(mutex_);
    digest_ = std::move(digest);
}

long VNTInputStream::read(std::uint8_t* buffer, std::size_t maxLength) {
    std::uint64_t remaining;
    kit::Ref<Throttling> throttle;
    kit::Ref<VNTSha256> digest;
    {
        // The copied references keep the throttle and digest alive if a setter replaces them
        // meanwhile. The lock is not held during the throttle's sleep, which would block the other
        // accessors.
        std::lock_guard lock(mutex_);
        if (error_) {
            return -1;
        }
        remaining = bytesRemaining_;
        throttle = throttling_;
        digest = digest_;
    }
    if (remaining == 0) {
        return 0;
    }
    auto count = std::min<std::uint64_t>(remaining, maxLength);
    if (throttle) {
        // Positive whenever the rate is: the throttle sleeps until the window allows bytes.
        const auto allowed = throttle->getWithSleep(true);
        // With 5000 bytes remaining, a buffer of 4096 and an allowance of 1000, 1000 are read. The
        // floor of 1 keeps a negative allowance from becoming a huge unsigned number, and a zero
        // one from looking like the end of the file.
        count = std::min<std::uint64_t>(count, static_cast<std::uint64_t>(std::max<std::int64_t>(allowed, 1)));
    }
    const long got = parent_->read(buffer, static_cast<std::size_t>(count));
    // A request for 0 bytes also returns 0, which is no early end.
    if (got == 0 && count > 0) {
        // The file ended before the announced length: the body would be cut short.
        std::lock_guard lock(mutex_);
        error_ = VantoraUtils::defaultDomainErrorWithCode(VNTLocalFailureErrorCode, "The file could not be sent",
                                                          "It became shorter while it was being uploaded.");
        return -1;
    }
    bool finished = false;
    // A negative result changes nothing here and is returned as it is; the parent holds its error.
    if (got > 0) {
        if (digest) {
            digest->update(buffer, static_cast<std::size_t>(got));
        }
        std::lock_guard lock(mutex_);
        bytesRemaining_ -= static_cast<std::uint64_t>(got);
        finished = bytesRemaining_ == 0;
    }
    // The throttle is charged with the bytes really read, which may be fewer than it allowed.
    if (throttle && got > 0) {
        throttle->putWithBytes(got);
    }
    // One line for the whole range: a line per read would fill the log's budget on a large file.
    if (finished) {
        VNTLogVerbose("READ. {:f} : {}",
                      std::chrono::duration<double>(kit::Clock::now() - createdOnClock_).count(), length_);
    }
    return got;
}
