#include "Common/API/Compose/NSTokenField+VNTMessageTokenFieldProtocol.h"

namespace VNTMessageTokenFieldProtocol {

VNTContactRecipient::Recipients recipients(const kit::TokenField& field) {
    VNTContactRecipient::Recipients result;
    for (const auto& token : field.objectValue()) {
        if (auto recipient = std::dynamic_pointer_cast<VNTContactRecipient>(token)) {
            result.push_back(std::move(recipient));
        }
    }
    return result;
}

void setRecipients(kit::TokenField& field, const VNTContactRecipient::Recipients& recipients) {
    field.setObjectValue(std::vector<kit::Ref<kit::Object>>(recipients.begin(), recipients.end()));
}

std::vector<std::string> recipientsEmails(const kit::TokenField& field) {
    return VNTContactRecipient::arrayWithRecipientsEmailsRecursive(recipients(field));
}

}  // namespace VNTMessageTokenFieldProtocol
