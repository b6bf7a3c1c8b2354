#pragma once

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
};

// Asks the running presenter, if any, for a frame.
inline void requestFrame() {
    if (auto* server = WindowServer::current()) {
        server->setNeedsFrame();
    }
}

}  // namespace kit
