// vnt-testserver: the local API server as a program, for demos and manual runs.
//   vnt-testserver [--port N] [--https] [--cert-dir DIR] [--api-path PATH] [--web-sign-in] [--saml]
//                  [--user EMAIL:PASSWORD]... [--close-after N] [--redirect-plain PORT [--redirect-status S]]
// Prints its base URL (and for HTTPS the CA file to trust) and serves until SIGINT or SIGTERM.

#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <iostream>
#include <mutex>
#include <string>
#include <utility>
#include <vector>

#include "testserver/PlainRedirector.h"
#include "testserver/RandomToken.h"
#include "testserver/TestServer.h"
#include "testserver/TextUtilities.h"

namespace {

// Printed both by --help and after each argument error, so a new option needs its place here as
// well as in the longer help.
constexpr const char* kUsage =
    "usage: vnt-testserver [--port N] [--https] [--cert-dir DIR] [--api-path PATH] [--web-sign-in] [--saml]\n"
    "                      [--user EMAIL:PASSWORD]... [--close-after N] [--redirect-plain PORT [--redirect-status S]]\n";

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
    "  --close-after N       close every connection after N requests without saying so: the next\n"
    "                        request sent on it finds it reset\n"
    "  --redirect-plain PORT with --https, also listen for plain HTTP on PORT and send every request\n"
    "                        there on to the same path on this server (clients follow such a move\n"
    "                        only to the standard HTTPS port or the port they were given)\n"
    "  --redirect-status S   the status of those redirects: 301 (default), 302, 307 or 308\n"
    "  --help                print this help\n";

// Returns the exit status for main to pass on: 2 for bad arguments, as against 1 when a listener
// fails to start.
int usage(const char* problem) {
    std::cerr << "vnt-testserver: " << problem << "\n" << kUsage;
    return 2;
}

}  // namespace

// Works in a fixed order: read the arguments, block the stop signals, set the server up, start it,
// print where it listens, then wait for a signal and stop.
int main(int argc, char** argv) {
    testserver::TestServerOptions options;
    std::vector<std::pair<std::string, std::string>> users;
    bool webSignIn = false;
    bool saml = false;
    // Zero means off for this and for the redirect port. The parsing below refuses 0 for both, so
    // a given value can't be mistaken for an absent one.
    int closeAfter = 0;
    int redirectPort = 0;
    int redirectStatus = 301;
    for (int i = 1; i < argc; ++i) {
        const std::string argument = argv[i];
        // An option that needs a value but comes last matches no branch and ends in the final
        // else, hence "incomplete" in that message. The value itself may look like an option:
        // --port --https takes --https as the port and fails to parse it.
        const bool hasValue = i + 1 < argc;
        // Acts as soon as it is reached, so a bad argument before it is still reported as an
        // error, while those after it are not looked at.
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
            // Port 0 is allowed here and lets the system choose. The range check comes before the
            // cast, so the value fits an int.
            if (!port || *port > 65535) return usage("the port must be a number from 0 to 65535");
            options.port = static_cast<int>(*port);
        } else if (argument == "--close-after" && hasValue) {
            const auto count = testserver::parseDecimal(argv[++i]);
            if (!count || *count < 1 || *count > 1000000) return usage("--close-after takes a number of requests");
            closeAfter = static_cast<int>(*count);
        } else if (argument == "--redirect-plain" && hasValue) {
            const auto port = testserver::parseDecimal(argv[++i]);
            // Unlike --port, 0 is refused, since it stands for no redirector.
            if (!port || *port < 1 || *port > 65535) return usage("the plain port must be a number from 1 to 65535");
            redirectPort = static_cast<int>(*port);
        } else if (argument == "--redirect-status" && hasValue) {
            const auto status = testserver::parseDecimal(argv[++i]);
            if (!status || (*status != 301 && *status != 302 && *status != 307 && *status != 308)) {
                return usage("the redirect status is one of 301, 302, 307 and 308");
            }
            redirectStatus = static_cast<int>(*status);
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

    // Checked after the loop because the options may come in any order.
    if (redirectPort != 0 && !options.https) return usage("--redirect-plain needs --https");

    // The signals are taken by sigwait below; block them before any server thread exists.
    sigset_t stopSignals;
    sigemptyset(&stopSignals);
    sigaddset(&stopSignals, SIGINT);
    sigaddset(&stopSignals, SIGTERM);
    // New threads inherit this mask, so neither signal interrupts a server thread and both stay
    // pending until the main thread asks for them.
    pthread_sigmask(SIG_BLOCK, &stopSignals, nullptr);

    testserver::TestServer server(options);
    bool generatedPassword = false;
    if (users.empty()) {
        // No built-in credentials: a demo user gets a password made for this run.
        users.emplace_back("demo@example.com", testserver::randomHex(8));
        generatedPassword = true;
    }
    // Accounts, announcements, the observer and the connection limit are all set before start, so
    // the first request already finds them in place.
    for (const auto& [email, password] : users) server.addUser(email, password);
    if (webSignIn) server.announceWebSignIn(true, saml);

    // Keeps the lines whole when requests are reported from several threads, and keeps them out of
    // the middle of the startup lines.
    std::mutex outputMutex;
    server.setRequestObserver([&outputMutex](const testserver::RecordedRequest& request) {
        std::lock_guard lock(outputMutex);
        // The question mark is printed only with a query: path /a and query b=1 give /a?b=1, while
        // an empty query leaves just /a.
        std::printf("%s %s%s%s -> %d\n", request.method.c_str(), request.path.c_str(),
                    request.query.empty() ? "" : "?", request.query.c_str(), request.status);
        // Output to a pipe or a file is buffered in blocks, so without the flush a reader would
        // see the requests late.
        std::fflush(stdout);
    });

    if (closeAfter > 0) server.closeConnectionsAfter(closeAfter);
    // A returned error means the server isn't running; an empty result means it is.
    if (const auto error = server.start()) {
        std::cerr << "vnt-testserver: " << error->localizedDescription() << "\n";
        return 1;
    }
    // Built after the start because the origin depends on the port, which may be chosen only then.
    // Without --redirect-plain it is built but not started.
    testserver::PlainRedirector redirector(redirectStatus, server.origin());
    if (redirectPort != 0) {
        if (const auto error = redirector.start(redirectPort)) {
            std::cerr << "vnt-testserver: " << error->localizedDescription() << "\n";
            return 1;
        }
    }
    {
        // The server is already answering, so a request may be reported at the same moment; the
        // lock keeps the startup lines together.
        std::lock_guard lock(outputMutex);
        std::printf("Base URL: %s\n", server.baseURL().c_str());
        if (options.https) std::printf("CA file: %s\n", server.caFilePath().c_str());
        if (redirectPort != 0) {
            std::printf("Plain HTTP on port %d is sent on with %d\n", redirector.port(), redirectStatus);
        }
        // Shown because nobody could know a generated password otherwise; accounts from the
        // command line aren't echoed. The demo user is then the only one, so front() is the right
        // entry.
        if (generatedPassword) {
            std::printf("User: %s  password: %s\n", users.front().first.c_str(), users.front().second.c_str());
        }
        std::fflush(stdout);
    }

    int received = 0;
    // Holds the main thread until SIGINT or SIGTERM arrives. Which of them it was makes no
    // difference, so the number isn't used.
    sigwait(&stopSignals, &received);
    // The redirector stops first, so it doesn't send clients on to a server that has already gone.
    redirector.stop();
    server.stop();
    return 0;
}
