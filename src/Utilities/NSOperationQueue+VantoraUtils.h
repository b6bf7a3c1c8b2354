#pragma once

#include <vector>

#include "foundation/OperationQueue.h"
#include "Utilities/AsyncBlockOperation.h"

namespace VantoraUtils {

// Sends cancel to each operation, in order.
void cancelOperations(kit::OperationQueue& queue, const std::vector<kit::Ref<kit::Operation>>& operations);
// Adds an operation that finishes when the block calls complete on it.
void addOperationWithAsyncBlock(kit::OperationQueue& queue, AsyncBlockOperation::Block block);

}  // namespace VantoraUtils
