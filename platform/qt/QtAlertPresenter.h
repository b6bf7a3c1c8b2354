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
    static void install();
    // Gives the alerts back to the model's own answer (the default button).
    static void uninstall();
    // The application's name as people know it ("Vantora", not the program's file name),
    // which titles the alerts; none until the host names its application.
    static void setApplicationName(std::string name);

private:
    static std::optional<ModalResponse> show(const Ref<Alert>& alert);
};

}  // namespace kit::qt
