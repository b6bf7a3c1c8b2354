/*
 * Turns the delegate calls of an animation group into start and end callbacks, which the setters
 * gather into chains.
 */
#include "Utilities/ui/VNTAnimationGroup.h"

void VNTAnimationGroup::postInit() {
    kit::AnimationGroup::postInit();
    // Done here because shared_from_this needs an owning pointer, which does not exist yet in a
    // constructor.
    setDelegate(std::dynamic_pointer_cast<kit::AnimationDelegate>(shared_from_this()));
}

VNTAnimationGroup::Callback VNTAnimationGroup::chain(Callback first, Callback then) {
    // An empty side is dropped, since calling an empty std::function throws. Setting a null
    // callback therefore keeps the chain already there.
    if (!first) {
        return then;
    }
    if (!then) {
        return first;
    }
    return [first = std::move(first), then = std::move(then)] {
        first();
        then();
    };
}

void VNTAnimationGroup::setOnStart(Callback callback) { onStart_ = chain(std::move(onStart_), std::move(callback)); }

void VNTAnimationGroup::setOnEnd(Callback callback) { onEnd_ = chain(std::move(onEnd_), std::move(callback)); }

void VNTAnimationGroup::animationDidStart(const kit::Ref<kit::Animation>&) {
    // A copy: the callback may chain further steps while it runs.
    if (auto callback = onStart_) {
        callback();
    }
}

void VNTAnimationGroup::animationDidStop(const kit::Ref<kit::Animation>&, bool) {
    if (auto callback = onEnd_) {
        callback();
    }
}
