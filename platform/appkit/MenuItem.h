/*
 * Holds the data of a menu entry and its links to other objects. The item keeps its submenu, view
 * and image alive, but holds its target and its containing menu weakly, so a menu and its items do
 * not keep each other alive. The setters defined inline only store their value and notify nobody;
 * a menu reads the values when it updates, opens or matches a key.
 */
#pragma once

#include <any>
#include <cstdint>
#include <string>

#include "appkit/ControlStateValue.h"
#include "appkit/NibAwakening.h"
#include "foundation/Object.h"

namespace kit {

// Menu.h includes this header, so Menu can only be declared here.
class Menu;
class View;
class Image;

// One entry of a menu: a title with an action sent to a target (or through the responder
// chain), a tag, a state, a represented object, a submenu or a custom view.
class MenuItem : public Object, public NibAwakening {
public:
    explicit MenuItem(std::string title = {}, std::string action = {}, std::string keyEquivalent = {})
        : title_(std::move(title)), action_(std::move(action)), keyEquivalent_(std::move(keyEquivalent)) {}

    // A separator starts disabled, and Menu::update() leaves it so.
    static Ref<MenuItem> separatorItem();
    bool isSeparatorItem() const { return separator_; }

    const std::string& title() const { return title_; }
    void setTitle(std::string title) { title_ = std::move(title); }
    // When empty, choosing the item sends nothing.
    const std::string& action() const { return action_; }
    void setAction(std::string action) { action_ = std::move(action); }
    // Null both when no target was set and when the target is gone.
    Ref<Object> target() const { return target_.lock(); }
    void setTarget(const Ref<Object>& target) { target_ = target; }
    long tag() const { return tag_; }
    void setTag(long tag) { tag_ = tag; }
    ControlStateValue state() const { return state_; }
    void setState(ControlStateValue state) { state_ = state; }
    bool isEnabled() const { return enabled_; }
    // For an item with an action, Menu::update() overwrites this value unless the menu's
    // autoenablesItems is off.
    void setEnabled(bool enabled) { enabled_ = enabled; }
    bool isHidden() const { return hidden_; }
    // A hidden item still counts in the menu's indexes, but key matching skips it and its submenu.
    void setHidden(bool hidden) { hidden_ = hidden; }
    const std::string& keyEquivalent() const { return keyEquivalent_; }
    void setKeyEquivalent(std::string key) { keyEquivalent_ = std::move(key); }
    std::uint64_t keyEquivalentModifierMask() const { return keyEquivalentModifierMask_; }
    void setKeyEquivalentModifierMask(std::uint64_t mask) { keyEquivalentModifierMask_ = mask; }
    const std::any& representedObject() const { return representedObject_; }
    void setRepresentedObject(std::any object) { representedObject_ = std::move(object); }
    Ref<Menu> submenu() const { return submenu_; }
    void setSubmenu(const Ref<Menu>& submenu);
    bool hasSubmenu() const { return submenu_ != nullptr; }
    Ref<View> view() const { return view_; }
    // For a non-null view the item must already be held by a Ref, because the link back uses
    // shared_from_this().
    void setView(const Ref<View>& view);
    Ref<Image> image() const { return image_; }
    void setImage(const Ref<Image>& image) { image_ = image; }
    const std::string& toolTip() const { return toolTip_; }
    void setToolTip(std::string toolTip) { toolTip_ = std::move(toolTip); }
    long indentationLevel() const { return indentationLevel_; }
    void setIndentationLevel(long level) { indentationLevel_ = level; }
    // The menu that holds the item.
    Ref<Menu> menu() const { return menu_.lock(); }

private:
    // Menu sets menu_ on insertion and clears it on removal.
    friend class Menu;

    std::string title_;
    std::string action_;
    std::string keyEquivalent_;
    WeakRef<Object> target_;
    long tag_ = 0;
    ControlStateValue state_ = kControlStateValueOff;
    bool enabled_ = true;
    bool hidden_ = false;
    bool separator_ = false;
    // A key equivalent therefore needs Command, without Shift, Control or Option, until another
    // mask is set.
    std::uint64_t keyEquivalentModifierMask_ = 1ull << 20;  // Command
    std::any representedObject_;
    Ref<Menu> submenu_;
    Ref<View> view_;
    Ref<Image> image_;
    std::string toolTip_;
    long indentationLevel_ = 0;
    WeakRef<Menu> menu_;
};

}  // namespace kit
