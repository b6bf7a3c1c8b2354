/*
 * Splits a command line in one pass into two lists: Qt's options go to argv_, and everything else
 * is moved down in the caller's own argv. Both lists start with the program's name and hold the
 * caller's string pointers, not copies of the text.
 */
#include "qt/QtCommandLine.h"

#include <algorithm>
#include <array>
#include <string_view>

namespace kit::qt {
namespace {

// Qt's options (QGuiApplication's, QApplication's and the X11 platform's) that take the next
// argument as their value.
constexpr std::array kWithValue = {"platform", "platformpluginpath", "platformtheme", "plugin", "qwindowgeometry",
                                   "qwindowicon", "qwindowtitle", "session", "display", "geometry",
                                   "title", "icon", "name", "style", "stylesheet"};
// Those that stand alone.
constexpr std::array kAlone = {"reverse", "widgetcount", "testability", "sync", "nograb", "dograb"};
// Those written as -option=value.
constexpr std::array kJoined = {"style=", "stylesheet=", "qmljsdebugger=", "dialogs=", "fontengine="};

// The option's name without its one or two dashes; empty for an argument that is no option.
std::string_view optionName(std::string_view argument) {
    // Two dashes are tested first, since the single-dash test would match them as well and leave a
    // dash on the name.
    if (argument.starts_with("--")) {
        argument.remove_prefix(2);
    } else if (argument.starts_with("-")) {
        argument.remove_prefix(1);
    } else {
        return {};
    }
    return argument;
}

template <std::size_t N>
bool names(const std::array<const char*, N>& list, std::string_view name) {
    return std::find(list.begin(), list.end(), name) != list.end();
}

}  // namespace

QtCommandLine::QtCommandLine(int& argc, char** argv) {
    argv_.push_back(argc > 0 ? argv[0] : nullptr);
    int kept = argc > 0 ? 1 : 0;
    bool argumentsOnly = false;
    for (int i = 1; i < argc; ++i) {
        const std::string_view name = optionName(argv[i]);
        argumentsOnly = argumentsOnly || std::string_view(argv[i]) == "--";
        const bool joined = std::any_of(kJoined.begin(), kJoined.end(),
                                        [&](const char* prefix) { return name.starts_with(prefix); });
        // An option that wants a value but comes last stays with the program. The value is taken
        // unread, so even one beginning with a dash goes along with its option.
        if (!argumentsOnly && names(kWithValue, name) && i + 1 < argc) {
            if (name == "platform") {
                platform_ = argv[i + 1];
            }
            argv_.push_back(argv[i]);
            argv_.push_back(argv[++i]);
        } else if (!argumentsOnly && (names(kAlone, name) || joined)) {
            argv_.push_back(argv[i]);
        } else {
            // kept never passes i, so this overwrites only slots already read: "prog -style fusion
            // a.txt" leaves "prog a.txt" with argc 2, and argv_ holds "prog -style fusion".
            argv[kept++] = argv[i];
        }
    }
    if (kept < argc) {
        argv[kept] = nullptr;
    }
    argc = kept;
    // Counted before the closing null goes in, as a main's argc leaves it out.
    argc_ = int(argv_.size());
    argv_.push_back(nullptr);
}

std::vector<std::string> QtCommandLine::options() const {
    std::vector<std::string> given;
    for (int i = 1; i < argc_; ++i) {
        given.emplace_back(argv_[i]);
    }
    return given;
}

}  // namespace kit::qt
