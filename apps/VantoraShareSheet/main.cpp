// VantoraShareSheet: the system's share sheet for the share extension, what "Send with
// Vantora" in a file manager runs. It hands the files named on its command line to the
// extension as one shared item, shows the extension's sheet, plays the user (choose File
// link or Message, then Return to send or Escape to cancel) and runs the main run loop
// until the extension ends the request. The URLs the extension opens go to the running
// desktop client over the session bus; the client is started when none runs.
//   VantoraShareSheet [--message] [--cancel] [--print-urls] [--] FILE...
// --print-urls writes each URL the extension opens on standard output instead of handing it
// over. Every argument after "--", and every argument that is not one of the options, is a
// file; relative paths are taken from the current folder. Exit status: 0 when the request
// completed and the client took the files, 1 when it was cancelled or no client took them,
// 2 for a wrong command line.

#include <filesystem>
#include <iostream>
#include <mutex>
#include <optional>
#include <string>
#include <vector>

#include "HostSupport/DesktopClientBus.h"
#include "Launcher/AppDelegate.h"
#include "ShareExtension/VNTShareExtensionViewController.h"
#include "appkit/Alert.h"
#include "appkit/Application.h"
#include "appkit/Event.h"
#include "appkit/Window.h"
#include "foundation/DispatchQueue.h"
#include "foundation/ItemProvider.h"
#include "foundation/Thread.h"
#include "foundation/URL.h"
#include "services/ExtensionContext.h"
#include "services/ApplicationService.h"
#include "services/ExtensionItem.h"
#include "services/Workspace.h"

namespace {

namespace fs = std::filesystem;

struct Options {
    bool help = false;
    bool message = false;
    bool cancel = false;
    bool printURLs = false;
    std::vector<fs::path> files;
};

constexpr const char* kUsage = "usage: VantoraShareSheet [--message] [--cancel] [--print-urls] [--] FILE...\n";

constexpr const char* kHelp =
    "Sends files with Vantora: hands them to the running Vantora (starting it when needed),\n"
    "which uploads them into file links or attaches them to a new message.\n"
    "\n"
    "  --message     send the files as a message instead of file links\n"
    "  --cancel      cancel the sheet instead of sending\n"
    "  --print-urls  print the URLs instead of handing them to Vantora\n"
    "  --help        print this help\n";

int usage(const std::string& problem) {
    std::cerr << "VantoraShareSheet: " << problem << "\n" << kUsage;
    return 2;
}

std::optional<std::string> parse(int argc, char** argv, Options& options) {
    bool filesOnly = false;
    for (int i = 1; i < argc; ++i) {
        const std::string argument = argv[i];
        if (!filesOnly && argument == "--") {
            filesOnly = true;
        } else if (!filesOnly && argument == "--help") {
            options.help = true;
            return std::nullopt;
        } else if (!filesOnly && argument == "--message") {
            options.message = true;
        } else if (!filesOnly && argument == "--cancel") {
            options.cancel = true;
        } else if (!filesOnly && argument == "--print-urls") {
            options.printURLs = true;
        } else if (!filesOnly && argument.starts_with("--")) {
            return "unknown option " + argument + " (put -- before a file whose name starts with --)";
        } else {
            std::error_code error;
            auto file = fs::absolute(argument, error);
            if (error || !fs::is_regular_file(file, error)) {
                return "no such file: " + argument;
            }
            options.files.push_back(file);
        }
    }
    if (options.files.empty()) {
        return std::string("no file to share");
    }
    return std::nullopt;
}

// A shared file as the system hands it over: a file URL, delivered later from another thread.
kit::Ref<kit::ItemProvider> providerForFile(const fs::path& file) {
    auto provider = kit::make<kit::ItemProvider>();
    const kit::URL url = kit::URL::fileURLWithPath(file.string());
    provider->registerItemForTypeIdentifier(kit::kUTTypeFileURL, [url](kit::ItemProvider::Completion completion) {
        kit::DispatchQueue::global().async([url, completion] { completion(url, nullptr); });
    });
    return provider;
}

void pressKey(const kit::Ref<kit::Window>& window, const std::string& characters, unsigned short keyCode) {
    window->sendEvent(kit::Event::keyEvent(kit::EventType::KeyDown, window, {characters, "", keyCode, 0, false}));
}

}  // namespace

int main(int argc, char** argv) {
    kit::Thread::markCurrentAsMain();
    Options options;
    if (auto problem = parse(argc, argv, options)) {
        return usage(*problem);
    }

    if (options.help) {
        std::cout << kUsage << "\n" << kHelp;
        return 0;
    }

    // What the desktop client did not take; the extension hears nothing back, the user does.
    std::optional<std::string> undelivered;
    if (options.printURLs) {
        auto lock = std::make_shared<std::mutex>();
        kit::Workspace::sharedWorkspace()->setURLOpener([lock](const kit::URL& url) {
            std::lock_guard guard(*lock);
            std::cout << url.absoluteString() << std::endl;
            return true;
        });
    } else {
        // Every URL goes to the client's instance; the bus starts it from its service file, or
        // else the client beside this program is started.
        kit::Workspace::sharedWorkspace()->setURLOpener([&undelivered](const kit::URL& url) {
            std::string problem;
            const std::vector<std::string> uris{url.absoluteString()};
            bool taken = kit::ApplicationService::open(DesktopClientBus::kBusName, uris, true, &problem) ||
                         (kit::make<AppDelegate>()->ensureDesktopRuns(false) &&
                          kit::ApplicationService::open(DesktopClientBus::kBusName, uris, false, &problem));
            if (!taken && !undelivered) {
                undelivered = problem;
            }
            return taken;
        });
    }
    // The sheet's alerts are shown on standard error and answered with their first button.
    kit::Alert::setAnswerProvider([](const kit::Ref<kit::Alert>& alert) -> std::optional<kit::ModalResponse> {
        std::cerr << "VantoraShareSheet: " << alert->messageText() << "\n";
        return kit::ModalResponse(1000);
    });

    std::vector<kit::Ref<kit::ItemProvider>> attachments;
    for (const auto& file : options.files) {
        attachments.push_back(providerForFile(file));
    }
    auto item = kit::make<kit::ExtensionItem>();
    item->setAttachments(std::move(attachments));
    auto request = kit::make<kit::ExtensionContext>(std::vector<kit::Ref<kit::ExtensionItem>>{item});

    // The extension's principal object, made as the system makes it, with its nib.
    VNTShareExtensionViewController::registerNib(kit::Bundle::mainBundle());
    auto extension = kit::make<VNTShareExtensionViewController>();
    extension->setExtensionContext(request);

    auto application = kit::Application::shared();
    request->setEndHandler([application](const kit::Ref<kit::ExtensionContext>&) { application->stop(); });
    kit::DispatchQueue::main().async([&] {
        auto window = kit::Window::windowWithContentViewController(extension);
        window->makeKeyAndOrderFront();
        if (auto popup = extension->actionPopup(); popup && options.message) {
            popup->selectItemWithTitle(VNTShareExtensionViewController::kMessageTitle);
        }
        if (!options.cancel) {
            pressKey(window, "\r", kit::kKeyCodeReturn);
        }
        // A sheet still open after Send showed an error; the user gives up.
        if (request->state() == kit::ExtensionContext::State::Open) {
            pressKey(window, "\x1b", kit::kKeyCodeEscape);
        }
    });
    application->run();
    if (undelivered) {
        std::cerr << "VantoraShareSheet: Vantora did not take the files: " << *undelivered << "\n";
        return 1;
    }
    return request->state() == kit::ExtensionContext::State::Completed ? 0 : 1;
}
