#include "appkit/WindowServer.h"

#include <atomic>

#include "foundation/RunLoop.h"

namespace kit {
namespace {

// Read from any thread (frames may be asked for from anywhere), set on the main thread.
std::atomic<WindowServer*> installed{nullptr};

}  // namespace

WindowServer* WindowServer::current() { return installed; }

void WindowServer::install(WindowServer* server) { installed = server; }

void WindowServer::runMainLoop(const std::function<bool()>& done) {
    if (auto* server = current()) {
        server->runMain(done);
    } else {
        RunLoop::main()->runUntil(done);
    }
}

void WindowServer::runModalSession(const std::function<bool()>& ended) {
    if (auto* server = current()) {
        server->runModal(ended);
    } else {
        RunLoop::main()->runUntil(ended);
    }
}

}  // namespace kit
