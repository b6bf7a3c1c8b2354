/*
 * Shows one error at a time, with setPresentingError as the single place where the stored error,
 * the text and the enabled state change together. Buttons reach it through action proxies and text
 * fields through change notifications, and both clear the label by passing no error. The outlet
 * collections are read once, in awakeFromNib; a control registered directly takes effect at once.
 */
#include "Utilities/ui/IXErrorLabel.h"

#include "Utilities/NSError+VantoraUtils.h"
#include "appkit/AccessibilityAnnouncement.h"

IXErrorLabel::~IXErrorLabel() {
    for (auto token : observations_) {
        kit::NotificationCenter::defaultCenter().removeObserver(token);
    }
}

void IXErrorLabel::postInit() {
    kit::TextField::postInit();
    setEnabled(false);
    registerAction("onClear:", [this](const kit::Ref<kit::Object>& sender) { onClear(sender); });
}

void IXErrorLabel::awakeFromNib() {
    kit::TextField::awakeFromNib();
    for (const auto& field : clearTextFields_) {
        registerClearTextField(field);
    }
    for (const auto& button : clearButtons_) {
        registerClearButton(button);
    }
}

void IXErrorLabel::setPresentingError(const kit::Ref<kit::Error>& error) {
    presentingError_ = error;
    setStringValue(VantoraUtils::whyNearest(error).value_or(" "));
    setEnabled(error != nullptr);
    // The error shows where the person may not be looking: a screen reader reads it out.
    if (error) {
        kit::AccessibilityAnnouncement::post(sharedAs<kit::View>());
    }
}

void IXErrorLabel::registerClearButton(const kit::Ref<kit::Button>& button) {
    // Wrapping a button a second time would make the first proxy the earlier target of the second,
    // and one press would clear the label twice.
    if (!button || clearButtonsSet_.contains(button)) {
        return;
    }
    clearButtonsActions_.push_back(
        NSControlActionProxy::controlActionProxyWithControl(button, shared_from_this(), "onClear:"));
    clearButtonsSet_.insert(button);
}

void IXErrorLabel::registerClearTextField(const kit::Ref<kit::TextField>& field) {
    if (!field) {
        return;
    }
    // The notification centre keeps the block, so a strong pointer in it would keep the label
    // alive and its destructor, which removes the observers, would never run.
    std::weak_ptr<IXErrorLabel> weakSelf = sharedAs<IXErrorLabel>();
    observations_.push_back(kit::NotificationCenter::defaultCenter().addObserver(
        kit::kControlTextDidChangeNotification, field.get(), [weakSelf](const kit::Notification& notification) {
            if (auto self = weakSelf.lock()) {
                self->onClearTextFieldChangedNotification(notification);
            }
        }));
    clearTextFieldsSet_.insert(field);
}

void IXErrorLabel::onClear(const kit::Ref<kit::Object>&) { setPresentingError(nullptr); }

void IXErrorLabel::onClearTextFieldChangedNotification(const kit::Notification& notification) {
    auto field = std::dynamic_pointer_cast<kit::TextField>(notification.object);
    if (field && clearTextFieldsSet_.contains(field)) {
        setPresentingError(nullptr);
    }
}
