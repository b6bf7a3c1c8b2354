/*
 * Fills an options panel from the account's client info and keeps its views in step with the
 * user's edits. Client info goes through updateViewsWithClientInfo, which locks options, sets the
 * bounds of the date picker and of the shared count formatter, and then resets or corrects the
 * values. Edits arrive by registered actions and by two text notices of the count field, and end
 * in small methods that refresh the button title, the count label or the field. A new panel takes
 * over the state of an earlier one through restoreOptions, and showMessage fills the same views
 * from a message.
 */
#include "Common/API/ComposeOptions/VNTComposeOptionsController.h"

#include <string>

#include "Common/API/Message/VNTMessage.h"
#include "Common/API/NSDictionary+VantoraCommon.h"
#include "Utilities/NSDate+VantoraUtils.h"
#include "Utilities/ui/NSButton+VantoraUtils.h"

namespace {

// A panel need not have every view, so these helpers skip the absent ones and callers pass outlets
// unchecked.
void setEnabled(const kit::Ref<kit::Control>& control, bool enabled) {
    if (control) {
        control->setEnabled(enabled);
    }
}

// An error button is shown exactly while its option is locked.
void showWhenLocked(const kit::Ref<VNTErrorButton>& button, bool mayChange) {
    if (button) {
        button->setHidden(mayChange);
    }
}

void setText(const kit::Ref<kit::TextField>& field, const std::string& text) {
    if (field) {
        field->setStringValue(text);
    }
}

}  // namespace

VNTComposeOptionsController::~VNTComposeOptionsController() {
    auto& center = kit::NotificationCenter::defaultCenter();
    // A token is empty when no count field was ever set or the last one was taken away.
    for (const auto& token : {textChangeObservation_, textEndObservation_}) {
        if (token) {
            center.removeObserver(*token);
        }
    }
}

void VNTComposeOptionsController::setup() {
    VNTTargetApiController::setup();
    // The minimum stays fixed from here on; the maximum is replaced with each client info.
    downloadCountFormatter_->setMinimum(1);
    registerAction("datePickerAction:", [this](const kit::Ref<kit::Object>& sender) { datePickerAction(sender); });
    registerAction("expiresAfterButtonAction:",
                   [this](const kit::Ref<kit::Object>& sender) { expiresAfterButtonAction(sender); });
    registerAction("privateMessageButtonAction:",
                   [this](const kit::Ref<kit::Object>& sender) { privateMessageButtonAction(sender); });
}

// Moves the default day into the range from one day after now to the maximum. With a maximum of 14
// days, a default of 30 gives day 14 and a default of 0 gives day 1. The upper bound is applied
// last, so it wins when the maximum is below one day.
VNTComposeOptionsController::Date VNTComposeOptionsController::defaultExpirationDate(std::int64_t defaultDays,
                                                                                     std::int64_t maximumDays,
                                                                                     Date now) {
    // The same order as the date picker's own bounds.
    Date day = VantoraUtils::dateByAddingNumberOfDays(now, static_cast<long>(defaultDays));
    const Date earliest = VantoraUtils::dateByAddingNumberOfDays(now, 1);
    const Date latest = VantoraUtils::dateByAddingNumberOfDays(now, static_cast<long>(maximumDays));
    if (day < earliest) {
        day = earliest;
    }
    if (day > latest) {
        day = latest;
    }
    return day;
}

void VNTComposeOptionsController::setExpiresAfterTextField(const kit::Ref<kit::TextField>& field) {
    auto& center = kit::NotificationCenter::defaultCenter();
    // The old field's observers go first; otherwise edits in a replaced field would still rewrite
    // the label. Passing null therefore just detaches.
    for (auto* token : {&textChangeObservation_, &textEndObservation_}) {
        if (*token) {
            center.removeObserver(**token);
            token->reset();
        }
    }
    expiresAfterTextField_ = field;
    if (!field) {
        return;
    }
    field->setFormatter(downloadCountFormatter_);
    // The notification center holds these callbacks, so a strong reference would keep the
    // controller alive and its destructor, which removes them, would not run.
    kit::WeakRef<VNTComposeOptionsController> weakSelf = sharedAs<VNTComposeOptionsController>();
    textChangeObservation_ =
        center.addObserver(kit::kControlTextDidChangeNotification, field.get(), [weakSelf](const kit::Notification&) {
            if (auto self = weakSelf.lock()) {
                self->expiresAfterTextChanged();
            }
        });
    textEndObservation_ = center.addObserver(kit::kControlTextDidEndEditingNotification, field.get(),
                                             [weakSelf](const kit::Notification&) {
                                                 if (auto self = weakSelf.lock()) {
                                                     self->expiresAfterTextEnded();
                                                 }
                                             });
}

// Callers use the result without a null check, so each path has to give a formatter; one of
// another type on the control also leads to the default.
kit::Ref<kit::DateFormatter> VNTComposeOptionsController::expirationFormatter() const {
    auto control = expirationDatePicker();
    if (auto formatter = control ? std::dynamic_pointer_cast<kit::DateFormatter>(control->formatter()) : nullptr) {
        return formatter;
    }
    // A control that has not awoken yet has no formatter; it will get this one.
    return VNTDatePickerControl::defaultFormatter();
}

// The order matters: the answers are read first, then options are locked, then the picker gets its
// bounds, and only then are values set, so that they are judged by the new bounds.
void VNTComposeOptionsController::updateViewsWithClientInfo(const nlohmann::json& clientInfo, bool setup) {
    VNTTargetApiController::updateViewsWithClientInfo(clientInfo, setup);

    // Without a composer, a plain one supplies the answers, so the rest needs no separate case.
    static const VNTOptionsComposer kNoAnswers;
    auto answering = composer();
    const VNTOptionsComposer& answers = answering ? *answering : kNoAnswers;
    const bool canChangeExpiration = answers.canChangeExpiration(clientInfo);
    const bool canChangeExpiresAfter = answers.canChangeExpiresAfter(clientInfo);
    const bool canChangePrivateMessage = answers.canChangePrivateMessage(clientInfo);
    const bool canChangeBccMyself = answers.canChangeBccMyself(clientInfo);
    const std::int64_t defaultExpiration = answers.defaultExpiration(clientInfo);
    const std::int64_t maximumExpiration = answers.maximumExpiration(clientInfo);
    const bool defaultPrivateMessage = answers.defaultPrivateMessage(clientInfo);
    const bool defaultBccMyself = answers.defaultBccMyself(clientInfo);

    auto control = expirationDatePicker();
    setEnabled(expirationLabel(), canChangeExpiration);
    setEnabled(expirationButton(), canChangeExpiration);
    setEnabled(control, canChangeExpiration);
    // The count field is left out here because its enabled state follows the switch; it is handled
    // with the switch below.
    setEnabled(expiresAfterSwitch(), canChangeExpiresAfter);
    setEnabled(expiresAfterLabel(), canChangeExpiresAfter);
    setEnabled(privateSwitch(), canChangePrivateMessage);
    setEnabled(bccMyselfSwitch(), canChangeBccMyself);

    showWhenLocked(expirationErrorButton(), canChangeExpiration);
    showWhenLocked(expiresAfterErrorButton(), canChangeExpiresAfter);
    showWhenLocked(privateErrorButton(), canChangePrivateMessage);
    showWhenLocked(bccMyselfErrorButton(), canChangeBccMyself);

    // The bounds follow every client info, so a day the user picked earlier never lies
    // outside what the account allows now; the day itself is reset only at set-up or when
    // it is locked.
    const Date now = std::chrono::system_clock::now();
    auto picker = control ? control->picker() : nullptr;
    // Taken before the bounds change, since setting them can move the date. The comparison below
    // needs the earlier day to notice that.
    const auto pickedBefore = picker ? std::optional<Date>(picker->dateValue()) : std::nullopt;
    if (picker) {
        picker->setMinDate(VantoraUtils::dateByAddingNumberOfDays(now, 1));
        picker->setMaxDate(VantoraUtils::dateByAddingNumberOfDays(now, static_cast<long>(maximumExpiration)));
    }
    if (setup || !canChangeExpiration) {
        const Date day = defaultExpirationDate(defaultExpiration, maximumExpiration, now);
        if (picker) {
            picker->setDateValue(day);
        }
        // The title comes from the computed day, not from the picker, so a panel without a picker
        // still shows the default.
        VantoraUtils::setTitle9(expirationButton(), expirationFormatter()->stringFromDate(day));
    } else if (picker && picker->dateValue() != *pickedBefore) {
        // The new bounds moved the user's day, so the button would otherwise keep showing the old
        // one.
        expirationDateChanged();
    }

    if (setup || !canChangeExpiresAfter) {
        VantoraUtils::setOn(expiresAfterSwitch(), false);
        // With a switch, the field is disabled because the switch was just turned off. Without
        // one, the field's enabled state is itself what VNTComposeOptions reads as the limit being
        // on, so it follows the permission.
        setEnabled(expiresAfterTextField(), canChangeExpiresAfter && !expiresAfterSwitch());
    }
    if (setup || !canChangePrivateMessage) {
        VantoraUtils::setOn(privateSwitch(), defaultPrivateMessage);
    }
    if (setup || !canChangeBccMyself) {
        VantoraUtils::setOn(bccMyselfSwitch(), defaultBccMyself);
    }

    const std::int64_t maximumDownloads = VantoraCommon::messageMaxExpiresAfter(clientInfo);
    // A maximum of 0 in the client info means no upper bound, not a bound of zero.
    downloadCountFormatter_->setMaximum(maximumDownloads != 0 ? std::optional<std::int64_t>(maximumDownloads)
                                                              : std::nullopt);
    if (auto field = expiresAfterTextField()) {
        field->setFormatter(downloadCountFormatter_);
    }
    // Has to follow the new maximum: if that falls from 20 to 10, a count of 15 entered earlier
    // becomes 10.
    keepDownloadCountInBounds();
}

void VNTComposeOptionsController::prepareForShowingMessage() {
    setEnabled(expirationButton(), false);
    setEnabled(expiresAfterSwitch(), false);
    setEnabled(privateSwitch(), false);
    setEnabled(bccMyselfSwitch(), false);
    if (auto field = expiresAfterTextField()) {
        // Only editing is taken away; the enabled state, which can stand for the limit being on,
        // remains as it was.
        field->setEditable(false);
    }
}

void VNTComposeOptionsController::showMessage(const kit::Ref<VNTMessage>& message) {
    if (!message) {
        return;
    }
    if (message->expires_at()) {
        // Only the title takes the day. The picker's range starts one day from now, so it would
        // move a day that has already passed.
        VantoraUtils::setTitle9(expirationButton(), expirationFormatter()->stringFromDate(*message->expires_at()));
    }
    VantoraUtils::setOn(privateSwitch(), message->private_message());
    VantoraUtils::setOn(bccMyselfSwitch(), message->bcc_myself());
    if (message->expires_after() > 0) {
        // Shown as sent, whatever the account allows now.
        const std::string count = std::to_string(message->expires_after());
        setText(expiresAfterTextField(), count);
        setText(expiresAfterValueLabel(), count);
        VantoraUtils::setOn(expiresAfterSwitch(), true);
    }
}

void VNTComposeOptionsController::datePickerAction(const kit::Ref<kit::Object>&) { expirationDateChanged(); }

void VNTComposeOptionsController::expiresAfterButtonAction(const kit::Ref<kit::Object>&) {
    followDownloadLimitSwitch();
}

void VNTComposeOptionsController::privateMessageButtonAction(const kit::Ref<kit::Object>&) {
    // The callback is optional; without one, the click has no further effect here.
    if (privateMessageChanged_) {
        privateMessageChanged_();
    }
}

// Copies a value only where the previous panel has the view for it, so anything it lacks keeps
// this panel's own setting. Bounds are not copied: this panel's limits apply to what it takes
// over.
void VNTComposeOptionsController::restoreOptions(const kit::Ref<VNTComposeOptionsController>& previous) {
    if (!previous || previous.get() == this) {
        return;
    }
    if (auto button = previous->expirationButton()) {
        // Copied first so that the day carries over even without pickers; the picker step below
        // may replace it.
        VantoraUtils::setTitle9(expirationButton(), button->title());
    }
    auto control = expirationDatePicker();
    auto picker = control ? control->picker() : nullptr;
    auto previousControl = previous->expirationDatePicker();
    if (auto previousPicker = previousControl ? previousControl->picker() : nullptr; picker && previousPicker) {
        picker->setDateValue(previousPicker->dateValue());
        // A day beyond this panel's bounds was moved into them; show the day that counts.
        if (picker->dateValue() != previousPicker->dateValue()) {
            expirationDateChanged();
        }
    }
    if (auto button = previous->expiresAfterSwitch()) {
        VantoraUtils::setOn(expiresAfterSwitch(), VantoraUtils::isOn(button));
    }
    if (auto field = previous->expiresAfterTextField()) {
        setText(expiresAfterTextField(), field->stringValue());
    }
    if (auto label = previous->expiresAfterValueLabel()) {
        setText(expiresAfterValueLabel(), label->stringValue());
    }
    if (auto button = previous->privateSwitch()) {
        VantoraUtils::setOn(privateSwitch(), VantoraUtils::isOn(button));
    }
    if (auto button = previous->bccMyselfSwitch()) {
        VantoraUtils::setOn(bccMyselfSwitch(), VantoraUtils::isOn(button));
    }
    // The copied count was checked against the other panel's formatter, so it is brought within
    // this one's bounds.
    keepDownloadCountInBounds();
    // Without a switch there is nothing to follow, and the count field keeps its enabled state.
    if (expiresAfterSwitch()) {
        followDownloadLimitSwitch();
    }
}

void VNTComposeOptionsController::expirationDateChanged() {
    auto control = expirationDatePicker();
    if (auto picker = control ? control->picker() : nullptr) {
        VantoraUtils::setTitle9(expirationButton(), expirationFormatter()->stringFromDate(picker->dateValue()));
    }
}

// The label carries the count that is sent, while the field keeps what was typed so that typing is
// not disturbed. With a maximum of 50, typing 80 puts 50 in the label. Text that gives no number
// empties the label, which VNTComposeOptions reads as 0 and so as no limit.
void VNTComposeOptionsController::expiresAfterTextChanged() {
    auto field = expiresAfterTextField();
    if (!field) {
        return;
    }
    const auto count = downloadCountFormatter_->numberFromString(field->stringValue());
    setText(expiresAfterValueLabel(), count ? downloadCountFormatter_->stringFromNumber(
                                                  downloadCountFormatter_->clamped(*count))
                                            : std::string());
}

// Once editing ends, the field takes over the label's corrected count, so the 80 typed above
// becomes 50. A label without a number leaves the field's text alone.
void VNTComposeOptionsController::expiresAfterTextEnded() {
    auto label = expiresAfterValueLabel();
    if (label && downloadCountFormatter_->numberFromString(label->stringValue())) {
        setText(expiresAfterTextField(), label->stringValue());
    }
}

void VNTComposeOptionsController::keepDownloadCountInBounds() {
    for (const auto& field : {expiresAfterTextField(), expiresAfterValueLabel()}) {
        if (!field) {
            continue;
        }
        // Text that gives no number is left as it is, so an empty count does not become the
        // minimum.
        if (auto count = downloadCountFormatter_->numberFromString(field->stringValue())) {
            field->setStringValue(downloadCountFormatter_->stringFromNumber(downloadCountFormatter_->clamped(*count)));
        }
    }
}

// Turning the switch off disables the field but keeps its count, which is there again when the
// switch is turned back on.
void VNTComposeOptionsController::followDownloadLimitSwitch() {
    setEnabled(expiresAfterTextField(), VantoraUtils::isOn(expiresAfterSwitch()));
}
