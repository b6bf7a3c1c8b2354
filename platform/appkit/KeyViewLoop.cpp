/*
 * Builds the list of focusable views by walking the window's view tree, sorts it by position and
 * steps through it as a ring. The list is made anew for each call, so views hidden, disabled or
 * moved since the last Tab are taken into account.
 */
#include "appkit/KeyViewLoop.h"

#include <algorithm>

#include "appkit/Button.h"
#include "appkit/TableView.h"
#include "appkit/TextField.h"
#include "appkit/TextView.h"
#include "appkit/Window.h"

namespace kit {
namespace {

bool takesKeys(const Ref<View>& view) {
    if (auto field = std::dynamic_pointer_cast<TextField>(view)) {
        // A text field is decided here and never reaches the general control test, which would
        // refuse it for being neither a button nor a table.
        return field->isEditable() && field->isEnabled();
    }
    if (auto text = std::dynamic_pointer_cast<TextView>(view)) {
        return text->isEditable() && !text->isFieldEditor();
    }
    if (auto control = std::dynamic_pointer_cast<Control>(view)) {
        const bool operated = std::dynamic_pointer_cast<Button>(view) || std::dynamic_pointer_cast<TableView>(view);
        return operated && control->isEnabled();
    }
    return false;
}

void collect(const Ref<View>& view, std::vector<Ref<View>>& out) {
    // A hidden view takes its whole subtree out of the loop.
    if (!view || view->isHidden()) {
        return;
    }
    if (takesKeys(view) && view->acceptsFirstResponder()) {
        out.push_back(view);
    }
    // A table's rows are one stop: the table's arrows move among them.
    if (std::dynamic_pointer_cast<TableView>(view)) {
        return;
    }
    for (const auto& subview : view->subviews()) {
        collect(subview, out);
    }
}

}  // namespace

std::vector<Ref<View>> KeyViewLoop::keyViews(const Ref<Window>& window) {
    std::vector<Ref<View>> views;
    if (!window) {
        return views;
    }
    collect(window->contentView(), views);
    // Window coordinates count y upwards: the top of the window comes first.
    std::stable_sort(views.begin(), views.end(), [](const Ref<View>& a, const Ref<View>& b) {
        Rect ra = a->convertRectToView(a->bounds(), nullptr);
        Rect rb = b->convertRectToView(b->bounds(), nullptr);
        // Tops are compared exactly: a view with its top at 100 precedes one at 99.5 even if it
        // lies further right. Views with equal top and left edge keep their tree order, as the
        // sort is stable.
        if (ra.maxY() != rb.maxY()) {
            return ra.maxY() > rb.maxY();
        }
        return ra.minX() < rb.minX();
    });
    return views;
}

bool KeyViewLoop::selectKeyViewFollowing(const Ref<Window>& window, const Ref<View>& view, bool forward) {
    auto views = keyViews(window);
    if (views.empty()) {
        return false;
    }
    auto it = std::find(views.begin(), views.end(), view);
    std::size_t count = views.size();
    // A view outside the loop, or null, starts at the end that makes the step below land on the
    // first view going forward and the last going backward. With three views that is (2 + 1) % 3 =
    // 0 and (0 + 3 - 1) % 3 = 2.
    std::size_t index = it == views.end() ? (forward ? count - 1 : 0) : std::size_t(it - views.begin());
    std::size_t next = forward ? (index + 1) % count : (index + count - 1) % count;
    return window->makeFirstResponder(views[next]);
}

}  // namespace kit
