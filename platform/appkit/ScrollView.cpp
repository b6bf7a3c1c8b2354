#include "appkit/ScrollView.h"

namespace kit {

ScrollView::ScrollView(Rect frame) : View(frame) {}

void ScrollView::postInit() {
    View::postInit();
    contentView_ = make<ClipView>(bounds());
    contentView_->setAutoresizingMask(kViewWidthSizable | kViewHeightSizable);
    addSubview(contentView_);
}

Rect ScrollView::documentVisibleRect() const {
    auto document = documentView();
    if (!document) {
        return contentView_->bounds();
    }
    return document->convertRectFromView(contentView_->bounds(), contentView_).intersection(document->bounds());
}

}  // namespace kit
