/*
 * Performs an unwind from code or from a control's action, then tells the destination about it if
 * nobody else has. Both ways end in perform, so the destination hears the same hook either way.
 */
#include "Utilities/ui/VNTStoryboardUnwindSegue.h"

#include "Utilities/ui/VNTSegueControllerProtocol.h"
#include "Utilities/ui/VNTViewController.h"

VNTStoryboardUnwindSegue::VNTStoryboardUnwindSegue(std::string identifier, kit::Ref<kit::Object> source,
                                                   kit::Ref<kit::Object> destination)
    : VNTStoryboardSegue(std::move(identifier), std::move(source), std::move(destination)) {
    // The handler holds a plain this, not a Ref, so registering it does not keep the segue alive.
    registerAction("performAction:", [this](const kit::Ref<kit::Object>& sender) { performAction(sender); });
}

void VNTStoryboardUnwindSegue::perform() {
    VNTStoryboardSegue::perform();
    // The source is read from the weak outlet, so a source that is gone or was never set counts as
    // foreign and the destination is told here.
    if (std::dynamic_pointer_cast<VNTViewController>(sourceController()) || chainTold_) {
        return;
    }
    if (auto destination = std::dynamic_pointer_cast<VNTSegueControllerProtocol>(destinationController())) {
        destination->disappearingSegue(std::static_pointer_cast<kit::StoryboardSegue>(shared_from_this()));
    }
}

void VNTStoryboardUnwindSegue::performAction(const kit::Ref<kit::Object>&) { perform(); }
