#pragma once

#include <string>
#include <vector>

#include "appkit/Cursor.h"
#include "appkit/DraggingInfo.h"
#include "appkit/GraphicsContext.h"
#include "appkit/Rect.h"
#include "appkit/Responder.h"
#include "appkit/TrackingArea.h"
#include "appkit/WindowServer.h"

namespace kit {

class Window;
class Layer;
class Menu;
class MenuItem;

// Autoresizing mask bits, with the platform's values.
inline constexpr unsigned kViewNotSizable = 0;
inline constexpr unsigned kViewMinXMargin = 1;
inline constexpr unsigned kViewWidthSizable = 2;
inline constexpr unsigned kViewMaxXMargin = 4;
inline constexpr unsigned kViewMinYMargin = 8;
inline constexpr unsigned kViewHeightSizable = 16;
inline constexpr unsigned kViewMaxYMargin = 32;

// A rectangle of a window's interface, in a tree of views. Its frame lies in its
// superview's coordinates, its bounds are its own; unflipped views count y upwards. The
// view keeps every state it is given and records its drawing, layout and display requests,
// so that tests can read them. Main thread only.
class View : public Responder {
public:
    explicit View(Rect frame = {});

    // Geometry.
    Rect frame() const { return frame_; }
    virtual void setFrame(const Rect& frame);
    void setFrameOrigin(Point origin);
    void setFrameSize(Size size);
    Rect bounds() const { return bounds_; }
    virtual void setBounds(const Rect& bounds);
    void setBoundsOrigin(Point origin);
    virtual bool isFlipped() const { return false; }

    // Autoresizing: when a view's size changes, each subview moves and resizes by its mask.
    unsigned autoresizingMask() const { return autoresizingMask_; }
    void setAutoresizingMask(unsigned mask) { autoresizingMask_ = mask; }
    bool autoresizesSubviews() const { return autoresizesSubviews_; }
    void setAutoresizesSubviews(bool value) { autoresizesSubviews_ = value; }
    virtual void resizeSubviewsWithOldSize(Size oldSize);
    virtual void resizeWithOldSuperviewSize(Size oldSize);

    // The tree.
    Ref<View> superview() const { return superview_.lock(); }
    const std::vector<Ref<View>>& subviews() const { return subviews_; }
    Ref<Window> window() const { return window_.lock(); }
    void addSubview(const Ref<View>& view);
    enum class Place { Below, Above };
    // Adds the view below or above a sibling (at the back or front when none is given).
    void addSubview(const Ref<View>& view, Place place, const Ref<View>& relativeTo);
    void removeFromSuperview();
    void replaceSubview(const Ref<View>& oldView, const Ref<View>& newView);
    // The view itself or one of its subviews at any depth.
    bool isDescendantOf(const Ref<View>& view) const;
    // Depth first, the view itself first: the first view with the tag.
    Ref<View> viewWithTag(long tag);

    // Hooks of the tree.
    virtual void viewWillMoveToWindow(const Ref<Window>& newWindow) {}
    virtual void viewDidMoveToWindow() {}
    virtual void viewWillMoveToSuperview(const Ref<View>& newSuperview) {}
    virtual void viewDidMoveToSuperview() {}
    virtual void didAddSubview(const Ref<View>& subview) {}
    virtual void willRemoveSubview(const Ref<View>& subview) {}
    virtual void viewDidHide() {}
    virtual void viewDidUnhide() {}

    // State.
    bool isHidden() const { return hidden_; }
    virtual void setHidden(bool hidden);
    bool isHiddenOrHasHiddenAncestor() const;
    virtual long tag() const { return tag_; }
    virtual void setTag(long tag) { tag_ = tag; }
    const std::string& identifier() const { return identifier_; }
    void setIdentifier(std::string identifier) { identifier_ = std::move(identifier); }
    const std::string& toolTip() const { return toolTip_; }
    void setToolTip(std::string toolTip) { toolTip_ = std::move(toolTip); }
    Ref<Menu> menu() const { return menu_; }
    virtual void setMenu(const Ref<Menu>& menu) { menu_ = menu; }
    // The context menu for a mouse event over the view; the view's menu by default.
    virtual Ref<Menu> menuForEvent(const Ref<Event>& event);
    // The menu item whose custom view is this view or one of its ancestors.
    Ref<MenuItem> enclosingMenuItem() const;
    double alphaValue() const { return alphaValue_; }
    void setAlphaValue(double alpha);

    // Coordinates. A none view stands for the window's coordinates.
    Point convertPointFromView(Point point, const Ref<View>& view) const;
    Point convertPointToView(Point point, const Ref<View>& view) const;
    Rect convertRectFromView(const Rect& rect, const Ref<View>& view) const;
    Rect convertRectToView(const Rect& rect, const Ref<View>& view) const;
    // The part of the bounds that no ancestor clips away.
    Rect visibleRect() const;
    // The deepest visible view under a point given in the superview's coordinates.
    virtual Ref<View> hitTest(Point point);

    // Display and layout. Asking for display marks the view to be drawn again and its window
    // to show the rectangle anew; a change of the view's frame, bounds, visibility, opacity,
    // layer or place in the tree asks for the areas it covered and covers.
    bool needsDisplay() const { return needsDisplay_; }
    void setNeedsDisplay(bool value);
    void setNeedsDisplayInRect(const Rect& rect);
    // Whether the view's look changes by itself (a spinning indicator); a window shows it
    // anew at each frame while it does, as while its layer runs an animation.
    virtual bool animatesByItself() const { return false; }
    // The area the view covers in its superview: its frame with what its layer paints
    // beyond it (a shadow, a turn or a scale as shown now).
    Rect drawnFrame() const;
    // Draws the view and its visible subviews now; each view keeps its own recording.
    void display();
    void displayIfNeeded();
    virtual void drawRect(const Rect& dirtyRect) {}
    // What the last display drew; none before the first one.
    Ref<GraphicsContext> lastDrawing() const { return lastDrawing_; }
    int displayCount() const { return displayCount_; }
    // A picture of the rectangle: a text recording of the drawing of the view and its
    // subviews (nothing is rasterised).
    Image::Data dataWithPDFInsideRect(const Rect& rect);
    bool needsLayout() const { return needsLayout_; }
    void setNeedsLayout(bool value);
    virtual void layout() {}
    // Lays out the view and then its subviews, each only when it needs layout.
    void layoutSubtreeIfNeeded();
    int layoutCount() const { return layoutCount_; }

    // Layers. A layer-backed view makes layers for its subviews too, and its layer follows
    // its frame and hidden flag.
    bool wantsLayer() const { return wantsLayer_; }
    virtual void setWantsLayer(bool value);
    Ref<Layer> layer() const { return layer_; }
    virtual void setLayer(const Ref<Layer>& layer);
    // Makes the layer that backs the view; a plain layer here.
    virtual Ref<Layer> makeBackingLayer();

    // Cursor rectangles, set again by resetCursorRects when the window asks.
    struct CursorRect {
        Rect rect;
        Ref<Cursor> cursor;
    };
    virtual void resetCursorRects() {}
    void addCursorRect(const Rect& rect, const Ref<Cursor>& cursor);
    void removeCursorRect(const Rect& rect, const Ref<Cursor>& cursor);
    void discardCursorRects();
    const std::vector<CursorRect>& cursorRects() const { return cursorRects_; }

    // Tracking areas; updateTrackingAreas runs when the view's geometry or window changes.
    void addTrackingArea(const Ref<TrackingArea>& area);
    void removeTrackingArea(const Ref<TrackingArea>& area);
    const std::vector<Ref<TrackingArea>>& trackingAreas() const { return trackingAreas_; }
    virtual void updateTrackingAreas() {}

    // Dropping: the types the view takes, and the steps of a drop on it.
    void registerForDraggedTypes(std::vector<std::string> types) { draggedTypes_ = std::move(types); }
    void unregisterDraggedTypes() { draggedTypes_.clear(); }
    const std::vector<std::string>& registeredDraggedTypes() const { return draggedTypes_; }
    virtual DragOperation draggingEntered(const Ref<DraggingInfo>& info) { return kDragOperationNone; }
    virtual DragOperation draggingUpdated(const Ref<DraggingInfo>& info) { return draggingEntered(info); }
    virtual void draggingExited(const Ref<DraggingInfo>& info) {}
    virtual bool prepareForDragOperation(const Ref<DraggingInfo>& info) { return true; }
    virtual bool performDragOperation(const Ref<DraggingInfo>& info) { return false; }
    virtual void concludeDragOperation(const Ref<DraggingInfo>& info) {}

    // Offers a key equivalent to the view and its subviews; answers whether one took it.
    virtual bool performKeyEquivalent(const Ref<Event>& event);

    // A copy of the view and its subviews, or none when the view's class cannot be copied.
    // Subclasses that can be copied override it and use copyViewState.
    virtual Ref<View> copyView() const;

protected:
    // Tells the window that the view animates, when it does (by itself or by its layer).
    void noteAnimating();
    // Copies the plain view state and copies of the subviews into a new view; answers NO
    // when a subview cannot be copied.
    bool copyViewState(View& into) const;
    Ref<Responder> naturalNextResponder() const override;

private:
    friend class Window;
    friend class ViewController;
    friend class MenuItem;
    friend class Layer;

    Point pointToSuperview(Point p) const;
    Point pointFromSuperview(Point p) const;
    Point pointToWindow(Point p) const;
    Point pointFromWindow(Point p) const;
    void insertSubview(const Ref<View>& view, std::size_t index);
    void moveToWindow(const Ref<Window>& window);
    // Tells the view controllers of the subtree that their views appeared or disappeared.
    void setControllersAppeared(bool appeared);
    void collectSubtree(std::vector<Ref<View>>& out);
    void attachLayers();
    void placeLayerInSuperlayer();
    void syncLayerGeometry();
    void sendHideNotices(bool hidden);
    // The window looks again for the views that have tracking areas or cursor rectangles.
    void pointerAreasChanged() const;
    void geometryChanged();
    // Asks the window to show the rectangle of the bounds anew, while the view shows.
    void invalidate(const Rect& rect) const;
    // Asks the window to show anew the area the view covers in its superview: its frame with
    // what its layer paints beyond it (shadow, transform).
    void invalidateDrawnFrame() const;

    Rect frame_;
    Rect bounds_;
    unsigned autoresizingMask_ = kViewNotSizable;
    bool autoresizesSubviews_ = true;
    WeakRef<View> superview_;
    std::vector<Ref<View>> subviews_;
    WeakRef<Window> window_;
    WeakRef<Responder> controller_;  // the view controller whose root view this is
    bool hidden_ = false;
    long tag_ = -1;
    std::string identifier_;
    std::string toolTip_;
    Ref<Menu> menu_;
    WeakRef<MenuItem> menuItem_;  // the item this view is the custom view of
    double alphaValue_ = 1;
    bool needsDisplay_ = false;
    bool needsLayout_ = false;
    int displayCount_ = 0;
    int layoutCount_ = 0;
    Ref<GraphicsContext> lastDrawing_;
    bool wantsLayer_ = false;
    Ref<Layer> layer_;
    std::vector<CursorRect> cursorRects_;
    std::vector<Ref<TrackingArea>> trackingAreas_;
    std::vector<std::string> draggedTypes_;
};

}  // namespace kit
