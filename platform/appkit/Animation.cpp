/*
 * Keeps an animation's delegate and sends it the start and stop notices; without a delegate,
 * nothing is sent.
 */
#include "appkit/Animation.h"

namespace kit {

Ref<AnimationDelegate> Animation::delegate() const {
    if (strongDelegate_) {
        return strongDelegate_;
    }
    return selfDelegate_.lock();
}

void Animation::setDelegate(const Ref<AnimationDelegate>& delegate) {
    strongDelegate_.reset();
    selfDelegate_.reset();
    if (!delegate) {
        return;
    }
    // Casting to const void* gives the start of the whole object, so an animation that is its own
    // delegate is recognised although its two base pointers may differ.
    if (dynamic_cast<const void*>(delegate.get()) == dynamic_cast<const void*>(this)) {
        selfDelegate_ = delegate;
    } else {
        strongDelegate_ = delegate;
    }
}

double Animation::pace(double t) const { return timingFunction_ ? timingFunction_->evaluate(t) : t; }

void Animation::sendDidStart() {
    if (auto d = delegate()) {
        d->animationDidStart(std::static_pointer_cast<Animation>(shared_from_this()));
    }
}

void Animation::sendDidStop(bool finished) {
    if (auto d = delegate()) {
        d->animationDidStop(std::static_pointer_cast<Animation>(shared_from_this()), finished);
    }
}

}  // namespace kit
