#pragma once

#include <functional>
#include <optional>
#include <string>
#include <variant>
#include <vector>

#include "foundation/Object.h"
#include "foundation/URL.h"

namespace kit {

inline constexpr const char* kSharingServiceNameComposeEmail = "com.apple.share.Mail.compose";

// A service that shares items. The one service here composes an e-mail: it hands the
// recipients, the subject, the text items (as the body, one per line, in order) and the
// file items (as attachments, in order) to the desktop's mail program through xdg-email,
// started with an argument vector. Without that tool (or a desktop session) the service is
// not there, unless a test or host installed a composer of its own.
class SharingService : public Object {
public:
    using Item = std::variant<std::string, URL>;
    struct Message {
        std::vector<std::string> recipients;
        std::string subject;
        std::string body;
        std::vector<std::string> attachmentPaths;
    };
    using Composer = std::function<bool(const Message& message)>;

    explicit SharingService(std::string name) : name_(std::move(name)) {}

    // None when the service is not there.
    static Ref<SharingService> sharingServiceNamed(const std::string& name);
    // Installs the composer that takes the messages (none goes back to xdg-email).
    static void setComposer(Composer composer);

    const std::string& name() const { return name_; }
    const std::vector<std::string>& recipients() const { return recipients_; }
    void setRecipients(std::vector<std::string> recipients) { recipients_ = std::move(recipients); }
    const std::string& subject() const { return subject_; }
    void setSubject(std::string subject) { subject_ = std::move(subject); }

    // Whether the items can be composed: texts and file URLs only.
    bool canPerformWithItems(const std::vector<Item>& items) const;
    // Composes the message; answers whether the mail program took it. Recipients that are
    // not plain addresses are refused (they could add headers or options).
    bool performWithItems(const std::vector<Item>& items);

    // The message made of the items.
    Message messageWithItems(const std::vector<Item>& items) const;
    // The arguments xdg-email gets for a message; none when a recipient is not a plain
    // address.
    static std::optional<std::vector<std::string>> xdgEmailArguments(const Message& message);

private:
    std::string name_;
    std::vector<std::string> recipients_;
    std::string subject_;
};

}  // namespace kit
