/*
 * Cancels a given list of operations and queues asynchronous blocks. Cancelling works from the
 * list alone: the queue is not consulted and null entries are skipped.
 */
#include "Utilities/NSOperationQueue+VantoraUtils.h"

namespace VantoraUtils {

void cancelOperations(kit::OperationQueue&, const std::vector<kit::Ref<kit::Operation>>& operations) {
    for (const auto& operation : operations) {
        if (operation) {
            operation->cancel();
        }
    }
}

void addOperationWithAsyncBlock(kit::OperationQueue& queue, AsyncBlockOperation::Block block) {
    queue.addOperation(AsyncBlockOperation::blockOperationWithBlock(std::move(block)));
}

}  // namespace VantoraUtils
