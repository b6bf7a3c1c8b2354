#pragma once

#include <atomic>
#include <mutex>
#include <string>

#include "foundation/Error.h"
#include "foundation/Operation.h"
#include "foundation/Progress.h"
#include "foundation/Thread.h"
#include "Utilities/VNTOperationProgress.h"
#include "Utilities/VNTStringToken.h"

class VNTOperationQueue;

// Base of every request and task: it carries an error, a status-message token, a progress
// and a back-link to its queue, and runs as validate, then the work, or straight to its end
// when it already has an error (a failed dependency passes its error on).
class VNTOperation : public kit::Operation {
public:
    static constexpr const char* kStatusDiscard = "Discard";
    static constexpr const char* kStatusSuccess = "Success";
    static constexpr const char* kStatusFailure = "Failure";
    static constexpr const char* kStatusStarted = "Started";
    static constexpr const char* kStatusWaiting = "Waiting";

    virtual std::string status() const;
    virtual void setError(kit::Ref<kit::Error> error);
    virtual kit::Ref<kit::Error> error() const;
    // Asked once for every operation already queued when this one is added to a queue.
    virtual bool dependsOn(const kit::Ref<kit::Operation>& operation);
    // Takes over the error of the first failed dependency, in the order they were added.
    virtual void validate();
    void main() override;
    void cancel() override;
    virtual void mainSafe() {}
    virtual void end();

    kit::Ref<VNTOperationQueue> queue() const;
    void setQueue(const kit::Ref<VNTOperationQueue>& queue);
    kit::Ref<VNTStringToken> message() const;
    void setMessage(kit::Ref<VNTStringToken> message);
    kit::Ref<kit::Progress> currentProgress() const;
    void setCurrentProgress(kit::Ref<kit::Progress> progress);
    std::shared_ptr<VNTOperationProgress> progressChanges() const;
    void setProgressChanges(const std::shared_ptr<VNTOperationProgress>& observer);
    kit::Ref<kit::Thread> waitThread() const;
    void setWaitThread(const kit::Ref<kit::Thread>& thread);
    bool ended() const { return ended_.load(); }
    bool cancelling() const { return cancelling_.load(); }

private:
    mutable std::mutex mutex_;
    kit::Ref<kit::Error> error_;
    kit::WeakRef<VNTOperationQueue> queue_;
    kit::Ref<VNTStringToken> message_;
    kit::Ref<kit::Progress> currentProgress_;
    std::weak_ptr<VNTOperationProgress> progressChanges_;
    kit::WeakRef<kit::Thread> waitThread_;
    std::atomic<bool> ended_{false};
    std::atomic<bool> cancelling_{false};
};
