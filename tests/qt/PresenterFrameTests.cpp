/*
 * Measures how much a shown window repaints and how often its event loop wakes, so that needless
 * work fails a test. A fixture shows one window with a list, a button and a label and lets the
 * showing settle. The painting tests then put a Qt event filter on the window's widget and compare
 * the paint events it saw with what the change called for. That fixes the order: settle, watch,
 * then change, since paints left over from the set-up would count too. The last test listens to
 * the event dispatcher instead, during a modal alert and during a plain wait.
 */
#include <QAbstractButton>
#include <QAbstractEventDispatcher>
#include <QApplication>
#include <QMessageBox>
#include <QMouseEvent>
#include <QPaintEvent>
#include <QTimer>
#include <string>
#include <vector>

#include "Eventually.h"
#include "PresenterTestSupport.h"
#include "appkit/Alert.h"
#include "appkit/BasicAnimation.h"
#include "appkit/Button.h"
#include "appkit/GraphicsContext.h"
#include "appkit/Layer.h"
#include "appkit/ProgressIndicator.h"
#include "appkit/ScrollView.h"
#include "appkit/TableCellView.h"
#include "appkit/TableView.h"
#include "appkit/TextField.h"
#include "appkit/TextView.h"
#include "foundation/DispatchQueue.h"

namespace kit::qt::testing {
namespace {

// Collects the areas a widget is asked to paint.
class PaintedAreas : public QObject {
public:
    // QObject drops the filter when this object is destroyed, so a local instance watches just
    // until the end of its scope.
    explicit PaintedAreas(QWidget* widget) { widget->installEventFilter(this); }
    bool eventFilter(QObject*, QEvent* event) override {
        if (event->type() == QEvent::Paint) {
            painted += static_cast<QPaintEvent*>(event)->region();
            ++paints;
        }
        // False lets the paint go on to the widget; true would swallow it and leave the window
        // undrawn.
        return false;
    }
    QRegion painted;
    int paints = 0;
};

// Gives the bounding box alone, for failure messages: two patches far apart read as one large
// area, and an empty region reads as "0,0 0x0".
std::string described(const QRegion& region) {
    const QRect r = region.boundingRect();
    return std::to_string(r.x()) + "," + std::to_string(r.y()) + " " + std::to_string(r.width()) + "x" +
           std::to_string(r.height());
}

// Counts how often the main thread's event dispatcher woke from its sleep.
class Wakes : public QObject {
public:
    // The dispatcher is that of the calling thread, so an instance has to be made on the main
    // thread. With this as the connection's context, the counting ends when the object is
    // destroyed.
    Wakes() {
        connect(QAbstractEventDispatcher::instance(), &QAbstractEventDispatcher::awake, this, [this] { ++count; });
    }
    int count = 0;
};

class Rows : public TableViewDataSource, public TableViewDelegate {
public:
    long numberOfRowsInTableView(const Ref<TableView>&) override { return 200; }
    Ref<View> tableViewViewForTableColumn(const Ref<TableView>& table, const Ref<TableColumn>& column, long row) override {
        // Relies on SetUp having registered, under the column's identifier, a factory that yields
        // a TableCellView with its text field set.
        auto cell = std::dynamic_pointer_cast<TableCellView>(table->makeViewWithIdentifier(column->identifier(), nullptr));
        cell->textField()->setStringValue("Row " + std::to_string(row));
        return cell;
    }
};

class FrameTest : public PresenterTest {
protected:
    // A window with a list of rows and a button and a label under it.
    void SetUp() override {
        window = make<Window>(Rect{100, 100, 400, 300});
        // The window's y runs up: the scroll view takes 60 to 300, which leaves the lowest 60 for
        // the button and the label.
        auto scroll = make<ScrollView>(Rect{0, 60, 400, 240});
        table = make<TableView>(Rect{0, 0, 400, 240});
        auto column = make<TableColumn>("Name");
        column->setWidth(380);
        table->addTableColumn(column);
        table->registerViewFactory("Name", [](const Ref<Object>&) {
            auto cell = make<TableCellView>(Rect{0, 0, 380, 24});
            auto text = TextField::labelWithString("");
            text->setFrame({4, 2, 372, 20});
            cell->addSubview(text);
            // Being a subview puts the text in the cell's view tree; setting it as the cell's text
            // field is what lets Rows find it.
            cell->setTextField(text);
            return cell;
        });
        table->setDataSource(rows);
        table->setDelegate(rows);
        scroll->setDocumentView(table);
        window->contentView()->addSubview(scroll);
        button = Button::buttonWithTitle("Send", nullptr, "");
        button->setFrame({10, 10, 100, 30});
        window->contentView()->addSubview(button);
        label = TextField::labelWithString("Ready");
        label->setFrame({200, 14, 180, 20});
        window->contentView()->addSubview(label);
        widget = show(window);
        table->reloadData();
        settle();
    }
    // Lets the frames and paints of showing the window pass.
    static void settle() {
        // Several rounds, as a frame can itself bring on another. The pump after the loop delivers
        // the paints of the last flushed frame, which would otherwise land in a test's count.
        for (int i = 0; i < 4; ++i) {
            pump(40);
            presenter().flushFrame();
        }
        pump(60);
    }

    // Declared first and so destroyed last: the data source outlives the fixture's references to
    // the window and the table.
    std::shared_ptr<Rows> rows = std::make_shared<Rows>();
    Ref<Window> window;
    Ref<TableView> table;
    Ref<Button> button;
    Ref<TextField> label;
    QWidget* widget = nullptr;
};

// One counter serves the three parts and is not reset between them, so a paint in an early part
// fails the later checks too; the first message that fails names the cause.
TEST_F(FrameTest, ActionsClicksAndPointerMovesThatChangeNothingPaintNothing) {
    PaintedAreas paints(widget);
    for (int i = 0; i < 20; ++i) {
        // Pumped one by one, so that the empty actions are spread over turns of the loop and not
        // taken together in one.
        DispatchQueue::main().async([] {});
        pump(20);
    }
    EXPECT_EQ(paints.paints, 0) << "main-queue actions that change nothing: painted " << described(paints.painted);

    // A click on the window's background, where no view takes it.
    for (int i = 0; i < 5; ++i) {
        // Widget y 250 in the 300-high window is window y 50: below the list, which starts at 60,
        // and in x between the button, which ends at 110, and the label, which starts at 200.
        const QPointF background(150, 250);
        QMouseEvent press(QEvent::MouseButtonPress, background, widget->mapToGlobal(background), Qt::LeftButton,
                          Qt::LeftButton, Qt::NoModifier);
        QMouseEvent release(QEvent::MouseButtonRelease, background, widget->mapToGlobal(background), Qt::LeftButton,
                            Qt::NoButton, Qt::NoModifier);
        QApplication::sendEvent(widget, &press);
        QApplication::sendEvent(widget, &release);
        pump(20);
    }
    EXPECT_EQ(paints.paints, 0) << "clicks that change nothing: painted " << described(paints.painted);

    // From 10 to 388 in steps of 7 makes 55 moves, at a height that lies inside the list.
    for (int x = 10; x < 390; x += 7) {
        QMouseEvent move(QEvent::MouseMove, QPointF(x, 150), widget->mapToGlobal(QPointF(x, 150)), Qt::NoButton,
                         Qt::NoButton, Qt::NoModifier);
        QApplication::sendEvent(widget, &move);
        pump(5);
    }
    // Gives a paint put off by the last moves time to arrive before the count is read.
    pump(50);
    EXPECT_EQ(paints.paints, 0) << "a pointer moving over a still list: painted " << described(paints.painted);
}

TEST_F(FrameTest, AChangeRepaintsOnlyTheAreaOfTheViewsItChanged) {
    auto swatch = make<View>(Rect{120, 10, 60, 40});
    swatch->setWantsLayer(true);
    swatch->layer()->setBackgroundColor(Color(0.2, 0.4, 0.8));
    window->contentView()->addSubview(swatch);
    auto sheet = make<TextView>(Rect{300, 260, 90, 30});
    window->contentView()->addSubview(sheet);
    // Adding the two views paints as well, and that has to be over before the first case starts to
    // watch.
    settle();
    struct Case {
        const char* name;
        Ref<View> view;  // what the change shows in, where it was and where it is
        std::function<void()> change;
    };
    // The cases share one window and keep their effects, so their order matters: the swatch is
    // recoloured, moved and faded before it is removed, and the label is hidden last.
    const std::vector<Case> cases = {
        {"a label's new text", label, [&] { label->setStringValue("Sent"); }},
        {"a button turned off in its cell", button, [&] { button->cell()->setEnabled(false); }},
        {"a label's colour in its cell", label, [&] { label->setTextColor(Color(0.8, 0, 0)); }},
        {"a layer's colour", swatch, [&] { swatch->layer()->setBackgroundColor(Color(0.9, 0.6, 0.1)); }},
        {"a view moved", swatch, [&] { swatch->setFrameOrigin({140, 14}); }},
        {"a view faded", swatch, [&] { swatch->setAlphaValue(0.5); }},
        {"text put in a text view's storage", sheet, [&] { sheet->textStorage()->append(AttributedString("Notes")); }},
        {"a view removed", swatch, [&] { swatch->removeFromSuperview(); }},
        {"a hidden label", label, [&] { label->setHidden(true); }},
    };
    for (const auto& c : cases) {
        // Taken before the change, since a view that has moved or gone can no longer tell where it
        // was.
        const QRect before = presenter().rectInWidget(c.view);
        PaintedAreas painted(widget);
        // No frame is flushed by hand after the change, so the repaint has to follow from the
        // change alone.
        DispatchQueue::main().async(c.change);
        EXPECT_TRUE(eventually([&] { pump(5); return painted.paints > 0; }, std::chrono::seconds(5))) << c.name;
        pump(40);
        // A removed view has no window to be placed in, so its old area stands for both.
        const QRect after = c.view->window() ? presenter().rectInWidget(c.view) : before;
        const QRect area = before.united(after);
        // QRegion::contains with a rectangle asks for an overlap, so this wants some paint at the
        // old place and some at the new one. The upper limit comes from the next check.
        EXPECT_TRUE(painted.painted.contains(before) && painted.painted.contains(after)) << c.name;
        // Six pixels of slack on each side. The moved swatch goes from (120, 10) to (140, 14) at
        // 60x40, so its united area is 80x44 and the paint has to stay within 92x56.
        EXPECT_TRUE(area.adjusted(-6, -6, 6, 6).contains(painted.painted.boundingRect()))
            << c.name << ": painted " << described(painted.painted);
    }
    // What was painted shows the change.
    EXPECT_EQ(inkColumns(picture(window), presenter().rectInWidget(label)).first, -1)
        << "the hidden label is gone from the picture";
}

TEST_F(FrameTest, WhatAnimatesRepaintsAtEachFrameUntilItStops) {
    auto swatch = make<View>(Rect{120, 10, 60, 40});
    swatch->setWantsLayer(true);
    swatch->layer()->setBackgroundColor(Color(0.2, 0.4, 0.8));
    window->contentView()->addSubview(swatch);
    auto spinner = make<ProgressIndicator>(Rect{300, 270, 20, 20});
    spinner->setStyle(ProgressIndicatorStyle::Spinning);
    spinner->setHidden(true);
    window->contentView()->addSubview(spinner);
    settle();
    struct Case {
        const char* name;
        Ref<View> view;
        std::function<void()> start;
        std::function<void()> stop;  // none: it ends by itself
    };
    const std::vector<Case> cases = {
        {"a layer's fade", swatch,
         [&] {
             auto fade = BasicAnimation::animationWithKeyPath("opacity");
             fade->setFromValue(1.0);
             fade->setToValue(0.2);
             fade->setDuration(0.3);
             swatch->layer()->addAnimation(fade, "fade");
         },
         nullptr},
        {"an indicator started while hidden, then shown", spinner,
         [&] {
             // Started first and shown second: nothing is visible at the start, so the frames have
             // to set in with the showing.
             spinner->startAnimation();
             spinner->setHidden(false);
         },
         [&] { spinner->stopAnimation(); }},
    };
    for (const auto& c : cases) {
        const QRect area = presenter().rectInWidget(c.view);
        PaintedAreas painted(widget);
        c.start();
        pump(150);
        EXPECT_GE(painted.paints, 3) << c.name << ": frames while it runs";
        EXPECT_TRUE(area.adjusted(-6, -6, 6, 6).contains(painted.painted.boundingRect()))
            << c.name << ": painted " << described(painted.painted);
        if (c.stop) {
            c.stop();
        }
        // Looks at the swatch in both cases. This waits for the fade to run out; for the indicator
        // the list is already empty once the first case has ended.
        EXPECT_TRUE(eventually([&] { pump(5); return swatch->layer()->animationKeys().empty(); }, std::chrono::seconds(5)));
        pump(60);
        // A fresh count, begun after the pump above has let the last frames paint.
        PaintedAreas afterwards(widget);
        pump(200);
        EXPECT_EQ(afterwards.paints, 0) << c.name << ": once it stopped, nothing more";
    }
}

TEST_F(FrameTest, FrameObserversRunOncePerFrameAndAFrameAskedForDuringOneFollowsIt) {
    int runs = 0;
    const int observer = presenter().addFrameObserver([&] { ++runs; });
    // The count is read straight after this call, without pumping, so the observer has to run
    // inside flushFrame.
    presenter().flushFrame();
    EXPECT_EQ(runs, 1);
    // The observer refers to locals of this test and must be gone before they are.
    presenter().removeFrameObserver(observer);

    // An observer that changes the model: the change shows without further input.
    int framesAfter = 0;
    bool changed = false;
    const int changing = presenter().addFrameObserver([&] {
        // Changes the label once only. A change in each run could keep asking for frames without
        // end.
        if (!changed) {
            changed = true;
            label->setStringValue("Changed by an observer");
        } else {
            ++framesAfter;
        }
    });
    PaintedAreas painted(widget);
    presenter().flushFrame();
    // One frame was flushed by hand and it was spent on the change, so framesAfter can rise only
    // if the change brought on another frame.
    EXPECT_TRUE(eventually([&] { pump(5); return framesAfter > 0 && painted.paints > 0; }, std::chrono::seconds(5)));
    presenter().removeFrameObserver(changing);
}

TEST_F(FrameTest, AnIdleModalAlertAndAnIdleWaitSleepUntilSomethingHappens) {
    auto alert = make<Alert>();
    alert->setMessageText("Idle");
    alert->addButtonWithTitle("OK");
    int wakes = -1;
    // Counted once the box has shown and painted, for a second.
    QTimer::singleShot(300, [&] {
        // Shared, because the counter has to live on after this callback returns, until the inner
        // timer has read it.
        auto waker = std::make_shared<Wakes>();
        QTimer::singleShot(1000, [&, waker] {
            wakes = waker->count;
            // runModal blocks the test, so the box is found among the top-level widgets and closed
            // from inside its own event loop.
            for (auto* top : QApplication::topLevelWidgets()) {
                if (auto* box = qobject_cast<QMessageBox*>(top); box && box->isVisible()) {
                    box->buttons().first()->click();
                }
            }
        });
    });
    EXPECT_EQ(alert->runModal(), kAlertFirstButtonReturn);
    pump(100);
    // The timer that ends the count wakes it once; a session that looks every 50 ms would
    // have woken twenty times. On a busy machine a few late events (the box closing, the
    // window system) come in as well.
    EXPECT_LE(wakes, 10) << "wake-ups while the alert waited";

    // Made after the alert has closed and the pump has drained its events, so those are not
    // counted here.
    Wakes waiting;
    bool done = false;
    // Nothing sets done, so the wait runs to its deadline and answers false.
    EXPECT_FALSE(RunLoop::main()->runUntil([&] { return done; }, Clock::now() + std::chrono::milliseconds(1000)));
    EXPECT_LE(waiting.count, 10) << "wake-ups of a wait with nothing to do";
}

}  // namespace
}  // namespace kit::qt::testing
