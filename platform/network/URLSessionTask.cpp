/*
 * Drives one request from suspended to completed and passes its news to the handlers on the global
 * queue. resume() builds a Transfer whose two callbacks lead back here: byte counts go through
 * transferProgressed() to a queued report, and the outcome goes to complete(). cancel() either
 * stops that transfer or, when none was started, completes the task itself. mutex_ guards the
 * state, counts and handlers and is released before a handler or the transfer is called;
 * reportMutex_ is held through a whole report to keep reports in order.
 */
#include "network/URLSessionTask.h"

#include <algorithm>
#include <chrono>

#include "foundation/DispatchQueue.h"
#include "network/NetworkError.h"
#include "network/Transfer.h"

namespace kit {

URLSessionTask::URLSessionTask(std::uint64_t identifier, URLRequest request, double timeoutInterval,
                               std::uint64_t maximumResponseSize, CompletionHandler completion)
    : identifier_(identifier),
      request_(std::move(request)),
      timeoutInterval_(timeoutInterval),
      maximumResponseSize_(maximumResponseSize),
      completion_(std::move(completion)) {}

URLSessionTask::State URLSessionTask::state() const {
    std::lock_guard lock(mutex_);
    return state_;
}

Ref<HTTPURLResponse> URLSessionTask::response() const {
    std::lock_guard lock(mutex_);
    return response_;
}

Ref<Error> URLSessionTask::error() const {
    std::lock_guard lock(mutex_);
    return error_;
}

void URLSessionTask::setUploadProgressHandler(ProgressHandler handler) {
    std::lock_guard lock(mutex_);
    uploadHandler_ = std::move(handler);
}

void URLSessionTask::setDownloadProgressHandler(ProgressHandler handler) {
    std::lock_guard lock(mutex_);
    downloadHandler_ = std::move(handler);
}

// Only the first call on a suspended task does anything; a repeated call, or one after cancel(),
// finds another state and returns.
void URLSessionTask::resume() {
    std::shared_ptr<Transfer> transfer;
    {
        std::lock_guard lock(mutex_);
        if (state_ != State::Suspended) {
            return;
        }
        state_ = State::Running;
        // The shorter of the session's and the request's timeouts; a request without one
        // (0 or less) takes the session's.
        double seconds = timeoutInterval_;
        // With 60 for the session, a request of 15 gives 15 seconds, one of 90 gives 60, and one
        // of 0 gives 60.
        if (request_.timeoutInterval() > 0) {
            seconds = std::min(seconds, request_.timeoutInterval());
        }
        auto stall = std::chrono::duration_cast<std::chrono::milliseconds>(std::chrono::duration<double>(seconds));
        // Both callbacks hold the task, so it outlives the exchange even if its other owners let
        // go. The task holds the transfer in turn, a cycle that complete() breaks.
        auto self = sharedAs<URLSessionTask>();
        transfer_ = std::make_shared<Transfer>(
            request_, stall, maximumResponseSize_,
            [self](std::int64_t sent, std::int64_t toSend, std::int64_t received, std::int64_t toReceive) {
                self->transferProgressed({sent, toSend, received, toReceive});
            },
            [self](Transfer::Outcome outcome) {
                Ref<HTTPURLResponse> response;
                // A status of 0 leaves the response null. Otherwise the outcome's URL is used, or
                // the request's own when that one does not parse.
                if (outcome.statusCode != 0) {
                    auto url = URL::URLWithString(outcome.url);
                    response = make<HTTPURLResponse>(url ? *url : *self->request_.URL(), outcome.statusCode,
                                                     outcome.headers);
                }
                self->complete(std::move(response), std::move(outcome.body), std::move(outcome.error));
            });
        transfer = transfer_;
    }
    // Called without the lock, since a callback that runs during the call would take mutex_ again,
    // and it is not recursive.
    transfer->start();
}

void URLSessionTask::cancel() {
    std::shared_ptr<Transfer> transfer;
    {
        std::lock_guard lock(mutex_);
        if (state_ == State::Completed || state_ == State::Canceling) {
            return;
        }
        bool wasSuspended = state_ == State::Suspended;
        state_ = State::Canceling;
        // A running task has its transfer, set under the same lock as the state, and stays
        // Canceling until complete() runs. A suspended one has none and is completed below.
        if (!wasSuspended) {
            transfer = transfer_;
        }
    }
    if (transfer) {
        transfer->cancel();
    } else {
        auto url = request_.URL() ? request_.URL()->absoluteString() : std::string();
        complete(nullptr, {}, NetworkError::cancelled(url));
    }
}

void URLSessionTask::transferProgressed(const Counts& counts) {
    {
        std::lock_guard lock(mutex_);
        counts_ = counts;
    }
    scheduleProgressReport();
}

void URLSessionTask::scheduleProgressReport() {
    {
        // Many counts share one report: if fifty arrive before the queue gets to it, a single
        // report tells the fiftieth.
        std::lock_guard lock(mutex_);
        if (reportScheduled_) {
            return;
        }
        reportScheduled_ = true;
    }
    DispatchQueue::global().async([self = sharedAs<URLSessionTask>()] { self->reportProgress(); });
}

void URLSessionTask::reportProgress() {
    std::lock_guard reporting(reportMutex_);
    Counts counts;
    ProgressHandler uploadHandler;
    ProgressHandler downloadHandler;
    {
        std::lock_guard lock(mutex_);
        // Cleared under the same lock that copies the counts, so counts arriving later schedule a
        // new report and are not lost.
        reportScheduled_ = false;
        counts = counts_;
        uploadHandler = uploadHandler_;
        downloadHandler = downloadHandler_;
    }
    uploadProgress_->setTotalUnitCount(counts.toSend);
    uploadProgress_->setCompletedUnitCount(counts.sent);
    downloadProgress_->setTotalUnitCount(counts.toReceive);
    downloadProgress_->setCompletedUnitCount(counts.received);
    // A handler is called only when its own count moved since the last report, so a download step
    // does not call the upload handler, and a closing report with no news calls neither.
    if (counts.sent != reportedSent_) {
        reportedSent_ = counts.sent;
        if (uploadHandler) {
            uploadHandler(uploadProgress_);
        }
    }
    if (counts.received != reportedReceived_) {
        reportedReceived_ = counts.received;
        if (downloadHandler) {
            downloadHandler(downloadProgress_);
        }
    }
}

void URLSessionTask::complete(Ref<HTTPURLResponse> response, std::string data, Ref<Error> error) {
    {
        std::lock_guard lock(mutex_);
        state_ = State::Completed;
        response_ = response;
        error_ = error;
        // Lets go of the transfer, whose callbacks hold this task; otherwise the two would keep
        // each other alive.
        transfer_.reset();
    }
    DispatchQueue::global().async([self = sharedAs<URLSessionTask>(), response = std::move(response),
                                   data = std::move(data), error = std::move(error)] {
        // Tells the last counts first. If another report is under way, this waits for it on
        // reportMutex_, so the completion follows both.
        self->reportProgress();
        CompletionHandler completion;
        {
            std::lock_guard lock(self->mutex_);
            // Taken out under the lock and called outside it, so the completion can ask the task
            // for its state. Clearing the handlers also frees whatever they captured.
            completion = std::move(self->completion_);
            self->completion_ = nullptr;
            self->uploadHandler_ = nullptr;
            self->downloadHandler_ = nullptr;
        }
        if (completion) {
            completion(self, response, data, error);
        }
    });
}

}  // namespace kit
