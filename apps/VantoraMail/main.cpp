// VantoraMail: plays Mail's compose window for the Mail extension. It makes the extension's
// principal object as Mail does, opens a compose session, asks the extension for the
// session's handler and its panel's controller and shows a compose window with the message's
// recipients, subject and text, and the panel in a window of its own beside it; then it plays the user as the command line says and prints, after each step,
// which view the panel shows ("panel: sign-in", "panel: main"). With a display (DISPLAY,
// WAYLAND_DISPLAY or a Qt platform named in QT_QPA_PLATFORM) and without --headless the
// compose window shows on the screen through the Qt presenter, printing "window: TITLE" for
// each window that appears there, the web sign-in runs in the browser engine for the person
// in front of it, and the program runs until the person closed every compose window.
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
//   --headless         play the user from the command line (no windows on the screen); a
//                      server that signs in through a web page then fails the sign-in
//   --help             print this help
// Exit status: 0 when every step succeeded, 1 when one failed, 2 for a wrong command line.

#include <algorithm>
#include <chrono>
#include <cstdlib>
#include <iostream>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "Common/API/VNTAccount.h"
#include "Common/API/VNTApi.h"
#include "Common/API/VNTApiOperationQueue.h"
#include "Desktop/Auth/VNTAuthenticationViewController.h"
#include "Desktop/Auth/VNTExternalAuthWindowController.h"
#include "Desktop/MailExtension/ComposeStoryboard.h"
#include "Desktop/MailExtension/MailExtension.h"
#include "Desktop/Main/VNTMainViewController.h"
#include "Desktop/Preferences/VNTPreferencesWindowController.h"
#include "HostSupport/HeadlessAlertAnswers.h"
#include "HostSupport/HostDisplay.h"
#include "HostSupport/HostProcess.h"
#include "HostSupport/SignInUser.h"
#include "HostSupport/OnScreenStart.h"
#include "appkit/Alert.h"
#include "appkit/Application.h"
#include "appkit/Storyboard.h"
#include "appkit/Window.h"
#include "appkit/WindowServer.h"
#include "foundation/Bundle.h"
#include "foundation/NotificationCenter.h"
#include "foundation/RunLoop.h"
#include "foundation/Thread.h"
#include "qt/QtCommandLine.h"
#include "qt/QtPresenter.h"
#include "qt/web/QtWeb.h"
#include "VantoraMail/MailComposeWindow.h"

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
    "Plays a mail program's compose window with the Vantora panel in it: the panel signs in,\n"
    "shows the account's uploads and sends the message's attachments securely. With a display\n"
    "and without --headless the window opens on the screen and runs until you close it.\n"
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
    "  --help             print this help\n"
    "Qt's own options (-platform NAME, -style NAME, -reverse, …) are taken as every Qt program takes them.\n";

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

// Plays Mail and its user. Main thread only.
class Mail {
public:
    Mail(const Options& options, kit::Ref<MailExtension> extension, bool onScreen)
        : options_(options), extension_(std::move(extension)), onScreen_(onScreen) {}
    Mail(const Mail&) = delete;
    Mail& operator=(const Mail&) = delete;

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
        // On the screen the person closes the windows; here their close controls are pressed.
        if (!onScreen_) {
            for (const auto& composed : windows_) {
                composed->window()->performClose(nullptr);
                if (composed->isOpen()) {
                    std::cerr << "VantoraMail: a compose window did not close\n";
                    return 1;
                }
            }
        }
        return 0;
    }

    // Runs the main run loop, with the person's input, until every compose window is closed.
    void runUntilClosed() const {
        kit::WindowServer::runMainLoop([this] {
            return std::none_of(windows_.begin(), windows_.end(),
                                [](const auto& composed) { return composed->isOpen(); });
        });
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

    // On the screen: tells that the window shows there once the presenter drew it.
    static void printShown(const kit::Ref<kit::Window>& window) {
        auto* presenter = kit::qt::QtPresenter::shared();
        if (!presenter) {
            return;
        }
        presenter->flushFrame();
        if (!presenter->rectInWidget(window->contentView()).isEmpty()) {
            std::cout << "window: " << window->title() << std::endl;
        }
    }

    // A compose window opens: Mail asks the extension for its handler and its panel.
    bool open() {
        auto session = kit::make<kit::ComposeSession>();
        auto handler = extension_->handlerForComposeSession(session);
        if (!handler) {
            std::cerr << "VantoraMail: the extension has no compose-session handler\n";
            return false;
        }
        // Closed by the person or at the end of the command line's steps: the session ends.
        auto composed = std::make_shared<MailComposeWindow>(session, handler);
        if (!composed->open()) {
            std::cerr << "VantoraMail: the extension has no panel for the compose window\n";
            return false;
        }
        windows_.push_back(composed);
        printShown(composed->window());
        printShown(composed->panelWindow());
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
        // The server's sign-in page is for the person on the screen, who goes on there.
        if (failure && onScreen_ && view->windowController()) {
            printShown(view->windowController()->window());
            return true;
        }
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
    const bool onScreen_;
    std::vector<std::shared_ptr<MailComposeWindow>> windows_;
};

}  // namespace

int main(int argc, char** argv) {
    kit::Thread::markCurrentAsMain();
    // Qt's own options (-platform, -style, …) are Qt's, not files or options of this program.
    kit::qt::QtCommandLine qtOptions(argc, argv);
    Options options;
    if (auto problem = parse(argc, argv, options)) {
        return usage(*problem);
    }
    if (options.help) {
        std::cout << kUsage << "\n" << kHelp;
        return 0;
    }
    const bool onScreen = !options.headless && HostDisplay::available(qtOptions.platform());
    if (onScreen) {
        // The web sign-in runs in the browser engine, which is set up before the application.
        OnScreenStart::start(qtOptions.argc(), qtOptions.argv(), kit::qtweb::prepareEngine());
    }
    if (auto problem = HostProcess::prepare(options.memoryKeychain, options.caFile, kBundleIdentifier)) {
        return usage(*problem);
    }
    // The extension's bundle is the program's folder; its interface file is the storyboard "Compose".
    ComposeStoryboard::registerStoryboard(kit::Storyboard::keyForBundle(kit::Bundle::mainBundle()));

    // Mail makes the principal object once per extension process.
    auto extension = kit::make<MailExtension>();
    Mail mail(options, extension, onScreen);
    // Headless, alerts are told on standard error, notices answered with their button and
    // questions (none is asked for on the command line) with Cancel; on the screen they are
    // dialogs the person answers.
    const HeadlessAlertAnswers answers("VantoraMail", {});
    if (!onScreen) {
        kit::Alert::setAnswerProvider([&](const kit::Ref<kit::Alert>& alert) -> std::optional<kit::ModalResponse> {
            mail.alerts.push_back(alert->messageText() + " " + alert->informativeText());
            return answers.answer(alert);
        });
    }

    // Mail runs the extension inside its own process life: the application's launch
    // callbacks are not the extension's, so the main run loop is passed while Mail waits.
    const int status = mail.play();
    if (onScreen && status == 0) {
        mail.runUntilClosed();
    }
    kit::RunLoop::main()->drain();
    HostProcess::exitNow(status);
}
