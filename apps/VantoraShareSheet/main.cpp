// VantoraShareSheet: the system's share sheet for the share extension, what "Send with
// Vantora" in a file manager runs. It hands the files named on its command line to the
// extension as one shared item and shows the extension's sheet until the extension ends
// the request. With a display (DISPLAY, WAYLAND_DISPLAY or a Qt platform named in
// QT_QPA_PLATFORM) and without --headless the sheet is a window on the screen where the
// person chooses File link or Message and presses Send or Cancel; headless the program plays
// that person (Return to send, Escape with --cancel). The URLs the extension opens go to the
// running desktop client over the session bus; the client is started when none runs.
//   VantoraShareSheet [--headless] [--message] [--cancel] [--print-urls] [--] FILE...
// --print-urls writes each URL the extension opens on standard output instead of handing it
// over. Every argument after "--", and every argument that is not one of the options, is a
// file; relative paths are taken from the current folder. Exit status: 0 when the request
// completed and the client took the files, 1 when it was cancelled or no client took them,
// 2 for a wrong command line.

#include <filesystem>
#include <iostream>
#include <optional>
#include <string>
#include <vector>

#include "HostSupport/HostDisplay.h"
#include "HostSupport/OnScreenStart.h"
#include "VantoraShareSheet/ShareSheet.h"
#include "appkit/Alert.h"
#include "appkit/Application.h"
#include "appkit/Event.h"
#include "appkit/Window.h"
#include "foundation/DispatchQueue.h"
#include "foundation/Thread.h"
#include "qt/QtCommandLine.h"
#include "qt/QtPresenter.h"
#include "services/ExtensionContext.h"

namespace {

namespace fs = std::filesystem;

struct Options {
    bool help = false;
    bool headless = false;
    bool message = false;
    bool cancel = false;
    bool printURLs = false;
    std::vector<fs::path> files;
};

constexpr const char* kUsage =
    "usage: VantoraShareSheet [--headless] [--message] [--cancel] [--print-urls] [--] FILE...\n";

constexpr const char* kHelp =
    "Sends files with Vantora: hands them to the running Vantora (starting it when needed),\n"
    "which uploads them into file links or attaches them to a new message. With a display and\n"
    "without --headless the sheet opens on the screen.\n"
    "\n"
    "  --headless    send at once, without a window on the screen\n"
    "  --message     headless: send the files as a message instead of file links\n"
    "  --cancel      headless: cancel the sheet instead of sending\n"
    "  --print-urls  print the URLs instead of handing them to Vantora\n"
    "  --help        print this help\n"
    "Qt's own options (-platform NAME, -style NAME, -reverse, …) are taken as every Qt program takes them.\n";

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
        } else if (!filesOnly && argument == "--headless") {
            options.headless = true;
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

void pressKey(const kit::Ref<kit::Window>& window, const std::string& characters, unsigned short keyCode) {
    window->sendEvent(kit::Event::keyEvent(kit::EventType::KeyDown, window, {characters, "", keyCode, 0, false}));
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

    ShareSheet sheet(options.files, options.printURLs);
    const bool onScreen = !options.headless && HostDisplay::available(qtOptions.platform());
    if (onScreen) {
        // The person in front of the sheet chooses and presses Send or Cancel; its alerts are
        // dialogs.
        auto& presenter = OnScreenStart::start(qtOptions.argc(), qtOptions.argv());
        sheet.show();
        presenter.exec();
    } else {
        // The sheet's alerts are shown on standard error and answered with their first button.
        kit::Alert::setAnswerProvider([](const kit::Ref<kit::Alert>& alert) -> std::optional<kit::ModalResponse> {
            std::cerr << "VantoraShareSheet: " << alert->messageText() << "\n";
            return kit::kAlertFirstButtonReturn;
        });
        kit::DispatchQueue::main().async([&] {
            auto window = sheet.show();
            if (auto popup = sheet.extension()->actionPopup(); popup && options.message) {
                popup->selectItemWithTitle(VNTShareExtensionViewController::kMessageTitle);
            }
            if (!options.cancel) {
                pressKey(window, "\r", kit::kKeyCodeReturn);
            }
            // A sheet still open after Send showed an error; the user gives up.
            if (sheet.request()->state() == kit::ExtensionContext::State::Open) {
                pressKey(window, "\x1b", kit::kKeyCodeEscape);
            }
        });
        kit::Application::shared()->run();
    }
    if (const auto& undelivered = sheet.undelivered()) {
        std::cerr << "VantoraShareSheet: Vantora did not take the files: " << *undelivered << "\n";
        return 1;
    }
    return sheet.request()->state() == kit::ExtensionContext::State::Completed ? 0 : 1;
}
