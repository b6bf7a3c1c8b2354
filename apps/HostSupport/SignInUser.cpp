#include "SignInUser.h"

#include <cstdlib>
#include <cstring>
#include <iostream>

#include "HostSupport/HostProcess.h"
#include "foundation/Clock.h"
#include "foundation/RunLoop.h"
#include "network/Redaction.h"

std::optional<std::string> SignInUser::password(bool fromStandardInput) {
    std::optional<std::string> password;
    if (fromStandardInput) {
        std::string line;
        if (std::getline(std::cin, line)) {
            password = std::move(line);
        }
    } else if (char* value = std::getenv(kPasswordVariable)) {
        password = std::string(value);
        // Read once: the value is wiped where it lies, in the environment block the process
        // started with (which /proc/PID/environ shows for the life of the process), and then
        // removed, so the programs this process starts do not inherit it.
        explicit_bzero(value, std::strlen(value));
        ::unsetenv(kPasswordVariable);
    }
    if (password) {
        // Should any text the sign-in logs or shows echo it, the scrubber hides it.
        kit::Redaction::registerSecret(*password);
    }
    return password;
}

bool SignInUser::waitFor(const std::function<bool()>& condition) const {
    return kit::RunLoop::current()->runUntil(condition, kit::Clock::now() + timeout_);
}

std::optional<std::string> SignInUser::signIn(const kit::Ref<VNTAuthenticationViewController>& view,
                                              const std::string& password, const std::vector<std::string>& alerts,
                                              const std::function<bool()>& signedIn) const {
    const auto alertsBefore = alerts.size();
    const auto failed = [&] {
        auto label = view->errorLabel();
        return (label && label->presentingError()) || alerts.size() > alertsBefore;
    };
    // What the view shows as its error: its label's error, else the last alert.
    const auto shownError = [&]() -> std::string {
        auto label = view->errorLabel();
        if (label && label->presentingError()) {
            return HostProcess::reason(label->presentingError());
        }
        return alerts.size() > alertsBefore ? alerts.back() : std::string("no answer from the server in time");
    };

    // First the address: the view asks the server how it signs in.
    view->serverPathTextField()->userSetText(server_);
    view->loginButton()->performClick(nullptr);
    waitFor([&] { return view->credentialsVisible() || view->windowController() || failed(); });
    if (view->windowController()) {
        return std::string("the server signs in through a web page, which needs a person");
    }
    if (!view->credentialsVisible()) {
        return shownError();
    }
    // Then the credentials.
    view->usernameTextField()->userSetText(email_);
    view->passwordTextField()->userSetText(password);
    view->loginButton()->performClick(nullptr);
    waitFor([&] { return signedIn() || (!view->connecting() && failed()); });
    return signedIn() ? std::nullopt : std::optional<std::string>(shownError());
}
