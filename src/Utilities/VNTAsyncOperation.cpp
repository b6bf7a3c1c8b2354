/*
 * Drives an operation from start through validation to end, whose last steps run on the main
 * thread. Flag changes go through changeFlag, which notifies observers, and completion wakes a
 * thread waiting in waitUntilCompleted.
 */
#include "Utilities/VNTAsyncOperation.h"

#include "Utilities/NSThread+VantoraUtils.h"

bool VNTAsyncOperation::changeFlag(std::atomic<bool>& flag, bool value, const char* key) {
    // An unchanged value sends no notifications, and the false result keeps setCompleted from
    // waking the waiter again.
    if (flag.load() == value) {
        return false;
    }
    willChangeValueForKey(key);
    flag = value;
    didChangeValueForKey(key);
    return true;
}

void VNTAsyncOperation::setExecuting(bool executing) { changeFlag(executing_, executing, "isExecuting"); }

void VNTAsyncOperation::setFinished(bool finished) { changeFlag(finished_, finished, "isFinished"); }

void VNTAsyncOperation::setCancelled(bool cancelled) { changeFlag(cancelled_, cancelled, "isCancelled"); }

void VNTAsyncOperation::setCompleted(bool completed) {
    if (changeFlag(completed_, completed, "isCompleted")) {
        // Wakes the run loop of a thread spinning in waitUntilCompleted.
        VantoraUtils::performAction(waitThread(), [] {});
    }
}

void VNTAsyncOperation::start() {
    validate();
    if (error()) {
        end();
    } else {
        startSafe();
    }
}

void VNTAsyncOperation::end() {
    VNTOperation::end();
    auto self = sharedAs<VNTAsyncOperation>();
    if (kit::Thread::isMainThread()) {
        runEndSteps();
    } else {
        VantoraUtils::performAction(kit::Thread::mainThread(), [self] { self->runEndSteps(); }, true);
    }
}

void VNTAsyncOperation::runEndSteps() {
    if (error()) {
        operationFailed();
    } else {
        operationSuccessful();
    }
    // The outcome hook has run before these flags change, so a waiter released by isCompleted
    // finds it done; operationCompleted comes after.
    setExecuting(false);
    setFinished(true);
    setCompleted(true);
    operationCompleted();
}

void VNTAsyncOperation::cancel() {
    VNTOperation::cancel();
    setCancelled(true);
}

kit::Ref<VNTAsyncOperation> VNTAsyncOperation::waitUntilCompleted() {
    setWaitThread(kit::Thread::current());
    // The main thread must not block here, because the end steps run on it; it spins its run loop
    // instead. Other threads still need the loop below, since finished is set before completed.
    if (!kit::Thread::isMainThread()) {
        waitUntilFinished();
    }
    auto runLoop = kit::RunLoop::current();
    while (!isCompleted()) {
        runLoop->runOnce();
    }
    return sharedAs<VNTAsyncOperation>();
}

void VNTAsyncOperation::operationProgress(const kit::Ref<kit::Progress>&) {
    // The observer receives the operation, not the progress value.
    if (auto observer = progressChanges()) {
        observer->operationProgressChanged(this);
    }
}
