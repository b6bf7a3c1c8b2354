#pragma once

#include <chrono>
#include <cstdint>

#include <nlohmann/json.hpp>

#include "../ApiTestSupport.h"
#include "Common/API/ComposeOptions/VNTComposeOptionsController.h"
#include "Common/API/ComposeOptions/VNTMessageOptionsController.h"
#include "Common/API/ComposeOptions/VNTMessageOptionsProtocol.h"
#include "Common/API/NSMutableDictionary+VantoraCommon_Message.h"
#include "appkit/DatePicker.h"
#include "appkit/PopUpButton.h"

using Date = std::chrono::system_clock::time_point;

// A compose options panel with every control of its interface (the download-limit switch
// only when asked), wired as the interface file wires them. The panel holds its outlets
// weakly, so the fixture keeps them.
struct OptionsPanel {
    explicit OptionsPanel(bool withLimitSwitch = true);

    kit::Ref<VNTComposeOptionsController> controller;
    kit::Ref<kit::TextField> expirationLabel;
    kit::Ref<kit::Button> expirationButton;
    kit::Ref<VNTDatePickerControl> datePicker;
    kit::Ref<kit::Button> limitSwitch;
    kit::Ref<kit::TextField> countField;
    kit::Ref<kit::TextField> countLabel;
    kit::Ref<kit::TextField> limitCaption;
    kit::Ref<kit::Button> privateSwitch;
    kit::Ref<kit::Button> bccMyselfSwitch;
    kit::Ref<VNTErrorButton> expirationError;
    kit::Ref<VNTErrorButton> limitError;
    kit::Ref<VNTErrorButton> privateError;
    kit::Ref<VNTErrorButton> bccMyselfError;

    kit::Ref<kit::DatePicker> picker() const { return datePicker->picker(); }
    // The user types a download count and leaves the field.
    void typeCount(const std::string& text) const;
};

// The message options with their authorization controls (the switch only when asked) and
// the compose options panel embedded through a segue, as the interface shows them.
struct MessageOptionsPanel {
    explicit MessageOptionsPanel(bool withAuthSwitch = true, bool withLimitSwitch = true);

    kit::Ref<VNTMessageOptionsController> controller;
    OptionsPanel options;
    kit::Ref<kit::Button> authSwitch;
    kit::Ref<VNTDropDown> dropDown;
    kit::Ref<kit::PopUpButton> popUp;
    kit::Ref<kit::TextField> valueLabel;
    kit::Ref<VNTErrorButton> authError;

    // The user picks the drop-down item at the position; the interface keeps the drop-down
    // in step and reports the change.
    void chooseItem(long position) const;
    // The user flips the authentication switch; the interface reports the change.
    void flipAuthSwitch() const;
};

// Tells every controller of a new client info, as the API queue does when it has loaded one.
void announceClientInfo(const nlohmann::json& clientInfo);

// The settings the message composer builds from the options under the account's rights: an
// option the account may not change is left out.
VNTMessageSettings messageSettings(const nlohmann::json& clientInfo, const VNTMessageOptionsProtocol& options);
// The first permission check of the message request that the settings fail; none.
kit::Ref<kit::Error> permissionError(const nlohmann::json& clientInfo, const VNTMessageSettings& settings);

// The day that many calendar days after a moment between `before` and `after`.
void expectDaysFromNow(Date date, long days, Date before, Date after);
