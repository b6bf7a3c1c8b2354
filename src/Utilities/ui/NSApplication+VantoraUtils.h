#pragma once

#include <string>

#include "appkit/Application.h"
#include "foundation/Error.h"
#include "foundation/URL.h"

// Application-level requests: opening a link with the desktop and starting the application
// anew. Main thread only.
namespace VantoraUtils {

// Asks the workspace to open the URL; answers its answer.
bool openURL(const kit::Ref<kit::Application>& application, const kit::URL& url);
// The program that a relaunch starts: this process's own executable, or the one now at its
// path when the file it was started from has been replaced since (an update).
std::string relaunchExecutable();
// The executable a process link such as "/proc/self/exe" names: the file the process was
// started from, else, when that file has been removed or replaced, the program at its path
// now; empty when neither exists.
std::string executableBehindLink(const std::string& link);
// Starts the program anew as a separate process, then terminates the application. When the
// new process cannot start, the application keeps running and the failure is answered.
kit::Ref<kit::Error> relaunch(const kit::Ref<kit::Application>& application);

}  // namespace VantoraUtils
