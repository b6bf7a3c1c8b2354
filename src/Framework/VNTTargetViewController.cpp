/*
 * Links view controllers into a chain through which tasks find their queue and send their events.
 * A controller looks for its queue upwards through weak parent references, and the default event
 * handlers pass each event to the next receiver until the chain ends. Queue changes arrive by
 * notification from any target queue and are filtered down to the effective one. The own queue is
 * also entered in the application's registry, and setOperationQueue and the destructor keep that
 * entry in step.
 */
#include "Framework/VNTTargetViewController.h"

#include "appkit/Alert.h"
#include "Framework/NSViewController+VantoraCommon.h"
#include "Framework/VNTTargetApplication.h"
#include "Framework/VNTTargetOperation.h"
#include "Utilities/NSError+VantoraUtils.h"

namespace {

// The next controller of the chain as a receiver of task events; none.
VNTTargetViewControllerProtocol* nextReceiver(const kit::Ref<kit::ViewController>& next) {
    // Gives null both for a missing controller and for one that does not take task events; either
    // ends the climb.
    return dynamic_cast<VNTTargetViewControllerProtocol*>(next.get());
}

}  // namespace

VNTTargetViewController::~VNTTargetViewController() {
    // The application it registered with, not the shared one: the last owner may let go of
    // the controller on a worker thread, where the shared application is not to be asked.
    if (auto app = queueRegistry_.lock(); app && ownQueue_) {
        app->unregisterQueue(ownQueue_);
    }
    if (queueObservation_) {
        kit::NotificationCenter::defaultCenter().removeObserver(*queueObservation_);
    }
}

void VNTTargetViewController::setup() {
    VNTViewController::setup();
    // Weak, because the notification centre keeps the block: a strong reference would keep the
    // controller alive, and the destructor that removes the observer would never run.
    kit::WeakRef<VNTTargetViewController> weakSelf = sharedAs<VNTTargetViewController>();
    // Observes every sender, since the effective queue can change with the parent or the own
    // queue; operationQueueChanged does the filtering.
    queueObservation_ = kit::NotificationCenter::defaultCenter().addObserver(
        VNTTargetOperationQueueChangedNotificationName, nullptr, [weakSelf](const kit::Notification& notification) {
            if (auto self = weakSelf.lock()) {
                self->operationQueueChanged(notification);
            }
        });
}

void VNTTargetViewController::appearingSegue(const kit::Ref<kit::StoryboardSegue>& segue) {
    VNTViewController::appearingSegue(segue);
    // Segues that show another controller leave the parent as it is, and so does a source that is
    // not a target view controller.
    if (!segue || segue->destinationController() != shared_from_this()) {
        return;
    }
    if (auto source = std::dynamic_pointer_cast<VNTTargetViewController>(segue->sourceController())) {
        setParentTargetViewController(source);
    }
}

kit::Ref<VNTTargetOperationQueue> VNTTargetViewController::operationQueue() const { return operationQueueOrNil(); }

kit::Ref<VNTTargetOperationQueue> VNTTargetViewController::operationQueueOrNil() const {
    if (ownQueue_) {
        return ownQueue_;
    }
    auto parent = parentTargetViewController();
    // Looked up afresh on every call, so a queue set on an ancestor takes effect at once for the
    // controllers below it. Parents must not form a loop, or a search without an own queue would
    // never end.
    return parent ? parent->operationQueueOrNil() : nullptr;
}

void VNTTargetViewController::setOperationQueue(const kit::Ref<VNTTargetOperationQueue>& queue) {
    // The old queue leaves the registry it was entered in, before the new one joins. Setting the
    // same queue again therefore leaves a single entry, and setting null just removes the old one.
    if (auto registry = queueRegistry_.lock(); registry && ownQueue_) {
        registry->unregisterQueue(ownQueue_);
    }
    ownQueue_ = queue;
    auto app = application();
    queueRegistry_ = app;
    if (ownQueue_ && app) {
        app->registerQueue(ownQueue_);
    }
}

void VNTTargetViewController::addChildTargetViewController(const kit::Ref<VNTTargetViewController>& controller) {
    if (controller) {
        // The child refers to its parent weakly, so this link does not keep the parent alive.
        controller->setParentTargetViewController(sharedAs<VNTTargetViewController>());
    }
}

void VNTTargetViewController::addChildTargetViewControllerIfNo(const kit::Ref<VNTTargetViewController>& controller) {
    addChildTargetViewController(controller);
}

kit::Ref<VNTTargetApplication> VNTTargetViewController::application() const { return VNTTargetApplication::shared(); }

void VNTTargetViewController::operationQueueChanged(const kit::Notification& notification) {
    auto queue = operationQueue();
    // Compares identity with the effective queue. Controllers that share an ancestor's queue each
    // pass this test, so one change reaches all of them.
    if (!queue || notification.object != std::static_pointer_cast<kit::Object>(queue)) {
        return;
    }
    targetOperationQueueChanged(
        notification.value<VNTTargetOperationQueue::Operations>(VNTTargetOperationQueueNotificationOperations));
}

void VNTTargetViewController::targetOperationAdded(const kit::Ref<VNTTargetOperation>& operation) {
    auto next = VantoraCommon::nextTargetViewController(sharedAs<kit::ViewController>());
    // The call is virtual, so an override further up the chain gets its turn; at the top the event
    // ends without effect. The next three handlers work the same way.
    if (auto receiver = nextReceiver(next)) {
        receiver->targetOperationAdded(operation);
    }
}

void VNTTargetViewController::targetOperationSuccessful(const kit::Ref<VNTTargetOperation>& operation) {
    auto next = VantoraCommon::nextTargetViewController(sharedAs<kit::ViewController>());
    if (auto receiver = nextReceiver(next)) {
        receiver->targetOperationSuccessful(operation);
    }
}

void VNTTargetViewController::targetOperationFailed(const kit::Ref<VNTTargetOperation>& operation) {
    auto next = VantoraCommon::nextTargetViewController(sharedAs<kit::ViewController>());
    if (auto receiver = nextReceiver(next)) {
        receiver->targetOperationFailed(operation);
    }
}

void VNTTargetViewController::targetOperationCompleted(const kit::Ref<VNTTargetOperation>& operation) {
    auto next = VantoraCommon::nextTargetViewController(sharedAs<kit::ViewController>());
    if (auto receiver = nextReceiver(next)) {
        receiver->targetOperationCompleted(operation);
    }
}

bool VNTTargetViewController::presentOperationError(const kit::Ref<VNTTargetOperation>& operation) {
    // The view is tested here because showErrorInErrorView answers true with or without one. A
    // null task, or an override that answers false, sends the request on up the chain.
    if (errorView() && operation && showErrorInErrorView(operation->error())) {
        return true;
    }
    auto next = VantoraCommon::nextTargetViewController(sharedAs<kit::ViewController>());
    auto receiver = nextReceiver(next);
    // The first controller that answers true ends the climb; false from the whole chain makes the
    // task fall back to presentError.
    return receiver && receiver->presentOperationError(operation);
}

bool VNTTargetViewController::showErrorInErrorView(const kit::Ref<kit::Error>& error) {
    if (auto view = errorView()) {
        view->setPresentingError(error);
    }
    return true;
}

bool VNTTargetViewController::presentError(const kit::Ref<kit::Error>& error) {
    if (!error) {
        return false;
    }
    auto alert = kit::make<kit::Alert>();
    alert->setMessageText(VantoraUtils::whatNearestOrDefault(error));
    alert->setInformativeText(VantoraUtils::whyNearest(error).value_or(""));
    alert->addButtonWithTitle("OK");
    // Blocks the caller until the alert is dismissed.
    alert->runModal();
    return false;
}
