/*
 * Embeds the destination in the source in a fixed order: child controller, then its view, then an
 * optional animation. The embedding asks the virtual sourceView and animateAppearance for the
 * container and the animation, so a subclass can change either without repeating the rest. With an
 * animation the completion goes through animationCompleted; without one it runs directly.
 */
#include "Utilities/ui/VNTAddSubviewSegue.h"

#include "Utilities/ui/NSView+VantoraUtils.h"

kit::Ref<kit::ViewController> VNTAddSubviewSegue::sourceViewController() const {
    return std::dynamic_pointer_cast<kit::ViewController>(sourceController());
}

kit::Ref<kit::ViewController> VNTAddSubviewSegue::destinationViewController() const {
    return std::dynamic_pointer_cast<kit::ViewController>(destinationController());
}

kit::Ref<kit::View> VNTAddSubviewSegue::sourceView() {
    auto source = sourceViewController();
    return source ? source->view() : nullptr;
}

void VNTAddSubviewSegue::perform() { embed(); }

void VNTAddSubviewSegue::embed() {
    auto source = sourceViewController();
    auto destination = destinationViewController();
    kit::Ref<VNTAnimationGroup> animation;
    if (source && destination) {
        source->addChildViewController(destination);
        auto added = destination->view();
        VantoraUtils::addSubviewAutoresizing(sourceView(), added);
        animation = animateAppearance(added);
    }
    // Also taken when either end is not a view controller: nothing is embedded, yet the completion
    // still runs.
    if (!animation) {
        runCompletion();
        return;
    }
    // The segue stays alive until its animation has ended.
    auto self = std::static_pointer_cast<VNTAddSubviewSegue>(shared_from_this());
    // setOnEnd chains, so an end step that animateAppearance has already set runs before this one.
    animation->setOnEnd([self] { self->animationCompleted(); });
}

kit::Ref<VNTAnimationGroup> VNTAddSubviewSegue::animateAppearance(const kit::Ref<kit::View>&) { return nullptr; }

void VNTAddSubviewSegue::animationCompleted() { runCompletion(); }
