#pragma once

#include <optional>

#include "foundation/Error.h"
#include "foundation/Notification.h"
#include "foundation/NotificationCenter.h"
#include "Framework/VNTTargetOperationQueue.h"
#include "Framework/VNTTargetViewControllerProtocol.h"
#include "Utilities/ui/VNTErrorView.h"
#include "Utilities/ui/VNTViewController.h"

class VNTTargetApplication;

// The base of every view controller that starts target operations. The controllers of a
// window form a chain of parents: an event of a task that a controller does not handle
// itself climbs to the next controller, so that a child view and the window around it
// share one queue, one status line and one place where errors are shown. A controller
// without a queue of its own runs its tasks on its nearest ancestor's. Main thread only.
class VNTTargetViewController : public VNTViewController, public VNTTargetViewControllerProtocol {
public:
    using VNTViewController::VNTViewController;
    // Unregisters the own queue from the application and stops observing queue changes.
    ~VNTTargetViewController() override;

    // Takes the source of an appearing segue that shows this controller as its parent.
    void appearingSegue(const kit::Ref<kit::StoryboardSegue>& segue) override;

    // The own queue, else the parent's effective queue; none at the top of a chain without
    // one. The three readers answer the same.
    kit::Ref<VNTTargetOperationQueue> operationQueue() const;
    kit::Ref<VNTTargetOperationQueue> operationQueueNoNil() const { return operationQueue(); }
    kit::Ref<VNTTargetOperationQueue> operationQueueOrNil() const;
    // Replaces the own queue; the application's registry follows (the old one leaves it, a
    // new one joins it).
    void setOperationQueue(const kit::Ref<VNTTargetOperationQueue>& queue);

    kit::Ref<VNTTargetViewController> parentTargetViewController() const { return parent_.lock(); }
    void setParentTargetViewController(const kit::Ref<VNTTargetViewController>& parent) { parent_ = parent; }
    // Makes this controller the parent of a controller embedded in code.
    void addChildTargetViewController(const kit::Ref<VNTTargetViewController>& controller);
    void addChildTargetViewControllerIfNo(const kit::Ref<VNTTargetViewController>& controller);

    // Where this controller shows a failed task's error; an outlet, held weakly.
    kit::Ref<VNTErrorView> errorView() const { return errorView_.lock(); }
    void setErrorView(const kit::Ref<VNTErrorView>& view) { errorView_ = view; }

    // The application's delegate when it is the client's application object; none otherwise.
    kit::Ref<VNTTargetApplication> application() const;

    // A change of any target queue; only changes of the effective queue go on to
    // targetOperationQueueChanged.
    void operationQueueChanged(const kit::Notification& notification);
    // Hook: the operations of the effective queue after a change. Empty here.
    virtual void targetOperationQueueChanged(const VNTTargetOperationQueue::Operations& operations) {}

    // The events climb to the next controller; an override that handles an event and still
    // wants the ancestors to see it calls these.
    void targetOperationAdded(const kit::Ref<VNTTargetOperation>& operation) override;
    void targetOperationSuccessful(const kit::Ref<VNTTargetOperation>& operation) override;
    void targetOperationFailed(const kit::Ref<VNTTargetOperation>& operation) override;
    void targetOperationCompleted(const kit::Ref<VNTTargetOperation>& operation) override;
    // Shows the task's error in the error view, else asks the next controller; answers
    // whether a controller of the chain showed it.
    bool presentOperationError(const kit::Ref<VNTTargetOperation>& operation) override;
    // Puts the error into the error view; answers whether it is shown there.
    virtual bool showErrorInErrorView(const kit::Ref<kit::Error>& error);

    // Shows an error that no controller of the chain showed: the standard presentation, an
    // application-modal alert with the error's nearest what and why texts and an "OK"
    // button. Answers whether a recovery was made, which this presentation never offers.
    virtual bool presentError(const kit::Ref<kit::Error>& error);

protected:
    // Starts observing the target queues.
    void setup() override;

private:
    kit::Ref<VNTTargetOperationQueue> ownQueue_;
    // The application the own queue is registered with.
    kit::WeakRef<VNTTargetApplication> queueRegistry_;
    kit::WeakRef<VNTTargetViewController> parent_;
    kit::WeakRef<VNTErrorView> errorView_;
    std::optional<kit::NotificationCenter::Token> queueObservation_;
};
