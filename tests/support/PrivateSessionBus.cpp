/*
 * Writes a configuration for a bus that listens on a socket in the folder, points the environment
 * at that socket, starts dbus-daemon and waits until the socket file appears. The object counts as
 * started while pid_ is positive, so the failure paths set it to -1. The destructor ends the
 * daemon, waits for it and then puts back the saved variables, removing those that were not set
 * before. The environment belongs to the whole process, so two such objects must be destroyed in
 * reverse order of creation.
 */
#include "PrivateSessionBus.h"

#include <fcntl.h>
#include <signal.h>
#include <spawn.h>
#include <sys/wait.h>

#include <chrono>
#include <cstdlib>
#include <fstream>
#include <thread>
#include <vector>

extern char** environ;

namespace fs = std::filesystem;

PrivateSessionBus::PrivateSessionBus(const fs::path& folder) : folder_(folder) {
    fs::create_directories(serviceFolder());
    fs::create_directories(runtimeFolder());
    // Mode 0700, as the XDG base directory specification asks of a runtime folder.
    fs::permissions(runtimeFolder(), fs::perms::owner_all, fs::perm_options::replace);
    const auto socket = folder_ / "bus";
    const auto config = folder_ / "bus.conf";
    std::ofstream(config) << "<!DOCTYPE busconfig PUBLIC \"-//freedesktop//DTD D-Bus Bus Configuration 1.0//EN\"\n"
                             " \"http://www.freedesktop.org/standards/dbus/1.0/busconfig.dtd\">\n"
                             "<busconfig>\n"
                             "  <type>session</type>\n"
                             "  <listen>unix:path="
                          << socket.string()
                          << "</listen>\n"
                             "  <servicedir>"
                          << serviceFolder().string()
                          << "</servicedir>\n"
                             "  <policy context=\"default\">\n"
                             "    <allow send_destination=\"*\" eavesdrop=\"true\"/>\n"
                             "    <allow eavesdrop=\"true\"/>\n"
                             "    <allow own=\"*\"/>\n"
                             "  </policy>\n"
                             "</busconfig>\n";
    // Set before the daemon starts: the services it starts inherit its environment.
    for (const auto& [name, value] : std::map<std::string, std::string>{
             {"DBUS_SESSION_BUS_ADDRESS", "unix:path=" + socket.string()},
             {"XDG_RUNTIME_DIR", runtimeFolder().string()}}) {
        const char* old = std::getenv(name.c_str());
        // Copied at once, because the setenv below may make the pointer from getenv invalid.
        saved_[name] = old ? std::optional<std::string>(old) : std::nullopt;
        setenv(name.c_str(), value.c_str(), 1);
    }
    std::vector<std::string> arguments = {"dbus-daemon", "--config-file=" + config.string(), "--nofork",
                                          "--nopidfile"};
    std::vector<char*> argv;
    // argv points into the strings of arguments, which must therefore stay unchanged until the
    // spawn.
    for (auto& argument : arguments) {
        argv.push_back(argument.data());
    }
    argv.push_back(nullptr);
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    posix_spawn_file_actions_addopen(&actions, 0, "/dev/null", O_RDONLY, 0);
    posix_spawn_file_actions_addopen(&actions, 1, "/dev/null", O_WRONLY, 0);
    posix_spawn_file_actions_addopen(&actions, 2, "/dev/null", O_WRONLY, 0);
    if (::posix_spawnp(&pid_, "dbus-daemon", &actions, nullptr, argv.data(), environ) != 0) {
        pid_ = -1;
    }
    posix_spawn_file_actions_destroy(&actions);
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(20);
    std::error_code error;
    while (pid_ > 0 && !fs::exists(socket, error)) {
        // With WNOHANG, waitpid returns at once and gives pid_ only when the daemon has already
        // ended; its number may then pass to another process and must not be signalled.
        if (std::chrono::steady_clock::now() > deadline || ::waitpid(pid_, nullptr, WNOHANG) == pid_) {
            pid_ = -1;
            break;
        }
        std::this_thread::sleep_for(std::chrono::milliseconds(5));
    }
}

PrivateSessionBus::~PrivateSessionBus() {
    if (pid_ > 0) {
        ::kill(pid_, SIGTERM);
        ::waitpid(pid_, nullptr, 0);
    }
    for (const auto& [name, value] : saved_) {
        if (value) {
            setenv(name.c_str(), value->c_str(), 1);
        } else {
            unsetenv(name.c_str());
        }
    }
}
