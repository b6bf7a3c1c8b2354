#pragma once

#include <functional>
#include <string>
#include <thread>

#include "foundation/Object.h"
#include "foundation/RunLoop.h"

namespace kit {

// A thread with its run loop. The main thread is the one that starts the application or, in
// a test, the test's own thread; it is registered once with markCurrentAsMain.
class Thread : public Object {
public:
    explicit Thread(Ref<RunLoop> runLoop);

    static Ref<Thread> current();
    static Ref<Thread> mainThread();
    static bool isMainThread();
    static void markCurrentAsMain();

    const Ref<RunLoop>& runLoop() const { return runLoop_; }
    std::thread::id id() const { return id_; }

    // Runs the action on this thread. Waiting on the current thread runs it at once; waiting
    // on another thread blocks until it has run there. Without waiting it is queued on this
    // thread's run loop.
    void performAction(std::function<void()> action, bool wait);

private:
    Ref<RunLoop> runLoop_;
    std::thread::id id_;
};

}  // namespace kit
