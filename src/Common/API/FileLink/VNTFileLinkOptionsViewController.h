#pragma once

#include <chrono>
#include <mutex>

#include <nlohmann/json.hpp>

#include "appkit/Button.h"
#include "appkit/TextField.h"
#include "Common/API/FileLink/VNTFileLink.h"
#include "Common/Client/VNTTargetApiController.h"
#include "Framework/RemoteList/VNTRemoteList.h"
#include "Utilities/ui/VNTDatePickerControl.h"
#include "Utilities/ui/VNTErrorButton.h"
#include "Utilities/ui/VNTOpenUrlButton.h"

// The options of one server file link: its name and URL, its expiry day and its two
// settings, each control enabled only as far as the account's client info allows (a locked
// setting shows its error button beside it). Submitting hands an edited copy of the link to
// the file-link list, which sends one request per changed setting; the shown link itself is
// never changed here. The window around it (Submit, Cancel) is the desktop's. Main thread
// only.
class VNTFileLinkOptionsViewController : public VNTTargetApiController {
public:
    using Date = std::chrono::system_clock::time_point;
    using VNTTargetApiController::VNTTargetApiController;

    // The error buttons get the errors of their locked settings (1101, 1103, 1102).
    void viewDidLoad() override;
    // Enables each control its right allows and shows the error buttons of the others; sets
    // the picker's bounds (tomorrow to the account's longest expiry) the first time and
    // whenever the expiry is locked.
    void updateViewsWithClientInfo(const nlohmann::json& clientInfo, bool setup) override;

    kit::Ref<VNTFileLink> fileLink() const { return fileLink_; }
    // Shows the link: its name always; its expiry, settings and URL only for a server link
    // (a local placeholder, whose URL is a file URL, changes the name alone).
    void setFileLink(kit::Ref<VNTFileLink> link);
    // The list the edit goes to; held weakly.
    kit::Ref<VNTRemoteList> remoteList() const { return remoteList_.lock(); }
    void setRemoteList(const kit::Ref<VNTRemoteList>& list) { remoteList_ = list; }

    // What the controls hold.
    bool sendDownloadConfirmation() const;
    bool requireAuthentication() const;
    // The picker's date.
    std::optional<Date> expireDate() const;

    // The picker's action: its date as the title of its button.
    void datePickerDidPickDate(const kit::Ref<kit::Object>& sender);
    // Hands the edited copy to the list; nothing without a link or a list. The copy keeps the
    // link's own expiry unless the picker's date was changed since the link was shown: the
    // picker holds its dates within its bounds and keeps the last link's date for a link
    // without one, neither of which is an edit.
    void submit();
    void submitAction(const kit::Ref<kit::Object>& sender) { submit(); }
    void copyLinkToClipboard(const kit::Ref<kit::Object>& sender);

    // Outlets, wired by the interface file; held weakly.
    kit::Ref<kit::TextField> nameLabel() const { return nameLabel_.lock(); }
    void setNameLabel(const kit::Ref<kit::TextField>& label) { nameLabel_ = label; }
    kit::Ref<VNTDatePickerControl> expireDatePicker() const { return expireDatePicker_.lock(); }
    void setExpireDatePicker(const kit::Ref<VNTDatePickerControl>& picker) { expireDatePicker_ = picker; }
    kit::Ref<VNTErrorButton> expireDateErrorButton() const { return expireDateErrorButton_.lock(); }
    void setExpireDateErrorButton(const kit::Ref<VNTErrorButton>& button) { expireDateErrorButton_ = button; }
    kit::Ref<VNTErrorButton> sendDownloadConfirmationErrorButton() const {
        return sendDownloadConfirmationErrorButton_.lock();
    }
    void setSendDownloadConfirmationErrorButton(const kit::Ref<VNTErrorButton>& button) {
        sendDownloadConfirmationErrorButton_ = button;
    }
    kit::Ref<VNTErrorButton> requireAuthenticationErrorButton() const {
        return requireAuthenticationErrorButton_.lock();
    }
    void setRequireAuthenticationErrorButton(const kit::Ref<VNTErrorButton>& button) {
        requireAuthenticationErrorButton_ = button;
    }
    kit::Ref<VNTOpenUrlButton> urlPathButton() const { return urlPathButton_.lock(); }
    void setUrlPathButton(const kit::Ref<VNTOpenUrlButton>& button) { urlPathButton_ = button; }
    kit::Ref<kit::Button> sendDownloadConfirmationSwitch() const { return sendDownloadConfirmationSwitch_.lock(); }
    void setSendDownloadConfirmationSwitch(const kit::Ref<kit::Button>& box) { sendDownloadConfirmationSwitch_ = box; }
    kit::Ref<kit::Button> requireAuthenticationSwitch() const { return requireAuthenticationSwitch_.lock(); }
    void setRequireAuthenticationSwitch(const kit::Ref<kit::Button>& box) { requireAuthenticationSwitch_ = box; }

protected:
    // Registers the actions "datePickerDidPickDate:", "submit:" and "copyLinkToClipboard:".
    void setup() override;

private:
    kit::Ref<VNTFileLink> fileLink_;
    // The picker's date right after the link was shown.
    std::optional<Date> shownPickerDate_;
    kit::WeakRef<VNTRemoteList> remoteList_;
    kit::WeakRef<kit::TextField> nameLabel_;
    kit::WeakRef<VNTDatePickerControl> expireDatePicker_;
    kit::WeakRef<VNTErrorButton> expireDateErrorButton_;
    kit::WeakRef<VNTErrorButton> sendDownloadConfirmationErrorButton_;
    kit::WeakRef<VNTErrorButton> requireAuthenticationErrorButton_;
    kit::WeakRef<VNTOpenUrlButton> urlPathButton_;
    kit::WeakRef<kit::Button> sendDownloadConfirmationSwitch_;
    kit::WeakRef<kit::Button> requireAuthenticationSwitch_;
};
