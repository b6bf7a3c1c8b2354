#include "Utilities/ui/VNTTabView.h"

#include "appkit/Accessibility.h"

void VNTTabView::setSelected(bool selected) {
    selected_ = selected;
    if (selection_) {
        selection_->setHidden(!selected);
    }
    if (button_) {
        kit::Accessibility::setSelected(button_, selected);
    }
}

void VNTTabView::setButton(const kit::Ref<kit::Button>& button) {
    button_ = button;
    // Screen readers and the arrow keys treat the button as a tab of the strip.
    if (button_) {
        kit::Accessibility::setRole(button_, kit::AccessibilityRole::Tab);
        kit::Accessibility::setSelected(button_, selected_);
    }
}

void VNTTabView::setSelection(const kit::Ref<kit::View>& selection) {
    selection_ = selection;
    if (selection_) {
        selection_->setHidden(!selected_);
    }
}
