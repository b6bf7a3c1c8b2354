#pragma once

#include <string>
#include <vector>

#include "appkit/TextField.h"
#include "appkit/TextView.h"
#include "Common/API/Compose/VNTMessageTokenField.h"
#include "Common/API/ComposeOptions/VNTComposeOptionsProtocol.h"
#include "Common/API/ComposeOptions/VNTComposeOptionsTokenizer.h"
#include "Framework/RemoteList/VNTRemoteList.h"

// What a composer reads and sets in the compose view it is connected to: the addresses, the
// subject and body fields, the options in force, and the window's two lists of attachments.
// The compose view controller answers it. Main thread only.
class VNTComposeControllerProtocol {
public:
    virtual ~VNTComposeControllerProtocol() = default;

    // The e-mail addresses ticked in the tokens of the To, Cc and Bcc fields, in order.
    virtual std::vector<std::string> toEmails() const = 0;
    virtual std::vector<std::string> ccEmails() const = 0;
    virtual std::vector<std::string> bccEmails() const = 0;

    // The To field, the subject field and the body.
    virtual kit::Ref<VNTMessageTokenField> toTokenField() const = 0;
    virtual kit::Ref<kit::TextField> subjectTextField() const = 0;
    virtual kit::Ref<kit::TextView> messageTextView() const = 0;

    virtual kit::Ref<VNTComposeOptionsProtocol> options() const = 0;
    virtual void setOptions(kit::Ref<VNTComposeOptionsProtocol> options) = 0;
    virtual void setOptionsTokenizer(kit::Ref<VNTComposeOptionsTokenizer> tokenizer) = 0;

    // The list of the files attached to this message, and the list of the account's recent
    // uploads from which files can be attached again; none before their views appeared.
    virtual kit::Ref<VNTRemoteList> attachmentsRemoteList() const = 0;
    virtual kit::Ref<VNTRemoteList> recentsRemoteList() const = 0;
    // Makes the attachments list follow the selection of the recent uploads.
    virtual void updateSelectedAttachments() = 0;
};
