/*
 * Checks that the kit's run loop and Qt's event loop serve each other on the main thread. Some
 * tests run Qt's loop and expect main-queue work to be done in it; others wait in the kit's run
 * loop or in a modal session and expect Qt's timers and events to come through. User input is the
 * exception: a plain wait leaves it queued, and a modal session takes it for its own window.
 * Worker threads hand their results over through the main queue and are joined before the locals
 * they refer to go. The waits carry time limits or a timer that ends them.
 */
#include <QEventLoop>
#include <QLineEdit>
#include <QTest>
#include <QTimer>
#include <QWindow>
#include <atomic>
#include <qpa/qwindowsysteminterface.h>
#include <string>
#include <thread>
#include <vector>

#include "Eventually.h"
#include "PresenterTestSupport.h"
#include "appkit/ActionTarget.h"
#include "appkit/Button.h"
#include "appkit/TextField.h"
#include "foundation/DispatchQueue.h"
#include "foundation/Thread.h"
#include "qt/QtFieldEditor.h"

namespace kit::qt::testing {
namespace {

using RunLoopPresentationTest = PresenterTest;

// Runs only Qt's own loop until quit, with a limit so that a failure cannot hang.
void runQtLoop(QEventLoop& loop) {
    // With the loop as its context, the timer dies with it and cannot reach a loop that has gone.
    // Running into the limit is not reported, so callers have to check their own results.
    QTimer::singleShot(2000, &loop, &QEventLoop::quit);
    loop.exec();
}

// Logs the buttons pressed; "done" ends the modal session.
class PressLog : public Object, public ActionTarget {
public:
    PressLog() {
        registerAction("press:", [this](const Ref<Object>& sender) {
            // The cast is unchecked, so "press:" may be given to buttons only.
            log.push_back(std::static_pointer_cast<Button>(sender)->title());
        });
        registerAction("done:", [this](const Ref<Object>&) {
            log.push_back("done");
            Application::shared()->stopModalWithCode(kModalResponseOK);
        });
    }
    std::vector<std::string> log;
};

// The frame is fixed, so a second button in the same window would cover the first.
Ref<Button> addButton(const Ref<Window>& window, const std::string& title, const std::string& action,
                      const Ref<PressLog>& target) {
    auto button = Button::buttonWithTitle(title, target, action);
    button->setFrame({20, 20, 120, 28});
    window->contentView()->addSubview(button);
    return button;
}

// A click as the window system hands it over (in device pixels): queued until Qt's loop
// takes its input.
void queueClick(QWidget* widget, QPoint at) {
    // The widget has to be shown first, as it has no window handle before its native window
    // exists.
    QWindow* window = widget->windowHandle();
    // At a ratio of 2, a click at (80, 86) is handed over as (160, 172).
    const qreal ratio = window->devicePixelRatio();
    for (auto type : {QEvent::MouseButtonPress, QEvent::MouseButtonRelease}) {
        // Asynchronous delivery leaves both events pending when this returns. The held buttons are
        // left for the press and none for the release, while the button that caused the event is
        // left in both.
        QWindowSystemInterface::handleMouseEvent<QWindowSystemInterface::AsynchronousDelivery>(
            window, QPointF(at) * ratio, window->mapToGlobal(QPointF(at)) * ratio,
            type == QEvent::MouseButtonPress ? Qt::MouseButtons(Qt::LeftButton) : Qt::MouseButtons(Qt::NoButton),
            Qt::LeftButton, type);
    }
}

TEST_F(RunLoopPresentationTest, AWaitThatIsNoModalSessionLeavesTheUsersInputQueued) {
    auto log = make<PressLog>();
    auto window = make<Window>(Rect{100, 100, 300, 120});
    auto button = addButton(window, "Send", "press:", log);
    QWidget* widget = show(window);
    // Queued before the wait begins, so the click is there to be taken during the whole of it.
    queueClick(widget, centreOf(button));
    // A wait on the main thread for work that another thread ends, as for an operation.
    std::atomic<bool> finished{false};
    std::vector<std::string> pressedMeanwhile;
    std::thread worker([&] {
        // Keeps the wait going for a while, so that it has time in which it could wrongly take the
        // click.
        std::this_thread::sleep_for(std::chrono::milliseconds(100));
        DispatchQueue::main().async([&] {
            // Copied at the moment the work ends, to tell a press during the wait from one that
            // came as the wait returned.
            pressedMeanwhile = log->log;
            finished = true;
        });
    });
    EXPECT_TRUE(RunLoop::main()->runUntil([&] { return finished.load(); }, Clock::now() + std::chrono::seconds(10)));
    worker.join();
    EXPECT_TRUE(pressedMeanwhile.empty());
    EXPECT_TRUE(log->log.empty());
    // Once the wait is over, the click reaches the button.
    EXPECT_TRUE(QTest::qWaitFor([&] { return !log->log.empty(); }, 2000));
    EXPECT_EQ(log->log, std::vector<std::string>{"Send"});
}

TEST_F(RunLoopPresentationTest, AModalSessionTakesTheUsersInputForItsWindowAlone) {
    auto log = make<PressLog>();
    auto main = make<Window>(Rect{100, 100, 300, 120});
    auto behind = addButton(main, "Behind", "press:", log);
    auto panel = make<Window>(Rect{150, 300, 300, 120});
    auto done = addButton(panel, "Done", "done:", log);
    QWidget* mainWidget = show(main);
    // runModalForWindow blocks, so the clicks are set up beforehand and come from inside the
    // session. The panel's widget is looked up only then, as the session is what shows it.
    QTimer::singleShot(20, [&] {
        QWidget* panelWidget = presenter().widgetForWindow(panel);
        ASSERT_NE(panelWidget, nullptr);
        // The clicks go to the native windows and not to the widgets, so that they take Qt's
        // window-level path. "Behind" comes first, since "Done" ends the session and with it the
        // blocking of the main window.
        QTest::mouseClick(mainWidget->windowHandle(), Qt::LeftButton, Qt::NoModifier, centreOf(behind));
        QTest::mouseClick(panelWidget->windowHandle(), Qt::LeftButton, Qt::NoModifier, centreOf(done));
    });
    // A session the click cannot end would otherwise wait for ever.
    QTimer::singleShot(5000, [] { Application::shared()->abortModal(); });
    EXPECT_EQ(Application::shared()->runModalForWindow(panel), kModalResponseOK);
    EXPECT_EQ(log->log, std::vector<std::string>{"done"});
}

TEST_F(RunLoopPresentationTest, EditsBegunAndEndedFromMainQueueActionsLeaveNoEditorsBehind) {
    auto window = make<Window>(Rect{100, 100, 300, 120});
    auto field = make<TextField>(Rect{20, 60, 200, 24});
    window->contentView()->addSubview(field);
    QWidget* widget = show(window);
    int editors = 0;
    for (int edit = 0; edit < 50; ++edit) {
        // Begins and ends an edit within one action. The editor is counted in between, which shows
        // that there was one to clean up.
        DispatchQueue::main().async([&] {
            window->makeFirstResponder(field);
            editors += QtFieldEditor::shared()->currentEditor() ? 1 : 0;
            window->makeFirstResponder(nullptr);
        });
    }
    // Queued after the fifty edits, so by the queue's order the application stops once they have
    // run.
    DispatchQueue::main().async([] { Application::shared()->stop(); });
    Application::shared()->run();
    EXPECT_EQ(editors, 50);
    EXPECT_TRUE(widget->findChildren<QLineEdit*>().isEmpty());
}

TEST_F(RunLoopPresentationTest, MainQueueWorkFromAWorkerRunsInQtsLoop) {
    QEventLoop loop;
    bool ranOnMain = false;
    std::thread worker([&] {
        // The loop is quit from the queued action and not from the worker, so the quit depends on
        // Qt's loop having taken the work.
        DispatchQueue::main().async([&] {
            ranOnMain = Thread::isMainThread();
            loop.quit();
        });
    });
    runQtLoop(loop);
    worker.join();
    EXPECT_TRUE(ranOnMain);
}

TEST_F(RunLoopPresentationTest, MainQueueDelaysFireInQtsLoop) {
    QEventLoop loop;
    auto start = Clock::now();
    // Stays at the clock's epoch if the delay does not fire. The difference from start is then
    // negative and fails the first check.
    Clock::time_point fired{};
    DispatchQueue::main().after(std::chrono::milliseconds(30), [&] {
        fired = Clock::now();
        loop.quit();
    });
    runQtLoop(loop);
    EXPECT_GE(fired - start, std::chrono::milliseconds(30));
    // Lies below the 2000 ms limit of runQtLoop, so a loop ended by its limit cannot pass for a
    // delay that fired.
    EXPECT_LT(fired - start, std::chrono::milliseconds(1500));
}

TEST_F(RunLoopPresentationTest, WaitingPassOnTheMainThreadDispatchesQtEvents) {
    bool qtTimerFired = false;
    std::atomic<bool> workerDone{false};
    QTimer::singleShot(10, [&] { qtTimerFired = true; });
    std::thread worker([&] {
        DispatchQueue::main().async([&] { workerDone = true; });
    });
    // One flag is set by a Qt timer and the other by the main queue, so the wait succeeds only if
    // it serves both.
    bool both = RunLoop::main()->runUntil([&] { return qtTimerFired && workerDone; },
                                          Clock::now() + std::chrono::seconds(2));
    worker.join();
    EXPECT_TRUE(both);
}

// A Qt timer's event ends the session: Qt's loop runs inside it while the panel is on the
// screen as the session's window, and the session answers the code that event gave.
TEST_F(RunLoopPresentationTest, ModalSessionEndsFromAQtEvent) {
    auto panel = make<Window>(Rect{0, 0, 200, 100});
    bool inSessionWithThePanelShown = false;
    QTimer::singleShot(10, [&] {
        QWidget* widget = presenter().widgetForWindow(panel);
        // Recorded here because it holds only during the session; the checks run after it has
        // ended.
        inSessionWithThePanelShown =
            Application::shared()->modalWindow() == panel && widget != nullptr && widget->isVisible();
        Application::shared()->stopModalWithCode(kModalResponseOK);
    });
    EXPECT_EQ(Application::shared()->runModalForWindow(panel), kModalResponseOK);
    EXPECT_TRUE(inSessionWithThePanelShown);
    EXPECT_EQ(Application::shared()->modalWindow(), nullptr) << "the session ended";
}

TEST_F(RunLoopPresentationTest, AFrameAskedForOnAnotherThreadRunsOnTheMainThread) {
    auto window = make<Window>(Rect{100, 100, 200, 100});
    auto* widget = show(window);
    pump(50);
    // Uses up frames still due from the showing, so that the title waits for the frame the worker
    // asks for.
    presenter().flushFrame();
    window->setTitle("Asked for elsewhere");  // shows with the next frame
    std::thread worker([] { presenter().setNeedsFrame(); });
    // The worker only asks. It has ended before the events below are processed, so the frame has
    // to be run by this thread.
    worker.join();
    EXPECT_TRUE(eventually(
        [&] {
            QCoreApplication::processEvents(QEventLoop::AllEvents, 5);
            return widget->windowTitle() == "Asked for elsewhere";
        },
        std::chrono::seconds(10)));
}

// Qt's timers count milliseconds in an int; the run loop's timers may lie further ahead.
std::vector<std::string>& qtWarnings() {
    static std::vector<std::string> warnings;
    return warnings;
}

TEST_F(RunLoopPresentationTest, TimersMonthsAheadWaitWithoutOverflowing) {
    qtWarnings().clear();
    auto previous = qInstallMessageHandler([](QtMsgType type, const QMessageLogContext&, const QString& message) {
        // Debug output is left out, as the test expects the list to stay empty.
        if (type != QtDebugMsg) {
            qtWarnings().push_back(message.toStdString());
        }
    });
    bool farFired = false;
    bool nearFired = false;
    // Thirty days are 2,592,000,000 ms, more than the 2,147,483,647 an int can hold, so the wait
    // cannot be given to a Qt timer in one piece.
    auto far = RunLoop::main()->addTimer(Clock::now() + std::chrono::hours(24 * 30), [&] { farFired = true; });
    RunLoop::main()->wakeUp();
    pump(50);
    // A short delay has to fire while the far timer is still pending, which shows that the far one
    // does not hold up the loop.
    DispatchQueue::main().after(std::chrono::milliseconds(20), [&] { nearFired = true; });
    EXPECT_TRUE(eventually([&] { pump(5); return nearFired; }, std::chrono::seconds(10)));
    // The timer's action refers to a local, so it is cancelled before the test returns. The
    // earlier message handler is then put back before the checks, so that later tests log as
    // before.
    RunLoop::main()->cancelTimer(far);
    qInstallMessageHandler(previous);
    EXPECT_FALSE(farFired);
    EXPECT_EQ(qtWarnings(), std::vector<std::string>{});
}

}  // namespace
}  // namespace kit::qt::testing
