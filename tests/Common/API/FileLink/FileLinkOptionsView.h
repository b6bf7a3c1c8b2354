/*
 * Builds a file-link options controller together with the controls it drives and joins them in the
 * constructor, so that a test can work a control and read the effect without loading an interface
 * file. The picker control sends its action to the controller. A helper makes a link from the
 * server's JSON form, with the three editable settings as its parameters.
 */
#pragma once

#include <string>

#include "appkit/DatePicker.h"
#include "Common/API/FileLink/VNTFileLinkOptionsViewController.h"

// The options view as its interface file wires it; the test holds the controls the outlets
// point to.
struct OptionsView {
    // The member initializers have run before this body, so the references handed over here
    // already point to live controls. The date picker and its button are set before awakeFromNib
    // because outlets are connected by then when an interface file loads.
    OptionsView() {
        picker->setPicker(kit::make<kit::DatePicker>(kit::Rect{0, 0, 200, 160}));
        picker->setTargetButton(pickerButton);
        picker->awakeFromNib();
        controller->setNameLabel(nameLabel);
        controller->setExpireDatePicker(picker);
        controller->setExpireDateErrorButton(expiryError);
        controller->setSendDownloadConfirmationErrorButton(confirmationError);
        controller->setRequireAuthenticationErrorButton(authenticationError);
        controller->setUrlPathButton(urlButton);
        controller->setSendDownloadConfirmationSwitch(confirmationSwitch);
        controller->setRequireAuthenticationSwitch(authenticationSwitch);
        picker->setTarget(controller);
        picker->setAction("datePickerDidPickDate:");
    }
    // The constructor keeps no member for the inner date picker, so tests reach it through its
    // control.
    kit::Ref<kit::DatePicker> datePicker() const { return picker->picker(); }
    // A checkbox in the mixed state counts as off.
    static bool on(const kit::Ref<kit::Button>& box) { return box->state() == kit::kControlStateValueOn; }

    kit::Ref<VNTFileLinkOptionsViewController> controller = kit::make<VNTFileLinkOptionsViewController>();
    kit::Ref<kit::TextField> nameLabel = kit::TextField::labelWithString("");
    kit::Ref<VNTDatePickerControl> picker = kit::make<VNTDatePickerControl>();
    kit::Ref<kit::Button> pickerButton = kit::make<kit::Button>();
    kit::Ref<VNTErrorButton> expiryError = kit::make<VNTErrorButton>();
    kit::Ref<VNTErrorButton> confirmationError = kit::make<VNTErrorButton>();
    kit::Ref<VNTErrorButton> authenticationError = kit::make<VNTErrorButton>();
    kit::Ref<VNTOpenUrlButton> urlButton = kit::make<VNTOpenUrlButton>();
    kit::Ref<kit::Button> confirmationSwitch = kit::Button::checkboxWithTitle("", nullptr, "");
    kit::Ref<kit::Button> authenticationSwitch = kit::Button::checkboxWithTitle("", nullptr, "");
};

// A server link as the list holds it.
inline kit::Ref<VNTFileLink> serverLink(const std::string& expiresAt, bool confirmation, bool authentication) {
    // Id, name and size are fixed, so two links differ just in the arguments. An empty expiresAt
    // is written as an empty string, not as null.
    return kit::make<VNTFileLink>(nlohmann::json{{"id", "lnk-1"},
                                                 {"filename", "Report.pdf"},
                                                 {"size", 2048},
                                                 {"url", "https://files.example.com/l/lnk-1"},
                                                 {"expires_at", expiresAt},
                                                 {"send_download_confirmation", confirmation},
                                                 {"require_authentication", authentication}});
}
