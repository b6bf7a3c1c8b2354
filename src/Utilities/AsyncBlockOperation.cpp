/*
 * Runs a block whose work may outlast start(): the operation is marked executing and handed to the
 * block, and it finishes when complete() is called.
 */
#include "Utilities/AsyncBlockOperation.h"

AsyncBlockOperation::AsyncBlockOperation(Block block) : block_(std::move(block)) {}

kit::Ref<AsyncBlockOperation> AsyncBlockOperation::blockOperationWithBlock(Block block) {
    return kit::make<AsyncBlockOperation>(std::move(block));
}

void AsyncBlockOperation::start() {
    willChangeValueForKey("isExecuting");
    setIsExecuting(true);
    didChangeValueForKey("isExecuting");
    auto work = block();
    // An empty block could never call complete(), so the operation finishes here at once.
    if (!work) {
        complete();
        return;
    }
    work(sharedAs<AsyncBlockOperation>());
}

void AsyncBlockOperation::complete() {
    willChangeValueForKey("isExecuting");
    // Both changes sit inside both notices, so an observer told of either key already reads both
    // new values.
    willChangeValueForKey("isFinished");
    setIsExecuting(false);
    setIsFinished(true);
    didChangeValueForKey("isExecuting");
    didChangeValueForKey("isFinished");
}

AsyncBlockOperation::Block AsyncBlockOperation::block() const {
    std::lock_guard lock(mutex_);
    return block_;
}

void AsyncBlockOperation::setBlock(Block block) {
    std::lock_guard lock(mutex_);
    block_ = std::move(block);
}
