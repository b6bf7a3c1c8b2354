#pragma once

#include <chrono>
#include <cstdint>
#include <functional>
#include <optional>

#include <nlohmann/json.hpp>

#include "Common/API/ComposeOptions/VNTOptionsComposer.h"
#include "Common/Client/VNTTargetApiController.h"
#include "appkit/Button.h"
#include "appkit/TextField.h"
#include "foundation/NotificationCenter.h"
#include "foundation/NumberFormatter.h"
#include "Utilities/ui/VNTDatePickerControl.h"
#include "Utilities/ui/VNTErrorButton.h"

class VNTMessage;

// The panel of the options a message or file request carries besides its addresses and
// texts: the expiry day, an optional download limit, privacy and a copy to the sender. Its
// composer tells it, from the account's client info, what the user may change and the
// starting values; an option the user may change keeps the user's choice when the client
// info is applied again, a locked one is reset to the default each time. The same panel
// shows a sent message's options read-only.
//
// The download count is typed into expiresAfterTextField; the panel keeps
// expiresAfterValueLabel showing that count, kept within the account's bounds (at least 1,
// at most the account's maximum when it has one), and the options value reads the label.
// Outlets are optional: a layout may lack any of them (commonly the download-limit switch).
// Main thread only.
class VNTComposeOptionsController : public VNTTargetApiController {
public:
    using Date = std::chrono::system_clock::time_point;

    ~VNTComposeOptionsController() override;

    // The day an account's defaults give: now plus the default days, kept between tomorrow
    // and now plus the maximum days (the latest day wins when the two cross), the bounds the
    // panel's date picker offers.
    static Date defaultExpirationDate(std::int64_t defaultDays, std::int64_t maximumDays, Date now);

    // The object that answers the panel's questions; held weakly.
    kit::Ref<VNTOptionsComposer> composer() const { return composer_.lock(); }
    void setComposer(const kit::Ref<VNTOptionsComposer>& composer) { composer_ = composer; }

    // Outlets of the interface file, held weakly.
    kit::Ref<kit::TextField> expirationLabel() const { return expirationLabel_.lock(); }
    void setExpirationLabel(const kit::Ref<kit::TextField>& v) { expirationLabel_ = v; }
    kit::Ref<kit::Button> expirationButton() const { return expirationButton_.lock(); }
    void setExpirationButton(const kit::Ref<kit::Button>& v) { expirationButton_ = v; }
    kit::Ref<VNTDatePickerControl> expirationDatePicker() const { return expirationDatePicker_.lock(); }
    void setExpirationDatePicker(const kit::Ref<VNTDatePickerControl>& v) { expirationDatePicker_ = v; }
    kit::Ref<kit::Button> expiresAfterSwitch() const { return expiresAfterSwitch_.lock(); }
    void setExpiresAfterSwitch(const kit::Ref<kit::Button>& v) { expiresAfterSwitch_ = v; }
    kit::Ref<kit::TextField> expiresAfterTextField() const { return expiresAfterTextField_.lock(); }
    // Also binds the field to the value label and gives it the download-count formatter.
    void setExpiresAfterTextField(const kit::Ref<kit::TextField>& field);
    kit::Ref<kit::TextField> expiresAfterValueLabel() const { return expiresAfterValueLabel_.lock(); }
    void setExpiresAfterValueLabel(const kit::Ref<kit::TextField>& v) { expiresAfterValueLabel_ = v; }
    kit::Ref<kit::TextField> expiresAfterLabel() const { return expiresAfterLabel_.lock(); }
    void setExpiresAfterLabel(const kit::Ref<kit::TextField>& v) { expiresAfterLabel_ = v; }
    kit::Ref<kit::Button> privateSwitch() const { return privateSwitch_.lock(); }
    void setPrivateSwitch(const kit::Ref<kit::Button>& v) { privateSwitch_ = v; }
    kit::Ref<kit::Button> bccMyselfSwitch() const { return bccMyselfSwitch_.lock(); }
    void setBccMyselfSwitch(const kit::Ref<kit::Button>& v) { bccMyselfSwitch_ = v; }
    kit::Ref<VNTErrorButton> expirationErrorButton() const { return expirationErrorButton_.lock(); }
    void setExpirationErrorButton(const kit::Ref<VNTErrorButton>& v) { expirationErrorButton_ = v; }
    kit::Ref<VNTErrorButton> expiresAfterErrorButton() const { return expiresAfterErrorButton_.lock(); }
    void setExpiresAfterErrorButton(const kit::Ref<VNTErrorButton>& v) { expiresAfterErrorButton_ = v; }
    kit::Ref<VNTErrorButton> privateErrorButton() const { return privateErrorButton_.lock(); }
    void setPrivateErrorButton(const kit::Ref<VNTErrorButton>& v) { privateErrorButton_ = v; }
    kit::Ref<VNTErrorButton> bccMyselfErrorButton() const { return bccMyselfErrorButton_.lock(); }
    void setBccMyselfErrorButton(const kit::Ref<VNTErrorButton>& v) { bccMyselfErrorButton_ = v; }

    // Called when the user flips the privacy switch.
    const std::function<void()>& privateMessageChanged() const { return privateMessageChanged_; }
    void setPrivateMessageChanged(std::function<void()> callback) { privateMessageChanged_ = std::move(callback); }

    // The bounds of the download count the account allows now.
    const kit::Ref<kit::NumberFormatter>& downloadCountFormatter() const { return downloadCountFormatter_; }

    void updateViewsWithClientInfo(const nlohmann::json& clientInfo, bool setup) override;

    // Read-only showing of a sent message: first prepare, then show.
    virtual void prepareForShowingMessage();
    virtual void showMessage(const kit::Ref<VNTMessage>& message);

    // Actions wired by the interface ("datePickerAction:", "expiresAfterButtonAction:",
    // "privateMessageButtonAction:").
    void datePickerAction(const kit::Ref<kit::Object>& sender);
    void expiresAfterButtonAction(const kit::Ref<kit::Object>& sender);
    void privateMessageButtonAction(const kit::Ref<kit::Object>& sender);

    // Copies the state of the panel shown before into this one, whose client info has been
    // applied already; a date or count outside this panel's bounds is moved into them.
    void restoreOptions(const kit::Ref<VNTComposeOptionsController>& previous);
    // Shows the picked day on the expiry button.
    void expirationDateChanged();

protected:
    void setup() override;

private:
    // The formatter that shows dates on the expiry button: the date picker control's own.
    kit::Ref<kit::DateFormatter> expirationFormatter() const;
    // Puts the count of the text field, within the bounds, into the value label.
    void expiresAfterTextChanged();
    // Shows the label's count in the text field once the user leaves it.
    void expiresAfterTextEnded();
    // Moves the counts of the field and the label into the bounds.
    void keepDownloadCountInBounds();
    // Enables the text field exactly while the download-limit switch is on and usable.
    void followDownloadLimitSwitch();

    kit::WeakRef<VNTOptionsComposer> composer_;
    kit::WeakRef<kit::TextField> expirationLabel_;
    kit::WeakRef<kit::Button> expirationButton_;
    kit::WeakRef<VNTDatePickerControl> expirationDatePicker_;
    kit::WeakRef<kit::Button> expiresAfterSwitch_;
    kit::WeakRef<kit::TextField> expiresAfterTextField_;
    kit::WeakRef<kit::TextField> expiresAfterValueLabel_;
    kit::WeakRef<kit::TextField> expiresAfterLabel_;
    kit::WeakRef<kit::Button> privateSwitch_;
    kit::WeakRef<kit::Button> bccMyselfSwitch_;
    kit::WeakRef<VNTErrorButton> expirationErrorButton_;
    kit::WeakRef<VNTErrorButton> expiresAfterErrorButton_;
    kit::WeakRef<VNTErrorButton> privateErrorButton_;
    kit::WeakRef<VNTErrorButton> bccMyselfErrorButton_;
    std::function<void()> privateMessageChanged_;
    kit::Ref<kit::NumberFormatter> downloadCountFormatter_ = kit::make<kit::NumberFormatter>();
    std::optional<kit::NotificationCenter::Token> textChangeObservation_;
    std::optional<kit::NotificationCenter::Token> textEndObservation_;
};
