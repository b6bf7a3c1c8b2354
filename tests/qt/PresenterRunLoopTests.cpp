#include <QEventLoop>
#include <QTimer>
#include <atomic>
#include <thread>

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

}  // namespace
}  // namespace kit::qt::testing
