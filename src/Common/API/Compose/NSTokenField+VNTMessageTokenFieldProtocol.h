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
// The addresses to send to: for each token, the addresses its menu shows ticked, in menu
// order (its own address, then those of its sub-recipients, depth first), as the field's
// recipient tokenizer keeps the choices. An address the user unticked, or one the menu never
// ticked (a person's further addresses), receives nothing. Duplicates stay.
std::vector<std::string> recipientsEmails(const kit::TokenField& field);

}  // namespace VNTMessageTokenFieldProtocol
