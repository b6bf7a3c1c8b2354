/*
 * Joins the control's target and action with a button cell that holds the title, images, type and
 * state. The accessors reach that cell through cell() or buttonCell(), so the button keeps no copy
 * that could fall out of step. The factories build on each other, and are templates so that a
 * subclass can be created the same way.
 */
#pragma once

#include <string>

#include "appkit/ButtonCell.h"
#include "appkit/Control.h"

namespace kit {

// A push button, check box, radio button or toggle. A click changes the state of the kinds
// that have one, then sends the action; a key equivalent (Return for the window's default
// button) clicks it.
class Button : public Control {
public:
    using Control::Control;

    template <class T = Button>
    static Ref<T> buttonWithTitle(const std::string& title, const Ref<Object>& target, const std::string& action) {
        // The button is complete before its title is set, so an override of setTitle in T takes
        // effect.
        auto button = make<T>();
        button->setTitle(title);
        button->setTarget(target);
        button->setAction(action);
        return button;
    }
    template <class T = Button>
    static Ref<T> checkboxWithTitle(const std::string& title, const Ref<Object>& target, const std::string& action) {
        auto button = buttonWithTitle<T>(title, target, action);
        // A new cell has the momentary push-in type, whose state a click leaves alone; the switch
        // type makes clicks toggle it.
        button->setButtonType(kButtonTypeSwitch);
        return button;
    }

    // An override must return a ButtonCell or a subclass of it, because the button's methods use
    // the result of buttonCell() directly.
    Ref<Cell> makeCell() const override { return make<ButtonCell>(); }
    Ref<ButtonCell> buttonCell() const { return std::dynamic_pointer_cast<ButtonCell>(cell()); }

    virtual std::string title() const;
    virtual void setTitle(const std::string& title);
    AttributedString attributedTitle() const;
    virtual void setAttributedTitle(const AttributedString& title);
    Ref<Image> image() const { return cell()->image(); }
    virtual void setImage(const Ref<Image>& image);
    Ref<Image> alternateImage() const;
    void setAlternateImage(const Ref<Image>& image);
    ControlStateValue state() const { return cell()->state(); }
    // Clicks change the state through this method too, so an override sees them as well.
    virtual void setState(ControlStateValue state);
    ButtonType buttonType() const;
    void setButtonType(ButtonType type);
    BezelStyle bezelStyle() const;
    void setBezelStyle(BezelStyle style);
    bool isBordered() const;
    void setBordered(bool value);
    std::string keyEquivalent() const;
    void setKeyEquivalent(const std::string& key);
    std::uint64_t keyEquivalentModifierMask() const;
    void setKeyEquivalentModifierMask(std::uint64_t mask);
    bool allowsMixedState() const;
    void setAllowsMixedState(bool value);
    void highlight(bool flag) { cell()->setHighlighted(flag); }
    bool isHighlighted() const { return cell()->isHighlighted(); }

    void performClick(const Ref<Object>& sender) override;
    bool performKeyEquivalent(const Ref<Event>& event) override;
    // A disabled button refuses the keyboard focus.
    bool acceptsFirstResponder() const override { return isEnabled(); }
};

}  // namespace kit
