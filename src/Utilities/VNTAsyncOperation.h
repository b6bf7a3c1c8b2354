#pragma once

#include <atomic>

#include "Utilities/VNTOperation.h"

// Asynchronous base: its own executing, finished, cancelled and completed flags with change
// notices; `end` may be called from any thread and reports the outcome, then completion,
// on the main thread; another thread can wait until it has completed.
class VNTAsyncOperation : public VNTOperation {
public:
    bool isAsynchronous() const override { return true; }
    void setExecuting(bool executing);
    void setFinished(bool finished);
    void setCancelled(bool cancelled);
    void setCompleted(bool completed);

    void start() override;
    virtual void startSafe() {}
    void end() override;
    void cancel() override;
    // Returns when completed is set; spins the calling thread's run loop meanwhile.
    virtual kit::Ref<VNTAsyncOperation> waitUntilCompleted();

    virtual void operationCompleted() {}
    virtual void operationSuccessful() {}
    virtual void operationFailed() {}
    // Tells the progress observer; subclasses call it whenever their progress moves.
    virtual void operationProgress(const kit::Ref<kit::Progress>& progress);

    bool isExecuting() const override { return executing_.load(); }
    bool isFinished() const override { return finished_.load(); }
    bool isCancelled() const override { return cancelled_.load(); }
    virtual bool isCompleted() const { return completed_.load(); }

private:
    bool changeFlag(std::atomic<bool>& flag, bool value, const char* key);
    void runEndSteps();

    std::atomic<bool> executing_{false};
    std::atomic<bool> finished_{false};
    std::atomic<bool> cancelled_{false};
    std::atomic<bool> completed_{false};
};
