/*
 * Takes requests from other programs over the session bus and turns them into calls on the running
 * application, and sends a second start's files and URLs the same way. An incoming Open request is
 * sorted into files, vantora URLs and the rest; the first two go to the application delegate
 * together and the rest are logged. Named actions are looked up in a fixed table, so another
 * program can trigger only what is listed there.
 */
#include "DesktopInstance.h"

#include "Common/Utilities/Log/VNTLog.h"
#include "Desktop/App/VNTAppDelegate.h"
#include "HostSupport/DesktopClientBus.h"
#include "appkit/Application.h"
#include "foundation/URL.h"

const std::vector<DesktopInstance::NamedAction>& DesktopInstance::namedActions() {
    // The table is built on the first call and lives until the program ends, so callers may keep
    // the reference.
    static const std::vector<NamedAction> actions = {
        {"reload", "onReloadFileLinks:"},
        {"email-support", "emailSupport:"},
        {"verbose-logging", "enableVerboseLogging:"},
        {"preferences", "showPreferences:"},
        {"sign-out", "logOut:"},
        {"quit", "quit:"},
    };
    return actions;
}

kit::ApplicationService::Registration DesktopInstance::becomeInstance() {
    // The three handlers answer a bare start, an Open request and a named action, in that order.
    return service_.registerService(DesktopClientBus::kBusName,
                                    {[] { kit::Application::shared()->reopen(); }, &DesktopInstance::open,
                                     &DesktopInstance::activateAction});
}

std::optional<std::string> DesktopInstance::handOver(const std::vector<std::string>& files,
                                                     const std::vector<std::string>& urls, bool startWhenNeeded) {
    std::string problem;
    bool taken = false;
    if (files.empty() && urls.empty()) {
        taken = kit::ApplicationService::activate(DesktopClientBus::kBusName, startWhenNeeded, &problem);
    } else {
        std::vector<std::string> uris;
        for (const auto& file : files) {
            uris.push_back(kit::URL::fileURLWithPath(file).absoluteString());
        }
        // URLs follow the files whatever their order on the command line; the receiver sorts them
        // apart again by their form.
        uris.insert(uris.end(), urls.begin(), urls.end());
        taken = kit::ApplicationService::open(DesktopClientBus::kBusName, uris, startWhenNeeded, &problem);
    }
    // The reason is passed on only on failure; an empty optional means the request was taken.
    return taken ? std::nullopt : std::optional<std::string>(problem);
}

DesktopInstance::OpenRequest DesktopInstance::requestOf(const std::vector<std::string>& uris) {
    OpenRequest request;
    for (const auto& uri : uris) {
        if (uri.starts_with("vantora:")) {
            // Browsers and xdg-open hand over paths with plain blanks, which make no valid
            // URL but name the files all the same: the handler reads them as they came.
            request.urls.push_back(uri);
        } else if (auto url = kit::URL::URLWithString(uri); url && url->isFileURL()) {
            request.files.push_back(url->path());
        } else {
            request.ignored.push_back(uri);
        }
    }
    return request;
}

void DesktopInstance::open(const std::vector<std::string>& uris) {
    const auto request = requestOf(uris);
    for (const auto& uri : request.ignored) {
        VNTLogWarn("Ignored a request to open {}: neither a file nor a vantora:// URL", uri);
    }
    // The files of one request are asked about together; its URLs go to the URL handler, as
    // the desktop sends the URLs of the application's scheme.
    auto delegate = std::dynamic_pointer_cast<VNTAppDelegate>(kit::Application::shared()->delegate());
    // With no delegate of this type the request is dropped without a message.
    if (delegate) {
        delegate->takeRequestFromOtherProgram(request.urls, request.files);
    }
}

void DesktopInstance::activateAction(const std::string& name) {
    for (const auto& named : namedActions()) {
        // Names must match exactly: "quit" is sent on, "Quit" reaches the warning below.
        if (name == named.name) {
            kit::Application::shared()->sendAction(named.action, nullptr, nullptr);
            return;
        }
    }
    VNTLogWarn("Ignored the unknown action {}", name);
}
