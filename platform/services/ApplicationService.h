#pragma once

#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <vector>

namespace kit {

// One running instance of an application per user, the freedesktop way: the instance owns
// a well-known name on the session bus and answers org.freedesktop.Application (Activate,
// Open, ActivateAction) at the object path made from that name. Other programs (a second
// start, launchers, file managers, xdg-open through the bus's activation) hand their files
// and URLs to it through the static calls below.
//
// The service answers calls on a thread of its own and hands each request to the main
// queue, so the handlers run on the main thread whatever loop runs it.
class ApplicationService {
public:
    struct Handlers {
        // Activate: the user started the application again without anything to open.
        std::function<void()> activate;
        // Open: the URIs as they came (file:// URIs and URLs of the application's schemes).
        std::function<void(const std::vector<std::string>& uris)> open;
        // ActivateAction: the action's name.
        std::function<void(const std::string& action)> activateAction;
    };

    enum class Registration {
        Primary,         // this process is the instance
        AlreadyRunning,  // another process owns the name
        NoBus,           // no session bus answered: the process runs alone
    };

    ApplicationService() = default;
    ~ApplicationService();
    ApplicationService(const ApplicationService&) = delete;
    ApplicationService& operator=(const ApplicationService&) = delete;

    // Exports the interface and asks for the name without queueing. Only a Primary answer
    // keeps the service; call once.
    Registration registerService(const std::string& busName, Handlers handlers);
    // Gives the name up and stops answering (before the process hands over to a new one).
    void release();
    bool isRegistered() const;
    // Shows the count as a badge on the application's entry in docks that read Unity's
    // launcher-entry signals (none for 0); desktopEntry names the application's desktop
    // file. Sent from the instance's own connection; answers whether it went out.
    bool setLauncherCount(const std::string& desktopEntry, std::int64_t count) const;

    // org.freedesktop.Application's object path for a bus name: "/" and the name with "."
    // as "/" and "-" as "_".
    static std::string objectPath(const std::string& busName);

    // Calls to the instance. With startWhenNeeded the bus starts the application from its
    // service file when no process owns the name. Each answers whether the instance took
    // the call; `problem` gets the bus's reason when it did not.
    static bool activate(const std::string& busName, bool startWhenNeeded, std::string* problem = nullptr);
    static bool open(const std::string& busName, const std::vector<std::string>& uris, bool startWhenNeeded,
                     std::string* problem = nullptr);
    static bool activateAction(const std::string& busName, const std::string& action, bool startWhenNeeded,
                               std::string* problem = nullptr);
    // Whether a session bus takes connections.
    static bool sessionBusAnswers();
    // Whether a process owns the name now; false without a session bus.
    static bool isRunning(const std::string& busName);

private:
    struct State;
    std::shared_ptr<State> state_;
};

}  // namespace kit
