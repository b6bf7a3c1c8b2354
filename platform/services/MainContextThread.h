#pragma once

#include <glib.h>

#include <functional>
#include <thread>

namespace kit {

// A GLib main context of its own and, once started, a thread that runs it. What is attached
// to the context, such as the objects a D-Bus connection exports while it is the default
// (see whileDefault), is dispatched on that thread, so it answers without a loop of the
// caller's.
class MainContextThread {
public:
    MainContextThread();
    // Stops the thread, then dispatches what is left in the context (sources an
    // unregistration left behind), so that nothing they hold leaks.
    ~MainContextThread();
    MainContextThread(const MainContextThread&) = delete;
    MainContextThread& operator=(const MainContextThread&) = delete;

    // Runs `work` on the calling thread with the context as its default; before start,
    // while no other thread owns the context.
    void whileDefault(const std::function<void()>& work);
    // Starts the thread that runs the context.
    void start();
    // Quits the thread's loop and waits for the thread: no more dispatches after it. Does
    // nothing when the thread does not run.
    void stop();

private:
    GMainContext* context_;
    GMainLoop* loop_;
    std::thread thread_;
};

}  // namespace kit
