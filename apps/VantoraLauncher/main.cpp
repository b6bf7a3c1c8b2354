// VantoraLauncher: the application that contains the extensions. Started by itself it makes
// sure the desktop application runs (starting it unless it already does) and quits.
//   VantoraLauncher [--desktop-application PATH]
// Without the option the desktop application is found from the launcher's own place inside
// it (<app>/Contents/Library/LoginItems/<launcher>/VantoraLauncher starts
// <app>/Contents/MacOS/Vantora).

#include <iostream>
#include <string>

#include "Launcher/AppDelegate.h"
#include "appkit/Application.h"
#include "foundation/Thread.h"

namespace {

int usage(const std::string& problem) {
    std::cerr << "VantoraLauncher: " << problem << "\n"
              << "usage: VantoraLauncher [--desktop-application PATH]\n";
    return 2;
}

}  // namespace

int main(int argc, char** argv) {
    kit::Thread::markCurrentAsMain();
    std::string desktopApplication;
    for (int i = 1; i < argc; ++i) {
        const std::string argument = argv[i];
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
