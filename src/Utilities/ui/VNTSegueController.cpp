/*
 * Works out for each segue whether something comes in or goes away, lets the controllers involved
 * prepare it, then sends the matching hook up the chain of segue parents. Performing a segue goes
 * through all of this before the segue itself runs. The parent links recorded while preparing are
 * what the ancestor checks and the climbing hooks follow, so the order of the steps in
 * prepareForSegue matters.
 */
#include "Utilities/ui/VNTSegueController.h"

#include "appkit/SeguePerforming.h"
#include "appkit/WindowController.h"
#include "Utilities/ui/NSStoryboardSegue+VantoraUtils.h"
#include "Utilities/ui/NSViewController+VantoraUtils.h"
#include "Utilities/ui/VNTStoryboardUnwindSegue.h"

namespace {

kit::Ref<VNTSegueControllerProtocol> adopting(const kit::Ref<kit::Object>& object) {
    return std::dynamic_pointer_cast<VNTSegueControllerProtocol>(object);
}

}  // namespace

kit::Ref<VNTSegueController> VNTSegueController::segueControllerWithController(
    const kit::Ref<kit::ViewController>& controller) {
    auto segueController = kit::make<VNTSegueController>();
    segueController->controller_ = controller;
    return segueController;
}

// Null when the controller is gone or does not adopt the protocol. The raw pointer keeps nothing
// alive; prepareForSegue holds its own strong reference while using it.
VNTSegueControllerProtocol* VNTSegueController::owner() const {
    return dynamic_cast<VNTSegueControllerProtocol*>(controller_.lock().get());
}

void VNTSegueController::prepareForSegue(const kit::Ref<kit::StoryboardSegue>& segue,
                                         const kit::Ref<kit::Object>& sender) {
    auto self = controller();
    if (!segue || !self) {
        return;
    }
    auto destination = VantoraUtils::destinationViewController(segue);
    if (auto own = std::dynamic_pointer_cast<VNTStoryboardSegue>(segue)) {
        own->setSegueSender(sender);
    }

    bool appearing = true;
    auto unwind = std::dynamic_pointer_cast<VNTStoryboardUnwindSegue>(segue);
    auto adoptingDestination = adopting(destination);
    if (unwind) {
        appearing = false;
    } else if (adoptingDestination &&
               adoptingDestination->segueController()->isSegueAncestorOfController(
                   VantoraUtils::sourceViewController(segue))) {
        appearing = false;  // the destination lies above the source: the user goes back
    } else if (VantoraUtils::sourceViewController(segue) == self && adoptingDestination) {
        // This link must be in place before the ancestor check further down, which then finds this
        // controller above the destination.
        adoptingDestination->segueController()->setSegueParentViewController(self);
    }

    // When this controller is itself the destination it is already preparing the segue, so it is
    // not asked a second time.
    if (destination != self) {
        if (auto* performing = dynamic_cast<kit::SeguePerforming*>(destination.get())) {
            performing->prepareForSegue(segue, sender);
        }
    }
    if (auto* me = owner()) {
        me->prepareSuperForSegue(segue, sender);
    }
    if (auto windowController = VantoraUtils::windowController(self)) {
        windowController->prepareForSegue(segue, sender);
    }
    // If A embeds B, B's segue parent is now A, so A sends nothing here and hears of the segue
    // when B's hook climbs. Sending it here as well would tell A twice. A destination outside the
    // protocol has no chain to climb, so the hook starts at this controller.
    if (!isSegueAncestorOfController(destination)) {
        if (auto* me = owner()) {
            if (appearing) {
                me->appearingSegue(segue);
            } else {
                me->disappearingSegue(segue);
            }
        }
    }
    if (unwind) {
        // The chain of this controller (and of a destination of this system, which ran these
        // steps itself) has heard the hook.
        unwind->setChainTold();
    }
}

void VNTSegueController::performSegue(const kit::Ref<kit::StoryboardSegue>& segue,
                                      const kit::Ref<kit::Object>& sender) {
    if (!segue) {
        return;
    }
    prepareForSegue(segue, sender);
    segue->perform();
}

void VNTSegueController::appearingSegue(const kit::Ref<kit::StoryboardSegue>& segue) {
    // The call goes to the parent controller itself and not to its segue controller, so the
    // parent's own implementation of the hook hears the segue.
    if (auto parent = adopting(segueParentViewController())) {
        parent->appearingSegue(segue);
    }
}

void VNTSegueController::disappearingSegue(const kit::Ref<kit::StoryboardSegue>& segue) {
    if (auto parent = adopting(segueParentViewController())) {
        parent->disappearingSegue(segue);
    }
}

// Follows segue parents upwards from the given controller. With A above B above C, asking A about
// C reads parent B, then parent A, and answers true. Null or a controller outside the protocol
// gives false.
bool VNTSegueController::isSegueAncestorOfController(const kit::Ref<kit::Object>& controller) const {
    auto self = this->controller();
    for (auto candidate = adopting(controller); candidate;) {
        auto parent = candidate->segueParentViewController();
        // Tested before the comparison, so that an owner that is gone, and thus null, cannot match
        // a missing parent.
        if (!parent) {
            return false;
        }
        if (parent == self) {
            return true;
        }
        candidate = adopting(parent);
    }
    return false;
}
