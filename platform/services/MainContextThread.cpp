/*
 * Runs a private GLib main context on a thread of its own. Objects are attached through
 * whileDefault first, then start hands the context to the thread, and stop ends the loop and
 * joins.
 */
#include "services/MainContextThread.h"

namespace kit {

MainContextThread::MainContextThread() : context_(g_main_context_new()), loop_(g_main_loop_new(context_, FALSE)) {}

MainContextThread::~MainContextThread() {
    // The thread must be gone first: it uses the loop and owns the context that is drained below.
    stop();
    g_main_loop_unref(loop_);
    while (g_main_context_iteration(context_, FALSE)) {
    }
    g_main_context_unref(context_);
}

void MainContextThread::whileDefault(const std::function<void()>& work) {
    g_main_context_push_thread_default(context_);
    work();
    g_main_context_pop_thread_default(context_);
}

void MainContextThread::start() {
    thread_ = std::thread([context = context_, loop = loop_] {
        g_main_context_push_thread_default(context);
        g_main_loop_run(loop);
        g_main_context_pop_thread_default(context);
    });
}

void MainContextThread::stop() {
    if (!thread_.joinable()) {
        return;
    }
    // Through the loop's own context: a quit before the loop started would be lost.
    GSource* quit = g_idle_source_new();
    g_source_set_callback(
        quit,
        [](gpointer loop) {
            g_main_loop_quit(static_cast<GMainLoop*>(loop));
            return G_SOURCE_REMOVE;
        },
        loop_, nullptr);
    g_source_attach(quit, context_);
    // The context holds its own reference after the attach, so this one can go.
    g_source_unref(quit);
    thread_.join();
}

}  // namespace kit
