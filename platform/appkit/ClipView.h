#pragma once

#include "appkit/View.h"

namespace kit {

// The part of a scroll view that shows a window onto the document view; its bounds origin
// is the scroll position.
class ClipView : public View {
public:
    using View::View;

    Ref<View> documentView() const { return documentView_; }
    void setDocumentView(const Ref<View>& view);
    void scrollToPoint(Point point) { setBoundsOrigin(point); }
    bool isFlipped() const override { return true; }

private:
    Ref<View> documentView_;
};

}  // namespace kit
