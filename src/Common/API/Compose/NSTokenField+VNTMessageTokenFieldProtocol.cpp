/*
 * Translates between a token field's objects and contact recipients, and has the field's tokenizer
 * work out the chosen addresses.
 */
#include "Common/API/Compose/NSTokenField+VNTMessageTokenFieldProtocol.h"

#include "Common/Utilities/Contacts/TokenField/VNTAddressBookTokenizer.h"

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
    // The field takes pointers to the base object type, so the recipients are converted into a new
    // vector.
    field.setObjectValue(std::vector<kit::Ref<kit::Object>>(recipients.begin(), recipients.end()));
}

std::vector<std::string> recipientsEmails(const kit::TokenField& field) {
    // Menu choices live in the delegate, so a field whose delegate is of another kind loses them
    // and falls back to default addresses.
    auto tokenizer = std::dynamic_pointer_cast<VNTAddressBookTokenizer>(field.delegate());
    if (!tokenizer) {
        // No menu could change a choice: every token's default addresses.
        tokenizer = kit::make<VNTAddressBookTokenizer>();
    }
    return tokenizer->selectedEmailsForRecipients(recipients(field));
}

}  // namespace VNTMessageTokenFieldProtocol
