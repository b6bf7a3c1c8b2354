#pragma once

#include <chrono>
#include <functional>
#include <optional>
#include <string>
#include <vector>

#include "Desktop/Auth/VNTAuthenticationViewController.h"

// Plays a person who signs in through the sign-in view: types the server address and
// presses Login, then, once the view asks for them, types the e-mail address and the
// password and presses Login again. It passes the main run loop while it waits, at most the
// timeout per step. Main thread only.
class SignInUser {
public:
    // The environment variable a host reads the password from.
    static constexpr const char* kPasswordVariable = "VANTORA_PASSWORD";

    SignInUser(std::string server, std::string email, std::chrono::seconds timeout)
        : server_(std::move(server)), email_(std::move(email)), timeout_(timeout) {}

    // The password from the first line of standard input, or from the environment, where it
    // is wiped and removed once read. It is registered with the log's scrubber.
    static std::optional<std::string> password(bool fromStandardInput);

    // Signs in; `alerts` are the texts of the alerts shown so far (an error the view shows
    // as an alert), `signedIn` tells when the host has taken the sign-in. Answers none on
    // success, else what went wrong.
    std::optional<std::string> signIn(const kit::Ref<VNTAuthenticationViewController>& view,
                                      const std::string& password, const std::vector<std::string>& alerts,
                                      const std::function<bool()>& signedIn) const;

private:
    bool waitFor(const std::function<bool()>& condition) const;

    std::string server_;
    std::string email_;
    std::chrono::seconds timeout_;
};
