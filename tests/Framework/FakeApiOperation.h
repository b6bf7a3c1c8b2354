/*
 * Stands in for a network request by playing a script: enqueue puts the operation on the given
 * queue, and the queue's thread then reports each progress step, sets the scripted error if there
 * is one and ends. Validation answers from the same script. Copies share the script and the
 * enqueue counter with the original, so a test can count requests through whichever instance it
 * holds.
 */
#pragma once

#include <atomic>
#include <mutex>
#include <utility>
#include <vector>

#include "Framework/VNTApiOperationProtocol.h"
#include "Utilities/VNTAsyncOperation.h"
#include "Utilities/VNTOperationQueue.h"

// An API request for tests: it runs on a given queue, reports the progress steps it was
// given, then ends with its configured error, if any.
class FakeApiOperation : public VNTAsyncOperation, public VNTApiOperationProtocol {
public:
    struct Script {
        std::vector<std::pair<std::int64_t, std::int64_t>> progressSteps;  // completed, total
        kit::Ref<kit::Error> failWith;
        // The error that validation reports; null means the request is valid. It does not affect a
        // run, which looks at failWith only.
        kit::Ref<kit::Error> invalidWith;
    };

    // The default makes a new counter for each request created without one; copy passes its own
    // along instead.
    FakeApiOperation(kit::Ref<kit::OperationQueue> queue, Script script,
                     std::shared_ptr<std::atomic<int>> enqueued = std::make_shared<std::atomic<int>>(0))
        : queue_(std::move(queue)), script_(std::move(script)), enqueued_(std::move(enqueued)) {}

    // Writes the result in both cases, null included, so the caller must pass a real pointer.
    void validateSelf(kit::Ref<kit::Error>* error) override { *error = script_.invalidWith; }
    void enqueue() override {
        // Counted before the operation is handed over, so the count is already right when the
        // request runs on another thread.
        ++*enqueued_;
        queue_->addOperation(sharedAs<kit::Operation>());
    }
    kit::Ref<VNTAsyncOperation> waitUntilCompleted() override { return VNTAsyncOperation::waitUntilCompleted(); }
    kit::Ref<kit::Error> error() const override { return VNTAsyncOperation::error(); }
    // Returns a copy made under the lock. startSafe can then call the block without holding the
    // mutex, and the block may itself set a new one.
    ProgressBlock operationProgress() const override {
        std::lock_guard lock(mutex_);
        return progressBlock_;
    }
    void setOperationProgress(ProgressBlock block) override {
        std::lock_guard lock(mutex_);
        progressBlock_ = std::move(block);
    }
    std::shared_ptr<const kit::URLRequest> request() const override { return nullptr; }
    std::shared_ptr<const kit::HTTPURLResponse> response() const override { return nullptr; }
    // The copy starts without a progress block, and its enqueues add to the same count.
    kit::Ref<VNTApiOperationProtocol> copy() const override {
        return kit::make<FakeApiOperation>(queue_, script_, enqueued_);
    }
    void cancel() override { VNTAsyncOperation::cancel(); }

    void startSafe() override {
        setExecuting(true);
        for (auto [completed, total] : script_.progressSteps) {
            auto progress = kit::Progress::withTotalUnitCount(total);
            progress->setCompletedUnitCount(completed);
            // Fetched again for every step, so a block that is set or cleared during the run
            // counts from the next step on.
            if (auto block = operationProgress()) {
                block(progress);
            }
        }
        if (script_.failWith) {
            setError(script_.failWith);
        }
        // Must come last and on both paths: the error has to be in place before anyone waiting for
        // the end reads it.
        end();
    }

    // Includes the enqueues of copies, so a request that was enqueued once and then retried
    // through a copy gives 2.
    int enqueuedCount() const { return enqueued_->load(); }

private:
    kit::Ref<kit::OperationQueue> queue_;
    Script script_;
    std::shared_ptr<std::atomic<int>> enqueued_;
    mutable std::mutex mutex_;
    ProgressBlock progressBlock_;
};
