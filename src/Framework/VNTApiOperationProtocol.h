#pragma once

#include <functional>
#include <memory>

#include "foundation/Error.h"
#include "foundation/Operation.h"
#include "foundation/Progress.h"

namespace kit {
class URLRequest;
class HTTPURLResponse;
}  // namespace kit

class VNTAsyncOperation;

// What a target operation drives in each of its API requests. API operations derive from
// VNTAsyncOperation and implement this; where a name is also a member of the operation base
// the request overrides it once for both.
class VNTApiOperationProtocol {
public:
    using ProgressBlock = std::function<void(const kit::Ref<kit::Progress>&)>;

    virtual ~VNTApiOperationProtocol() = default;

    // Checks the request's own inputs before anything runs; leaves error empty when good.
    virtual void validateSelf(kit::Ref<kit::Error>* error) = 0;
    // Puts the request on the API queue.
    virtual void enqueue() = 0;
    // Blocks the calling thread until the request has ended and reported.
    virtual kit::Ref<VNTAsyncOperation> waitUntilCompleted() = 0;
    virtual kit::Ref<kit::Error> error() const = 0;
    virtual ProgressBlock operationProgress() const = 0;
    // Called with the transfer progress each time it changes, and not once cancelled.
    virtual void setOperationProgress(ProgressBlock block) = 0;
    virtual std::shared_ptr<const kit::URLRequest> request() const = 0;
    virtual std::shared_ptr<const kit::HTTPURLResponse> response() const = 0;

    // A fresh request with the same inputs, for copies and retries of the task.
    virtual kit::Ref<VNTApiOperationProtocol> copy() const = 0;
    virtual void cancel() = 0;
};
