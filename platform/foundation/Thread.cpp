/*
 * Gives each thread that asks a Thread object with its own run loop, created on first use, and
 * remembers which one is the main thread. The main record is kept twice: the object under a mutex,
 * and its id in an atomic that isMainThread reads without locking. Work for another thread goes
 * through that thread's run loop, so a waiting caller is released only once that loop runs a pass.
 */
#include "foundation/Thread.h"

#include <atomic>
#include <condition_variable>
#include <mutex>

#include "foundation/WorkerPool.h"

namespace kit {
namespace {

thread_local Ref<Thread> currentThread;

// Never destroyed: workers may still hop to the main thread while the process exits.
struct MainThreadRecord {
    std::mutex mutex;
    Ref<Thread> thread;
};
MainThreadRecord& mainRecord() {
    static auto* record = new MainThreadRecord();
    return *record;
}
std::atomic<std::thread::id> mainThreadId{};

}  // namespace

// Takes the id of the constructing thread, so it must be made on the thread it stands for.
Thread::Thread(Ref<RunLoop> runLoop) : runLoop_(std::move(runLoop)), id_(std::this_thread::get_id()) {}

Ref<Thread> Thread::current() {
    if (!currentThread) {
        currentThread = make<Thread>(std::make_shared<RunLoop>());
    }
    return currentThread;
}

void Thread::markCurrentAsMain() {
    auto thread = current();
    std::lock_guard lock(mainRecord().mutex);
    mainRecord().thread = thread;
    mainThreadId.store(thread->id(), std::memory_order_release);
}

Ref<Thread> Thread::mainThread() {
    {
        // The inner scope releases the mutex before markCurrentAsMain locks it again; holding it
        // there would deadlock.
        std::lock_guard lock(mainRecord().mutex);
        if (mainRecord().thread) {
            return mainRecord().thread;
        }
    }
    // A program that never registered its main thread: the first thread to ask becomes it.
    markCurrentAsMain();
    return mainThread();
}

bool Thread::isMainThread() {
    auto id = mainThreadId.load(std::memory_order_acquire);
    // A default id means no main thread is registered yet; asking then registers the caller.
    if (id == std::thread::id{}) {
        return mainThread()->id() == std::this_thread::get_id();
    }
    return id == std::this_thread::get_id();
}

void Thread::performAction(std::function<void()> action, bool wait) {
    if (!action) {
        return;
    }
    if (!wait) {
        runLoop_->perform(std::move(action));
        return;
    }
    if (id_ == std::this_thread::get_id()) {
        action();
        return;
    }
    struct Completion {
        std::mutex mutex;
        std::condition_variable done;
        bool finished = false;
    };
    // Shared with the queued action, so the mutex and condition outlive a waiter that returns
    // before notify_all has finished.
    auto completion = std::make_shared<Completion>();
    runLoop_->perform([action = std::move(action), completion] {
        action();
        {
            std::lock_guard lock(completion->mutex);
            completion->finished = true;
        }
        completion->done.notify_all();
    });
    WorkerPool::BlockingWait blocking;
    std::unique_lock lock(completion->mutex);
    completion->done.wait(lock, [&] { return completion->finished; });
}

}  // namespace kit
