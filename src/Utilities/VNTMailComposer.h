#pragma once

#include <functional>
#include <mutex>
#include <string>
#include <vector>

#include "foundation/Object.h"
#include "foundation/URL.h"
#include "services/SharingService.h"

// Hands recipients, a subject, body texts and attachment files to the desktop's
// compose-e-mail service, which opens a new message in the user's mail program for the user
// to send. Texts and attachments reach the message in the order they were added. The
// properties may be set from any thread; composing happens on the main thread.
class VNTMailComposer : public kit::Object {
public:
    using Item = kit::SharingService::Item;

    // Whether the system has a compose-e-mail service; looked up once per process.
    static bool canCompose();

    std::vector<std::string> toRecipients() const;
    void setToRecipients(std::vector<std::string> recipients);
    std::string subject() const;
    void setSubject(std::string subject);
    // Everything handed to the service, in the order added: texts and attachment URLs mixed.
    std::vector<Item> items() const;
    std::vector<std::string> bodyTexts() const;
    std::vector<kit::URL> attachmentsURLs() const;

    void addBodyItem(const std::string& text);
    void addAttachmentItem(const kit::URL& fileURL);

    // Looks the service up afresh and hands it the message as it stands now; returns at
    // once, the mail program opens the message on its own. Items added later reach no
    // message. The completion runs once the service has been asked (on this thread).
    void composeAsyncWithCompletion(const std::function<void()>& completion = nullptr);

private:
    mutable std::mutex mutex_;
    std::vector<std::string> toRecipients_;
    std::string subject_;
    std::vector<Item> items_;
    std::vector<std::string> bodyTexts_;
    std::vector<kit::URL> attachmentsURLs_;
};
