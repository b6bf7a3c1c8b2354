/*
 * Runs a tree of views in which a parent holds its subviews from back to front and a child refers
 * back weakly. Changes to geometry, tree or visibility update the state first and then mark the
 * touched area in the window; drawing and layout happen later, when displayIfNeeded and
 * layoutSubtreeIfNeeded walk down the marks. Points travel between views by way of window
 * coordinates, one superview at a time. Once a view has a layer its subviews get layers too,
 * stacked in subview order. Several loops walk a copy of the subviews, because the calls they make
 * may change the tree.
 */
#include "appkit/View.h"

#include <algorithm>
#include <cmath>
#include <sstream>

#include "appkit/Layer.h"
#include "appkit/ViewController.h"
#include "appkit/Window.h"

namespace kit {
namespace {

// Spreads a change of length over the flexible parts of one axis in proportion to their
// sizes (evenly when they are all empty), so that parts of size 0 stay 0.
void distribute(double delta, bool flexibleMin, bool flexibleSize, bool flexibleMax, double& minMargin,
                double& size, double& maxMargin) {
    int count = int(flexibleMin) + int(flexibleSize) + int(flexibleMax);
    if (count == 0 || delta == 0) {
        // With nothing flexible the far margin takes the whole change, so the view keeps its near
        // edge and its size.
        maxMargin += delta;
        return;
    }
    // With delta 30, a flexible margin of 10 and a flexible size of 20, the total is 30 and they
    // grow by 10 and 20. A negative part counts as 0 here, so it takes no share while another part
    // is positive.
    double total = (flexibleMin ? std::max(minMargin, 0.0) : 0) + (flexibleSize ? std::max(size, 0.0) : 0) +
                   (flexibleMax ? std::max(maxMargin, 0.0) : 0);
    auto share = [&](bool flexible, double part) {
        if (!flexible) {
            return 0.0;
        }
        return total > 0 ? delta * std::max(part, 0.0) / total : delta / count;
    };
    double dMin = share(flexibleMin, minMargin);
    double dSize = share(flexibleSize, size);
    double dMax = share(flexibleMax, maxMargin);
    minMargin += dMin;
    size += dSize;
    maxMargin += dMax;
}

}  // namespace

// Bounds start at the origin with the frame's size, which makes the scale between the two 1.
View::View(Rect frame) : frame_(frame), bounds_{{0, 0}, frame.size} {}

// ---- geometry ----

void View::setFrame(const Rect& frame) {
    const bool moved = frame != frame_;
    if (moved) {
        invalidateDrawnFrame();  // where it was
    }
    Size oldSize = frame_.size;
    frame_ = frame;
    if (oldSize != frame.size) {
        // Must come before the subviews resize, since they read the parent's bounds as the new
        // size. It also ends any scale that setBounds had made between bounds and frame.
        bounds_.size = frame.size;
        if (autoresizesSubviews_) {
            resizeSubviewsWithOldSize(oldSize);
        }
    }
    geometryChanged();
    if (moved) {
        // The second half of a move: frame_ now holds the new place, and both the old and the new
        // area have to be painted.
        invalidateDrawnFrame();
    }
}

void View::setFrameOrigin(Point origin) { setFrame({origin, frame_.size}); }

void View::setFrameSize(Size size) { setFrame({frame_.origin, size}); }

void View::setBounds(const Rect& bounds) {
    const bool changed = bounds != bounds_;
    bounds_ = bounds;
    geometryChanged();
    if (changed) {
        invalidate(bounds_);  // the same area shows other content
    }
}

void View::setBoundsOrigin(Point origin) { setBounds({origin, bounds_.size}); }

void View::geometryChanged() {
    syncLayerGeometry();
    needsDisplay_ = true;
    // Outside a window there is nothing to track; moveToWindow updates the areas when the view
    // enters one.
    if (window()) {
        updateTrackingAreas();
    }
}

void View::resizeSubviewsWithOldSize(Size oldSize) {
    for (auto subview : std::vector<Ref<View>>(subviews_)) {
        subview->resizeWithOldSuperviewSize(oldSize);
    }
}

void View::resizeWithOldSuperviewSize(Size oldSize) {
    auto parent = superview();
    // The mask rules only how a view follows its parent, so an unsizable view keeps its frame
    // exactly, whatever the parent does.
    if (!parent || autoresizingMask_ == kViewNotSizable) {
        return;
    }
    Size newSize = parent->bounds().size;
    Rect f = frame_;
    // Margins are measured from the parent's bounds origin, so a parent with shifted bounds gives
    // the same result; the origin is added back in setFrame below.
    double minX = f.origin.x - parent->bounds().origin.x;
    double width = f.size.width;
    // The far margin is what the old parent width leaves. If the parent grows from 200 to 300
    // around a view at 20 with width 100, maxX is 80; with only the width flexible, the view
    // becomes 200 wide and the margins stay 20 and 80.
    double maxX = oldSize.width - minX - width;
    distribute(newSize.width - oldSize.width, autoresizingMask_ & kViewMinXMargin,
               autoresizingMask_ & kViewWidthSizable, autoresizingMask_ & kViewMaxXMargin, minX, width, maxX);
    double minY = f.origin.y - parent->bounds().origin.y;
    double height = f.size.height;
    double maxY = oldSize.height - minY - height;
    distribute(newSize.height - oldSize.height, autoresizingMask_ & kViewMinYMargin,
               autoresizingMask_ & kViewHeightSizable, autoresizingMask_ & kViewMaxYMargin, minY, height, maxY);
    setFrame({parent->bounds().origin.x + minX, parent->bounds().origin.y + minY, width, height});
}

// ---- the tree ----

void View::addSubview(const Ref<View>& view) { addSubview(view, Place::Above, nullptr); }

void View::addSubview(const Ref<View>& view, Place place, const Ref<View>& relativeTo) {
    if (!view || view.get() == this) {
        return;
    }
    // The default is the front for Above and the back otherwise. It also holds when relativeTo is
    // not among the subviews.
    std::size_t index = place == Place::Above ? subviews_.size() : 0;
    if (relativeTo) {
        auto it = std::find(subviews_.begin(), subviews_.end(), relativeTo);
        if (it != subviews_.end()) {
            index = std::size_t(it - subviews_.begin()) + (place == Place::Above ? 1 : 0);
        }
    }
    insertSubview(view, index);
}

void View::insertSubview(const Ref<View>& view, std::size_t index) {
    auto self = std::static_pointer_cast<View>(shared_from_this());
    // A view that is already a child only changes its place: no move hooks run and its window
    // stays the same.
    if (view->superview().get() == this) {
        // Re-ordering among the same siblings.
        auto it = std::find(subviews_.begin(), subviews_.end(), view);
        // The index counts positions with the view still in the list, so taking it out shifts
        // later positions down by one. Moving A above C in A, B, C asks for index 3 with old 0,
        // inserts at 2 and gives B, C, A.
        std::size_t old = std::size_t(it - subviews_.begin());
        subviews_.erase(it);
        subviews_.insert(subviews_.begin() + std::ptrdiff_t(index > old ? index - 1 : index), view);
        view->placeLayerInSuperlayer();
        view->invalidateDrawnFrame();
        view->pointerAreasChanged();  // the topmost view's areas come last
        return;
    }
    // The hook runs while the view still has its old parent, and that parent hears of the removal
    // before its list changes.
    view->viewWillMoveToSuperview(self);
    if (auto oldParent = view->superview()) {
        oldParent->willRemoveSubview(view);
        std::erase(oldParent->subviews_, view);
    }
    // Clamped only now, because the hooks above may have changed the number of subviews.
    index = std::min(index, subviews_.size());
    subviews_.insert(subviews_.begin() + std::ptrdiff_t(index), view);
    view->superview_ = self;
    // Inside a parent with a layer the view needs one as well, along with everything below it.
    if (layer_) {
        view->attachLayers();
    }
    view->placeLayerInSuperlayer();
    // The parent link is already set, so the window hooks see the view in its new place. A move
    // within one window skips them.
    if (view->window() != window()) {
        view->moveToWindow(window());
    }
    view->viewDidMoveToSuperview();
    didAddSubview(view);
    view->invalidateDrawnFrame();
}

void View::removeFromSuperview() {
    auto parent = superview();
    if (!parent) {
        return;
    }
    // Holds the view alive once the parent's list, perhaps its last owner, lets go of it.
    auto self = std::static_pointer_cast<View>(shared_from_this());
    // Has to come before the unlinking, because the area is marked through the superview.
    invalidateDrawnFrame();
    viewWillMoveToSuperview(nullptr);
    parent->willRemoveSubview(self);
    std::erase(parent->subviews_, self);
    superview_.reset();
    if (layer_) {
        layer_->removeFromSuperlayer();
    }
    // The whole subtree leaves the window here, before the view hears that it has moved.
    if (window()) {
        moveToWindow(nullptr);
    }
    viewDidMoveToSuperview();
}

void View::replaceSubview(const Ref<View>& oldView, const Ref<View>& newView) {
    auto it = std::find(subviews_.begin(), subviews_.end(), oldView);
    if (it == subviews_.end() || !newView) {
        return;
    }
    // Taken before the removal, after which the old view's place can no longer be looked up.
    std::size_t index = std::size_t(it - subviews_.begin());
    oldView->removeFromSuperview();
    insertSubview(newView, index);
}

bool View::isDescendantOf(const Ref<View>& view) const {
    // The walk starts at the view itself, so a view counts as its own descendant. A null argument
    // gives false.
    for (const View* v = this; v; v = v->superview_.lock().get()) {
        if (v == view.get()) {
            return true;
        }
    }
    return false;
}

Ref<View> View::viewWithTag(long tag) {
    // Depth first with the view itself ahead of its subviews, so the first match in that order
    // wins when tags repeat.
    if (this->tag() == tag) {
        return std::static_pointer_cast<View>(shared_from_this());
    }
    for (const auto& subview : subviews_) {
        if (auto found = subview->viewWithTag(tag)) {
            return found;
        }
    }
    return nullptr;
}

void View::collectSubtree(std::vector<Ref<View>>& out) {
    // Parents come before their children, and the view itself is first; moveToWindow relies on
    // that when it takes the front element.
    out.push_back(std::static_pointer_cast<View>(shared_from_this()));
    for (const auto& subview : subviews_) {
        subview->collectSubtree(out);
    }
}

void View::moveToWindow(const Ref<Window>& newWindow) {
    auto oldWindow = window();
    if (oldWindow == newWindow) {
        return;
    }
    std::vector<Ref<View>> subtree;
    // The list is fixed before any hook runs and keeps its views alive, so each one gets both its
    // will and its did call even if a hook changes the tree.
    collectSubtree(subtree);
    // The first responder goes with its view out of the window.
    if (oldWindow) {
        if (auto first = std::dynamic_pointer_cast<View>(oldWindow->firstResponder()); first && first->isDescendantOf(subtree.front())) {
            oldWindow->makeFirstResponder(nullptr);
        }
    }
    // Read before the hooks, so that the comparison at the end uses the state from before the
    // move.
    bool wasShown = oldWindow && oldWindow->isVisible();
    bool isShown = newWindow && newWindow->isVisible();
    for (const auto& v : subtree) {
        v->viewWillMoveToWindow(newWindow);
    }
    // The window is switched for the whole subtree between two separate loops: during the will
    // hooks all views still have the old window, and during the did hooks all have the new one
    // unless a hook moved them.
    for (const auto& v : subtree) {
        v->window_ = newWindow;
    }
    // Windows are told only when the subtree has pointer areas. Both need it: the old one loses
    // the views and the new one gains them.
    const bool pointerAreas = std::any_of(subtree.begin(), subtree.end(), [](const Ref<View>& v) {
        return !v->trackingAreas_.empty() || !v->cursorRects_.empty();
    });
    for (const auto& w : {oldWindow, newWindow}) {
        if (w && pointerAreas) {
            w->pointerViewsChanged();
        }
    }
    for (const auto& v : subtree) {
        v->viewDidMoveToWindow();
        if (newWindow) {
            v->updateTrackingAreas();
            newWindow->invalidateCursorRectsForView(v);
            v->noteAnimating();
        }
    }
    // Controllers hear only a real change: moving between two visible windows, or between two that
    // are not visible, sends nothing.
    if (wasShown != isShown) {
        setControllersAppeared(isShown);
    }
}

void View::setControllersAppeared(bool appeared) {
    std::vector<Ref<View>> subtree;
    collectSubtree(subtree);
    for (const auto& v : subtree) {
        // The stored controller may be gone or of another kind; the cast passes over both.
        if (auto controller = std::dynamic_pointer_cast<ViewController>(v->controller_.lock())) {
            controller->setAppeared(appeared);
        }
    }
}

// ---- state ----

void View::setHidden(bool hidden) {
    if (hidden == hidden_) {
        return;
    }
    // Under a hidden ancestor the view is out of sight either way, so switching its own flag sends
    // no notices.
    bool ancestorHidden = superview() && superview()->isHiddenOrHasHiddenAncestor();
    hidden_ = hidden;
    // Marks the area through the parent and not through the view itself, whose own invalidate
    // would return early once hidden_ is set.
    invalidateDrawnFrame();
    if (layer_) {
        layer_->setHidden(hidden);
    }
    if (hidden) {
        if (auto w = window()) {
            // Keyboard focus may not stay inside a hidden view, so it is dropped when the first
            // responder is this view or lies below it.
            if (auto first = std::dynamic_pointer_cast<View>(w->firstResponder());
                first && first->isDescendantOf(std::static_pointer_cast<View>(shared_from_this()))) {
                w->makeFirstResponder(nullptr);
            }
        }
    }
    if (!ancestorHidden) {
        sendHideNotices(hidden);
    }
}

void View::sendHideNotices(bool hidden) {
    if (hidden) {
        viewDidHide();
    } else {
        viewDidUnhide();
        noteAnimating();
    }
    for (auto subview : std::vector<Ref<View>>(subviews_)) {
        // A subview hidden by its own flag stays out of sight whatever happens above it, so it and
        // its subtree hear nothing.
        if (!subview->isHidden()) {
            subview->sendHideNotices(hidden);
        }
    }
}

bool View::isHiddenOrHasHiddenAncestor() const {
    for (const View* v = this; v; v = v->superview_.lock().get()) {
        if (v->hidden_) {
            return true;
        }
    }
    return false;
}

void View::setAlphaValue(double alpha) {
    if (alpha != alphaValue_) {
        alphaValue_ = alpha;
        invalidateDrawnFrame();
    }
}

Ref<Menu> View::menuForEvent(const Ref<Event>& event) { return menu_; }

Ref<MenuItem> View::enclosingMenuItem() const {
    for (const View* v = this; v; v = v->superview_.lock().get()) {
        if (auto item = v->menuItem_.lock()) {
            return item;
        }
    }
    return nullptr;
}

// ---- coordinates ----

Point View::pointToSuperview(Point p) const {
    // Frame size over bounds size is the scale: a frame 100 wide over bounds 50 wide puts x 10 at
    // 20 from the frame's left edge. Empty bounds use 1 to avoid a division by zero.
    double sx = bounds_.size.width != 0 ? frame_.size.width / bounds_.size.width : 1;
    double sy = bounds_.size.height != 0 ? frame_.size.height / bounds_.size.height : 1;
    double dx = (p.x - bounds_.origin.x) * sx;
    double dy = (p.y - bounds_.origin.y) * sy;
    auto parent = superview();
    bool parentFlipped = parent && parent->isFlipped();
    // When only one of the two is flipped, their y axes run in opposite directions: in a frame 100
    // high, a dy of 10 becomes 90.
    double y = isFlipped() != parentFlipped ? frame_.size.height - dy : dy;
    return {frame_.origin.x + dx, frame_.origin.y + y};
}

Point View::pointFromSuperview(Point p) const {
    double sx = bounds_.size.width != 0 ? frame_.size.width / bounds_.size.width : 1;
    double sy = bounds_.size.height != 0 ? frame_.size.height / bounds_.size.height : 1;
    auto parent = superview();
    bool parentFlipped = parent && parent->isFlipped();
    double y = p.y - frame_.origin.y;
    // Undoes the steps of pointToSuperview in reverse order: the frame's origin first, then the
    // flip, then the scale and the bounds origin. Both must change together or round trips drift.
    double dy = isFlipped() != parentFlipped ? frame_.size.height - y : y;
    return {bounds_.origin.x + (p.x - frame_.origin.x) / sx, bounds_.origin.y + dy / sy};
}

Point View::pointToWindow(Point p) const {
    for (const View* v = this; v; v = v->superview_.lock().get()) {
        p = v->pointToSuperview(p);
    }
    return p;
}

Point View::pointFromWindow(Point p) const {
    // Conversion into a view needs the point in its superview's coordinates, so the chain is
    // gathered from here upwards and then walked from the outermost view down.
    std::vector<const View*> chain;
    for (const View* v = this; v; v = v->superview_.lock().get()) {
        chain.push_back(v);
    }
    for (auto it = chain.rbegin(); it != chain.rend(); ++it) {
        p = (*it)->pointFromSuperview(p);
    }
    return p;
}

Point View::convertPointFromView(Point point, const Ref<View>& view) const {
    // A null view stands for window coordinates, here and in the other conversions.
    Point inWindow = view ? view->pointToWindow(point) : point;
    return pointFromWindow(inWindow);
}

Point View::convertPointToView(Point point, const Ref<View>& view) const {
    Point inWindow = pointToWindow(point);
    return view ? view->pointFromWindow(inWindow) : inWindow;
}

Rect View::convertRectFromView(const Rect& rect, const Ref<View>& view) const {
    Point a = convertPointFromView({rect.minX(), rect.minY()}, view);
    Point b = convertPointFromView({rect.maxX(), rect.maxY()}, view);
    // A flip can swap which corner is lower, so the rectangle is rebuilt from the smaller
    // coordinates and absolute lengths and never has a negative size.
    return Rect{std::min(a.x, b.x), std::min(a.y, b.y), std::abs(b.x - a.x), std::abs(b.y - a.y)};
}

Rect View::convertRectToView(const Rect& rect, const Ref<View>& view) const {
    Point a = convertPointToView({rect.minX(), rect.minY()}, view);
    Point b = convertPointToView({rect.maxX(), rect.maxY()}, view);
    return Rect{std::min(a.x, b.x), std::min(a.y, b.y), std::abs(b.x - a.x), std::abs(b.y - a.y)};
}

Rect View::visibleRect() const {
    Rect visible = bounds_;
    auto self = std::const_pointer_cast<View>(std::static_pointer_cast<const View>(shared_from_this()));
    for (auto ancestor = superview(); ancestor; ancestor = ancestor->superview()) {
        // Every ancestor clips in turn, with its bounds brought into this view's coordinates. The
        // result stays in those coordinates, and an empty one ends the walk.
        visible = visible.intersection(self->convertRectFromView(ancestor->bounds(), ancestor));
        if (visible.isEmpty()) {
            return {};
        }
    }
    return visible;
}

Ref<View> View::hitTest(Point point) {
    // The point is in the superview's coordinates, like the frame. A subview that reaches outside
    // this frame cannot be hit there.
    if (hidden_ || !frame_.contains(point)) {
        return nullptr;
    }
    Point local = pointFromSuperview(point);
    // The last subview is drawn on top, so it is asked first; the view answers for itself only
    // when no subview takes the point.
    for (auto it = subviews_.rbegin(); it != subviews_.rend(); ++it) {
        if (auto hit = (*it)->hitTest(local)) {
            return hit;
        }
    }
    return std::static_pointer_cast<View>(shared_from_this());
}

// ---- display and layout ----

void View::setNeedsDisplay(bool value) {
    if (value) {
        setNeedsDisplayInRect(bounds_);
    } else {
        // Clears this view's own mark only; subviews and areas already marked in the window are
        // untouched.
        needsDisplay_ = false;
    }
}

void View::setNeedsDisplayInRect(const Rect& rect) {
    // The mark covers the whole view even for a small rect, since display draws the full bounds;
    // the rect only narrows the area given to the window.
    needsDisplay_ = true;
    invalidate(rect);
    requestFrame();
}

void View::invalidate(const Rect& rect) const {
    auto w = window();
    if (!w) {
        return;
    }
    if (!w->isVisible() || rect.isEmpty() || isHiddenOrHasHiddenAncestor()) {
        // Nothing to show anew (a window shows all of itself as it shows, a view all of
        // itself as it unhides), but the marks wait for the window's next pass.
        w->viewAskedForPass();
        return;
    }
    // With a null view the rect is converted to window coordinates.
    w->invalidateRect(convertRectToView(rect, nullptr));
}

void View::invalidateDrawnFrame() const {
    if (auto parent = superview()) {
        // The frame is in the parent's coordinates, so the parent marks it. Only a window's
        // content view without a superview goes to the window directly.
        parent->invalidate(drawnFrame());
    } else if (auto w = window(); w && w->contentView().get() == this && w->isVisible()) {
        w->invalidateRect(drawnFrame());
    }
}

void View::noteAnimating() {
    auto w = window();
    // Called whenever a view may come into play, such as on entering a window or unhiding; a view
    // with nothing running is not registered.
    if (w && (animatesByItself() || (layer_ && layer_->isAnimating()))) {
        w->viewStartedAnimating(std::static_pointer_cast<View>(shared_from_this()));
    }
}

Rect View::drawnFrame() const {
    Rect area = frame_;
    if (!layer_) {
        return area;
    }
    // A turned or scaled layer paints around its centre, moved by its translation.
    auto value = layer_->presentationValue("transform");
    if (auto* t = std::get_if<Transform>(&value); t && !t->isIdentity()) {
        const double c = std::abs(std::cos(t->rotation)), s = std::abs(std::sin(t->rotation));
        const double w = area.width() * std::abs(t->scaleX), h = area.height() * std::abs(t->scaleY);
        // The upright box around the turned rectangle: 100 by 50 after a quarter turn has c 0 and
        // s 1, which gives 50 by 100.
        const double width = w * c + h * s, height = w * s + h * c;
        // Growing by the translation on both sides covers the shift in either direction, at the
        // price of a larger area.
        area = Rect{area.midX() - width / 2 - std::abs(t->translationX), area.midY() - height / 2 - std::abs(t->translationY),
                    width + 2 * std::abs(t->translationX), height + 2 * std::abs(t->translationY)};
    }
    // A shadow spreads past the edges.
    if (layer_->shadowOpacity() > 0) {
        // A radius of 3 with an offset of 0 and -3 gives 6 + 0 + 3 + 1 = 10 on each side. The
        // extent is the same all round, so the offset's direction does not matter.
        const double spread = 2 * layer_->shadowRadius() + std::abs(layer_->shadowOffset().width) +
                              std::abs(layer_->shadowOffset().height) + 1;
        area = Rect{area.minX() - spread, area.minY() - spread, area.width() + 2 * spread, area.height() + 2 * spread};
    }
    return area;
}

void View::display() {
    // Returning before the mark is cleared leaves a hidden view marked, so it is drawn in a later
    // pass once it is shown.
    if (hidden_) {
        return;
    }
    auto context = make<GraphicsContext>();
    {
        // The inner block ends the scope before the subviews draw, each into a context of its own.
        GraphicsContext::Scope scope(context);
        drawRect(bounds_);
    }
    lastDrawing_ = context;
    ++displayCount_;
    needsDisplay_ = false;
    // Subviews are drawn whether marked or not, which is why displayIfNeeded stops at the first
    // marked view on its way down.
    for (auto subview : std::vector<Ref<View>>(subviews_)) {
        subview->display();
    }
}

void View::displayIfNeeded() {
    if (needsDisplay_) {
        display();
        return;
    }
    for (auto subview : std::vector<Ref<View>>(subviews_)) {
        subview->displayIfNeeded();
    }
}

Image::Data View::dataWithPDFInsideRect(const Rect& rect) {
    // The result is a plain text recording: a header line with the rect, then a line for each
    // drawing command, parents before subviews. It draws into fresh contexts and leaves
    // lastDrawing_ and the display marks alone.
    std::ostringstream out;
    out << "%recording " << rect.origin.x << ' ' << rect.origin.y << ' ' << rect.size.width << ' '
        << rect.size.height << '\n';
    std::vector<Ref<View>> subtree;
    collectSubtree(subtree);
    for (const auto& v : subtree) {
        // The list is flat, so skipping a hidden view does not skip its descendants; the check has
        // to look at the ancestors too.
        if (v->isHiddenOrHasHiddenAncestor()) {
            continue;
        }
        auto context = make<GraphicsContext>();
        {
            GraphicsContext::Scope scope(context);
            v->drawRect(v->bounds());
        }
        for (const auto& c : context->commands()) {
            out << int(c.kind) << ' ' << c.rect.origin.x << ' ' << c.rect.origin.y << ' ' << c.rect.size.width << ' '
                << c.rect.size.height;
            if (c.color) {
                out << " rgba(" << c.color->redComponent() << ',' << c.color->greenComponent() << ','
                    << c.color->blueComponent() << ',' << c.color->alphaComponent() << ')';
            }
            if (!c.text.empty()) {
                out << " text:" << c.text;
            }
            if (c.image) {
                out << " image:" << c.image->name();
            }
            out << '\n';
        }
    }
    std::string text = out.str();
    return Image::Data(text.begin(), text.end());
}

void View::setNeedsLayout(bool value) {
    needsLayout_ = value;
    if (value) {
        if (auto w = window()) {
            w->viewAskedForPass();
        }
        requestFrame();
    }
}

void View::layoutSubtreeIfNeeded() {
    if (needsLayout_) {
        // Cleared before layout runs, so a request made during layout is kept for a later pass.
        needsLayout_ = false;
        ++layoutCount_;
        layout();
    }
    // Parents are laid out first, so subviews they resize or mark are handled in the same walk.
    for (auto subview : std::vector<Ref<View>>(subviews_)) {
        subview->layoutSubtreeIfNeeded();
    }
}

// ---- layers ----

void View::setWantsLayer(bool value) {
    wantsLayer_ = value;
    // Only the first request makes a layer; turning the wish off leaves an existing one in place.
    if (value && !layer_) {
        attachLayers();
        placeLayerInSuperlayer();
    }
}

void View::setLayer(const Ref<Layer>& layer) {
    if (layer_ == layer) {
        return;
    }
    if (layer_) {
        layer_->removeFromSuperlayer();
    }
    layer_ = layer;
    if (layer_) {
        layer_->setDelegate(shared_from_this());
        syncLayerGeometry();
        layer_->setHidden(hidden_);
        // Subviews follow as soon as this view has a layer. Going from back to front, a newly made
        // sublayer finds no later sibling in place and is added on top, which yields the subview
        // order.
        for (const auto& subview : subviews_) {
            subview->attachLayers();
            subview->placeLayerInSuperlayer();
        }
        placeLayerInSuperlayer();
    }
    invalidateDrawnFrame();
}

Ref<Layer> View::makeBackingLayer() { return make<Layer>(); }

void View::attachLayers() {
    if (!layer_) {
        auto backing = makeBackingLayer();
        backing->setAnchorPoint({0, 0});
        setLayer(backing);
        return;  // setLayer attached the subviews
    }
    for (const auto& subview : subviews_) {
        subview->attachLayers();
        subview->placeLayerInSuperlayer();
    }
}

void View::placeLayerInSuperlayer() {
    auto parent = superview();
    if (!layer_ || !parent || !parent->layer_) {
        return;
    }
    // Sublayers of views follow the order of the subviews; other sublayers keep their place.
    auto it = std::find(parent->subviews_.begin(), parent->subviews_.end(), shared_from_this());
    Ref<Layer> before;
    // Looks for the nearest sibling in front whose layer is already in the parent's layer. With A
    // and C in place, B finds C and goes below it; with none found, it goes on top.
    for (auto next = it == parent->subviews_.end() ? it : it + 1; next != parent->subviews_.end(); ++next) {
        if ((*next)->layer_ && (*next)->layer_->superlayer() == parent->layer_) {
            before = (*next)->layer_;
            break;
        }
    }
    layer_->removeFromSuperlayer();
    if (before) {
        parent->layer_->insertSublayerBelow(layer_, before);
    } else {
        parent->layer_->addSublayer(layer_);
    }
}

void View::syncLayerGeometry() {
    if (layer_) {
        layer_->setFrame(frame_);
    }
}

// ---- cursor rectangles and tracking ----

void View::pointerAreasChanged() const {
    if (auto w = window()) {
        w->pointerViewsChanged();
    }
}

void View::addCursorRect(const Rect& rect, const Ref<Cursor>& cursor) {
    cursorRects_.push_back({rect, cursor});
    pointerAreasChanged();
}

void View::discardCursorRects() {
    // Nothing is reported for an empty list, which spares the window needless work.
    if (!cursorRects_.empty()) {
        cursorRects_.clear();
        pointerAreasChanged();
    }
}

void View::removeCursorRect(const Rect& rect, const Ref<Cursor>& cursor) {
    // Both the rect and the cursor must match, and duplicates all go at once.
    std::erase_if(cursorRects_, [&](const CursorRect& r) { return r.rect == rect && r.cursor == cursor; });
    pointerAreasChanged();
}

void View::addTrackingArea(const Ref<TrackingArea>& area) {
    if (area) {
        trackingAreas_.push_back(area);
        pointerAreasChanged();
    }
}

void View::removeTrackingArea(const Ref<TrackingArea>& area) {
    if (std::erase(trackingAreas_, area) > 0) {
        pointerAreasChanged();
    }
}

bool View::performKeyEquivalent(const Ref<Event>& event) {
    // Asks depth first from the back, and the first subview to take the event ends the search.
    // Hidden subviews are passed over with all they contain.
    for (auto subview : std::vector<Ref<View>>(subviews_)) {
        if (!subview->isHidden() && subview->performKeyEquivalent(event)) {
            return true;
        }
    }
    return false;
}

// ---- copying ----

Ref<View> View::copyView() const {
    // Only a plain View is copied here; a subclass that does not override this gives null, so no
    // copy silently loses its type.
    if (typeid(*this) != typeid(View)) {
        return nullptr;
    }
    auto copy = make<View>(frame_);
    return copyViewState(*copy) ? copy : nullptr;
}

bool View::copyViewState(View& into) const {
    // Fields are set directly, because the setters would resize subviews and mark areas. Menu,
    // controller, tracking areas and cursor rectangles are not carried over.
    into.frame_ = frame_;
    into.bounds_ = bounds_;
    into.autoresizingMask_ = autoresizingMask_;
    into.autoresizesSubviews_ = autoresizesSubviews_;
    into.hidden_ = hidden_;
    into.tag_ = tag_;
    into.identifier_ = identifier_;
    into.toolTip_ = toolTip_;
    into.alphaValue_ = alphaValue_;
    for (const auto& subview : subviews_) {
        auto copy = subview->copyView();
        // One subview that cannot be copied fails the whole copy, up to the topmost call.
        if (!copy) {
            return false;
        }
        into.addSubview(copy);
    }
    // Done after the subviews are in place, so that one pass gives layers to the whole copied
    // tree.
    if (wantsLayer_) {
        into.setWantsLayer(true);
    }
    return true;
}

// ---- responder chain ----

Ref<Responder> View::naturalNextResponder() const {
    // Events that a view leaves go to its controller first, then to the superview.
    if (auto controller = controller_.lock()) {
        return controller;
    }
    if (auto parent = superview()) {
        return parent;
    }
    // Reached only without a controller or a superview; null when the view is in no window, which
    // ends the chain.
    return window();
}

}  // namespace kit
