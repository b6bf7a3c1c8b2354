// VantoraMail: plays Mail's compose window for the Mail extension. It makes the extension's
// principal object as Mail does, opens a compose session, asks the extension for the
// session's handler and its panel's controller and shows the panel beside the compose
// window; then it plays the user as the command line says and prints, after each step,
// which view the panel shows ("panel: sign-in", "panel: main").
//   VantoraMail [options]
//   --server URL       sign in through the panel (its address as the sign-in view takes it)
//   --email ADDRESS    the account's e-mail address, with --server
//   --password-stdin   read the password from the first line of standard input; without
//                      it the password is read from the environment variable VANTORA_PASSWORD
//   --second-window    then open a second compose window and show its panel too
//   --preferences      then open the preferences from the panel
//   --sign-out         then sign out through the application's action
//   --memory-keychain  keep the API key in memory for this run, not in the desktop's keychain
//   --ca-file FILE     trust the certificates in FILE too (a local test server's own CA)
//   --timeout SECONDS  how long to wait for the server at each step (default 300)
//   --headless         play the user from the command line (no windows on the screen)
//   --help             print this help
// Exit status: 0 when every step succeeded, 1 when one failed, 2 for a wrong command line.

#include <chrono>
#include <cstdlib>
#include <iostream>
#include <optional>
#include <string>
#include <vector>

#include "Common/API/VNTAccount.h"
#include "Common/API/VNTApi.h"
#include "Common/API/VNTApiOperationQueue.h"
#include "Common/Utilities/Log/VNTLog.h"
#include "Desktop/Auth/VNTAuthenticationViewController.h"
#include "Desktop/MailExtension/ComposeStoryboard.h"
#include "Desktop/MailExtension/MailExtension.h"
#include "Desktop/Main/VNTMainViewController.h"
#include "Desktop/Preferences/VNTPreferencesWindowController.h"
#include "HostSupport/HostProcess.h"
#include "HostSupport/SignInUser.h"
#include "appkit/Alert.h"
#include "appkit/Application.h"
#include "appkit/Storyboard.h"
#include "appkit/Window.h"
#include "foundation/Bundle.h"
#include "foundation/RunLoop.h"
#include "foundation/Thread.h"

namespace {

constexpr const char* kBundleIdentifier = "com.vantora.desktop.mailextension";

struct Options {
    bool help = false;
    bool headless = false;
    std::string server;
    std::string email;
    bool passwordFromStandardInput = false;
    bool secondWindow = false;
    bool preferences = false;
    bool signOut = false;
    bool memoryKeychain = false;
    std::string caFile;
    std::chrono::seconds timeout{300};
};

constexpr const char* kUsage =
    "usage: VantoraMail [--headless] [--server URL --email ADDRESS [--password-stdin]] [--second-window]\n"
    "                   [--preferences] [--sign-out] [--memory-keychain] [--ca-file FILE]\n"
    "                   [--timeout SECONDS]\n";

constexpr const char* kHelp =
    "Plays a mail program's compose window with the Vantora panel beside it: the panel signs\n"
    "in, shows the account's uploads and sends the message's attachments securely.\n"
    "\n"
    "  --headless         play the user from the command line (no windows on the screen)\n"
    "  --server URL       sign in through the panel to this server\n"
    "  --email ADDRESS    the account's e-mail address, with --server\n"
    "  --password-stdin   read the password from standard input (else from VANTORA_PASSWORD)\n"
    "  --second-window    then open a second compose window with its panel\n"
    "  --preferences      then open the preferences from the panel\n"
    "  --sign-out         then sign out\n"
    "  --memory-keychain  keep the API key in memory for this run only\n"
    "  --ca-file FILE     trust the certificates in FILE too\n"
    "  --timeout SECONDS  how long to wait for the server at each step (default 300)\n"
    "  --help             print this help\n";

int usage(const std::string& problem) {
    std::cerr << "VantoraMail: " << problem << "\n" << kUsage;
    return 2;
}

std::optional<std::string> parse(int argc, char** argv, Options& options) {
    for (int i = 1; i < argc; ++i) {
        const std::string argument = argv[i];
        const bool hasValue = i + 1 < argc;
        if (argument == "--help") {
            options.help = true;
        } else if (argument == "--headless") {
            options.headless = true;
        } else if (argument == "--server" && hasValue) {
            options.server = argv[++i];
        } else if (argument == "--email" && hasValue) {
            options.email = argv[++i];
        } else if (argument == "--password-stdin") {
            options.passwordFromStandardInput = true;
        } else if (argument == "--second-window") {
            options.secondWindow = true;
        } else if (argument == "--preferences") {
            options.preferences = true;
        } else if (argument == "--sign-out") {
            options.signOut = true;
        } else if (argument == "--memory-keychain") {
            options.memoryKeychain = true;
        } else if (argument == "--ca-file" && hasValue) {
            options.caFile = argv[++i];
        } else if (argument == "--timeout" && hasValue) {
            char* end = nullptr;
            const long seconds = std::strtol(argv[++i], &end, 10);
            if (*end != '\0' || seconds <= 0) {
                return std::string("the timeout is a number of seconds above 0");
            }
            options.timeout = std::chrono::seconds(seconds);
        } else {
            return "unknown or incomplete argument " + argument;
        }
    }
    if (options.server.empty() != options.email.empty()) {
        return std::string("--server and --email go together");
    }
    return std::nullopt;
}

// One compose window of Mail with the extension's panel beside it.
struct ComposeWindow {
    kit::Ref<kit::ComposeSession> session;
    kit::Ref<kit::ComposeSessionHandler> handler;
    kit::Ref<kit::Window> panel;
};

// Plays Mail and its user. Main thread only.
class Mail {
public:
    Mail(const Options& options, kit::Ref<MailExtension> extension)
        : options_(options), extension_(std::move(extension)) {}

    std::vector<std::string> alerts;

    int play() {
        if (!open()) {
            return 1;
        }
        if (!options_.server.empty() && !signIn()) {
            return 1;
        }
        if (options_.secondWindow && !open()) {
            return 1;
        }
        if (options_.preferences && !showPreferences()) {
            return 1;
        }
        if (options_.signOut) {
            kit::Application::shared()->sendAction("logOut:", nullptr, nullptr);
            VNTApi::shared()->queue()->runLoopUntilFinished();
            printPanel();
        }
        for (const auto& window : windows_) {
            window.handler->mailComposeSessionDidEnd(window.session);
            window.panel->close();
        }
        return 0;
    }

private:
    // The view the panel of the delegate's compose target shows.
    kit::Ref<kit::ViewController> shownView() const {
        auto target = extension_->application()->composeTarget();
        return target && !target->childViewControllers().empty() ? target->childViewControllers().front() : nullptr;
    }

    void printPanel() const {
        auto shown = shownView();
        std::string name = "empty";
        if (std::dynamic_pointer_cast<VNTMainViewController>(shown)) {
            name = "main";
        } else if (std::dynamic_pointer_cast<VNTAuthenticationViewController>(shown)) {
            name = "sign-in";
        }
        std::cout << "panel: " << name << std::endl;
    }

    // A compose window opens: Mail asks the extension for its handler and its panel.
    bool open() {
        ComposeWindow window;
        window.session = kit::make<kit::ComposeSession>();
        window.handler = extension_->handlerForComposeSession(window.session);
        if (!window.handler) {
            std::cerr << "VantoraMail: the extension has no compose-session handler\n";
            return false;
        }
        window.handler->mailComposeSessionDidBegin(window.session);
        auto controller = window.handler->viewControllerForSession(window.session);
        if (!controller) {
            std::cerr << "VantoraMail: the extension has no panel for the compose window\n";
            return false;
        }
        window.panel = kit::Window::windowWithContentViewController(controller);
        window.panel->makeKeyAndOrderFront();
        windows_.push_back(window);
        printPanel();
        return true;
    }

    bool signIn() {
        const auto password = SignInUser::password(options_.passwordFromStandardInput);
        if (!password) {
            std::cerr << "VantoraMail: no password (use --password-stdin or " << SignInUser::kPasswordVariable
                      << ")\n";
            return false;
        }
        auto view = std::dynamic_pointer_cast<VNTAuthenticationViewController>(shownView());
        if (!view) {
            std::cerr << "VantoraMail: the panel shows no sign-in view\n";
            return false;
        }
        const SignInUser person(options_.server, options_.email, options_.timeout);
        const auto failure = person.signIn(view, *password, alerts, [this] {
            return std::dynamic_pointer_cast<VNTMainViewController>(shownView()) != nullptr;
        });
        if (failure) {
            std::cerr << "VantoraMail: sign-in failed: " << *failure << "\n";
            return false;
        }
        printPanel();
        return true;
    }

    bool showPreferences() {
        kit::Application::shared()->sendAction("showPreferencesWindow:", nullptr, nullptr);
        for (const auto& window : kit::Window::windows()) {
            if (window->isVisible() && std::dynamic_pointer_cast<VNTPreferencesWindowController>(window->windowController())) {
                std::cout << "preferences: shown" << std::endl;
                return true;
            }
        }
        std::cerr << "VantoraMail: the preferences did not open\n";
        return false;
    }

    const Options& options_;
    kit::Ref<MailExtension> extension_;
    std::vector<ComposeWindow> windows_;
};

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
    if (auto problem = HostProcess::prepare(options.memoryKeychain, options.caFile, kBundleIdentifier)) {
        return usage(*problem);
    }
    // The extension's bundle is the program's folder; its interface file is the storyboard "Compose".
    ComposeStoryboard::registerStoryboard(kit::Storyboard::keyForBundle(kit::Bundle::mainBundle()));

    // Mail makes the principal object once per extension process.
    auto extension = kit::make<MailExtension>();
    Mail mail(options, extension);
    kit::Alert::setAnswerProvider([&](const kit::Ref<kit::Alert>& alert) -> std::optional<kit::ModalResponse> {
        std::cerr << "VantoraMail: alert: " << alert->messageText() << " " << alert->informativeText() << "\n";
        mail.alerts.push_back(alert->messageText() + " " + alert->informativeText());
        return kit::kAlertFirstButtonReturn;
    });

    // Mail runs the extension inside its own process life: the application's launch
    // callbacks are not the extension's, so the main run loop is passed while Mail waits.
    const int status = mail.play();
    kit::RunLoop::main()->drain();
    // Work still winding down on worker threads must neither hold the exit nor meet objects
    // that static destruction already took down.
    VNTLog::shared()->flush();
    std::cout.flush();
    std::cerr.flush();
    std::_Exit(status);
}
