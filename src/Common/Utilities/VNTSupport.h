#pragma once

#include <functional>

#include "foundation/Object.h"

// The e-mail to the maker's support: a description of the machine, the system and the
// application's version and, when the user wants it, the zipped logs, handed to the
// desktop's compose-e-mail service for the user to send. Used on the main thread.
class VNTSupport : public kit::Object {
public:
    // Where the mail goes.
    static constexpr const char* kSupportAddress = "support@vantora.com";

    // Whether the desktop has a compose-e-mail service.
    static bool canContact();

    // Builds the mail and opens it in the user's mail program; the completion goes to the
    // composer. When the logs are wanted but cannot be zipped, the body says so and nothing
    // is attached.
    void contactAsyncIncludingLogs(bool includeLogs, const std::function<void()>& completion = nullptr);
};
