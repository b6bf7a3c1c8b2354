#pragma once

#include <string>
#include <vector>

namespace kit::qt {

// Qt's own options on a program's command line, as every Qt program takes them (-platform
// NAME, -style NAME, -stylesheet FILE, -reverse, -display HOST:SCREEN, …, also with two
// dashes or as -name=value where Qt allows it): they are set apart before the program reads
// its own options, so that they are not taken for file names, and handed to Qt when the
// presenter starts.
class QtCommandLine {
public:
    // Takes Qt's options out of the arguments before a "--", leaving the program's name and
    // its own arguments in their order; argc shrinks to match. The arguments' strings must
    // outlive this object (those of main do).
    QtCommandLine(int& argc, char** argv);
    QtCommandLine(const QtCommandLine&) = delete;
    QtCommandLine& operator=(const QtCommandLine&) = delete;

    // The program's name followed by Qt's options, for QtPresenter::start; they stay valid
    // while this object lives, as Qt wants of them.
    int& argc() { return argc_; }
    char** argv() { return argv_.data(); }
    // Qt's options as given, in order.
    std::vector<std::string> options() const;
    // The platform that -platform names; empty without one.
    const std::string& platform() const { return platform_; }

private:
    int argc_ = 0;
    std::vector<char*> argv_;  // null-terminated, as a main's
    std::string platform_;
};

}  // namespace kit::qt
