/*
 * Swaps the document view, taking the old one out before adding the new.
 */
#include "appkit/ClipView.h"

namespace kit {

void ClipView::setDocumentView(const Ref<View>& view) {
    if (documentView_) {
        documentView_->removeFromSuperview();
    }
    documentView_ = view;
    if (view) {
        addSubview(view);
    }
}

}  // namespace kit
