#pragma once

#include "appkit/ActionTarget.h"
#include "appkit/ContactPicker.h"
#include "appkit/TokenField.h"
#include "Common/Utilities/Contacts/ContactStore/VNTContactRecipient.h"
#include "foundation/Object.h"

// Opens the address book's contact picker under a recipient field and adds what the user picks
// there as a token of that field, within what the field's delegate lets in. Its action:
// "showAddressBook:". Main thread only.
class VNTContactPickerController : public kit::Object, public kit::ActionTarget, public kit::ContactPickerDelegate {
public:
    // Registers the action.
    void postInit() override;

    kit::Ref<kit::ContactPicker> pickerPopover() const { return pickerPopover_; }
    // Also makes this controller the picker's delegate.
    void setPickerPopover(kit::Ref<kit::ContactPicker> picker);
    kit::Ref<kit::TokenField> tokenField() const { return tokenField_; }
    void setTokenField(kit::Ref<kit::TokenField> field) { tokenField_ = std::move(field); }

    // Shows the picker on the lower edge of the sender view's frame in its superview; an empty
    // rectangle without a sender view.
    void showAddressBook(const kit::Ref<kit::Object>& sender);

    void contactPickerDidSelectContact(const kit::Ref<kit::ContactPicker>& picker,
                                       const kit::Ref<kit::Contact>& contact) override;
    void contactPickerDidSelectContactProperty(const kit::Ref<kit::ContactPicker>& picker,
                                               const kit::ContactProperty& property) override;

    // Appends the recipient as the field's delegate allows it at the end (the recipient fields
    // keep within their maximum number of tokens), then selects and shows the last token and
    // tells the field's observers that its text changed.
    void addRecipient(const kit::Ref<VNTContactRecipient>& recipient);

private:
    kit::Ref<kit::ContactPicker> pickerPopover_;
    kit::Ref<kit::TokenField> tokenField_;
};
