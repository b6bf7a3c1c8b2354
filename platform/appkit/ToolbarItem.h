#pragma once

#include <string>

#include "appkit/NibAwakening.h"
#include "foundation/Object.h"

namespace kit {

class Image;
class View;
class Toolbar;

// One item of a window's toolbar: an action with a target (or the responder chain), or a
// custom view. The toolbar enables it by whether something takes its action.
class ToolbarItem : public Object, public NibAwakening {
public:
    explicit ToolbarItem(std::string itemIdentifier = {}) : identifier_(std::move(itemIdentifier)) {}

    const std::string& itemIdentifier() const { return identifier_; }
    const std::string& label() const { return label_; }
    void setLabel(std::string label) { label_ = std::move(label); }
    Ref<Image> image() const { return image_; }
    void setImage(const Ref<Image>& image) { image_ = image; }
    Ref<View> view() const { return view_; }
    void setView(const Ref<View>& view) { view_ = view; }
    Ref<Object> target() const { return target_.lock(); }
    void setTarget(const Ref<Object>& target) { target_ = target; }
    const std::string& action() const { return action_; }
    void setAction(std::string action) { action_ = std::move(action); }
    long tag() const { return tag_; }
    void setTag(long tag) { tag_ = tag; }
    bool isEnabled() const { return enabled_; }
    virtual void setEnabled(bool enabled) { enabled_ = enabled; }
    bool autovalidates() const { return autovalidates_; }
    void setAutovalidates(bool value) { autovalidates_ = value; }
    // Enables the item by whether something takes its action (and agrees to).
    virtual void validate();

private:
    std::string identifier_;
    std::string label_;
    Ref<Image> image_;
    Ref<View> view_;
    WeakRef<Object> target_;
    std::string action_;
    long tag_ = 0;
    bool enabled_ = true;
    bool autovalidates_ = true;
};

}  // namespace kit
