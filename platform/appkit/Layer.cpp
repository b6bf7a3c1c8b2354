/*
 * Maintains the layer tree, its model values and the animations laid over them. Visible changes
 * ask the showing view to redraw before and after, so that both the old and the new area are
 * covered. Each added animation gets a timer on the main run loop; it ends through finish() when
 * the timer fires or through stop() when it is removed first. The presentation value is computed
 * on demand from the model value and the animation list, and nothing is written back.
 */
#include "appkit/Layer.h"

#include <algorithm>
#include <chrono>

#include "appkit/View.h"
#include "appkit/Window.h"

namespace kit {
namespace {

// The view that shows the layer: the one it backs, else the nearest one above it.
Ref<View> viewShowing(const Layer& layer) {
    for (const Layer* l = &layer; l; l = l->superlayer().get()) {
        // A delegate that is not a view is passed over and the walk goes on upwards. A layer whose
        // chain reaches no view yields null, and redraw() then does nothing.
        if (auto view = std::dynamic_pointer_cast<View>(l->delegate())) {
            return view;
        }
    }
    return nullptr;
}

}  // namespace

void Layer::redraw() const {
    if (auto view = viewShowing(*this)) {
        view->invalidateDrawnFrame();
    }
}

Layer::~Layer() {
    if (animations_.empty()) {
        return;
    }
    auto loop = RunLoop::main();
    for (const auto& running : animations_) {
        // Finished entries have no timer left to cancel. Animations cut off by the layer's
        // destruction get no stop notice from here.
        if (!running.finished) {
            loop->cancelTimer(running.timer);
        }
    }
}

// ---- geometry ----

Rect Layer::frame() const {
    // The anchor point is a fraction of the size: position (50, 50), anchor (0.5, 0.5) and size 20
    // by 10 put the origin at (40, 45).
    return {position_.x - anchorPoint_.x * bounds_.size.width, position_.y - anchorPoint_.y * bounds_.size.height,
            bounds_.size.width, bounds_.size.height};
}

void Layer::setFrame(const Rect& frame) {
    if (frame == this->frame()) {
        return;
    }
    redraw();
    // The inverse of frame(): origin (40, 45) and size 20 by 10 with a central anchor give
    // position (50, 50). The bounds origin is left as it was.
    bounds_.size = frame.size;
    position_ = {frame.origin.x + anchorPoint_.x * frame.size.width,
                 frame.origin.y + anchorPoint_.y * frame.size.height};
    redraw();
}

// The position stays, so the frame grows around the anchor point: widening from 20 to 40 with a
// central anchor moves the left edge 10 to the left.
void Layer::setBounds(const Rect& bounds) { change(bounds_, bounds); }

// ---- the tree ----

void Layer::addSublayer(const Ref<Layer>& layer) { insertSublayer(layer, sublayers_.size()); }

void Layer::insertSublayer(const Ref<Layer>& layer, std::size_t index) {
    if (!layer || layer.get() == this) {
        return;
    }
    // Removal comes before the clamp because the layer may already be in this list. Inserting a at
    // 3 in [a, b, c] leaves two entries, so the index becomes 2 and the result is [b, c, a].
    layer->removeFromSuperlayer();
    index = std::min(index, sublayers_.size());
    sublayers_.insert(sublayers_.begin() + std::ptrdiff_t(index), layer);
    // The link up is weak and the list down is strong, so parents own children without a cycle.
    // shared_from_this() needs this layer to be held by a Ref already.
    layer->superlayer_ = std::static_pointer_cast<Layer>(shared_from_this());
    layer->redraw();
}

void Layer::insertSublayerBelow(const Ref<Layer>& layer, const Ref<Layer>& sibling) {
    auto it = std::find(sublayers_.begin(), sublayers_.end(), sibling);
    // An unknown sibling puts the layer at the end of the list.
    if (it == sublayers_.end()) {
        addSublayer(layer);
        return;
    }
    if (layer == sibling) {
        return;
    }
    // Taking the layer out first may shift the sibling, so its place is looked up again. Moving a
    // below c in [a, b, c] gives [b, a, c]; the old index 2 would put a after c.
    if (layer && layer->superlayer().get() == this) {
        layer->removeFromSuperlayer();
        it = std::find(sublayers_.begin(), sublayers_.end(), sibling);
    }
    insertSublayer(layer, std::size_t(it - sublayers_.begin()));
}

void Layer::removeFromSuperlayer() {
    auto parent = superlayer();
    if (!parent) {
        return;
    }
    // Must happen while the layer is still attached, since the showing view is found through the
    // superlayer.
    redraw();
    // Keeps the layer alive through the erase, as the parent's list may hold the last reference to
    // it.
    auto self = shared_from_this();
    std::erase_if(parent->sublayers_, [&](const Ref<Layer>& l) { return l == self; });
    superlayer_.reset();
}

// ---- key paths ----

bool Layer::setValue(const std::string& keyPath, const AnimationValue& value) {
    // One pair of redraws here serves the branches of setKeyPath that assign fields directly; it
    // is made even when the key path or value is refused.
    redraw();
    const bool set = setKeyPath(keyPath, value);
    redraw();
    return set;
}

bool Layer::setKeyPath(const std::string& keyPath, const AnimationValue& value) {
    // These are null when the value is of another kind, so a known key path with an unfitting
    // value falls through to the final false.
    const double* number = std::get_if<double>(&value);
    const Point* point = std::get_if<Point>(&value);
    if (keyPath == "opacity" && number) {
        opacity_ = *number;
    } else if (keyPath == "position" && point) {
        position_ = *point;
    } else if (keyPath == "position.x" && number) {
        position_.x = *number;
    } else if (keyPath == "position.y" && number) {
        position_.y = *number;
    } else if (keyPath == "bounds" && std::holds_alternative<Rect>(value)) {
        setBounds(std::get<Rect>(value));
    } else if (keyPath == "anchorPoint" && point) {
        anchorPoint_ = *point;
    } else if (keyPath == "transform" && std::holds_alternative<Transform>(value)) {
        transform_ = std::get<Transform>(value);
    } else if (keyPath == "transform.scale" && number) {
        // Sets both axes, whereas reading "transform.scale" back answers the x scale alone.
        transform_.scaleX = transform_.scaleY = *number;
    } else if (keyPath == "transform.scale.x" && number) {
        transform_.scaleX = *number;
    } else if (keyPath == "transform.scale.y" && number) {
        transform_.scaleY = *number;
    } else if ((keyPath == "transform.rotation" || keyPath == "transform.rotation.z") && number) {
        transform_.rotation = *number;
    } else if (keyPath == "transform.translation" && point) {
        transform_.translationX = point->x;
        transform_.translationY = point->y;
    } else if (keyPath == "transform.translation.x" && number) {
        transform_.translationX = *number;
    } else if (keyPath == "transform.translation.y" && number) {
        transform_.translationY = *number;
    } else if (keyPath == "backgroundColor" && std::holds_alternative<Color>(value)) {
        backgroundColor_ = std::get<Color>(value);
    } else if (keyPath == "cornerRadius" && number) {
        cornerRadius_ = *number;
    } else if (keyPath == "borderWidth" && number) {
        borderWidth_ = *number;
    } else {
        return false;
    }
    return true;
}

AnimationValue Layer::value(const std::string& keyPath) const {
    if (keyPath == "opacity") return opacity_;
    if (keyPath == "position") return position_;
    if (keyPath == "position.x") return position_.x;
    if (keyPath == "position.y") return position_.y;
    if (keyPath == "bounds") return bounds_;
    if (keyPath == "anchorPoint") return anchorPoint_;
    if (keyPath == "transform") return transform_;
    if (keyPath == "transform.scale" || keyPath == "transform.scale.x") return transform_.scaleX;
    if (keyPath == "transform.scale.y") return transform_.scaleY;
    if (keyPath == "transform.rotation" || keyPath == "transform.rotation.z") return transform_.rotation;
    if (keyPath == "transform.translation") return Point{transform_.translationX, transform_.translationY};
    if (keyPath == "transform.translation.x") return transform_.translationX;
    if (keyPath == "transform.translation.y") return transform_.translationY;
    if (keyPath == "backgroundColor") {
        // An unset background reads the same as an unknown key path.
        return backgroundColor_ ? AnimationValue(*backgroundColor_) : AnimationValue();
    }
    if (keyPath == "cornerRadius") return cornerRadius_;
    if (keyPath == "borderWidth") return borderWidth_;
    return {};
}

AnimationValue Layer::presentationValue(const std::string& keyPath) const {
    // Animations are applied in the order they were added, each receiving the result so far as its
    // model value. When two drive the same key path, the later one has the last word.
    AnimationValue shown = value(keyPath);
    auto now = Clock::now();
    for (const auto& running : animations_) {
        // An ended animation that stays in the list without filling forwards no longer affects
        // what is shown.
        if (running.finished && !running.animation->fillsForwards()) {
            continue;
        }
        double elapsed = std::chrono::duration<double>(now - running.begin).count();
        // A finished one is pinned to its end, whatever the clock says. A running one whose timer
        // is late is held at 1 too.
        double t = running.finished ? 1.0 : std::clamp(elapsed / running.animation->effectiveDuration(), 0.0, 1.0);
        if (auto v = running.animation->valueAt(keyPath, t, shown)) {
            shown = *v;
        }
    }
    return shown;
}

// ---- animations ----

void Layer::addAnimation(const Ref<Animation>& animation, const std::string& key) {
    if (!animation) {
        return;
    }
    // Animations without a key never replace each other and can pile up on the layer.
    if (!key.empty()) {
        removeAnimationForKey(key);
    }
    auto loop = RunLoop::main();
    std::uint64_t id = nextAnimationId_++;
    auto begin = Clock::now();
    // The weak reference lets the layer go away while the timer is pending. The timer carries an
    // id, not an index, because indexes shift when other animations are removed.
    WeakRef<Layer> weakSelf = std::static_pointer_cast<Layer>(shared_from_this());
    auto timer = loop->addTimer(begin + secondsF(animation->effectiveDuration()), [weakSelf, id] {
        if (auto self = weakSelf.lock()) {
            self->finish(id);
        }
    });
    animations_.push_back({id, key, animation, begin, timer, false});
    // The closure holds the animation itself, so the start notice does not depend on the layer or
    // on the animation still being in the list.
    loop->perform([animation] { animation->sendDidStart(); });
    // What the animation shows changes at each frame until it ends.
    if (auto view = viewShowing(*this)) {
        view->invalidateDrawnFrame();
        if (auto window = view->window()) {
            window->viewStartedAnimating(view);
        }
    }
}

bool Layer::isAnimating() const {
    return std::any_of(animations_.begin(), animations_.end(), [](const Running& r) { return !r.finished; });
}

Ref<Animation> Layer::animationForKey(const std::string& key) const {
    if (key.empty()) {
        return nullptr;
    }
    for (const auto& running : animations_) {
        if (running.key == key) {
            return running.animation;
        }
    }
    return nullptr;
}

std::vector<std::string> Layer::animationKeys() const {
    std::vector<std::string> keys;
    for (const auto& running : animations_) {
        if (!running.key.empty()) {
            keys.push_back(running.key);
        }
    }
    return keys;
}

// Stopping at the first match is enough, since addAnimation clears a key before using it again. An
// empty key matches nothing.
void Layer::removeAnimationForKey(const std::string& key) {
    for (std::size_t i = 0; i < animations_.size(); ++i) {
        if (!key.empty() && animations_[i].key == key) {
            stop(i);
            return;
        }
    }
}

void Layer::removeAllAnimations() {
    // Works from the back, so the stop notices are queued newest first.
    while (!animations_.empty()) {
        stop(animations_.size() - 1);
    }
}

void Layer::stop(std::size_t index) {
    // A copy, because the erase below destroys the entry while its timer and animation are still
    // needed.
    Running running = animations_[index];
    redraw();
    animations_.erase(animations_.begin() + std::ptrdiff_t(index));
    if (running.finished) {
        return;  // it ran to its end and has been told so already
    }
    RunLoop::main()->cancelTimer(running.timer);
    // Deferred to the run loop, so the receiver is not called in the middle of a removal or
    // replacement; finish() in contrast notifies directly.
    RunLoop::main()->perform([animation = running.animation] { animation->sendDidStop(false); });
}

void Layer::finish(std::uint64_t id) {
    auto it = std::find_if(animations_.begin(), animations_.end(), [&](const Running& r) { return r.id == id; });
    // Tolerates an id that is no longer listed or has already finished, so the stop notice is not
    // sent twice.
    if (it == animations_.end() || it->finished) {
        return;
    }
    auto animation = it->animation;
    redraw();
    if (animation->isRemovedOnCompletion()) {
        animations_.erase(it);
    } else {
        // The entry stays under its key until it is removed, which lets presentationValue go on
        // showing the end value if the animation fills forwards.
        it->finished = true;
    }
    // Sent last, with the list already up to date: the receiver may add or remove animations, and
    // the iterator is not used after this point.
    animation->sendDidStop(true);
}

}  // namespace kit
