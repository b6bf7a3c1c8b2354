#pragma once

#include "appkit/ClipView.h"

namespace kit {

// A view that shows part of a larger document view through its clip view.
class ScrollView : public View {
public:
    explicit ScrollView(Rect frame = {});
    void postInit() override;

    Ref<ClipView> contentView() const { return contentView_; }
    Ref<View> documentView() const { return contentView_->documentView(); }
    void setDocumentView(const Ref<View>& view) { contentView_->setDocumentView(view); }
    Rect documentVisibleRect() const;
    // Scrolls the document by the event's deltas (points; positive deltaY shows what is
    // above), kept within the document.
    void scrollWheel(const Ref<Event>& event) override;
    // Scrolls the clip view to the point of the document, kept within the document.
    void scrollClipViewToPoint(Point point);
    bool hasVerticalScroller() const { return verticalScroller_; }
    void setHasVerticalScroller(bool value) { verticalScroller_ = value; setNeedsDisplay(true); }
    bool hasHorizontalScroller() const { return horizontalScroller_; }
    void setHasHorizontalScroller(bool value) { horizontalScroller_ = value; setNeedsDisplay(true); }
    // Lays the clip view out beside the vertical scroller, which shows while the document is
    // taller than the clip view: the scroller never covers the document. Answers whether the
    // clip view's frame changed. The scroll view is drawn again when its scroller would show
    // another part of the document.
    bool tile();
    // The width the vertical scroller takes, as the screen draws it.
    static double scrollerWidth();
    static void setScrollerWidth(double width);

private:
    Ref<ClipView> contentView_;
    Rect scrollerShows_;  // the clip view's origin in the document and the document's size
    bool verticalScroller_ = true;
    bool horizontalScroller_ = false;
};

}  // namespace kit
