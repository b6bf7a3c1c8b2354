/*
 * Runs an Xvfb server as a child process for as long as the returned object lives. The child
 * reports its display number through a pipe, so start() returns only once that number has arrived
 * or the attempt has failed. The destructor ends the child and waits for it, which leaves no
 * zombie process.
 */
#include "VirtualDisplay.h"

#include <poll.h>
#include <stdlib.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

namespace {

// Reads what the server writes into the pipe up to its newline, within the bound.
std::string readLine(int fd, int boundMilliseconds) {
    std::string line;
    pollfd waiting{fd, POLLIN, 0};
    while (line.find('\n') == std::string::npos && ::poll(&waiting, 1, boundMilliseconds) > 0) {
        char buffer[32];
        const auto count = ::read(fd, buffer, sizeof buffer);
        if (count <= 0) {
            break;
        }
        line.append(buffer, std::size_t(count));
    }
    // A line cut short by a timeout, an error or end of file gives an empty string, so the "1" of
    // an unfinished "12" is not taken for a display number.
    return line.find('\n') == std::string::npos ? std::string() : line.substr(0, line.find('\n'));
}

}  // namespace

std::unique_ptr<VirtualDisplay> VirtualDisplay::start() {
    int pipeEnds[2];
    if (::pipe(pipeEnds) != 0) {
        return nullptr;
    }
    const pid_t server = ::fork();
    if (server == 0) {
        ::close(pipeEnds[0]);
        // Xvfb picks a free display number and writes it into the pipe when it is ready.
        const std::string fd = std::to_string(pipeEnds[1]);
        ::execlp("Xvfb", "Xvfb", "-displayfd", fd.c_str(), "-screen", "0", "1280x800x24", "-nolisten", "tcp",
                 static_cast<char*>(nullptr));
        ::_exit(127);
    }
    ::close(pipeEnds[1]);
    if (server < 0) {
        ::close(pipeEnds[0]);
        return nullptr;
    }
    const auto number = readLine(pipeEnds[0], 30000);
    ::close(pipeEnds[0]);
    // A failed exec ends here quickly: the child's exit closes the last write end, and the read
    // meets end of file.
    if (number.empty()) {
        ::kill(server, SIGTERM);
        ::waitpid(server, nullptr, 0);
        return nullptr;
    }
    return std::unique_ptr<VirtualDisplay>(new VirtualDisplay(server, ":" + number));
}

std::unique_ptr<VirtualDisplay> VirtualDisplay::startForQt() {
    auto display = start();
    if (display) {
        ::setenv("DISPLAY", display->name().c_str(), 1);
        ::setenv("QT_QPA_PLATFORM", "xcb", 1);
    }
    return display;
}

VirtualDisplay::~VirtualDisplay() {
    ::kill(server_, SIGTERM);
    ::waitpid(server_, nullptr, 0);
}
