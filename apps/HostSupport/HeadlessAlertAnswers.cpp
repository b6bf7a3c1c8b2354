/*
 * Turns an alert into a response code without showing it, and writes the alert with the chosen
 * answer to standard error. A response is kAlertFirstButtonReturn plus the button's position, so
 * the helpers search the titles in order and answer converts the code back to a position for the
 * log. Nothing is remembered between alerts.
 */
#include "HeadlessAlertAnswers.h"

#include <iostream>

#include "appkit/Button.h"

namespace {

constexpr const char* kCancelTitle = "Cancel";

}  // namespace

std::optional<kit::ModalResponse> HeadlessAlertAnswers::buttonTitled(const kit::Alert& alert,
                                                                     const std::string& title) {
    const auto& buttons = alert.buttons();
    for (std::size_t index = 0; index < buttons.size(); ++index) {
        if (buttons[index]->title() == title) {
            return kit::kAlertFirstButtonReturn + static_cast<kit::ModalResponse>(index);
        }
    }
    return std::nullopt;
}

// Falls back to the first response when no button has another title than Cancel.
kit::ModalResponse HeadlessAlertAnswers::agreeingButton(const kit::Alert& alert) {
    const auto& buttons = alert.buttons();
    for (std::size_t index = 0; index < buttons.size(); ++index) {
        if (buttons[index]->title() != kCancelTitle) {
            return kit::kAlertFirstButtonReturn + static_cast<kit::ModalResponse>(index);
        }
    }
    return kit::kAlertFirstButtonReturn;
}

kit::ModalResponse HeadlessAlertAnswers::answer(const kit::Ref<kit::Alert>& alert) const {
    kit::ModalResponse response = kit::kAlertFirstButtonReturn;
    const auto& buttons = alert->buttons();
    // An alert with one button or none keeps the first response.
    if (buttons.size() > 1) {
        // The whole message text must match, so rewording an alert turns an agreed question into a
        // cancelled one.
        if (agreed_.count(alert->messageText()) > 0) {
            response = agreeingButton(*alert);
        } else {
            // A question without Cancel gets its last button: the first is the one that goes ahead.
            response = buttonTitled(*alert, kCancelTitle)
                           .value_or(kit::kAlertFirstButtonReturn + static_cast<kit::ModalResponse>(buttons.size() - 1));
        }
    }
    // With the buttons "Restart" and "Cancel", a cancelled question has the response first + 1, so
    // index 1 logs "Cancel".
    const auto index = static_cast<std::size_t>(response - kit::kAlertFirstButtonReturn);
    std::cerr << program_ << ": alert: " << alert->messageText() << " " << alert->informativeText();
    if (!alert->detailedText().empty()) {
        std::cerr << "\n" << alert->detailedText();
    }
    if (index < buttons.size()) {
        std::cerr << " [answered: " << buttons[index]->title() << "]";
    }
    std::cerr << "\n";
    return response;
}
