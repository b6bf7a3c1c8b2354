#pragma once

#include <condition_variable>
#include <cstddef>
#include <cstdint>
#include <functional>
#include <memory>
#include <mutex>
#include <vector>

#include "foundation/InputStream.h"

namespace kit {

// The body of an upload pulled from an input stream by a reader thread of its own into a
// small bounded buffer, from which the network thread takes pieces. Reads that block (a slow
// disk, a throttled stream that sleeps) thus hold up only this upload, never the network
// thread, and at most `capacity` bytes of the body are in memory at any time. The body can be
// taken again from its start (a request sent again on a fresh connection): the reader then
// rewinds the stream, so it keeps the stream open until the body is stopped.
class StreamedBody : public std::enable_shared_from_this<StreamedBody> {
public:
    static constexpr std::size_t kDefaultCapacity = 512 * 1024;

    explicit StreamedBody(Ref<InputStream> stream, std::size_t capacity = kDefaultCapacity);

    // Opens the stream and starts reading on the reader thread. `dataArrived` runs on that
    // thread whenever bytes or the end arrive after a take() found none.
    void start(std::function<void()> dataArrived);

    enum class TakeStatus { Bytes, End, NothingYet, Failed };
    struct Taken {
        TakeStatus status;
        std::size_t count = 0;
    };
    // Moves up to maxLength buffered bytes into the buffer (network thread).
    Taken take(char* buffer, std::size_t maxLength);

    // Drops what is buffered and has the reader start again from the stream's first byte;
    // take() answers NothingYet until it has. A stream that cannot rewind fails the body.
    // Never blocks (network thread).
    void rewind();

    // Ends the reader soon; it closes the stream on its way out. Never blocks.
    void stop();

    // The stream's error after take() answered Failed.
    Ref<Error> error() const;

private:
    void readLoop(const std::function<void()>& dataArrived);
    // Appends what the reader got, unless a rewind asked meanwhile drops it; answers false
    // when the body was stopped meanwhile.
    bool append(const char* bytes, std::size_t count, bool& wakeTaker);
    // The reader's side of rewind(): the stream back at its start, or the body failed.
    void rewindStream(bool& wakeTaker);

    const Ref<InputStream> stream_;
    const std::size_t capacity_;
    mutable std::mutex mutex_;
    std::condition_variable roomAvailable_;
    std::vector<char> ring_;  // a ring of capacity_ bytes: size_ of them from head_ on
    std::size_t head_ = 0;
    std::size_t size_ = 0;
    bool ended_ = false;
    bool stopped_ = false;
    bool takerWaiting_ = false;
    bool rewindPending_ = false;
    Ref<Error> error_;
};

}  // namespace kit
