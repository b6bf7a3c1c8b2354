/*
 * Checks that a window turns mouse moves into entered, moved and exited calls on views with
 * tracking areas, and picks the cursor for a point from the views' cursor rectangles. The fixture
 * puts a 50 by 50 view at (100, 100); track covers it with an area and moveTo sends a move in
 * window coordinates. What a move reports depends on where the mouse was before, so the order of
 * moves matters. Cursor rectangles are made when the main loop next runs, hence the draining.
 */
#include <string>
#include <vector>

#include "AppKitTestSupport.h"
#include "appkit/Cursor.h"
#include "appkit/Event.h"
#include "appkit/TrackingArea.h"
#include "appkit/View.h"
#include "appkit/Window.h"

using namespace kit;
using kit::testing::drainMainLoop;
using kit::testing::InterfaceTest;

namespace {

class TrackedView : public View {
public:
    using View::View;
    std::vector<std::string> log;
    void mouseEntered(const Ref<Event>&) override { log.push_back("entered"); }
    void mouseExited(const Ref<Event>&) override { log.push_back("exited"); }
    void mouseMoved(const Ref<Event>&) override { log.push_back("moved"); }
    void resetCursorRects() override { addCursorRect({0, 0, 10, 10}, Cursor::pointingHandCursor()); }
};

class TrackingTest : public InterfaceTest {
protected:
    void SetUp() override { window->contentView()->addSubview(view); }
    void moveTo(Point p) { window->sendEvent(Event::mouseEvent(EventType::MouseMoved, window, {p})); }
    // The tests here never make the window key, so the area is set to be active regardless of
    // that.
    void track(std::uint64_t options) {
        view->addTrackingArea(make<TrackingArea>(view->bounds(), options | kTrackingActiveAlways, view));
    }
    Ref<Window> window = make<Window>(Rect{0, 0, 300, 200});
    Ref<TrackedView> view = make<TrackedView>(Rect{100, 100, 50, 50});
};

TEST_F(TrackingTest, MouseCrossingTheAreaEntersMovesAndExits) {
    track(kTrackingMouseEnteredAndExited | kTrackingMouseMoved);
    moveTo({10, 10});
    moveTo({110, 110});
    moveTo({120, 120});
    moveTo({10, 10});
    // The move to (110, 110) gives both entered and moved, the one to (120, 120) gives moved, and
    // the move out gives exited alone.
    EXPECT_EQ(view->log, (std::vector<std::string>{"entered", "moved", "moved", "exited"}));
}

TEST_F(TrackingTest, OptionsChooseTheNotices) {
    track(kTrackingMouseEnteredAndExited);
    moveTo({10, 10});
    moveTo({110, 110});
    moveTo({120, 120});
    EXPECT_EQ(view->log, std::vector<std::string>{"entered"});
}

TEST_F(TrackingTest, AreaAddedUnderTheMouseIsQuietUntilTheMouseLeaves) {
    moveTo({110, 110});
    // The area counts the mouse as already inside, so the next move within it is no crossing.
    track(kTrackingMouseEnteredAndExited);
    moveTo({120, 120});
    EXPECT_TRUE(view->log.empty());
    moveTo({10, 10});
    EXPECT_EQ(view->log, std::vector<std::string>{"exited"});
}

TEST_F(TrackingTest, CursorRectanglesAreMadeOnTheNextPassAfterInvalidation) {
    EXPECT_EQ(window->cursorAtPoint({105, 105}), Cursor::arrowCursor());
    drainMainLoop();  // adding the view asked for its rectangles
    EXPECT_EQ(window->cursorAtPoint({105, 105}), Cursor::pointingHandCursor());
    // The rectangle covers 100 to 110 in the window on both axes, so this point is inside the view
    // but outside the rectangle.
    EXPECT_EQ(window->cursorAtPoint({115, 115}), Cursor::arrowCursor());
    view->discardCursorRects();
    window->invalidateCursorRectsForView(view);
    drainMainLoop();
    // The list was emptied before the pass, so one rectangle means that the pass made it again,
    // once.
    EXPECT_EQ(view->cursorRects().size(), 1u);
}

}  // namespace

// The window looks at the views that track, gathered once: views that come, move, leave or
// change places after it gathered them are followed all the same.
TEST_F(TrackingTest, AreasAndCursorRectanglesFollowTheirViewsAfterTheWindowGatheredThem) {
    track(kTrackingMouseEnteredAndExited);
    moveTo({10, 10});
    auto later = make<TrackedView>(Rect{200, 20, 40, 40});
    later->addTrackingArea(make<TrackingArea>(later->bounds(), kTrackingMouseEnteredAndExited | kTrackingActiveAlways, later));
    window->contentView()->addSubview(later);
    moveTo({210, 30});
    EXPECT_EQ(later->log, std::vector<std::string>{"entered"}) << "a view added after the first move";

    view->setFrameOrigin({20, 120});
    moveTo({30, 130});
    EXPECT_EQ(view->log, std::vector<std::string>{"entered"}) << "an area moves with its view";
    // The move into the first view also took the mouse out of this one.
    EXPECT_EQ(later->log, (std::vector<std::string>{"entered", "exited"}));

    later->removeFromSuperview();
    moveTo({210, 30});
    EXPECT_EQ(later->log, (std::vector<std::string>{"entered", "exited"})) << "a view that left the window";

    // Two views with cursor rectangles at one place: the one in front gives the cursor.
    class ArrowView : public View {
    public:
        using View::View;
        void resetCursorRects() override { addCursorRect({0, 0, 10, 10}, Cursor::arrowCursor()); }
    };
    auto arrow = make<ArrowView>(Rect{20, 120, 50, 50});
    window->contentView()->addSubview(arrow);
    drainMainLoop();
    EXPECT_EQ(window->cursorAtPoint({25, 125}), Cursor::arrowCursor());
    // Adding a view that is already there changes its place in the order. The main loop is not
    // drained afterwards, so the new order counts at once, with the rectangles made earlier.
    window->contentView()->addSubview(view, View::Place::Above, arrow);
    EXPECT_EQ(window->cursorAtPoint({25, 125}), Cursor::pointingHandCursor()) << "the view brought to the front";
    view->setHidden(true);
    EXPECT_EQ(window->cursorAtPoint({25, 125}), Cursor::arrowCursor()) << "a hidden view";
}
