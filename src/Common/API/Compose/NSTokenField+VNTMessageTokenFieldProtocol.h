#pragma once

#include <string>
#include <vector>

#include "appkit/TokenField.h"
#include "Common/Utilities/Contacts/ContactStore/VNTContactRecipient.h"

// The recipient accessors every token field of the compose view answers, besides its own text
// and enabled state: the recipients its tokens stand for and the addresses to send to. Main
// thread only.
namespace VNTMessageTokenFieldProtocol {

// The field's tokens that are recipients, in order; other tokens are left out.
VNTContactRecipient::Recipients recipients(const kit::TokenField& field);
// The tokens become exactly the recipients.
void setRecipients(kit::TokenField& field, const VNTContactRecipient::Recipients& recipients);
// Every address of the tokens: each token's own address when it has one, then those of its
// sub-recipients, depth first. Duplicates stay.
std::vector<std::string> recipientsEmails(const kit::TokenField& field);

}  // namespace VNTMessageTokenFieldProtocol
