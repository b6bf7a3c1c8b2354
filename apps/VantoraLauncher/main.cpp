// VantoraLauncher: makes sure the desktop application runs and comes forward, then quits.
// It is what the application menu's entry and launch at login start.
//   VantoraLauncher [--desktop-application PATH]
// Without the option the desktop application is the VantoraDesktop beside the launcher,
// where the build and the install put it.

#include <iostream>
#include <string>

#include "Launcher/AppDelegate.h"
#include "appkit/Application.h"
#include "foundation/Thread.h"

namespace {

constexpr const char* kUsage = "usage: VantoraLauncher [--desktop-application PATH]\n";

int usage(const std::string& problem) {
    std::cerr << "VantoraLauncher: " << problem << "\n" << kUsage;
    return 2;
}

}  // namespace

int main(int argc, char** argv) {
    kit::Thread::markCurrentAsMain();
    std::string desktopApplication;
    for (int i = 1; i < argc; ++i) {
        const std::string argument = argv[i];
        if (argument == "--help") {
            std::cout << kUsage
                      << "\nStarts Vantora unless it already runs, and brings its window forward.\n"
                         "  --desktop-application PATH  the desktop application to start (default: the\n"
                         "                              VantoraDesktop beside this program)\n"
                         "  --help                      print this help\n";
            return 0;
        }
        if (argument == "--desktop-application" && i + 1 < argc && argv[i + 1][0] != '\0') {
            desktopApplication = argv[++i];
        } else {
            return usage("unknown argument " + argument);
        }
    }
    auto delegate = desktopApplication.empty() ? kit::make<AppDelegate>() : kit::make<AppDelegate>(desktopApplication);
    auto application = kit::Application::shared();
    application->setDelegate(delegate);
    application->run();
    return 0;
}
