#pragma once

#include <atomic>
#include <cstdint>
#include <functional>
#include <memory>
#include <mutex>
#include <string>

#include "foundation/Error.h"
#include "foundation/Object.h"
#include "foundation/Progress.h"
#include "foundation/URLRequest.h"
#include "network/HTTPURLResponse.h"

namespace kit {

class Transfer;

// One exchange of a session: made suspended, sent by resume(), ended once, with an answer
// or an error (cancel() ends it with the cancellation error). Safe to use from any thread.
//
// Progress is reported on the global queue, one report at a time per task and always with
// the latest counts, so a slow handler never holds up the network; the last report comes
// before the completion.
class URLSessionTask : public Object {
public:
    enum class State { Suspended, Running, Canceling, Completed };
    using ProgressHandler = std::function<void(const Ref<Progress>&)>;
    // Runs once on the global queue with the answer's head, its raw body and the error.
    using CompletionHandler = std::function<void(const Ref<URLSessionTask>& task, const Ref<HTTPURLResponse>& response,
                                                 const std::string& data, const Ref<Error>& error)>;

    URLSessionTask(std::uint64_t identifier, URLRequest request, double timeoutInterval,
                   std::uint64_t maximumResponseSize, CompletionHandler completion);

    std::uint64_t taskIdentifier() const { return identifier_; }
    const URLRequest& originalRequest() const { return request_; }
    State state() const;
    Ref<HTTPURLResponse> response() const;
    Ref<Error> error() const;

    // Bytes of the body sent and to send, of the answer received and to receive (-1: not
    // known yet), as their progress objects count them.
    const Ref<Progress>& uploadProgress() const { return uploadProgress_; }
    const Ref<Progress>& downloadProgress() const { return downloadProgress_; }
    // Set before resume().
    void setUploadProgressHandler(ProgressHandler handler);
    void setDownloadProgressHandler(ProgressHandler handler);

    void resume();
    void cancel();

private:
    struct Counts {
        std::int64_t sent = 0;
        std::int64_t toSend = 0;
        std::int64_t received = 0;
        std::int64_t toReceive = -1;
    };

    void transferProgressed(const Counts& counts);
    void scheduleProgressReport();
    void reportProgress();
    void complete(Ref<HTTPURLResponse> response, std::string data, Ref<Error> error);

    const std::uint64_t identifier_;
    const URLRequest request_;
    const double timeoutInterval_;
    const std::uint64_t maximumResponseSize_;
    const Ref<Progress> uploadProgress_ = Progress::withTotalUnitCount(-1);
    const Ref<Progress> downloadProgress_ = Progress::withTotalUnitCount(-1);

    mutable std::mutex mutex_;
    State state_ = State::Suspended;
    std::shared_ptr<Transfer> transfer_;
    Ref<HTTPURLResponse> response_;
    Ref<Error> error_;
    CompletionHandler completion_;
    ProgressHandler uploadHandler_;
    ProgressHandler downloadHandler_;
    Counts counts_;
    bool reportScheduled_ = false;

    // Serializes the reports, and remembers what they last told.
    std::mutex reportMutex_;
    std::int64_t reportedSent_ = 0;
    std::int64_t reportedReceived_ = 0;
};

}  // namespace kit
