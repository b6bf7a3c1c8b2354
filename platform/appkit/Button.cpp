/*
 * Passes a button's settings on to its cell, which stores them, and turns clicks into state
 * changes and actions. A matching key press goes through performKeyEquivalent into performClick,
 * so keyboard and direct clicks behave alike. The new state is set before the action is sent, so a
 * handler that reads the state sees the result of the click.
 */
#include "appkit/Button.h"

#include "appkit/Event.h"

namespace kit {

std::string Button::title() const { return buttonCell()->title(); }

void Button::setTitle(const std::string& title) {
    buttonCell()->setTitle(title);
    setNeedsDisplay(true);
}

AttributedString Button::attributedTitle() const { return buttonCell()->attributedTitle(); }

void Button::setAttributedTitle(const AttributedString& title) {
    buttonCell()->setAttributedTitle(title);
    setNeedsDisplay(true);
}

void Button::setImage(const Ref<Image>& image) {
    cell()->setImage(image);
    setNeedsDisplay(true);
}

Ref<Image> Button::alternateImage() const { return buttonCell()->alternateImage(); }
void Button::setAlternateImage(const Ref<Image>& image) { buttonCell()->setAlternateImage(image); }

void Button::setState(ControlStateValue state) {
    // Without mixed state allowed, a request for it becomes on. The cell's own setState makes no
    // such check.
    if (state == kControlStateValueMixed && !allowsMixedState()) {
        state = kControlStateValueOn;
    }
    cell()->setState(state);
    setNeedsDisplay(true);
}

ButtonType Button::buttonType() const { return buttonCell()->buttonType(); }
void Button::setButtonType(ButtonType type) { buttonCell()->setButtonType(type); }
BezelStyle Button::bezelStyle() const { return buttonCell()->bezelStyle(); }
void Button::setBezelStyle(BezelStyle style) { buttonCell()->setBezelStyle(style); }
bool Button::isBordered() const { return buttonCell()->isBordered(); }
void Button::setBordered(bool value) { buttonCell()->setBordered(value); }
std::string Button::keyEquivalent() const { return buttonCell()->keyEquivalent(); }
void Button::setKeyEquivalent(const std::string& key) { buttonCell()->setKeyEquivalent(key); }
std::uint64_t Button::keyEquivalentModifierMask() const { return buttonCell()->keyEquivalentModifierMask(); }
void Button::setKeyEquivalentModifierMask(std::uint64_t mask) { buttonCell()->setKeyEquivalentModifierMask(mask); }
bool Button::allowsMixedState() const { return buttonCell()->allowsMixedState(); }
void Button::setAllowsMixedState(bool value) { buttonCell()->setAllowsMixedState(value); }

void Button::performClick(const Ref<Object>& sender) {
    if (!isEnabled()) {
        return;
    }
    if (buttonCell()->changesStateWhenClicked()) {
        // A radio button only ever goes on by a click; clicking one that is on leaves it on.
        if (buttonType() == kButtonTypeRadio) {
            setState(kControlStateValueOn);
        } else if (allowsMixedState()) {
            // Off, on, mixed, off...
            setState(state() == kControlStateValueOff ? kControlStateValueOn
                     : state() == kControlStateValueOn ? kControlStateValueMixed
                                                       : kControlStateValueOff);
        } else {
            // Whatever is not on goes on, including a mixed state left from when it was allowed.
            setState(state() == kControlStateValueOn ? kControlStateValueOff : kControlStateValueOn);
        }
    }
    sendAction(action(), target());
}

bool Button::performKeyEquivalent(const Ref<Event>& event) {
    auto key = keyEquivalent();
    // An empty key means that there is no equivalent, and must not match an event without
    // characters.
    if (key.empty() || !isEnabled() || isHiddenOrHasHiddenAncestor() || event->type() != EventType::KeyDown) {
        return false;
    }
    // Only these four modifiers are compared, and they must match exactly: with a mask of Command,
    // Shift and Command together fail, while Caps Lock makes no difference.
    constexpr std::uint64_t relevant =
        kEventModifierFlagShift | kEventModifierFlagControl | kEventModifierFlagOption | kEventModifierFlagCommand;
    if (event->charactersIgnoringModifiers() != key ||
        (event->modifierFlags() & relevant) != (keyEquivalentModifierMask() & relevant)) {
        return false;
    }
    // The button is its own sender here, which needs it to be owned by a Ref.
    performClick(shared_from_this());
    return true;
}

}  // namespace kit
