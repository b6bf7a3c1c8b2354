#pragma once

#include <functional>

namespace kit {

// What shows the interface model on a real screen while a presenter runs. Headless there is
// none and the model works alone; code that behaves differently with a screen asks
// WindowServer::current(). Main thread only.
class WindowServer {
public:
    virtual ~WindowServer() = default;

    // The running presenter; none headless.
    static WindowServer* current();
    // Installs the presenter (none removes it); the presenter stays owned by its maker.
    static void install(WindowServer* server);

    // The model changed in a way the screen shows (a window ordered in or out, a view that
    // needs display or layout): the presenter runs a frame soon.
    virtual void setNeedsFrame() = 0;

    // Runs the main run loop as the program's main loop, with the user's input, until `done`
    // holds: in the presenter's own loop while one runs, else pass by pass.
    static void runMainLoop(const std::function<bool()>& done);
    // Runs the main run loop for a modal session until `ended` holds: the presenter's takes
    // the user's input for the session's window alone, where every other wait on the main
    // thread leaves it queued until the wait is over.
    static void runModalSession(const std::function<bool()>& ended);

protected:
    virtual void runMain(const std::function<bool()>& done) = 0;
    virtual void runModal(const std::function<bool()>& ended) = 0;
};

// Asks the running presenter, if any, for a frame.
inline void requestFrame() {
    if (auto* server = WindowServer::current()) {
        server->setNeedsFrame();
    }
}

}  // namespace kit
