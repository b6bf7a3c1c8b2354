/*
 * Runs a task as a sequence of API requests and turns the outcome into events on the main thread.
 * operationEnqueued takes a strong hold on the controller, mainSafe validates and sends the
 * requests, and end wraps an error with its retry and sends one outcome event followed by the
 * completed event, which drops the hold. Request progress is scaled by weight onto the task's own
 * progress on the way. One mutex guards the request lists, tags, blocks and controller references.
 * The worker waits for each event handler to return, so the main thread must not wait for a
 * running task.
 */
#include "Framework/VNTTargetOperation.h"

#include <cmath>

#include "foundation/DispatchQueue.h"
#include "Utilities/NSError+VantoraUtils.h"
#include "Utilities/NSThread+VantoraUtils.h"
#include "Utilities/VNTAsyncOperation.h"
#include "Utilities/VNTOperationQueue.h"

namespace {
// Weights below this are requests whose transfer is not shown.
constexpr double kNoWeight = 1e-5;
}  // namespace

kit::Ref<VNTTargetOperation> VNTTargetOperation::newInstance() const { return kit::make<VNTTargetOperation>(); }

kit::Ref<VNTTargetOperation> VNTTargetOperation::copy() const {
    auto task = newInstance();
    task->prepareCopy(*this);
    task->prepareCopyOperations(*this);
    return task;
}

kit::Ref<VNTTargetOperation> VNTTargetOperation::copyWithoutOperations() const {
    auto task = newInstance();
    task->prepareCopy(*this);
    return task;
}

kit::Ref<VNTTargetOperation> VNTTargetOperation::copyForReload() const {
    auto task = newInstance();
    // Set before the hooks run, so an override of prepareCopy or prepareCopyOperations can already
    // read reload() on the new task.
    task->reload_ = true;
    task->prepareCopy(*this);
    task->prepareCopyOperations(*this);
    return task;
}

kit::Ref<VNTTargetOperation> VNTTargetOperation::copyForRetry() const {
    auto task = newInstance();
    task->prepareCopy(*this);
    // Runs after the general state is copied and before the requests are, so an override can
    // adjust the former, and prepareCopyOperations then sees the adjusted task.
    task->prepareRetryCopy(*this);
    task->prepareCopyOperations(*this);
    return task;
}

void VNTTargetOperation::prepareCopy(const VNTTargetOperation& source) {
    setTags(source.tags());
    setMessage(source.message());
    if (auto progress = source.currentProgress()) {
        // A copy starts from zero completed units, whatever the source had reached.
        progress->setCompletedUnitCount(0);
        setCurrentProgress(progress);
    }
    setTargetController(source.targetController());
}

void VNTTargetOperation::prepareCopyOperations(const VNTTargetOperation& source) {
    // The source's lock is released before this task's own is taken, so the two mutexes are never
    // held together and two tasks copying each other cannot deadlock here.
    auto [sourceOperations, weights] = source.operationsAndWeights();
    std::lock_guard lock(mutex_);
    weights_ = weights;
    operations_.clear();
    for (const auto& operation : sourceOperations) {
        // Each request is copied too, so the new task does not run the source's request objects;
        // the order is kept, which keeps the weights matched by index.
        operations_.push_back(operation->copy());
    }
}

kit::Ref<VNTTargetViewController> VNTTargetOperation::targetControllerNoNil() const { return targetController(); }

std::vector<VNTTargetOperation::ApiOperation> VNTTargetOperation::operations() const {
    std::lock_guard lock(mutex_);
    return operations_;
}

std::vector<double> VNTTargetOperation::operationsWeights() const {
    std::lock_guard lock(mutex_);
    return weights_;
}

std::pair<std::vector<VNTTargetOperation::ApiOperation>, std::vector<double>> VNTTargetOperation::operationsAndWeights()
    const {
    std::lock_guard lock(mutex_);
    return {operations_, weights_};
}

// Weight zero is below kNoWeight, so such a request runs with an indeterminate progress and earns
// no units.
void VNTTargetOperation::addOperation(const ApiOperation& operation) { addOperation(operation, 0.0); }

void VNTTargetOperation::addOperation(const ApiOperation& operation, double progressWeight) {
    if (!operation) {
        return;
    }
    std::lock_guard lock(mutex_);
    // Both lists grow under the same lock; mainSafe indexes the weights by request position and
    // relies on their equal length.
    operations_.push_back(operation);
    weights_.push_back(progressWeight);
}

void VNTTargetOperation::removeAllOperations() {
    std::lock_guard lock(mutex_);
    operations_.clear();
    weights_.clear();
}

VNTTargetOperation::Block VNTTargetOperation::retryRecovery() {
    // Held for the retry: a Retry pressed after whatever made the queue let it go still runs.
    kit::Ref<kit::OperationQueue> queue = kit::OperationQueue::currentQueue();
    // The copy is made at the time of failure, not when the block runs, so later changes to this
    // task do not reach it. The block captures the copy and not this task: the task's own error
    // carries the block, and capturing the task would close an ownership cycle.
    kit::Ref<VNTTargetOperation> retry = copyForRetry();
    auto queued = std::make_shared<std::atomic<bool>>(false);
    return [queue, retry, queued] {
        // The copy already sits in a queue after the first run: it is never added twice.
        if (!queue || queued->exchange(true)) {
            return;
        }
        queue->addOperation(retry);
    };
}

void VNTTargetOperation::validate() {
    VNTOperation::validate();
    setErrorFromOperations();
}

void VNTTargetOperation::setErrorFromOperations() {
    // A failed dependency takes precedence over this task's own requests, and the first one found
    // wins. If task B depends on task A and A failed on a request, B takes over A's error and that
    // same request as its failed operation. Dependencies of other classes are skipped.
    for (const auto& dependency : dependencies()) {
        auto task = std::dynamic_pointer_cast<VNTTargetOperation>(dependency);
        if (task && task->error()) {
            setError(task->error());
            setFailedOperation(task->failedOperation());
            return;
        }
    }
    for (const auto& operation : operations()) {
        if (auto failure = operation->error()) {
            setError(failure);
            setFailedOperation(operation);
            return;
        }
    }
}

void VNTTargetOperation::mainSafe() {
    // Works on a snapshot: requests added or removed after this point do not change the current
    // run.
    const auto [requests, weights] = operationsAndWeights();
    for (const auto& operation : requests) {
        kit::Ref<kit::Error> invalid;
        // Requests are validated before the first one is sent, so an invalid third request does
        // not leave the first two already carried out.
        operation->validateSelf(&invalid);
        if (invalid) {
            setError(invalid);
            break;
        }
    }
    progressBase_ = 0.0;
    // The error test also covers errors set elsewhere: one found by the validation above, or one
    // set by an operationPartSuccessful handler, which stops the remaining requests.
    for (std::size_t i = 0; i < requests.size() && !error(); ++i) {
        const auto& operation = requests[i];
        double weight = weights[i];
        auto progress = currentProgress();
        double total = progress ? static_cast<double>(progress->totalUnitCount()) : 0.0;
        if (weight < kNoWeight) {
            if (progress) {
                // A count of -1 marks the progress as indeterminate.
                progress->setCompletedUnitCount(-1);
            }
            reportProgress();
        } else {
            // The task owns the request and the request keeps this callback, so a strong reference
            // here would keep both alive. The callback is set before enqueue so that early
            // progress is not missed.
            kit::WeakRef<VNTTargetOperation> weakSelf = sharedAs<VNTTargetOperation>();
            operation->setOperationProgress([weakSelf, weight](const kit::Ref<kit::Progress>& requestProgress) {
                if (auto self = weakSelf.lock()) {
                    self->mapRequestProgress(requestProgress, weight);
                }
            });
        }
        operation->enqueue();
        // Blocks the worker thread until the request ends, which is what keeps the requests
        // strictly in order.
        operation->waitUntilCompleted();
        if (auto failure = operation->error()) {
            setError(failure);
            setFailedOperation(operation);
            break;
        }
        // Moves the base past the finished request's share. With 100 units and weights 0.25 and
        // 0.75, the base is 25 after the first request and 100 after the second.
        progressBase_ = progressBase_.load() + total * weight;
        auto self = sharedAs<VNTTargetOperation>();
        // Waits for the handler, so its effects on the task are in place before the next request
        // is sent.
        VantoraUtils::performOnMainAndWait([self, operation] { self->operationPartSuccessful(operation); });
    }
    if (!error()) {
        if (auto invalidResult = validateResult()) {
            setError(invalidResult);
        }
    }
    // Reached on success and on failure alike; the outcome events are sent from there.
    end();
}

void VNTTargetOperation::mapRequestProgress(const kit::Ref<kit::Progress>& requestProgress, double weight) {
    auto progress = currentProgress();
    if (!progress || !requestProgress) {
        return;
    }
    auto requestTotal = requestProgress->totalUnitCount();
    if (requestTotal <= 0) {
        // Nothing to scale by: show the transfer as indeterminate instead of dividing by zero.
        progress->setCompletedUnitCount(-1);
        reportProgress();
        return;
    }
    double total = static_cast<double>(progress->totalUnitCount());
    // Scales the request's own units to its share of the task and truncates. With a total of 100,
    // a base of 25 and a weight of 0.75, a request at 100 of 200 units gives 37.5, cut to 37, so
    // the task shows 62.
    double mapped = std::trunc(static_cast<double>(requestProgress->completedUnitCount()) * (total * weight) /
                               static_cast<double>(requestTotal));
    progress->setCompletedUnitCount(static_cast<std::int64_t>(progressBase_.load() + mapped));
    // A full bar is reported once and then turned indeterminate, because the task is still running
    // when the last units have been transferred.
    if (progress->completedUnitCount() == progress->totalUnitCount()) {
        reportProgress();
        progress->setCompletedUnitCount(-1);
    }
    reportProgress();
}

void VNTTargetOperation::reportProgress() {
    // A task without a progress object has nothing to report, and a cancelled one sends no further
    // progress events.
    if (!currentProgress() || isCancelled()) {
        return;
    }
    auto self = sharedAs<VNTTargetOperation>();
    VantoraUtils::performOnMainAndWait([self] { self->operationProgress(); });
}

void VNTTargetOperation::end() {
    VNTOperation::end();
    if (auto failure = error()) {
        auto token = message();
        auto text = token ? token->string() : std::nullopt;
        if (text && !text->empty()) {
            setError(VantoraUtils::errorWithWhat(*text, failure));
        }
        // Reads error() again, so the retry is wrapped around the error that may just have got the
        // task's message. Errors without a message get the retry as well.
        setError(VantoraUtils::errorWithRecovery(retryRecovery(), error()));
    }
    auto self = sharedAs<VNTTargetOperation>();
    VantoraUtils::performOnMainAndWait([self] {
        // Only the first call gets past this exchange, so a repeated end sends no second set of
        // events. Handlers already see done() as true.
        if (self->done_.exchange(true)) {
            return;
        }
        // Cancellation is tested before the error: a cancelled task whose request ended with an
        // error sends the cancelled event, and no error is presented.
        if (self->isCancelled() || self->cancelling()) {
            self->operationCancelled();
        } else if (self->error()) {
            self->operationFailed();
        } else {
            self->operationSuccessful();
        }
        self->operationCompleted();
    });
}

void VNTTargetOperation::operationEnqueued() {
    if (auto controller = targetControllerNoNil()) {
        controller->targetOperationAdded(sharedAs<VNTTargetOperation>());
    }
    // Until now the controller was held only weakly. From here until operationCompleted the task
    // keeps it alive, so the events still find it when its window has gone.
    setTargetControllerStrong(targetController());
}

void VNTTargetOperation::operationSuccessful() {
    // The task's own block runs before the controller is told; the failed and completed events
    // keep the same order.
    if (auto run = block(success_)) {
        run();
    }
    if (auto controller = targetControllerNoNil()) {
        controller->targetOperationSuccessful(sharedAs<VNTTargetOperation>());
    }
}

void VNTTargetOperation::operationProgress() {
    if (auto run = block(progress_)) {
        run();
    }
    if (auto observer = progressChanges()) {
        observer->operationProgressChanged(this);
    }
}

void VNTTargetOperation::operationCancelled() {
    if (auto run = block(onCancel_)) {
        run();
    }
}

void VNTTargetOperation::operationFailed() {
    if (auto run = block(fail_)) {
        run();
    }
    if (auto controller = targetControllerNoNil()) {
        controller->targetOperationFailed(sharedAs<VNTTargetOperation>());
    }
    _presentError();
}

void VNTTargetOperation::operationCompleted() {
    if (auto run = block(completion_)) {
        run();
    }
    if (auto controller = targetControllerNoNil()) {
        controller->targetOperationCompleted(sharedAs<VNTTargetOperation>());
    }
    // Ends the hold taken in operationEnqueued. It comes last because the controller may be
    // destroyed once it is released.
    setTargetControllerStrong(nullptr);
}

void VNTTargetOperation::_presentError() {
    auto controller = targetControllerNoNil();
    auto self = sharedAs<VNTTargetOperation>();
    // Posted rather than run at once: end() has the worker waiting for the current main-thread
    // block, and a modal alert would hold it up. Both references are captured strongly because
    // operationCompleted drops the task's hold on the controller before this block runs.
    kit::DispatchQueue::main().async([controller, self] {
        if (!controller) {
            return;
        }
        // The controller chain is asked first; the alert is only for an error that no controller
        // showed.
        if (!controller->presentOperationError(self)) {
            controller->presentError(self->error());
        }
    });
}

void VNTTargetOperation::cancel() {
    // The task is cancelled before its requests, so that when a cancelled request wakes mainSafe,
    // end() finds the task cancelled rather than failed.
    VNTOperation::cancel();
    for (const auto& operation : operations()) {
        operation->cancel();
    }
}

std::set<std::string> VNTTargetOperation::tags() const {
    std::lock_guard lock(mutex_);
    return tags_;
}

void VNTTargetOperation::setTags(std::set<std::string> tags) {
    std::lock_guard lock(mutex_);
    tags_ = std::move(tags);
}

VNTTargetOperation::ApiOperation VNTTargetOperation::failedOperation() const {
    std::lock_guard lock(mutex_);
    return failedOperation_;
}

void VNTTargetOperation::setFailedOperation(ApiOperation operation) {
    std::lock_guard lock(mutex_);
    failedOperation_ = std::move(operation);
}

kit::Ref<VNTTargetViewController> VNTTargetOperation::targetController() const {
    std::lock_guard lock(mutex_);
    return targetController_.lock();
}

void VNTTargetOperation::setTargetController(const kit::Ref<VNTTargetViewController>& controller) {
    std::lock_guard lock(mutex_);
    targetController_ = controller;
}

kit::Ref<VNTTargetViewController> VNTTargetOperation::targetControllerStrong() const {
    std::lock_guard lock(mutex_);
    return targetControllerStrong_;
}

void VNTTargetOperation::setTargetControllerStrong(kit::Ref<VNTTargetViewController> controller) {
    std::lock_guard lock(mutex_);
    targetControllerStrong_ = std::move(controller);
}

// Copies the block under the lock for the caller to run outside it. The mutex is not recursive, so
// a block run under the lock would deadlock as soon as it called an accessor of the task.
VNTTargetOperation::Block VNTTargetOperation::block(const Block& member) const {
    std::lock_guard lock(mutex_);
    return member;
}

void VNTTargetOperation::storeBlock(Block& member, Block block) {
    std::lock_guard lock(mutex_);
    member = std::move(block);
}

void VNTTargetOperation::setProgress(Block block) { storeBlock(progress_, std::move(block)); }

void VNTTargetOperation::setSuccess(Block block) { storeBlock(success_, std::move(block)); }

void VNTTargetOperation::setFail(Block block) { storeBlock(fail_, std::move(block)); }

void VNTTargetOperation::setOnCancel(Block block) { storeBlock(onCancel_, std::move(block)); }

void VNTTargetOperation::setCompletion(Block block) { storeBlock(completion_, std::move(block)); }
