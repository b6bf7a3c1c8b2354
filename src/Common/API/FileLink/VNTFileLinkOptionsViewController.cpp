/*
 * Shows one file link in its controls and turns the user's changes into an edited copy for the
 * remote list. Client info decides which controls are enabled and how far the date picker reaches,
 * while setFileLink fills in the values and remembers the date the picker then holds. On submit
 * that remembered date tells a real edit from a date the picker merely kept or adjusted. The
 * outlets are weak, so each use first checks that the control exists.
 */
#include "Common/API/FileLink/VNTFileLinkOptionsViewController.h"

#include "Common/API/NSDictionary+VantoraCommon.h"
#include "Utilities/NSDate+VantoraUtils.h"
#include "Utilities/NSError+VantoraUtils.h"
#include "Utilities/ui/NSButton+VantoraUtils.h"

namespace {

// A missing box reads as off.
bool isOn(const kit::Ref<kit::Button>& box) { return box && box->state() == kit::kControlStateValueOn; }

void tick(const kit::Ref<kit::Button>& box, bool on) {
    if (box) {
        box->setState(on ? kit::kControlStateValueOn : kit::kControlStateValueOff);
    }
}

void enable(const kit::Ref<kit::Control>& control, bool enabled) {
    if (control) {
        control->setEnabled(enabled);
    }
}

// A locked setting shows why beside its control.
void showError(const kit::Ref<VNTErrorButton>& button, bool locked) {
    if (button) {
        button->setHidden(!locked);
    }
}

void setButtonError(const kit::Ref<VNTErrorButton>& button, long code) {
    if (button) {
        button->setPresentingError(VantoraCommon::permissionErrorForCode(code));
    }
}

}  // namespace

// The handlers capture a plain this, so they must not run after the controller is gone.
void VNTFileLinkOptionsViewController::setup() {
    VNTTargetApiController::setup();
    registerAction("datePickerDidPickDate:", [this](const kit::Ref<kit::Object>& s) { datePickerDidPickDate(s); });
    registerAction("submit:", [this](const kit::Ref<kit::Object>& s) { submitAction(s); });
    registerAction("copyLinkToClipboard:", [this](const kit::Ref<kit::Object>& s) { copyLinkToClipboard(s); });
}

void VNTFileLinkOptionsViewController::viewDidLoad() {
    VNTTargetApiController::viewDidLoad();
    // The codes are fixed per button, so they are set once here; updateViewsWithClientInfo later
    // changes just the visibility.
    setButtonError(expireDateErrorButton(), 1101);
    setButtonError(sendDownloadConfirmationErrorButton(), 1103);
    setButtonError(requireAuthenticationErrorButton(), 1102);
}

void VNTFileLinkOptionsViewController::updateViewsWithClientInfo(const nlohmann::json& clientInfo, bool setup) {
    VNTTargetApiController::updateViewsWithClientInfo(clientInfo, setup);
    const bool canChangeConfirmation = VantoraCommon::fileLinkCanChangeDownloadConfirmation(clientInfo);
    const bool canChangeAuthentication = VantoraCommon::fileLinkCanChangeRequireAuthentication(clientInfo);
    const bool canChangeExpiration = VantoraCommon::fileLinkCanChangeExpiration(clientInfo);
    const auto picker = expireDatePicker();

    enable(sendDownloadConfirmationSwitch(), canChangeConfirmation);
    enable(requireAuthenticationSwitch(), canChangeAuthentication);
    // The user opens the picker through its button, so locking the expiry disables that button. A
    // missing picker passes null, which enable ignores.
    enable(picker ? picker->targetButton() : nullptr, canChangeExpiration);
    // Each error button gets the inverse of the right that enables its control, so the two cannot
    // disagree.
    showError(sendDownloadConfirmationErrorButton(), !canChangeConfirmation);
    showError(requireAuthenticationErrorButton(), !canChangeAuthentication);
    showError(expireDateErrorButton(), !canChangeExpiration);

    // Counted in calendar days from now; later client info that allows changes keeps them.
    if ((setup || !canChangeExpiration) && picker && picker->picker()) {
        const auto now = std::chrono::system_clock::now();
        // With a longest expiry of 30, the picker accepts dates from 1 to 30 days after now.
        const auto longest = static_cast<long>(VantoraCommon::filelinkMaxExpiration(clientInfo));
        picker->picker()->setMinDate(VantoraUtils::dateByAddingNumberOfDays(now, 1));
        picker->picker()->setMaxDate(VantoraUtils::dateByAddingNumberOfDays(now, longest));
    }
}

void VNTFileLinkOptionsViewController::setFileLink(kit::Ref<VNTFileLink> link) {
    fileLink_ = std::move(link);
    // Clears the date remembered for the previous link, because the early return below would
    // otherwise leave it in place.
    shownPickerDate_.reset();
    // The outlets may be unset until the view is loaded, so this comes before the first use of a
    // label or picker.
    loadViewIfNeeded();
    if (auto label = nameLabel()) {
        label->setStringValue(fileLink_ ? fileLink_->name() : std::string());
    }
    const auto url = fileLink_ ? fileLink_->url() : std::nullopt;
    if (!fileLink_ || (url && url->isFileURL())) {
        return;
    }
    const auto picker = expireDatePicker();
    // A link without an expiry leaves the picker's date and title as they were.
    if (const auto expiry = fileLink_->expireDate()) {
        if (picker) {
            VantoraUtils::setTitle9(picker->targetButton(), VantoraUtils::mediumDateString(*expiry));
            if (picker->picker()) {
                picker->picker()->setDateValue(*expiry);
            }
        }
    }
    // Read back from the picker instead of taken from the link, since the picker may have moved
    // the date into its bounds. If a link expires in 90 days and the bound is 30, day 30 is
    // remembered, and an untouched picker then compares equal on submit.
    shownPickerDate_ = expireDate();
    tick(sendDownloadConfirmationSwitch(), fileLink_->sendDownloadConfirmation());
    tick(requireAuthenticationSwitch(), fileLink_->requireAuthentication());
    if (auto button = urlPathButton()) {
        // Without a URL the button is cleared, so it does not keep the previous link's address.
        button->setUrl(url);
        VantoraUtils::setTitle9(button, url ? url->absoluteString() : std::string());
    }
}

bool VNTFileLinkOptionsViewController::sendDownloadConfirmation() const {
    return isOn(sendDownloadConfirmationSwitch());
}

bool VNTFileLinkOptionsViewController::requireAuthentication() const { return isOn(requireAuthenticationSwitch()); }

std::optional<VNTFileLinkOptionsViewController::Date> VNTFileLinkOptionsViewController::expireDate() const {
    const auto picker = expireDatePicker();
    if (!picker || !picker->picker()) {
        return std::nullopt;
    }
    return picker->picker()->dateValue();
}

void VNTFileLinkOptionsViewController::datePickerDidPickDate(const kit::Ref<kit::Object>&) {
    const auto picker = expireDatePicker();
    // The title is set only when the control's formatter is a date formatter; otherwise it stays
    // unchanged.
    const auto formatter = picker ? std::dynamic_pointer_cast<kit::DateFormatter>(picker->formatter()) : nullptr;
    if (formatter && picker->picker()) {
        VantoraUtils::setTitle9(picker->targetButton(), formatter->stringFromDate(picker->picker()->dateValue()));
    }
}

void VNTFileLinkOptionsViewController::submit() {
    const auto list = remoteList();
    if (!fileLink_ || !list) {
        return;
    }
    // The edit goes into a copy so that the list receives both the old and the new state and can
    // tell which settings differ.
    auto edited = fileLink_->copy();
    edited->setSendDownloadConfirmation(sendDownloadConfirmation());
    edited->setRequireAuthentication(requireAuthentication());
    const auto picked = expireDate();
    // In the case of 90 days bounded to 30, picked equals the remembered day 30 and the copy keeps
    // day 90. Picking day 10 differs and is used instead.
    edited->setExpireDate(picked && picked != shownPickerDate_ ? picked : fileLink_->expireDate());
    list->updateItem(fileLink_, edited);
}

void VNTFileLinkOptionsViewController::copyLinkToClipboard(const kit::Ref<kit::Object>&) {
    if (fileLink_) {
        fileLink_->copyToClipboard();
    }
}
