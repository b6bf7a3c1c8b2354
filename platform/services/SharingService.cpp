/*
 * Sends shared items as an e-mail, either through a composer installed for the whole process or by
 * starting xdg-email. performWithItems first checks the items, gathers them into a message and
 * builds the arguments; a refusal at any of these steps ends it before anything is opened. The
 * composer sits in one state guarded by a mutex, and it takes precedence over the program both
 * when a service is looked up and when it performs.
 */
#include "services/SharingService.h"

#include <cstdlib>
#include <mutex>

#include "services/Task.h"

namespace kit {
namespace {

struct ComposerState {
    std::mutex mutex;
    SharingService::Composer composer;
};

ComposerState& composerState() {
    static auto* state = new ComposerState();  // lives for the whole process
    return *state;
}

bool desktopSessionRuns() {
    const char* x = std::getenv("DISPLAY");
    const char* wayland = std::getenv("WAYLAND_DISPLAY");
    // A variable that is set but empty counts as no display.
    return (x && *x) || (wayland && *wayland);
}

// An address without anything that a mailto URL or a command line would read as more:
// one '@', no white space, no separators, no leading '-'.
bool isPlainAddress(const std::string& address) {
    if (address.empty() || address.front() == '-') {
        return false;
    }
    std::size_t at = address.find('@');
    // Something must stand on both sides of the single '@': "a@b" passes, while "@b", "a@" and
    // "a@b@c" do not.
    if (at == std::string::npos || at == 0 || at + 1 == address.size() || address.find('@', at + 1) != std::string::npos) {
        return false;
    }
    for (unsigned char c : address) {
        if (c <= ' ' || c == 0x7f || std::string_view("?&,;<>\"'\\()[]:%").find(char(c)) != std::string_view::npos) {
            return false;
        }
    }
    return true;
}

}  // namespace

Ref<SharingService> SharingService::sharingServiceNamed(const std::string& name) {
    if (name != kSharingServiceNameComposeEmail) {
        return nullptr;
    }
    {
        auto& state = composerState();
        std::lock_guard lock(state.mutex);
        // An installed composer needs neither a display nor xdg-email, so the checks below are
        // skipped.
        if (state.composer) {
            return make<SharingService>(name);
        }
    }
    if (!desktopSessionRuns() || !Task::findExecutable("xdg-email")) {
        return nullptr;
    }
    return make<SharingService>(name);
}

void SharingService::setComposer(Composer composer) {
    auto& state = composerState();
    std::lock_guard lock(state.mutex);
    state.composer = std::move(composer);
}

bool SharingService::canPerformWithItems(const std::vector<Item>& items) const {
    for (const auto& item : items) {
        // Only a URL that is not a file is refused, and one such item refuses the whole list; an
        // empty list passes.
        if (auto url = std::get_if<URL>(&item); url && !url->isFileURL()) {
            return false;
        }
    }
    return true;
}

SharingService::Message SharingService::messageWithItems(const std::vector<Item>& items) const {
    Message message{recipients_, subject_, {}, {}};
    for (const auto& item : items) {
        if (auto text = std::get_if<std::string>(&item)) {
            // Texts are joined by line breaks: "a" and "b" give "a\nb". An empty first text adds
            // no blank line.
            if (!message.body.empty()) {
                message.body += '\n';
            }
            message.body += *text;
        } else if (auto url = std::get_if<URL>(&item); url && url->isFileURL()) {
            message.attachmentPaths.push_back(url->path());
        }
    }
    return message;
}

std::optional<std::vector<std::string>> SharingService::xdgEmailArguments(const Message& message) {
    std::vector<std::string> arguments;
    if (!message.subject.empty()) {
        arguments.insert(arguments.end(), {"--subject", message.subject});
    }
    if (!message.body.empty()) {
        arguments.insert(arguments.end(), {"--body", message.body});
    }
    for (const auto& path : message.attachmentPaths) {
        // An absolute path can't be mistaken for an option, and does not depend on the working
        // directory of the program. One bad path refuses the whole message.
        if (path.empty() || path.front() != '/') {
            return std::nullopt;
        }
        arguments.insert(arguments.end(), {"--attach", path});
    }
    for (const auto& recipient : message.recipients) {
        if (!isPlainAddress(recipient)) {
            return std::nullopt;
        }
        arguments.push_back(recipient);
    }
    return arguments;
}

bool SharingService::performWithItems(const std::vector<Item>& items) {
    if (!canPerformWithItems(items)) {
        return false;
    }
    Message message = messageWithItems(items);
    // Built even when a composer takes the message, so both ways refuse the same paths and
    // recipients.
    auto arguments = xdgEmailArguments(message);
    if (!arguments) {
        return false;
    }
    Composer composer;
    {
        auto& state = composerState();
        std::lock_guard lock(state.mutex);
        // Copied so that the call below runs without the lock; a composer that calls setComposer
        // would otherwise deadlock.
        composer = state.composer;
    }
    if (composer) {
        return composer(message);
    }
    auto task = make<Task>();
    task->setExecutablePath("xdg-email");
    task->setArguments(*arguments);
    task->setTerminationHandler([](const Ref<Task>&) {});  // reaps the child
    // True means that xdg-email was started, not that a message was sent.
    return task->launch() == nullptr;
}

}  // namespace kit
