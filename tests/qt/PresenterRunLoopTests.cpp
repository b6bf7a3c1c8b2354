#include <QEventLoop>
#include <QTimer>
#include <atomic>
#include <thread>

#include "Eventually.h"
#include "PresenterTestSupport.h"
#include "foundation/DispatchQueue.h"
#include "foundation/Thread.h"

namespace kit::qt::testing {
namespace {

using RunLoopPresentationTest = PresenterTest;

// Runs only Qt's own loop until quit, with a limit so that a failure cannot hang.
void runQtLoop(QEventLoop& loop) {
    QTimer::singleShot(2000, &loop, &QEventLoop::quit);
    loop.exec();
}

TEST_F(RunLoopPresentationTest, MainQueueWorkFromAWorkerRunsInQtsLoop) {
    QEventLoop loop;
    bool ranOnMain = false;
    std::thread worker([&] {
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
    Clock::time_point fired{};
    DispatchQueue::main().after(std::chrono::milliseconds(30), [&] {
        fired = Clock::now();
        loop.quit();
    });
    runQtLoop(loop);
    EXPECT_GE(fired - start, std::chrono::milliseconds(30));
    EXPECT_LT(fired - start, std::chrono::milliseconds(1500));
}

TEST_F(RunLoopPresentationTest, WaitingPassOnTheMainThreadDispatchesQtEvents) {
    bool qtTimerFired = false;
    std::atomic<bool> workerDone{false};
    QTimer::singleShot(10, [&] { qtTimerFired = true; });
    std::thread worker([&] {
        DispatchQueue::main().async([&] { workerDone = true; });
    });
    bool both = RunLoop::main()->runUntil([&] { return qtTimerFired && workerDone; },
                                          Clock::now() + std::chrono::seconds(2));
    worker.join();
    EXPECT_TRUE(both);
}

TEST_F(RunLoopPresentationTest, ModalSessionEndsFromAQtEvent) {
    auto panel = make<Window>(Rect{0, 0, 200, 100});
    QTimer::singleShot(10, [] { Application::shared()->stopModalWithCode(kModalResponseOK); });
    EXPECT_EQ(Application::shared()->runModalForWindow(panel), kModalResponseOK);
    EXPECT_NE(presenter().widgetForWindow(panel), nullptr);
}

TEST_F(RunLoopPresentationTest, AFrameAskedForOnAnotherThreadRunsOnTheMainThread) {
    auto window = make<Window>(Rect{100, 100, 200, 100});
    auto* widget = show(window);
    pump(50);
    presenter().flushFrame();
    window->setTitle("Asked for elsewhere");  // shows with the next frame
    std::thread worker([] { presenter().setNeedsFrame(); });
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
        if (type != QtDebugMsg) {
            qtWarnings().push_back(message.toStdString());
        }
    });
    bool farFired = false;
    bool nearFired = false;
    auto far = RunLoop::main()->addTimer(Clock::now() + std::chrono::hours(24 * 30), [&] { farFired = true; });
    RunLoop::main()->wakeUp();
    pump(50);
    DispatchQueue::main().after(std::chrono::milliseconds(20), [&] { nearFired = true; });
    EXPECT_TRUE(eventually([&] { pump(5); return nearFired; }, std::chrono::seconds(10)));
    RunLoop::main()->cancelTimer(far);
    qInstallMessageHandler(previous);
    EXPECT_FALSE(farFired);
    EXPECT_EQ(qtWarnings(), std::vector<std::string>{});
}

}  // namespace
}  // namespace kit::qt::testing
