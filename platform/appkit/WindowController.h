#pragma once

#include <functional>
#include <string>

#include "appkit/FromInterfaceFile.h"
#include "appkit/Responder.h"
#include "appkit/SeguePerforming.h"

namespace kit {

class Window;
class ViewController;

// Manages one window, loaded on first use (from the loader an interface file set, else a
// plain window), and performs the segues of its storyboard scene. The window's next
// responder is its controller.
class WindowController : public Responder, public SeguePerforming {
public:
    WindowController() = default;
    explicit WindowController(const Ref<Window>& window) : pendingWindow_(window) {}
    explicit WindowController(FromInterfaceFile) : fromInterfaceFile_(true) {}
    void postInit() override;

    bool isFromInterfaceFile() const { return fromInterfaceFile_; }

    Ref<Window> window();
    void setWindow(const Ref<Window>& window);
    bool isWindowLoaded() const { return window_ != nullptr; }
    virtual void loadWindow();
    virtual void windowWillLoad() {}
    virtual void windowDidLoad() {}
    using WindowLoader = std::function<Ref<Window>(WindowController& controller)>;
    void setWindowLoader(WindowLoader loader) { windowLoader_ = std::move(loader); }

    Ref<ViewController> contentViewController();
    void setContentViewController(const Ref<ViewController>& controller);

    // Shows the window and makes it key.
    virtual void showWindow(const Ref<Object>& sender = nullptr);
    void close();

private:
    Ref<Window> pendingWindow_;
    Ref<Window> window_;
    WindowLoader windowLoader_;
    bool fromInterfaceFile_ = false;
    bool loading_ = false;
};

}  // namespace kit
