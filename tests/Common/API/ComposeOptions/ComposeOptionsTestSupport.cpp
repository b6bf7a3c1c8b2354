/*
 * Builds the compose and message option panels in memory, plays the user's actions on them, and
 * turns the chosen options into message settings that can be checked against an account's rights.
 * The constructors create the controls and wire them to their controllers; the panels then wait
 * for a client info, which is posted to the default notification center. The settings are read
 * through the options protocol, so they come from the panel's state at the time of the call.
 * Building and checking settings both judge by the client info passed in, so it has to match the
 * announced one for the results to agree with the panel.
 */
#include "ComposeOptionsTestSupport.h"

#include "Common/API/NSDictionary+VantoraCommon.h"
#include "Common/API/VNTApiOperationQueue.h"
#include "foundation/NotificationCenter.h"
#include "Utilities/NSDate+VantoraUtils.h"

namespace {

kit::Ref<kit::Button> checkbox() {
    auto button = kit::make<kit::Button>();
    button->setButtonType(kit::kButtonTypeSwitch);
    return button;
}

}  // namespace

// Without a limit switch, limitSwitch stays null and the controller is not given one; the count
// field, its label and its caption are wired either way.
OptionsPanel::OptionsPanel(bool withLimitSwitch)
    : controller(kit::make<VNTComposeOptionsController>()),
      expirationLabel(kit::make<kit::TextField>()),
      expirationButton(kit::make<kit::Button>()),
      datePicker(kit::make<VNTDatePickerControl>()),
      limitSwitch(withLimitSwitch ? checkbox() : nullptr),
      countField(kit::make<kit::TextField>()),
      countLabel(kit::TextField::labelWithString<>("")),
      limitCaption(kit::TextField::labelWithString<>("Expires after")),
      privateSwitch(checkbox()),
      bccMyselfSwitch(checkbox()),
      expirationError(kit::make<VNTErrorButton>()),
      limitError(kit::make<VNTErrorButton>()),
      privateError(kit::make<VNTErrorButton>()),
      bccMyselfError(kit::make<VNTErrorButton>()) {
    // The inner picker and the target button are set before awakeFromNib, because outlets are
    // already connected when that call comes from a loaded interface file.
    datePicker->setPicker(kit::make<kit::DatePicker>());
    datePicker->setTargetButton(expirationButton);
    datePicker->awakeFromNib();
    datePicker->setTarget(controller);
    datePicker->setAction("datePickerAction:");
    controller->setExpirationLabel(expirationLabel);
    controller->setExpirationButton(expirationButton);
    controller->setExpirationDatePicker(datePicker);
    if (limitSwitch) {
        limitSwitch->setTarget(controller);
        limitSwitch->setAction("expiresAfterButtonAction:");
        controller->setExpiresAfterSwitch(limitSwitch);
    }
    controller->setExpiresAfterTextField(countField);
    controller->setExpiresAfterValueLabel(countLabel);
    controller->setExpiresAfterLabel(limitCaption);
    privateSwitch->setTarget(controller);
    privateSwitch->setAction("privateMessageButtonAction:");
    controller->setPrivateSwitch(privateSwitch);
    // This switch gets no target or action. A click still flips its state, and the options read
    // that state when asked.
    controller->setBccMyselfSwitch(bccMyselfSwitch);
    controller->setExpirationErrorButton(expirationError);
    controller->setExpiresAfterErrorButton(limitError);
    controller->setPrivateErrorButton(privateError);
    controller->setBccMyselfErrorButton(bccMyselfError);
}

// Works in two steps: the value label already follows the text after the first, and the field's
// final text is settled by the commit.
void OptionsPanel::typeCount(const std::string& text) const {
    countField->userSetText(text);
    countField->userCommit();
}

MessageOptionsPanel::MessageOptionsPanel(bool withAuthSwitch, bool withLimitSwitch)
    : controller(kit::make<VNTMessageOptionsController>()),
      options(withLimitSwitch),
      authSwitch(withAuthSwitch ? checkbox() : nullptr),
      dropDown(kit::make<VNTDropDown>()),
      popUp(kit::make<kit::PopUpButton>()),
      valueLabel(kit::TextField::labelWithString<>("")),
      authError(kit::make<VNTErrorButton>()) {
    dropDown->setPopUpButton(popUp);
    controller->setAuthSwitch(authSwitch);
    controller->setAuthDropDown(dropDown);
    controller->setAuthValueLabel(valueLabel);
    controller->setAuthErrorButton(authError);
    // The outlets are set before the view loads, so loading can find them. The segue comes last
    // and links the two controllers; an OptionsPanel left without it stays locked whatever the
    // client info allows.
    controller->loadViewIfNeeded();
    controller->appearingSegue(
        kit::make<kit::StoryboardSegue>("embedComposeOptions", controller, options.controller));
}

// The index is read back from the pop-up, so the drop-down gets the item that is really selected.
// The controller is told last, when both agree.
void MessageOptionsPanel::chooseItem(long position) const {
    popUp->userSelectItemAtIndex(position);
    dropDown->setSelectedItemIndex(static_cast<unsigned long>(popUp->indexOfSelectedItem()));
    controller->authorizationChanged();
}

// Needs a panel built with the authentication switch, as authSwitch is null otherwise. The switch
// has no action set here, so the controller is called directly.
void MessageOptionsPanel::flipAuthSwitch() const {
    authSwitch->performClick(nullptr);
    controller->authorizationChanged();
}

void announceClientInfo(const nlohmann::json& clientInfo) {
    kit::NotificationCenter::defaultCenter().post(VNTClientInfoUpdatedNotification, nullptr,
                                                  {{VNTClientInfoUpdatedClientInfoKey, clientInfo}});
}

VNTMessageSettings messageSettings(const nlohmann::json& clientInfo, const VNTMessageOptionsProtocol& options) {
    using namespace VantoraCommon;
    VNTMessageSettings settings;
    if (auto date = options.expirationDate(); date && messageCanChangeExpiration(clientInfo)) {
        setComposingMessageExpireDate(settings, *date);
    }
    // A limit needs both the right and an enabled limit. The private and copy options below need
    // only the right, so a switch that is off is written as false and not left out.
    if (messageCanChangeExpiresAfter(clientInfo) && options.expiresAfterEnabled()) {
        setMessageExpiresAfter(settings, options.expiresAfterNumberOfDownloads());
    }
    if (messageCanChangePrivateMessage(clientInfo)) {
        setMessagePrivateMessage(settings, options.privateMessage());
    }
    if (messageCanChangeBccMyself(clientInfo)) {
        setMessageBccMyself(settings, options.bccMyself());
    }
    if (messageCanChangeAuthorization(clientInfo)) {
        setMessageAuthorization(settings, options.fileDownloadAuthorization());
    }
    return settings;
}

kit::Ref<kit::Error> permissionError(const nlohmann::json& clientInfo, const VNTMessageSettings& settings) {
    using namespace VantoraCommon;
    // The checks share one error slot and their return values are not used, so the slot is the
    // whole result. Null means that no check wrote to it.
    kit::Ref<kit::Error> error;
    checkMessageCanChangeExpiration(clientInfo, settings, &error);
    checkMessageCanChangeExpiresAfter(clientInfo, settings, &error);
    checkMessageCanChangePrivateMessage(clientInfo, settings, &error);
    checkMessageCanChangeBccMyself(clientInfo, settings, &error);
    checkMessageCanUseAnyone(clientInfo, settings, &error);
    checkMessageCanUseAnyoneWithAuth(clientInfo, settings, &error);
    checkMessageCanUseSpecifiedRecipients(clientInfo, settings, &error);
    checkMessageCanUseSpecifiedRecipientsAndDomains(clientInfo, settings, &error);
    checkMessageCanUseSpecifiedRecipientsAndLocal(clientInfo, settings, &error);
    return error;
}

// Both ends are moved by the same number of days and count as inside. With 3 days and an
// announcement between 10:00:00 and 10:00:01, a date passes from 10:00:00 to 10:00:01 three days
// later.
void expectDaysFromNow(Date date, long days, Date before, Date after) {
    EXPECT_GE(date, VantoraUtils::dateByAddingNumberOfDays(before, days)) << days << " days";
    EXPECT_LE(date, VantoraUtils::dateByAddingNumberOfDays(after, days)) << days << " days";
}
