#pragma once

#include <optional>
#include <string>
#include <vector>

#include "services/ApplicationService.h"

// The desktop client as the one running instance of this user: it owns the client's name
// on the session bus and hands what other programs send to the application as the desktop
// would: files to open as files opened with the application, vantora:// URLs as URL
// events, a bare start as a reopen, and named actions to the application's actions. A
// start that finds another instance hands its files and URLs over instead. Main thread.
class DesktopInstance {
public:
    // The actions other programs may ask for by name, with the application's action each
    // one sends.
    struct NamedAction {
        const char* name;
        const char* action;
    };
    static const std::vector<NamedAction>& namedActions();

    // Becomes the instance; see kit::ApplicationService::Registration.
    kit::ApplicationService::Registration becomeInstance();
    // Gives the name up, so that a new instance can take it.
    void release() { service_.release(); }
    const kit::ApplicationService& service() const { return service_; }

    // Hands the files (paths) and URLs to the running instance, or asks it to come forward
    // when there are none. Answers none on success, else the bus's reason.
    static std::optional<std::string> handOver(const std::vector<std::string>& files,
                                               const std::vector<std::string>& urls, bool startWhenNeeded);

    // What an Open request asks for: the paths of its file:// URIs and its vantora:// URLs, in
    // order, and the other URIs, which are not taken.
    struct OpenRequest {
        std::vector<std::string> files;
        std::vector<std::string> urls;
        std::vector<std::string> ignored;
    };
    static OpenRequest requestOf(const std::vector<std::string>& uris);
    // What the instance does with the URIs of an Open request: they come from another
    // program, so its files go to the application's question before anything is uploaded, and
    // its URLs to the URL handler.
    static void open(const std::vector<std::string>& uris);
    static void activateAction(const std::string& name);

private:
    kit::ApplicationService service_;
};
