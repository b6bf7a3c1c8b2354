#pragma once

#include <vector>

#include "foundation/Object.h"

namespace kit {

class View;
class Window;

// The order in which Tab moves the keyboard focus through a window: the visible views that
// take the focus and that a person edits or operates from the keyboard (editable text
// fields and text views, enabled buttons and pop-ups, tables), from the top of
// the window down and, on one line, from left to right; past the last it starts again.
class KeyViewLoop {
public:
    static std::vector<Ref<View>> keyViews(const Ref<Window>& window);
    // Makes the view after (or before) the given one first responder; answers whether one
    // took the focus.
    static bool selectKeyViewFollowing(const Ref<Window>& window, const Ref<View>& view, bool forward);
};

}  // namespace kit
