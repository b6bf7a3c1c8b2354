/*
 * Turns a pick in the address book into a token at the end of a recipient field. The action opens
 * the popover, which reports back through one of two delegate methods, for a whole contact or a
 * single property. Both hand a recipient to addRecipient, so both kinds of pick obey the field
 * delegate's rule. Picker and field must be set beforehand; without them showAddressBook and
 * addRecipient do nothing.
 */
#include "Common/API/Compose/VNTContactPickerController.h"

#include "appkit/Popover.h"
#include "appkit/View.h"
#include "foundation/NotificationCenter.h"
#include "services/Contact.h"
#include "Utilities/ui/NSTokenField+VantoraUtils.h"

void VNTContactPickerController::postInit() {
    kit::Object::postInit();
    registerAction("showAddressBook:", [this](const kit::Ref<kit::Object>& sender) { showAddressBook(sender); });
}

void VNTContactPickerController::setPickerPopover(kit::Ref<kit::ContactPicker> picker) {
    pickerPopover_ = std::move(picker);
    if (pickerPopover_) {
        pickerPopover_->setDelegate(sharedAs<VNTContactPickerController>());
    }
}

void VNTContactPickerController::showAddressBook(const kit::Ref<kit::Object>& sender) {
    if (!pickerPopover_) {
        return;
    }
    auto view = std::dynamic_pointer_cast<kit::View>(sender);
    const auto rect = view ? view->frame() : kit::Rect{};
    pickerPopover_->showRelativeToRect(rect, view ? view->superview() : nullptr, kit::kRectEdgeMinY);
}

void VNTContactPickerController::contactPickerDidSelectContact(const kit::Ref<kit::ContactPicker>&,
                                                               const kit::Ref<kit::Contact>& contact) {
    if (contact) {
        addRecipient(VNTContactRecipient::recipientWithCNContact(*contact));
    }
}

void VNTContactPickerController::contactPickerDidSelectContactProperty(const kit::Ref<kit::ContactPicker>&,
                                                                       const kit::ContactProperty& property) {
    if (property.contact) {
        addRecipient(VNTContactRecipient::recipientWithCNContactProperty(*property.contact, property.value));
    }
}

void VNTContactPickerController::addRecipient(const kit::Ref<VNTContactRecipient>& recipient) {
    if (!tokenField_ || !recipient) {
        return;
    }
    auto tokens = tokenField_->objectValue();
    const std::vector<kit::Ref<kit::Object>> offered = {recipient};
    auto delegate = tokenField_->tokenDelegate();
    // The position offered is the current token count, so a field with two tokens asks about index
    // 2.
    auto added =
        delegate ? delegate->tokenFieldShouldAddObjects(tokenField_, offered, long(tokens.size())) : std::nullopt;
    // No delegate or no answer lets the offer in as it stands, while an empty answer refuses it:
    // the field stays untouched and no notice is posted.
    const auto& accepted = added ? *added : offered;
    if (accepted.empty()) {
        return;
    }
    tokens.insert(tokens.end(), accepted.begin(), accepted.end());
    tokenField_->setObjectValue(std::move(tokens));
    VantoraUtils::selectLastToken(tokenField_);
    VantoraUtils::scrollToLastToken(tokenField_);
    // Tokens set in code post nothing; the compose view re-evaluates Send on this notice.
    kit::NotificationCenter::defaultCenter().post(kit::kControlTextDidChangeNotification, tokenField_);
}
