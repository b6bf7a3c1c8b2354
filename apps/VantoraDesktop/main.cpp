// VantoraDesktop: the desktop application. It launches the client with the desktop
// delegate and its storyboard "Main", then plays the user: signs in when asked to, hands
// the files on its command line to the application (as the desktop does when the user
// opens files with it), sends the vantora:// URLs on its command line as URL events, waits
// for the uploads into the file-link list and prints the link of each uploaded file.
// One instance runs per user: a run that keeps running owns the client's name on the
// session bus and takes the files and URLs that other programs send; a start that finds
// it running hands its own files and URLs to it and ends. With a display (DISPLAY,
// WAYLAND_DISPLAY or a Qt platform named in QT_QPA_PLATFORM) and without --headless its
// windows show on the screen through the Qt presenter and it runs until the user quits.
//   VantoraDesktop [options] [--] [FILE | vantora://URL]...
//   --headless         play the user from the command line (no windows on the screen)
//   --keep-running     stay running after the command line's work, as this user's one
//                      instance, until asked to quit
//   --server URL       sign in to this server (its address as the sign-in view takes it)
//   --email ADDRESS    the account's e-mail address, with --server
//   --password-stdin   read the password from the first line of standard input; without
//                      it the password is read from the environment variable VANTORA_PASSWORD
//   --yes              answer "Upload" when another program or a URL asks to upload files
//                      or folders (otherwise "Cancel")
//   --memory-keychain  keep the API key in memory for this run, not in the desktop's keychain
//   --ca-file FILE     trust the certificates in FILE too (a local test server's own CA)
//   --sign-out         sign out before quitting
//   --timeout SECONDS  how long to wait for the server at each step, and how long an
//                      upload may go without progress (default 300)
//   --screenshots DIR  save a PNG of each of the client's windows into DIR, in a light and a
//                      dark theme, then quit (on Qt's offscreen platform when there is no
//                      display); signed in with --server and --email it shows the signed-in
//                      windows too and uploads a small file for the file-link list
//   --help             print this help
// Prints one line per uploaded file, its link, in the order of the arguments. Exit status:
// 0 when every step succeeded, 1 when the sign-in or an upload failed, 2 for a wrong
// command line.

#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <functional>
#include <iostream>
#include <optional>
#include <algorithm>
#include <set>
#include <string>
#include <vector>

#include "Common/API/FileLink/VNTFileLinkUploadOperation.h"
#include "Common/API/VNTAccount.h"
#include "Common/API/VNTApi.h"
#include "Common/API/VNTApiOperationQueue.h"
#include "Desktop/Main/VNTMainViewController.h"
#include "DesktopAppDelegate.h"
#include "DesktopInstance.h"
#include "LauncherBadge.h"
#include "ScreenshotTour.h"
#include "HostSupport/DesktopClientBus.h"
#include "HostSupport/HeadlessAlertAnswers.h"
#include "HostSupport/HostDisplay.h"
#include "HostSupport/HostProcess.h"
#include "HostSupport/SignInUser.h"
#include "HostSupport/OnScreenStart.h"
#include "appkit/Alert.h"
#include "appkit/AppleEventManager.h"
#include "appkit/Application.h"
#include "appkit/Menu.h"
#include "appkit/Storyboard.h"
#include "foundation/Bundle.h"
#include "foundation/Clock.h"
#include "foundation/DispatchQueue.h"
#include "foundation/RunLoop.h"
#include "foundation/Thread.h"
#include "qt/QtCommandLine.h"
#include "qt/QtPresenter.h"
#include "qt/web/QtWeb.h"

namespace {

namespace fs = std::filesystem;

constexpr const char* kBundleIdentifier = "com.vantora.desktop";

struct Options {
    bool help = false;
    bool headless = false;
    bool keepRunning = false;
    std::string server;
    std::string email;
    bool passwordFromStandardInput = false;
    bool yes = false;
    bool memoryKeychain = false;
    std::string caFile;
    bool signOut = false;
    std::chrono::seconds timeout{300};
    std::string screenshots;
    std::vector<std::string> files;
    std::vector<std::string> urls;
    // The options as given, for a relaunch: the files and URLs were handed over already.
    std::vector<std::string> optionArguments;
};

constexpr const char* kUsage =
    "usage: VantoraDesktop [--headless] [--keep-running] [--server URL --email ADDRESS [--password-stdin]]\n"
    "                      [--yes] [--memory-keychain] [--ca-file FILE] [--sign-out] [--timeout SECONDS]\n"
    "                      [--screenshots DIR] [--] [FILE | vantora://URL]...\n";

constexpr const char* kHelp =
    "Sends files securely through a Vantora server: signs in, uploads the files given into\n"
    "file links and prints their links. vantora:// URLs are taken as other programs send them.\n"
    "When Vantora already runs, the files and URLs are handed to it. With a display and without\n"
    "--headless it opens its windows and runs until you quit it.\n"
    "\n"
    "  --headless         play the user from the command line (no windows on the screen)\n"
    "  --keep-running     stay running as this user's one instance until asked to quit\n"
    "  --server URL       sign in to this server\n"
    "  --email ADDRESS    the account's e-mail address, with --server\n"
    "  --password-stdin   read the password from standard input (else from VANTORA_PASSWORD)\n"
    "  --yes              upload the files and folders that other programs or vantora:// URLs\n"
    "                     name without asking\n"
    "  --memory-keychain  keep the API key in memory for this run only\n"
    "  --ca-file FILE     trust the certificates in FILE too\n"
    "  --sign-out         sign out before quitting\n"
    "  --timeout SECONDS  how long to wait for the server at each step, and how long an upload\n"
    "                     may go without progress (default 300)\n"
    "  --screenshots DIR  save a picture of every window into DIR, in a light and a dark theme,\n"
    "                     then quit; with --server and --email also the signed-in windows\n"
    "  --help             print this help\n"
    "Qt's own options (-platform NAME, -style NAME, -reverse, …) are taken as every Qt program takes them.\n";

int usage(const std::string& problem) {
    std::cerr << "VantoraDesktop: " << problem << "\n" << kUsage;
    return 2;
}

std::optional<std::string> parse(int argc, char** argv, Options& options) {
    bool argumentsOnly = false;
    for (int i = 1; i < argc; ++i) {
        const int argStart = i;
        const std::string argument = argv[i];
        const bool hasValue = i + 1 < argc;
        if (!argumentsOnly && argument == "--") {
            argumentsOnly = true;
        } else if (!argumentsOnly && argument == "--help") {
            options.help = true;
        } else if (!argumentsOnly && argument == "--headless") {
            options.headless = true;
        } else if (!argumentsOnly && argument == "--keep-running") {
            options.keepRunning = true;
        } else if (!argumentsOnly && argument == "--server" && hasValue) {
            options.server = argv[++i];
        } else if (!argumentsOnly && argument == "--email" && hasValue) {
            options.email = argv[++i];
        } else if (!argumentsOnly && argument == "--password-stdin") {
            options.passwordFromStandardInput = true;
        } else if (!argumentsOnly && argument == "--yes") {
            options.yes = true;
        } else if (!argumentsOnly && argument == "--memory-keychain") {
            options.memoryKeychain = true;
        } else if (!argumentsOnly && argument == "--ca-file" && hasValue) {
            options.caFile = argv[++i];
        } else if (!argumentsOnly && argument == "--sign-out") {
            options.signOut = true;
        } else if (!argumentsOnly && argument == "--timeout" && hasValue) {
            char* end = nullptr;
            const long seconds = std::strtol(argv[++i], &end, 10);
            if (*end != '\0' || seconds <= 0) {
                return std::string("the timeout is a number of seconds above 0");
            }
            options.timeout = std::chrono::seconds(seconds);
        } else if (!argumentsOnly && argument == "--screenshots" && hasValue) {
            options.screenshots = fs::absolute(argv[++i]).string();
        } else if (!argumentsOnly && argument.starts_with("--")) {
            return "unknown or incomplete option " + argument + " (put -- before a file whose name starts with --)";
        } else if (argument.starts_with("vantora://")) {
            options.urls.push_back(argument);
            continue;
        } else {
            std::error_code error;
            auto file = fs::absolute(argument, error);
            if (error || !fs::is_regular_file(file, error)) {
                return "no such file: " + argument;
            }
            options.files.push_back(file.string());
            continue;
        }
        if (argument != "--") {
            options.optionArguments.insert(options.optionArguments.end(), argv + argStart, argv + i + 1);
        }
    }
    if (options.server.empty() != options.email.empty()) {
        return std::string("--server and --email go together");
    }
    return std::nullopt;
}

// Plays the user in front of the application; every step runs on the main thread and
// passes the main run loop while it waits.
class User {
public:
    User(const Options& options, kit::Ref<DesktopAppDelegate> delegate)
        : options_(options), delegate_(std::move(delegate)) {}

    // The alerts the application shows that are no question before an upload, in order.
    std::vector<std::string> alerts;

    int play() {
        if (!options_.server.empty() && !signIn()) {
            return 1;
        }
        if (!VNTAccount::shared()->authenticated()) {
            if (options_.keepRunning) {
                // The sign-in window waits for the user; the files wait for the sign-in.
                handFilesToApplication();
                return 0;
            }
            std::cerr << "VantoraDesktop: not signed in; give --server and --email\n";
            return 1;
        }
        if (!delegate_->mainController()) {
            delegate_->showMainWindow(false);
        }
        auto main = delegate_->mainController();
        auto files = main ? main->myFilesTableViewController() : nullptr;
        auto list = files ? files->remoteList() : nullptr;
        if (!list) {
            std::cerr << "VantoraDesktop: the main window has no file-link list\n";
            return 1;
        }
        const auto before = uploadsOf(list);
        handFilesToApplication();
        std::vector<kit::Ref<VNTFileLinkUploadOperation>> started;
        for (const auto& upload : uploadsOf(list)) {
            if (std::find(before.begin(), before.end(), upload) == before.end()) {
                started.push_back(upload);
            }
        }
        int status = report(started);
        if (options_.signOut) {
            // As the user does it: the menu's item.
            auto application = kit::Application::shared();
            if (auto item = application->mainMenu()->itemWithTitle("Sign Out")) {
                application->sendAction(item->action(), item->target(), item);
            }
            VNTApi::shared()->queue()->runLoopUntilFinished();
        }
        return status;
    }

    bool signIn() {
        const auto password = SignInUser::password(options_.passwordFromStandardInput);
        if (!password) {
            std::cerr << "VantoraDesktop: no password (use --password-stdin or " << SignInUser::kPasswordVariable
                      << ")\n";
            return false;
        }
        auto window = delegate_->authWindowController();
        if (!window || !window->window()->isVisible()) {
            delegate_->showAuthWindow(false);
            window = delegate_->authWindowController();
        }
        auto view = window ? window->authenticationController() : nullptr;
        if (!view) {
            std::cerr << "VantoraDesktop: the sign-in window is missing\n";
            return false;
        }
        const SignInUser person(options_.server, options_.email, options_.timeout);
        const auto failure = person.signIn(view, *password, alerts, [this] {
            return delegate_->mainController() != nullptr && VNTAccount::shared()->authenticated();
        });
        if (failure) {
            std::cerr << "VantoraDesktop: sign-in failed: " << *failure << "\n";
            return false;
        }
        return true;
    }

private:
    // The command line's URLs go to the application as the desktop's URL events, its files as
    // files opened with it.
    void handFilesToApplication() const {
        for (const auto& url : options_.urls) {
            kit::AppleEventManager::sharedAppleEventManager().dispatch(kit::AppleEventDescriptor::getURLEvent(url));
        }
        if (!options_.files.empty()) {
            kit::Application::shared()->openFiles(options_.files);
        }
    }

    bool waitFor(const std::function<bool()>& condition) const {
        return kit::RunLoop::current()->runUntil(condition, kit::Clock::now() + options_.timeout);
    }

    // The uploads into the list that its task queue holds.
    static std::vector<kit::Ref<VNTFileLinkUploadOperation>> uploadsOf(const kit::Ref<VNTRemoteList>& list) {
        std::vector<kit::Ref<VNTFileLinkUploadOperation>> uploads;
        auto queue = list->operationQueue();
        for (const auto& operation : queue ? queue->operations() : std::vector<kit::Ref<kit::Operation>>{}) {
            if (auto upload = std::dynamic_pointer_cast<VNTFileLinkUploadOperation>(operation)) {
                uploads.push_back(upload);
            }
        }
        return uploads;
    }

    // Waits for the uploads while they make progress: the timeout bounds a stall, not the
    // whole transfer. Answers whether they all ended.
    bool waitForUploads(const std::vector<kit::Ref<VNTFileLinkUploadOperation>>& uploads) const {
        const auto allFinished = [&] {
            return std::all_of(uploads.begin(), uploads.end(), [](const auto& upload) { return upload->isFinished(); });
        };
        const auto progressMade = [&] {
            std::vector<std::int64_t> units;
            for (const auto& upload : uploads) {
                auto progress = upload->currentProgress();
                units.push_back(upload->isFinished() ? -2 : progress ? progress->completedUnitCount() : -3);
            }
            return units;
        };
        auto seen = progressMade();
        while (!allFinished()) {
            waitFor([&] { return allFinished() || progressMade() != seen; });
            auto now = progressMade();
            if (now == seen && !allFinished()) {
                return false;
            }
            seen = std::move(now);
        }
        return true;
    }

    // Waits for the uploads, then prints each one's link or its error.
    int report(const std::vector<kit::Ref<VNTFileLinkUploadOperation>>& uploads) const {
        int status = 0;
        waitForUploads(uploads);
        // The steps the uploads hand to the main thread when they end.
        kit::RunLoop::current()->drain();
        for (const auto& upload : uploads) {
            auto item = upload->item();
            const std::string name = item ? item->remoteItemName() : std::string("a file");
            auto link = upload->create() ? upload->create()->link() : nullptr;
            if (!upload->isFinished()) {
                std::cerr << "VantoraDesktop: " << name << ": the upload made no progress for "
                          << options_.timeout.count() << " seconds\n";
                status = 1;
            } else if (upload->error() || !link || !link->url()) {
                std::cerr << "VantoraDesktop: " << name << ": upload failed"
                          << (upload->error() ? ": " + HostProcess::reason(upload->error()) : std::string())
                          << "\n";
                status = 1;
            } else {
                std::cout << link->url()->absoluteString() << std::endl;
            }
        }
        return status;
    }

    const Options& options_;
    kit::Ref<DesktopAppDelegate> delegate_;
};

// Hands the command line's files and URLs to the running instance.
int handOver(const Options& options) {
    if (auto problem = DesktopInstance::handOver(options.files, options.urls, false)) {
        std::cerr << "VantoraDesktop: the running Vantora did not take the request: " << *problem << "\n";
        return 1;
    }
    std::cerr << "VantoraDesktop: handed to the running Vantora\n";
    return 0;
}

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
    // Pictures of the windows are taken on Qt's offscreen platform when there is no display.
    const bool screenshots = !options.screenshots.empty();
    if (screenshots && !HostDisplay::available(qtOptions.platform())) {
        setenv("QT_QPA_PLATFORM", "offscreen", 1);
    }
    // On the screen the client runs until the user quits it; a run that takes pictures ends.
    const bool onScreen = screenshots || (!options.headless && HostDisplay::available(qtOptions.platform()));
    options.keepRunning = !screenshots && (options.keepRunning || onScreen);
    // A start that only names files and URLs hands them to the running instance; a run that
    // signs in from its command line and ends is a script of its own and runs alone.
    DesktopInstance instance;
    if (!options.keepRunning && options.server.empty() && !screenshots &&
        kit::ApplicationService::isRunning(DesktopClientBus::kBusName)) {
        return handOver(options);
    }
    if (options.keepRunning) {
        switch (instance.becomeInstance()) {
            case kit::ApplicationService::Registration::AlreadyRunning:
                return handOver(options);
            case kit::ApplicationService::Registration::NoBus:
                std::cerr << "VantoraDesktop: no session bus answered; running alone, other programs cannot reach "
                             "this instance\n";
                break;
            case kit::ApplicationService::Registration::Primary:
                break;
        }
    }
    if (onScreen) {
        // The web sign-in runs in the browser engine, which is set up before the application.
        OnScreenStart::start(qtOptions.argc(), qtOptions.argv(), kit::qtweb::prepareEngine());
    }
    if (auto problem = HostProcess::prepare(options.memoryKeychain, options.caFile, kBundleIdentifier)) {
        return usage(*problem);
    }

    auto delegate = kit::make<DesktopAppDelegate>();
    DesktopAppDelegate::registerMainStoryboard(kit::Storyboard::keyForBundle(kit::Bundle::mainBundle()));
    delegate->installMainMenu();
    auto application = kit::Application::shared();
    application->setDelegate(delegate);
    // A relaunch runs with the same options, Qt's among them.
    auto relaunchArguments = qtOptions.options();
    relaunchArguments.insert(relaunchArguments.end(), options.optionArguments.begin(), options.optionArguments.end());
    delegate->setRelaunch(relaunchArguments, [&instance] { instance.release(); });
    auto badge = kit::make<LauncherBadge>(instance.service(), application->dockTile());
    badge->start();

    User user(options, delegate);
    // Headless, the user reads each alert on standard error; the question before an upload
    // named by a URL is answered as the command line says, any other question with Cancel.
    // The upload question is no error: it may come from another program while the sign-in
    // runs, which must not take it for the sign-in's failure. On the screen alerts are
    // dialogs the person answers.
    std::set<std::string> agreed;
    if (options.yes) {
        agreed.insert(VNTAppDelegate::kUploadQuestionMessage);
        agreed.insert(VNTAppDelegate::kFolderQuestionMessage);
    }
    const HeadlessAlertAnswers answers("VantoraDesktop", agreed);
    if (!onScreen) {
        kit::Alert::setAnswerProvider([&](const kit::Ref<kit::Alert>& alert) -> std::optional<kit::ModalResponse> {
            if (alert->messageText() != VNTAppDelegate::kUploadQuestionMessage &&
                alert->messageText() != VNTAppDelegate::kFolderQuestionMessage) {
                user.alerts.push_back(alert->messageText() + " " + alert->informativeText());
            }
            return answers.answer(alert);
        });
    }

    int status = 0;
    kit::DispatchQueue::main().async([&] {
        if (screenshots) {
            ScreenshotTour tour(options.screenshots, delegate, options.timeout);
            status = tour.run(options.server.empty() ? std::function<bool()>() : [&user] { return user.signIn(); });
        } else {
            status = user.play();
        }
        // An instance that stays runs on until the application's Quit.
        if (!options.keepRunning || status != 0) {
            application->terminate();
        }
    });
    application->run();
    HostProcess::exitNow(status);
}
