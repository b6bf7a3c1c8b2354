/*
 * Turns a key-down event into an action on the window's focused control. Tab is handled first,
 * whatever has the focus; the other keys need an enabled button as first responder and none of
 * Control, Option or Command held. A false result tells the caller that the key had no effect
 * here.
 */
#include "appkit/KeyboardInterface.h"

#include <algorithm>

#include "appkit/Accessibility.h"
#include "appkit/Event.h"
#include "appkit/KeyViewLoop.h"
#include "appkit/Menu.h"
#include "appkit/MenuItem.h"
#include "appkit/PopUpButton.h"
#include "appkit/Window.h"

namespace kit {
namespace {

// Chooses the nearest item above or below the selected one that can be chosen.
bool stepPopUp(const Ref<PopUpButton>& popUp, bool up) {
    // The search does not wrap, so at the last usable item it finds nothing and the selection
    // stays. If the selected index is -1, Down starts at item 0, while Up starts at -2 and ends at
    // once.
    for (long index = popUp->indexOfSelectedItem() + (up ? -1 : 1); index >= 0 && index < popUp->numberOfItems();
         index += up ? -1 : 1) {
        auto item = popUp->itemAtIndex(index);
        if (item->isEnabled() && !item->isSeparatorItem()) {
            popUp->userSelectItemAtIndex(index);
            return true;
        }
    }
    return false;
}

// Presses the tab on the left or right of the given one, around at the ends.
bool pressNeighbourTab(const Ref<Window>& window, const Ref<Button>& tab, bool right) {
    auto tabs = KeyViewLoop::keyViews(window);
    // What remains are the window's tabs in key view order, so the neighbour follows position on
    // screen, not the order in the view tree. Tabs of several groups in one window form a single
    // ring.
    std::erase_if(tabs, [](const Ref<View>& view) { return Accessibility::role(*view) != AccessibilityRole::Tab; });
    auto here = std::find(tabs.begin(), tabs.end(), tab);
    if (here == tabs.end()) {
        return false;
    }
    auto index = std::size_t(here - tabs.begin());
    index = right ? (index + 1) % tabs.size() : (index + tabs.size() - 1) % tabs.size();
    // The cast is unchecked: it relies on each view with the Tab role being a Button.
    auto next = std::static_pointer_cast<Button>(tabs[index]);
    // The focus moves before the click, and the click follows whether or not the window accepted
    // the new first responder.
    window->makeFirstResponder(next);
    next->performClick(next);
    return true;
}

}  // namespace

bool KeyboardInterface::performKey(const Ref<Event>& event) {
    auto window = event ? event->window() : nullptr;
    if (!window || event->type() != EventType::KeyDown) {
        return false;
    }
    // Null when the first responder is not a view; Tab then enters the loop at its first view and
    // Shift-Tab at its last.
    auto focused = std::dynamic_pointer_cast<View>(window->firstResponder());
    if (event->keyCode() == kKeyCodeTab) {
        const bool forward = (event->modifierFlags() & kEventModifierFlagShift) == 0;
        return KeyViewLoop::selectKeyViewFollowing(window, focused, forward);
    }
    // Shift is left out on purpose of the test below: Shift-Space still presses the button.
    constexpr std::uint64_t shortcuts = kEventModifierFlagControl | kEventModifierFlagOption | kEventModifierFlagCommand;
    auto button = std::dynamic_pointer_cast<Button>(focused);
    if (!button || !button->isEnabled() || (event->modifierFlags() & shortcuts) != 0) {
        return false;
    }
    auto popUp = std::dynamic_pointer_cast<PopUpButton>(button);
    switch (event->keyCode()) {
        case kKeyCodeSpace:
            button->performClick(button);
            return true;
        case kKeyCodeUpArrow:
        case kKeyCodeDownArrow:
            // A pull-down, or a plain button, answers false here and leaves the arrow key
            // unhandled.
            return popUp && !popUp->pullsDown() && stepPopUp(popUp, event->keyCode() == kKeyCodeUpArrow);
        case kKeyCodeLeftArrow:
        case kKeyCodeRightArrow:
            return Accessibility::role(*button) == AccessibilityRole::Tab &&
                   pressNeighbourTab(window, button, event->keyCode() == kKeyCodeRightArrow);
        default:
            return false;
    }
}

}  // namespace kit
