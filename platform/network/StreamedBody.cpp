#include "network/StreamedBody.h"

#include <algorithm>
#include <cstring>
#include <thread>
#include <utility>

#include "network/NetworkError.h"

namespace kit {
namespace {

// What the reader asks the stream for at once.
constexpr std::size_t kReadPiece = 64 * 1024;

}  // namespace

StreamedBody::StreamedBody(Ref<InputStream> stream, std::size_t capacity)
    : stream_(std::move(stream)), capacity_(std::max(capacity, kReadPiece)), ring_(capacity_) {}

void StreamedBody::start(std::function<void()> dataArrived) {
    // The thread keeps the body alive until it has closed the stream.
    std::thread([self = shared_from_this(), dataArrived = std::move(dataArrived)] {
        self->readLoop(dataArrived);
    }).detach();
}

void StreamedBody::readLoop(const std::function<void()>& dataArrived) {
    stream_->open();
    std::vector<char> piece(kReadPiece);
    for (;;) {
        std::size_t want = 0;
        bool rewinding = false;
        {
            std::unique_lock lock(mutex_);
            // Once the whole body is buffered the reader waits: the body may be asked for again.
            roomAvailable_.wait(lock, [&] { return stopped_ || rewindPending_ || (!ended_ && size_ < capacity_); });
            if (stopped_) {
                break;
            }
            rewinding = std::exchange(rewindPending_, false);
            want = std::min(kReadPiece, capacity_ - size_);
        }
        bool wakeTaker = false;
        if (rewinding) {
            rewindStream(wakeTaker);
        } else if (long got = stream_->read(reinterpret_cast<std::uint8_t*>(piece.data()), want); got > 0) {
            if (!append(piece.data(), static_cast<std::size_t>(got), wakeTaker)) {
                break;
            }
        } else {
            std::lock_guard lock(mutex_);
            // A rewind asked during the read makes this end no longer the body's.
            if (!rewindPending_) {
                ended_ = true;
                if (got < 0) {
                    error_ = stream_->streamError();
                    if (!error_) {
                        error_ = NetworkError::make(kURLErrorUnknown, {}, "the upload body could not be read");
                    }
                }
                wakeTaker = std::exchange(takerWaiting_, false);
            }
        }
        if (wakeTaker && dataArrived) {
            dataArrived();
        }
    }
    stream_->close();
}

void StreamedBody::rewindStream(bool& wakeTaker) {
    const bool rewound = stream_->rewind();
    std::lock_guard lock(mutex_);
    if (!rewound) {
        ended_ = true;
        error_ = NetworkError::make(kURLErrorUnknown, {}, "the upload body could not be read again from its start");
        wakeTaker = std::exchange(takerWaiting_, false);
    }
}

bool StreamedBody::append(const char* bytes, std::size_t count, bool& wakeTaker) {
    std::lock_guard lock(mutex_);
    if (stopped_) {
        return false;
    }
    if (rewindPending_) {
        return true;  // read before the rewind: not the start of the body
    }
    std::size_t tail = (head_ + size_) % capacity_;
    std::size_t first = std::min(count, capacity_ - tail);
    std::memcpy(ring_.data() + tail, bytes, first);
    std::memcpy(ring_.data(), bytes + first, count - first);
    size_ += count;
    wakeTaker = std::exchange(takerWaiting_, false);
    return true;
}

StreamedBody::Taken StreamedBody::take(char* buffer, std::size_t maxLength) {
    std::size_t count;
    {
        std::lock_guard lock(mutex_);
        if (size_ == 0) {
            if (!ended_) {
                takerWaiting_ = true;
                return {TakeStatus::NothingYet};
            }
            return {error_ ? TakeStatus::Failed : TakeStatus::End};
        }
        count = std::min(maxLength, size_);
        std::size_t first = std::min(count, capacity_ - head_);
        std::memcpy(buffer, ring_.data() + head_, first);
        std::memcpy(buffer + first, ring_.data(), count - first);
        head_ = (head_ + count) % capacity_;
        size_ -= count;
    }
    roomAvailable_.notify_one();
    return {TakeStatus::Bytes, count};
}

void StreamedBody::rewind() {
    {
        std::lock_guard lock(mutex_);
        head_ = 0;
        size_ = 0;
        ended_ = false;
        error_ = nullptr;
        rewindPending_ = true;
    }
    roomAvailable_.notify_one();
}

void StreamedBody::stop() {
    {
        std::lock_guard lock(mutex_);
        stopped_ = true;
    }
    roomAvailable_.notify_one();
}

Ref<Error> StreamedBody::error() const {
    std::lock_guard lock(mutex_);
    return error_;
}

}  // namespace kit
