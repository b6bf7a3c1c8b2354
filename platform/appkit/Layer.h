#pragma once

#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "appkit/Animation.h"
#include "appkit/AnimationValue.h"
#include "appkit/Rect.h"
#include "appkit/Transform.h"
#include "foundation/Clock.h"
#include "foundation/Object.h"
#include "foundation/RunLoop.h"

namespace kit {

// A rectangle of content with opacity, transform and background colour, in a tree of
// sublayers. Animations added under a key run on the kit clock: the start notice is sent on
// the next pass of the main run loop, the stop notice when the duration has passed (a
// timer of the main run loop) or, with finished NO, on the pass after the animation was
// removed or replaced under its key. Animations do not change the model values; the
// presentation value tells what is shown at the current clock time. Main thread only.
class Layer : public Object {
public:
    Layer() = default;
    ~Layer() override;

    // Geometry: the frame follows from the position, the anchor point and the bounds.
    virtual Rect frame() const;
    virtual void setFrame(const Rect& frame);
    Rect bounds() const { return bounds_; }
    virtual void setBounds(const Rect& bounds);
    Point position() const { return position_; }
    virtual void setPosition(Point position) { change(position_, position); }
    Point anchorPoint() const { return anchorPoint_; }
    void setAnchorPoint(Point anchor) { anchorPoint_ = anchor; }

    double opacity() const { return opacity_; }
    void setOpacity(double opacity) { change(opacity_, opacity); }
    bool isHidden() const { return hidden_; }
    void setHidden(bool hidden) { change(hidden_, hidden); }
    const std::optional<Color>& backgroundColor() const { return backgroundColor_; }
    void setBackgroundColor(std::optional<Color> color) { change(backgroundColor_, color); }
    const Transform& transform() const { return transform_; }
    void setTransform(const Transform& transform) { change(transform_, transform); }
    double cornerRadius() const { return cornerRadius_; }
    void setCornerRadius(double radius) { change(cornerRadius_, radius); }
    double borderWidth() const { return borderWidth_; }
    void setBorderWidth(double width) { change(borderWidth_, width); }
    const std::optional<Color>& borderColor() const { return borderColor_; }
    void setBorderColor(std::optional<Color> color) { change(borderColor_, color); }
    // The shadow the layer casts, shown while its opacity is above 0; its offset runs with
    // the layer's coordinates (down by default).
    const std::optional<Color>& shadowColor() const { return shadowColor_; }
    void setShadowColor(std::optional<Color> color) { change(shadowColor_, color); }
    double shadowOpacity() const { return shadowOpacity_; }
    void setShadowOpacity(double opacity) { change(shadowOpacity_, opacity); }
    Size shadowOffset() const { return shadowOffset_; }
    void setShadowOffset(Size offset) { change(shadowOffset_, offset); }
    double shadowRadius() const { return shadowRadius_; }
    void setShadowRadius(double radius) { change(shadowRadius_, radius); }
    bool masksToBounds() const { return masksToBounds_; }
    void setMasksToBounds(bool value) { change(masksToBounds_, value); }
    Ref<Object> contents() const { return contents_; }
    void setContents(const Ref<Object>& contents) { change(contents_, contents); }
    const std::string& name() const { return name_; }
    void setName(std::string name) { name_ = std::move(name); }
    // The view the layer backs, held weakly.
    Ref<Object> delegate() const { return delegate_.lock(); }
    void setDelegate(const Ref<Object>& delegate) { delegate_ = delegate; }

    // The tree.
    Ref<Layer> superlayer() const { return superlayer_.lock(); }
    const std::vector<Ref<Layer>>& sublayers() const { return sublayers_; }
    void addSublayer(const Ref<Layer>& layer);
    void insertSublayer(const Ref<Layer>& layer, std::size_t index);
    void insertSublayerBelow(const Ref<Layer>& layer, const Ref<Layer>& sibling);
    void removeFromSuperlayer();

    // Key paths: "opacity", "position", "position.x", "position.y", "bounds", "anchorPoint",
    // "transform", "transform.scale", "transform.scale.x", "transform.scale.y",
    // "transform.rotation", "transform.rotation.z", "transform.translation",
    // "transform.translation.x", "transform.translation.y", "backgroundColor",
    // "cornerRadius", "borderWidth". Setting answers whether the key path and the kind of
    // the value fit; reading an unknown key path answers none.
    virtual bool setValue(const std::string& keyPath, const AnimationValue& value);
    AnimationValue value(const std::string& keyPath) const;
    // What the running animations show for the key path now; the model value without one.
    AnimationValue presentationValue(const std::string& keyPath) const;

    // Animations. A key already in use stops the animation under it (finished NO) first.
    void addAnimation(const Ref<Animation>& animation, const std::string& key);
    Ref<Animation> animationForKey(const std::string& key) const;
    // The keys of the animations on the layer, in the order they were added.
    std::vector<std::string> animationKeys() const;
    void removeAnimationForKey(const std::string& key);
    void removeAllAnimations();
    // Whether an animation on the layer still runs towards its end.
    bool isAnimating() const;

protected:
    // Asks the view that shows the layer (the one it backs, else the nearest above it) to
    // show the area it covers anew.
    void redraw() const;
    // Sets a value that changes how the layer looks: the area is shown anew before and after.
    template <class T, class V>
    void change(T& field, V&& value) {
        if (field == value) {
            return;
        }
        redraw();
        field = std::forward<V>(value);
        redraw();
    }

private:
    bool setKeyPath(const std::string& keyPath, const AnimationValue& value);
    struct Running {
        std::uint64_t id;
        std::string key;
        Ref<Animation> animation;
        Clock::time_point begin;
        RunLoop::TimerId timer;
        bool finished;
    };
    void stop(std::size_t index);
    void finish(std::uint64_t id);

    Rect bounds_;
    Point position_;
    Point anchorPoint_{0.5, 0.5};
    double opacity_ = 1;
    bool hidden_ = false;
    std::optional<Color> backgroundColor_;
    Transform transform_;
    double cornerRadius_ = 0;
    double borderWidth_ = 0;
    std::optional<Color> borderColor_;
    std::optional<Color> shadowColor_ = Color(0, 0, 0);
    double shadowOpacity_ = 0;
    Size shadowOffset_{0, -3};
    double shadowRadius_ = 3;
    bool masksToBounds_ = false;
    Ref<Object> contents_;
    std::string name_;
    WeakRef<Object> delegate_;
    WeakRef<Layer> superlayer_;
    std::vector<Ref<Layer>> sublayers_;
    std::vector<Running> animations_;
    std::uint64_t nextAnimationId_ = 1;
};

}  // namespace kit
