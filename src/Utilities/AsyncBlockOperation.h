#pragma once

#include <atomic>
#include <functional>
#include <mutex>

#include "foundation/Operation.h"

// An operation that finishes only when its block calls `complete`, from any thread.
class AsyncBlockOperation : public kit::Operation {
public:
    using Block = std::function<void(const kit::Ref<AsyncBlockOperation>&)>;

    explicit AsyncBlockOperation(Block block);
    static kit::Ref<AsyncBlockOperation> blockOperationWithBlock(Block block);

    void start() override;
    void complete();

    bool isExecuting() const override { return executing_.load(); }
    bool isFinished() const override { return finished_.load(); }
    // These setters send no change notice of their own.
    void setIsExecuting(bool executing) { executing_ = executing; }
    void setIsFinished(bool finished) { finished_ = finished; }
    Block block() const;
    void setBlock(Block block);

private:
    std::atomic<bool> executing_{false};
    std::atomic<bool> finished_{false};
    mutable std::mutex mutex_;
    Block block_;
};
