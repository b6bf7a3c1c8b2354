/*
 * Keeps accessibility settings outside the views, in one map keyed by the view's address. Reads go
 * through find, which gives null for a view without a live entry, so that the getter answers its
 * default; writes go through entry, which makes the entry when there is none.
 */
#include "appkit/Accessibility.h"

#include <map>

#include "appkit/View.h"

namespace kit {
namespace {

struct Attributes {
    // An address can be used again by a later view, so this tells whether the entry's own view
    // still lives.
    WeakRef<View> owner;
    std::string label;
    WeakRef<View> titleUIElement;
    AccessibilityRole role = AccessibilityRole::Automatic;
    bool selected = false;
    FocusRingType focusRingType = FocusRingType::Default;
};

std::map<const View*, Attributes>& attributes() {
    static std::map<const View*, Attributes> all;
    return all;
}

// The view's attributes; none when it has none (a view that took the address of one that is
// gone has none).
const Attributes* find(const View& view) {
    auto it = attributes().find(&view);
    return it != attributes().end() && !it->second.owner.expired() ? &it->second : nullptr;
}

Attributes& entry(const Ref<View>& view) {
    auto& all = attributes();
    // Forget the views that are gone before adding one.
    std::erase_if(all, [](const auto& item) { return item.second.owner.expired(); });
    // After the purge above, a view at a reused address gets a fresh entry with the defaults, not
    // the old view's label or role.
    auto& found = all[view.get()];
    // Without an owner, find would take the entry for an expired one and hide the setting.
    found.owner = view;
    return found;
}

}  // namespace

std::string Accessibility::label(const View& view) {
    const auto* found = find(view);
    return found ? found->label : std::string();
}

void Accessibility::setLabel(const Ref<View>& view, std::string label) { entry(view).label = std::move(label); }

Ref<View> Accessibility::titleUIElement(const View& view) {
    const auto* found = find(view);
    // Null also once the label view is gone, as the entry does not keep it alive.
    return found ? found->titleUIElement.lock() : nullptr;
}

void Accessibility::setTitleUIElement(const Ref<View>& view, const Ref<View>& label) {
    entry(view).titleUIElement = label;
}

AccessibilityRole Accessibility::role(const View& view) {
    const auto* found = find(view);
    return found ? found->role : AccessibilityRole::Automatic;
}

void Accessibility::setRole(const Ref<View>& view, AccessibilityRole role) { entry(view).role = role; }

bool Accessibility::isSelected(const View& view) {
    const auto* found = find(view);
    return found && found->selected;
}

void Accessibility::setSelected(const Ref<View>& view, bool selected) { entry(view).selected = selected; }

FocusRingType Accessibility::focusRingType(const View& view) {
    const auto* found = find(view);
    return found ? found->focusRingType : FocusRingType::Default;
}

void Accessibility::setFocusRingType(const Ref<View>& view, FocusRingType type) { entry(view).focusRingType = type; }

}  // namespace kit
