/*
 * Sends Qt mouse and key events to a shown window's widget and checks what arrives in the view
 * tree: button actions, key events, drags, tracking-area crossings and cursor shapes. The tests
 * build the same small scene, show it, and then send input at points given in widget coordinates.
 * Those run down from the top while the window's run up, so in this 200-high window a widget y of
 * 195 is a window y of 5. Two helper classes hold the results, one counting actions and the other
 * keeping the events that reach it.
 */
#include <QApplication>
#include <QKeyEvent>
#include <QTest>

#include "PresenterTestSupport.h"
#include "appkit/ActionTarget.h"
#include "appkit/Button.h"
#include "appkit/ButtonCell.h"
#include "appkit/Cursor.h"
#include "appkit/Event.h"
#include "appkit/TrackingArea.h"

namespace kit::qt::testing {
namespace {

class Target : public Object, public ActionTarget {
public:
    // The names have to match the action strings given to the buttons in Scene. Counts are kept
    // instead of flags, so that an action run twice by one click shows up.
    Target() {
        registerAction("send:", [this](const Ref<Object>&) { ++sends; });
        registerAction("cancel:", [this](const Ref<Object>&) { ++cancels; });
    }
    int sends = 0;
    int cancels = 0;
};

// Records the key and mouse events that reach it.
class Recorder : public View {
public:
    using View::View;
    // Lets the window make this view its first responder, which the key test needs before it sends
    // keys.
    bool acceptsFirstResponder() const override { return true; }
    void keyDown(const Ref<Event>& event) override { keys.push_back(event); }
    void mouseDragged(const Ref<Event>& event) override { drags.push_back(event); }
    void mouseEntered(const Ref<Event>& event) override { ++entered; }
    void mouseExited(const Ref<Event>& event) override { ++exited; }
    // Covers the whole view, so crossing its edge is what changes the cursor.
    void resetCursorRects() override { addCursorRect(bounds(), Cursor::pointingHandCursor()); }
    std::vector<Ref<Event>> keys;
    std::vector<Ref<Event>> drags;
    int entered = 0;
    int exited = 0;
};

struct Scene {
    Ref<Window> window = make<Window>(Rect{0, 0, 300, 200});
    // Members are initialised in the order they are declared, so the target has to stand before
    // the buttons that are given it.
    Ref<Target> target = make<Target>();
    Ref<Button> send = Button::buttonWithTitle("Send", target, "send:");
    Ref<Button> cancel = Button::buttonWithTitle("Cancel", target, "cancel:");
    Ref<Recorder> recorder = make<Recorder>(Rect{20, 100, 200, 80});

    Scene() {
        auto content = make<View>(Rect{0, 0, 300, 200});
        send->setFrame({190, 20, 90, 32});
        cancel->setFrame({90, 20, 90, 32});
        for (const Ref<View>& v : std::vector<Ref<View>>{send, cancel, recorder}) {
            content->addSubview(v);
        }
        window->setContentView(content);
    }
};

using InputTest = PresenterTest;

TEST_F(InputTest, MouseClickOnADrawnButtonRunsItsAction) {
    Scene scene;
    auto* widget = show(scene.window);
    QTest::mouseClick(widget, Qt::LeftButton, Qt::NoModifier, centreOf(scene.send));
    EXPECT_EQ(scene.target->sends, 1);
    EXPECT_EQ(scene.target->cancels, 0);
    // A click beside the buttons runs nothing.
    QTest::mouseClick(widget, Qt::LeftButton, Qt::NoModifier, QPoint(5, 195));
    EXPECT_EQ(scene.target->sends, 1);
}

TEST_F(InputTest, ReturnPressesTheDefaultButton) {
    Scene scene;
    // The window takes a button cell, so the button's cell is cast to that type first.
    scene.window->setDefaultButtonCell(std::dynamic_pointer_cast<ButtonCell>(scene.send->cell()));
    auto* widget = show(scene.window);
    QTest::keyClick(widget, Qt::Key_Return);
    EXPECT_EQ(scene.target->sends, 1);
}

TEST_F(InputTest, KeysReachTheFirstResponderWithTheirModifiers) {
    Scene scene;
    auto* widget = show(scene.window);
    scene.window->makeFirstResponder(scene.recorder);
    // Built by hand to give the event both the Shift modifier and the text "A", as the checks
    // below read the two separately.
    QKeyEvent shiftA(QEvent::KeyPress, Qt::Key_A, Qt::ShiftModifier, "A");
    QApplication::sendEvent(widget, &shiftA);
    QTest::keyClick(widget, Qt::Key_Delete);
    // A keyClick is a press and a release, and the recorder keeps presses alone, so the two keys
    // make two entries. The assertion also guards the indexing that follows.
    ASSERT_EQ(scene.recorder->keys.size(), 2u);
    EXPECT_EQ(scene.recorder->keys[0]->characters(), "A");
    EXPECT_TRUE(scene.recorder->keys[0]->modifierFlags() & kEventModifierFlagShift);
    // Qt has a separate key for Backspace, so Key_Delete has to arrive as the forward delete.
    EXPECT_EQ(scene.recorder->keys[1]->keyCode(), kKeyCodeForwardDelete);
}

TEST_F(InputTest, DragAndTrackingAreasFollowTheRealMouse) {
    Scene scene;
    scene.recorder->addTrackingArea(make<TrackingArea>(scene.recorder->bounds(),
                                                       kTrackingMouseEnteredAndExited | kTrackingActiveAlways,
                                                       scene.recorder));
    auto* widget = show(scene.window);
    QPoint inside = centreOf(scene.recorder);
    // Starts outside the view, so that the next move is a crossing of its edge and counts as one
    // entry.
    QTest::mouseMove(widget, QPoint(5, 195));
    QTest::mouseMove(widget, inside);
    EXPECT_EQ(scene.recorder->entered, 1);
    QTest::mousePress(widget, Qt::LeftButton, Qt::NoModifier, inside);
    // For a move Qt names no button as the cause; the left button in the held state is what makes
    // this a drag.
    QMouseEvent drag(QEvent::MouseMove, QPointF(inside + QPoint(10, 0)), widget->mapToGlobal(QPointF(inside + QPoint(10, 0))),
                     Qt::NoButton, Qt::LeftButton, Qt::NoModifier);
    QApplication::sendEvent(widget, &drag);
    QTest::mouseRelease(widget, Qt::LeftButton, Qt::NoModifier, inside + QPoint(10, 0));
    ASSERT_EQ(scene.recorder->drags.size(), 1u);
    // Widget y runs down, the window's up.
    EXPECT_EQ(scene.recorder->drags[0]->locationInWindow().y, 200 - inside.y());
    QTest::mouseMove(widget, QPoint(5, 195));
    EXPECT_EQ(scene.recorder->exited, 1);
}

TEST_F(InputTest, CursorRectsSetTheWidgetsCursor) {
    Scene scene;
    auto* widget = show(scene.window);
    // Has the views register their cursor rects before the pointer moves, as the moves below are
    // checked against them.
    scene.window->resetCursorRects();
    QTest::mouseMove(widget, centreOf(scene.recorder));
    EXPECT_EQ(widget->cursor().shape(), Qt::PointingHandCursor);
    QTest::mouseMove(widget, QPoint(5, 195));
    EXPECT_EQ(widget->cursor().shape(), Qt::ArrowCursor);
}

}  // namespace
}  // namespace kit::qt::testing
