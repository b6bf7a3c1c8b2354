#pragma once

#include "foundation/Object.h"

namespace kit {

class Event;

// The keys that operate a window's controls, for the keys that no responder took (they end
// here, past the end of the responder chain): Tab and Shift-Tab move the focus along the key
// view loop, Space presses (or toggles) the focused button and opens a focused pop-up's menu,
// Up and Down choose the item above or below in a focused pop-up, Left and Right press the tab
// beside a focused tab.
class KeyboardInterface {
public:
    // Answers whether the key did something.
    static bool performKey(const Ref<Event>& event);
};

}  // namespace kit
