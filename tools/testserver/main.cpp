// vnt-testserver: the local API server as a program, for demos and manual runs.
//   vnt-testserver [--port N] [--https] [--cert-dir DIR] [--api-path PATH] [--web-sign-in] [--saml]
//                  [--user EMAIL:PASSWORD]...
// Prints its base URL (and for HTTPS the CA file to trust) and serves until SIGINT or SIGTERM.

#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <iostream>
#include <mutex>
#include <string>
#include <utility>
#include <vector>

#include "testserver/RandomToken.h"
#include "testserver/TestServer.h"
#include "testserver/TextUtilities.h"

namespace {

constexpr const char* kUsage =
    "usage: vnt-testserver [--port N] [--https] [--cert-dir DIR] [--api-path PATH] [--web-sign-in] [--saml]\n"
    "                      [--user EMAIL:PASSWORD]...\n";

constexpr const char* kHelp =
    "Serves the client's API on loopback for demos and manual runs, until SIGINT or SIGTERM.\n"
    "Prints its base URL (for HTTPS also the CA file to trust) and one line per request.\n"
    "\n"
    "  --port N              listen on port N (default: one the system chooses)\n"
    "  --https               serve HTTPS with a certificate of a CA made for this run\n"
    "  --cert-dir DIR        write the CA file into DIR\n"
    "  --api-path PATH       the API's path below the origin (default /api/v1; \"\" for none)\n"
    "  --web-sign-in         announce the server's own web sign-in page, so clients sign in on the web\n"
    "  --saml                announce SAML sign-in as well (its login page plays the identity\n"
    "                        provider); implies --web-sign-in\n"
    "  --user EMAIL:PASSWORD an account (repeatable); without one, demo@example.com with a password\n"
    "                        made for this run\n"
    "  --help                print this help\n";

int usage(const char* problem) {
    std::cerr << "vnt-testserver: " << problem << "\n" << kUsage;
    return 2;
}

}  // namespace

int main(int argc, char** argv) {
    testserver::TestServerOptions options;
    std::vector<std::pair<std::string, std::string>> users;
    bool webSignIn = false;
    bool saml = false;
    for (int i = 1; i < argc; ++i) {
        const std::string argument = argv[i];
        const bool hasValue = i + 1 < argc;
        if (argument == "--help") {
            std::cout << kUsage << "\n" << kHelp;
            return 0;
        } else if (argument == "--web-sign-in") {
            webSignIn = true;
        } else if (argument == "--saml") {
            webSignIn = saml = true;
        } else if (argument == "--https") {
            options.https = true;
        } else if (argument == "--port" && hasValue) {
            const auto port = testserver::parseDecimal(argv[++i]);
            if (!port || *port > 65535) return usage("the port must be a number from 0 to 65535");
            options.port = static_cast<int>(*port);
        } else if (argument == "--cert-dir" && hasValue) {
            options.certificateFolder = argv[++i];
        } else if (argument == "--api-path" && hasValue) {
            options.apiPath = argv[++i];
        } else if (argument == "--user" && hasValue) {
            const std::string user = argv[++i];
            const auto colon = user.find(':');
            if (colon == std::string::npos || colon == 0) return usage("a user is given as EMAIL:PASSWORD");
            users.emplace_back(user.substr(0, colon), user.substr(colon + 1));
        } else {
            return usage(("unknown or incomplete argument " + argument).c_str());
        }
    }

    // The signals are taken by sigwait below; block them before any server thread exists.
    sigset_t stopSignals;
    sigemptyset(&stopSignals);
    sigaddset(&stopSignals, SIGINT);
    sigaddset(&stopSignals, SIGTERM);
    pthread_sigmask(SIG_BLOCK, &stopSignals, nullptr);

    testserver::TestServer server(options);
    bool generatedPassword = false;
    if (users.empty()) {
        // No built-in credentials: a demo user gets a password made for this run.
        users.emplace_back("demo@example.com", testserver::randomHex(8));
        generatedPassword = true;
    }
    for (const auto& [email, password] : users) server.addUser(email, password);
    if (webSignIn) server.announceWebSignIn(true, saml);

    std::mutex outputMutex;
    server.setRequestObserver([&outputMutex](const testserver::RecordedRequest& request) {
        std::lock_guard lock(outputMutex);
        std::printf("%s %s%s%s -> %d\n", request.method.c_str(), request.path.c_str(),
                    request.query.empty() ? "" : "?", request.query.c_str(), request.status);
        std::fflush(stdout);
    });

    if (const auto error = server.start()) {
        std::cerr << "vnt-testserver: " << error->localizedDescription() << "\n";
        return 1;
    }
    {
        std::lock_guard lock(outputMutex);
        std::printf("Base URL: %s\n", server.baseURL().c_str());
        if (options.https) std::printf("CA file: %s\n", server.caFilePath().c_str());
        if (generatedPassword) {
            std::printf("User: %s  password: %s\n", users.front().first.c_str(), users.front().second.c_str());
        }
        std::fflush(stdout);
    }

    int received = 0;
    sigwait(&stopSignals, &received);
    server.stop();
    return 0;
}
