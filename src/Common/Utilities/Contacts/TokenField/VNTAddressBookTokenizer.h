#pragma once

#include <cstdint>
#include <map>
#include <optional>
#include <set>
#include <string>
#include <vector>

#include "Common/Utilities/Contacts/ContactStore/VNTContactRecipient.h"
#include "Common/Utilities/Contacts/ContactStore/VNTContactStore.h"
#include "appkit/ActionTarget.h"
#include "appkit/TokenFieldDelegate.h"

namespace kit {
class MenuItem;
}

// The delegate of one recipient token field: completes typed text from the address book,
// turns typed text into recipients, refuses tokens without an address, keeps the field
// within a maximum number of tokens, and gives every token a menu that lists the addresses
// behind it with a check box each. The field holds its delegate weakly, so whoever sets the
// field up keeps the tokenizer. Main thread only.
class VNTAddressBookTokenizer : public kit::Object, public kit::ActionTarget, public kit::TokenFieldDelegate {
public:
    using Recipient = kit::Ref<VNTContactRecipient>;
    using Recipients = VNTContactRecipient::Recipients;
    using RecipientSet = std::set<Recipient>;

    VNTAddressBookTokenizer();

    const kit::Ref<VNTContactStore>& contactStore() const { return contactStore_; }
    void setContactStore(const kit::Ref<VNTContactStore>& store) { contactStore_ = store; }
    // The most tokens the field may hold; 0 means no limit.
    std::uint64_t maxTokenNumber() const { return maxTokenNumber_; }
    void setMaxTokenNumber(std::uint64_t number) { maxTokenNumber_ = number; }

    // The completions offered last, by their text.
    const std::map<std::string, Recipient>& completions() const { return completions_; }
    // The recipient made last from typed text.
    const Recipient& currentlyEditingObject() const { return currentlyEditingObject_; }
    // The addresses of the menu shown last, in menu order.
    const Recipients& contextMenuItems() const { return contextMenuItems_; }
    // Addresses switched on, respectively off, in a token menu; the choice holds for every
    // later menu of the field that lists the same recipient.
    const RecipientSet& explicitlySelectedItems() const { return explicitlySelectedItems_; }
    const RecipientSet& explicitlyUnselectedItems() const { return explicitlyUnselectedItems_; }

    // Token-field delegate.
    // Texts that begin with the typed text for the people and groups it finds that are not
    // in the field yet; the first one is preselected.
    std::optional<std::vector<std::string>> tokenFieldCompletionsForSubstring(const kit::Ref<kit::TokenField>& field,
                                                                              const std::string& substring,
                                                                              long tokenIndex,
                                                                              long& selectedIndex) override;
    // The completion chosen, the recipient made from the same text just before, or a new
    // recipient of the trimmed text, with it as address when it is a valid one.
    kit::Ref<kit::Object> tokenFieldRepresentedObjectForEditingString(const kit::Ref<kit::TokenField>& field,
                                                                      const std::string& editingString) override;
    std::optional<std::string> tokenFieldDisplayStringForRepresentedObject(
        const kit::Ref<kit::TokenField>& field, const kit::Ref<kit::Object>& object) override;
    // The new recipients that have an address, as many as still fit into the field.
    std::optional<std::vector<kit::Ref<kit::Object>>> tokenFieldShouldAddObjects(
        const kit::Ref<kit::TokenField>& field, const std::vector<kit::Ref<kit::Object>>& objects, long index) override;
    bool tokenFieldHasMenuForRepresentedObject(const kit::Ref<kit::TokenField>& field,
                                               const kit::Ref<kit::Object>& object) override;
    kit::Ref<kit::Menu> tokenFieldMenuForRepresentedObject(const kit::Ref<kit::TokenField>& field,
                                                           const kit::Ref<kit::Object>& object) override;
    // Cuts the field's tokens to the maximum.
    void controlTextDidChange(const kit::Notification& notification) override;

    // Actions: a check box of a token menu; the menu's "Done" button; its "Done" item.
    void toggleRecipientEmail(const kit::Ref<kit::Object>& sender);
    void closeMenuViewAction(const kit::Ref<kit::Object>& sender);
    void closeMenuItemAction(const kit::Ref<kit::Object>& sender);

    // The contact store's recipients whose name, address or a name part begins with the text.
    Recipients recipientsConformingString(const std::string& text) const;
    // The recipients that have an address or sub-recipients, in order; other objects are
    // left out.
    static std::vector<kit::Ref<kit::Object>> validRecipientsFromRecipients(
        const std::vector<kit::Ref<kit::Object>>& objects);
    // The recipient when it has an address, then its sub-recipients gathered the same way,
    // depth first.
    static Recipients recipientAllRecipients(const Recipient& recipient);
    static void recipientAllRecipients(const Recipient& recipient, Recipients& to);
    // The recipient's default selection (itself when it has an address, else the default
    // selections of its sub-recipients), plus the addresses switched on, minus those
    // switched off.
    RecipientSet selectedRecipientsForRecipient(const Recipient& recipient) const;
    // The addresses that the token menus show switched on, for the recipients in order: for
    // each, the addresses its menu lists that are selected. Duplicates stay. The compose view
    // sends to these alone.
    std::vector<std::string> selectedEmailsForRecipients(const Recipients& recipients) const;
    // Whether every recipient has the name of the first; YES for fewer than two.
    static bool recipientsNamesAreIdentical(const Recipients& recipients);
    // Menu rows: "address (name)", or the address alone where all names are the same.
    static std::string displayNameForSubRecipient(const Recipient& recipient);
    static std::string displayEmailForSubRecipient(const Recipient& recipient);

private:
    static void selectedRecipientsForRecipient(const Recipient& recipient, RecipientSet& to);
    kit::Ref<kit::MenuItem> checkboxItem(const std::string& title, long tag, bool on, double width);

    kit::Ref<VNTContactStore> contactStore_;
    std::uint64_t maxTokenNumber_ = 0;
    std::map<std::string, Recipient> completions_;
    Recipient currentlyEditingObject_;
    Recipients contextMenuItems_;
    RecipientSet explicitlySelectedItems_;
    RecipientSet explicitlyUnselectedItems_;
};
