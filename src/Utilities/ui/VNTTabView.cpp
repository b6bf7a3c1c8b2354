#include "Utilities/ui/VNTTabView.h"

void VNTTabView::setSelected(bool selected) {
    selected_ = selected;
    if (selection_) {
        selection_->setHidden(!selected);
    }
}

void VNTTabView::setSelection(const kit::Ref<kit::View>& selection) {
    selection_ = selection;
    if (selection_) {
        selection_->setHidden(!selected_);
    }
}
