/*
 * Shows a two-button alert as a sheet and holds the caller in a modal run until it is answered.
 * The confirmation overloads feed into each other: the one with a boolean callback wraps it in two
 * closures, the one with two callbacks fixes the button titles, and beginSheetWithHeader does the
 * work. The callback of the pressed button runs inside the sheet's completion handler, before the
 * call returns.
 */
#include "Utilities/ui/NSWindow+VantoraUtils.h"

#include "appkit/Alert.h"
#include "appkit/Application.h"

namespace VantoraUtils {

bool isFullScreen(const kit::Ref<kit::Window>& window) {
    return window && (window->styleMask() & kit::kWindowStyleMaskFullScreen) != 0;
}

void beginSheetWithHeader(const kit::Ref<kit::Window>& window, const std::string& header,
                          const std::optional<std::string>& details, const std::string& secondButtonTitle,
                          std::function<void()> secondButtonCallback, const std::string& firstButtonTitle,
                          std::function<void()> firstButtonCallback) {
    // A sheet that cannot attach (no window, or one with a sheet already) would never end,
    // and the modal run would never return.
    if (!window || window->attachedSheet()) {
        return;
    }
    auto alert = kit::make<kit::Alert>();
    alert->setMessageText(header);
    alert->setInformativeText(details.value_or(std::string()));
    // The order of adding decides the response codes: the first button added answers
    // kAlertFirstButtonReturn, so swapping these two lines would pair each title with the other
    // callback.
    alert->addButtonWithTitle(firstButtonTitle);
    alert->addButtonWithTitle(secondButtonTitle);
    auto application = kit::Application::shared();
    alert->beginSheetModalForWindow(
        window, [application, first = std::move(firstButtonCallback), second = std::move(secondButtonCallback)](
                    kit::ModalResponse response) {
            if (response == kit::kAlertFirstButtonReturn && first) {
                first();
            } else if (response == kit::kAlertSecondButtonReturn && second) {
                second();
            }
            // Runs for every response, also one that matches neither button, because the modal run
            // below goes on until it is stopped.
            application->stopModal();
        });
    application->runModalForWindow(alert->window());
}

void beginNegativeConfirmationSheet(const kit::Ref<kit::Window>& window, const std::string& header,
                                    const std::optional<std::string>& details, std::function<void()> ok,
                                    std::function<void()> cancel) {
    // The second button comes before the first in the parameters: "OK" goes with ok as the second,
    // "Cancel" with cancel as the first.
    beginSheetWithHeader(window, header, details, "OK", std::move(ok), "Cancel", std::move(cancel));
}

void beginNegativeConfirmationSheet(const kit::Ref<kit::Window>& window, const std::string& header,
                                    const std::optional<std::string>& details,
                                    std::function<void(bool ok)> callback) {
    beginNegativeConfirmationSheet(
        window, header, details, [callback] { if (callback) callback(true); },
        [callback] { if (callback) callback(false); });
}

}  // namespace VantoraUtils
