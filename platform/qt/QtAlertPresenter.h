#pragma once

#include <optional>
#include <string>

#include "appkit/Alert.h"

namespace kit::qt {

// Shows each alert as a Qt message box titled with the application's name, its texts as
// plain text, while the presenter runs: application modal for runModal, window modal over its
// window's widget for a sheet. The pressed button (and the suppression check box) goes back to
// the alert as the user's answer when the box ends; Return presses its default button, Escape
// and a close of the box (title bar, Alt+F4, the window manager) its escape button (Cancel,
// else the last one). An alert answered in code closes its box.
class QtAlertPresenter {
public:
    // Shows the alerts from now on, titled with the application's name as people know it
    // ("Vantora", not the program's file name).
    explicit QtAlertPresenter(std::string applicationName);
    // Gives the alerts back to the model's own answer (the default button).
    ~QtAlertPresenter();
    QtAlertPresenter(const QtAlertPresenter&) = delete;
    QtAlertPresenter& operator=(const QtAlertPresenter&) = delete;

private:
    std::optional<ModalResponse> show(const Ref<Alert>& alert) const;

    std::string applicationName_;
};

}  // namespace kit::qt
