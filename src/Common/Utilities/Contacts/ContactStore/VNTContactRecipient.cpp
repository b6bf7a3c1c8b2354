/*
 * Builds recipients from contacts, groups and plain addresses, and flattens them back into lists
 * of addresses. The factories end in the four-argument recipientWithName, so a recipient is
 * complete once constructed. Nesting has one rule that the rest relies on: an empty address means
 * there is nothing to send to at this level, and any addresses lie in the sub-recipients.
 */
#include "Common/Utilities/Contacts/ContactStore/VNTContactRecipient.h"

#include "Utilities/CNContact+VantoraUtils.h"
#include "Utilities/NSString+VantoraUtils.h"

namespace {

// Walks depth first, a recipient before its sub-recipients. The recursion ends because
// sub-recipients are fixed at construction, so a recipient cannot contain itself. A group of Ann
// (a1, a2) and Bob (b1) gives a1, a2, b1.
void appendEmails(const VNTContactRecipient::Recipients& recipients, std::vector<std::string>& emails) {
    for (const auto& recipient : recipients) {
        if (!recipient) {
            continue;
        }
        if (!recipient->email().empty()) {
            emails.push_back(recipient->email());
        }
        if (const auto& members = recipient->subRecipients()) {
            appendEmails(*members, emails);
        }
    }
}

}  // namespace

VNTContactRecipient::VNTContactRecipient(std::string name, std::string email, std::set<std::string> nameComponents,
                                         std::optional<Recipients> subRecipients)
    : name_(std::move(name)),
      email_(std::move(email)),
      nameComponents_(std::move(nameComponents)),
      subRecipients_(std::move(subRecipients)) {}

kit::Ref<VNTContactRecipient> VNTContactRecipient::recipientWithName(std::string name, std::string email,
                                                                     std::set<std::string> nameComponents,
                                                                     std::optional<Recipients> subRecipients) {
    return kit::make<VNTContactRecipient>(std::move(name), std::move(email), std::move(nameComponents),
                                          std::move(subRecipients));
}

kit::Ref<VNTContactRecipient> VNTContactRecipient::recipientWithName(const std::string& name, std::string email) {
    // The name doubles as the only name component, so conformsString finds nothing through the
    // components that the name would not match already.
    return recipientWithName(name, std::move(email), {name}, std::nullopt);
}

kit::Ref<VNTContactRecipient> VNTContactRecipient::recipientWithCNContact(const kit::Contact& contact,
                                                                          const std::string& primaryEmail) {
    const auto fullName = VantoraUtils::fullName(contact);
    const auto components = VantoraUtils::nameComponents2(contact);
    const auto addresses = VantoraUtils::emailAddressesStrings(contact);
    std::optional<Recipients> further;
    // One address needs no sub-recipients. With a, b, c and primary b, the sub-recipients are a
    // and c. Should all the addresses equal the primary one, the list is present but empty, so
    // readers must treat empty and absent alike.
    if (addresses.size() >= 2) {
        further.emplace();
        for (const auto& address : addresses) {
            if (address != primaryEmail) {
                further->push_back(recipientWithName(fullName.value_or(address), address, components, std::nullopt));
            }
        }
    }
    return recipientWithName(fullName.value_or(primaryEmail), primaryEmail, components, std::move(further));
}

kit::Ref<VNTContactRecipient> VNTContactRecipient::recipientWithCNContact(const kit::Contact& contact) {
    const auto addresses = VantoraUtils::emailAddressesStrings(contact);
    // A contact without addresses yields an empty address and no sub-recipients; if it has no full
    // name either, its name is empty too.
    return recipientWithCNContact(contact, addresses.empty() ? std::string() : addresses.front());
}

kit::Ref<VNTContactRecipient> VNTContactRecipient::recipientWithCNContactProperty(const kit::Contact& contact,
                                                                                  const std::string& pickedEmail) {
    return recipientWithCNContact(contact, pickedEmail);
}

kit::Ref<VNTContactRecipient> VNTContactRecipient::recipientWithCNGroup(const kit::Group& group, Recipients members) {
    // The empty address makes appendEmails pass over the group itself and collect from its
    // members.
    return recipientWithName(group.name(), std::string(), {group.name()}, std::move(members));
}

std::vector<std::string> VNTContactRecipient::arrayWithRecipientsEmailsRecursive(const Recipients& recipients) {
    std::vector<std::string> emails;
    appendEmails(recipients, emails);
    return emails;
}

VNTContactRecipient::Recipients VNTContactRecipient::contactRecipientsWithEmails(
    const std::vector<std::string>& emails) {
    Recipients recipients;
    recipients.reserve(emails.size());
    for (const auto& email : emails) {
        recipients.push_back(recipientWithName(email, email));
    }
    return recipients;
}

// Looks at this recipient alone: a group is not found by a member's name, nor a person by a
// further address.
bool VNTContactRecipient::conformsString(const std::string& text) const {
    if (VantoraUtils::hasPrefix(name_, text, true) || VantoraUtils::hasPrefix(email_, text, true)) {
        return true;
    }
    for (const auto& component : nameComponents_) {
        if (VantoraUtils::hasPrefix(component, text, true)) {
            return true;
        }
    }
    return false;
}

// A group named Team comes out as "Team <>".
std::string VNTContactRecipient::description() const { return name_ + " <" + email_ + ">"; }
