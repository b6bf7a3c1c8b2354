#pragma once

#include <optional>
#include <string>
#include <vector>

#include "appkit/ApplicationDelegate.h"
#include "appkit/DockTile.h"
#include "appkit/ModalResponse.h"
#include "appkit/Responder.h"

namespace kit {

class Window;
class Event;
class Menu;

inline constexpr const char* kApplicationWillFinishLaunchingNotification =
    "NSApplicationWillFinishLaunchingNotification";
inline constexpr const char* kApplicationDidFinishLaunchingNotification = "NSApplicationDidFinishLaunchingNotification";
inline constexpr const char* kApplicationWillTerminateNotification = "NSApplicationWillTerminateNotification";

enum class ApplicationActivationPolicy { Regular = 0, Accessory = 1, Prohibited = 2 };

// The application object: one per process, of the class the host installs (a plain
// Application when none is installed). It dispatches actions to their targets or through
// the responder chain of the key window, runs modal sessions on the main run loop and keeps
// what the process was asked about its presence (activation policy, activation, the dock
// badge). Main thread only.
class Application : public Responder {
public:
    static Ref<Application> shared();
    // Installs the process's application object (a subclass chosen by the host); none
    // drops the installed one, so that the next shared() makes a plain one.
    static void setShared(const Ref<Application>& application);

    Ref<ApplicationDelegate> delegate() const { return delegate_.lock(); }
    void setDelegate(const Ref<ApplicationDelegate>& delegate) { delegate_ = delegate; }

    // Sends an action to the target, or without a target to the first object that answers
    // it: the key window's first responder and the responders after it, the key window's
    // delegate, the application and its delegate. Answers whether an object took it.
    virtual bool sendAction(const std::string& action, const Ref<Object>& target, const Ref<Object>& sender);
    // The object that sendAction would send the action to; none when nobody answers it.
    Ref<Object> targetForAction(const std::string& action, const Ref<Object>& target = nullptr,
                                const Ref<Object>& sender = nullptr) const;

    // The event being dispatched; none between events.
    Ref<Event> currentEvent() const { return currentEvent_; }
    // Hands an event to its window.
    virtual void sendEvent(const Ref<Event>& event);

    std::vector<Ref<Window>> windows() const;
    Ref<Window> keyWindow() const;
    Ref<Window> mainWindow() const { return keyWindow(); }

    // Life: launching tells the delegate (will, then did); run passes the main run loop
    // until stop or terminate; terminate asks the delegate and, when it agrees, tells it
    // and stops running (the host ends the process).
    void finishLaunching();
    bool isLaunched() const { return launched_; }
    void run();
    void stop(const Ref<Object>& sender = nullptr);
    bool isRunning() const { return running_; }
    void terminate(const Ref<Object>& sender = nullptr);
    bool isTerminated() const { return terminated_; }
    void openFiles(const std::vector<std::string>& paths);
    // The user reopens the application (a click on its icon); answers the delegate's answer.
    bool reopen();

    // Modal sessions: runModalForWindow shows the window and passes the main run loop
    // until stopModal (or abortModal) ends the session, and answers the code.
    ModalResponse runModalForWindow(const Ref<Window>& window);
    void stopModal() { stopModalWithCode(kModalResponseStop); }
    void stopModalWithCode(ModalResponse code);
    void abortModal() { stopModalWithCode(kModalResponseAbort); }
    Ref<Window> modalWindow() const;

    // Presence.
    ApplicationActivationPolicy activationPolicy() const { return activationPolicy_; }
    bool setActivationPolicy(ApplicationActivationPolicy policy);
    // Every activation request with its "ignoring other applications" flag, in order.
    void activateIgnoringOtherApps(bool flag);
    const std::vector<bool>& activationRequests() const { return activationRequests_; }
    bool isActive() const { return active_; }
    Ref<DockTile> dockTile() const { return dockTile_; }

    // The menu of the menu bar, set by the host's interface file.
    Ref<Menu> mainMenu() const { return mainMenu_; }
    void setMainMenu(const Ref<Menu>& menu) { mainMenu_ = menu; }

private:
    friend class Window;
    void setCurrentEvent(const Ref<Event>& event) { currentEvent_ = event; }
    void postNotice(const char* name);

    struct ModalSession {
        WeakRef<Window> window;
        std::optional<ModalResponse> result;
    };

    std::weak_ptr<ApplicationDelegate> delegate_;
    Ref<Event> currentEvent_;
    bool launched_ = false;
    bool running_ = false;
    bool terminated_ = false;
    std::vector<ModalSession> modalSessions_;
    ApplicationActivationPolicy activationPolicy_ = ApplicationActivationPolicy::Regular;
    std::vector<bool> activationRequests_;
    bool active_ = false;
    Ref<DockTile> dockTile_ = make<DockTile>();
    Ref<Menu> mainMenu_;
};

}  // namespace kit
