#pragma once

#include <optional>
#include <set>
#include <string>
#include <vector>

#include "foundation/Object.h"
#include "services/Contact.h"
#include "services/Group.h"

// What one token of a recipient field stands for: a person with one address and, when the
// person has more, one sub-recipient per further address; a group, whose members are its
// sub-recipients; or an address the user typed. Made once and only read afterwards, so it is
// safe to share between threads.
class VNTContactRecipient : public kit::Object {
public:
    using Recipients = std::vector<kit::Ref<VNTContactRecipient>>;

    VNTContactRecipient(std::string name, std::string email, std::set<std::string> nameComponents,
                        std::optional<Recipients> subRecipients);

    static kit::Ref<VNTContactRecipient> recipientWithName(std::string name, std::string email,
                                                           std::set<std::string> nameComponents,
                                                           std::optional<Recipients> subRecipients);
    // A recipient completed by its name alone, without sub-recipients.
    static kit::Ref<VNTContactRecipient> recipientWithName(const std::string& name, std::string email);
    // The person under the primary address, named by the full name or else by that address;
    // every other address of a person with two or more becomes a sub-recipient, in order.
    static kit::Ref<VNTContactRecipient> recipientWithCNContact(const kit::Contact& contact,
                                                                const std::string& primaryEmail);
    // The same with the contact's first address (the empty text when it has none).
    static kit::Ref<VNTContactRecipient> recipientWithCNContact(const kit::Contact& contact);
    // The address picked in the contact picker, as the primary address of its contact.
    static kit::Ref<VNTContactRecipient> recipientWithCNContactProperty(const kit::Contact& contact,
                                                                        const std::string& pickedEmail);
    // The group under its name, without an address, with the members as sub-recipients.
    static kit::Ref<VNTContactRecipient> recipientWithCNGroup(const kit::Group& group, Recipients members);

    // The addresses to send to, in order: each recipient's non-empty address followed by those
    // of its sub-recipients, gathered the same way. Duplicates stay.
    static std::vector<std::string> arrayWithRecipientsEmailsRecursive(const Recipients& recipients);
    // One recipient per address, named by the address.
    static Recipients contactRecipientsWithEmails(const std::vector<std::string>& emails);

    // Display name: full name, address of a person without a name, group name or typed text.
    const std::string& name() const { return name_; }
    // The address; empty for a group and for typed text that is no address.
    const std::string& email() const { return email_; }
    // What completion matches besides name and address.
    const std::set<std::string>& nameComponents() const { return nameComponents_; }
    // A person's further addresses or a group's members; none for a single address.
    const std::optional<Recipients>& subRecipients() const { return subRecipients_; }

    // Whether the name, the address or a name part begins with the text, letter case ignored.
    bool conformsString(const std::string& text) const;
    // "name <email>", for logs.
    std::string description() const;

private:
    const std::string name_;
    const std::string email_;
    const std::set<std::string> nameComponents_;
    const std::optional<Recipients> subRecipients_;
};
