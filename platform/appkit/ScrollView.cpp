/*
 * Scrolls a document by moving the bounds origin of the clip view, within limits taken from the
 * document's frame. A wheel event becomes a target point, which scrollClipViewToPoint clamps
 * before it moves anything. Apart from that, tile fits the clip view's frame beside the vertical
 * scroller, using a width shared by all scroll views. postInit creates the clip view, so it has to
 * run before the other instance methods are used.
 */
#include "appkit/ScrollView.h"

#include <algorithm>
#include <atomic>

#include "appkit/Event.h"

namespace kit {
namespace {

std::atomic<double> shownScrollerWidth{15};

}  // namespace

double ScrollView::scrollerWidth() { return shownScrollerWidth.load(); }

void ScrollView::setScrollerWidth(double width) { shownScrollerWidth = std::max(0.0, width); }

bool ScrollView::tile() {
    Rect area = bounds();
    auto document = documentView();
    // Half a point of slack keeps rounding from bringing up the scroller: in a height of 100, a
    // document of 100.4 gets none and one of 101 does. A width of 300 then shrinks to 285 at the
    // default scroller width.
    if (verticalScroller_ && document && document->frame().height() > area.height() + 0.5) {
        area.size.width = std::max(0.0, area.width() - scrollerWidth());
    }
    // Compared with the last call, so scrolling or a resized document causes a redraw even when
    // the clip view's frame stays the same.
    const Rect shows{contentView_->bounds().origin, document ? document->frame().size : Size{}};
    if (shows != scrollerShows_) {
        scrollerShows_ = shows;
        setNeedsDisplay(true);
    }
    if (contentView_->frame() == area) {
        return false;
    }
    contentView_->setFrame(area);
    setNeedsDisplay(true);
    return true;
}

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
    // The intersection cuts off what the clip view shows beyond the document, as when the document
    // is the smaller one.
    return document->convertRectFromView(contentView_->bounds(), contentView_).intersection(document->bounds());
}

void ScrollView::scrollWheel(const Ref<Event>& event) {
    auto document = documentView();
    if (!document || (event->deltaX() == 0 && event->deltaY() == 0)) {
        View::scrollWheel(event);
        return;
    }
    Point origin = contentView_->bounds().origin;
    // The clip view is flipped: a wheel turned up (positive deltaY) moves towards the top.
    origin.x -= hasHorizontalScroller() ? event->deltaX() : 0;
    origin.y -= event->deltaY();
    scrollClipViewToPoint(origin);
}

void ScrollView::scrollClipViewToPoint(Point point) {
    auto document = documentView();
    Rect clip = contentView_->bounds();
    if (document) {
        Rect extent = document->frame();
        // For a document from 0 to 1000 and a clip width of 300 the range is 0 to 700, so 750
        // becomes 700. For a document only 200 wide the upper limit would be -100; the inner max
        // raises it to 0, since std::clamp needs its limits in order.
        point.x = std::clamp(point.x, extent.minX(), std::max(extent.minX(), extent.maxX() - clip.width()));
        point.y = std::clamp(point.y, extent.minY(), std::max(extent.minY(), extent.maxY() - clip.height()));
    }
    if (point == clip.origin) {
        return;
    }
    contentView_->scrollToPoint(point);
    setNeedsDisplay(true);
}

}  // namespace kit
