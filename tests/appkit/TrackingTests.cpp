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
    EXPECT_EQ(window->cursorAtPoint({115, 115}), Cursor::arrowCursor());
    view->discardCursorRects();
    window->invalidateCursorRectsForView(view);
    drainMainLoop();
    EXPECT_EQ(view->cursorRects().size(), 1u);
}

}  // namespace
