#pragma once

#include <functional>
#include <optional>
#include <string>

#include "appkit/Window.h"

// Window state and the modal alert sheets of the interface. Main thread only.
namespace VantoraUtils {

bool isFullScreen(const kit::Ref<kit::Window>& window);

// Shows an alert with the header and the details (none gives an empty text) as a sheet on
// the window and runs the application modally until the user answers. The first button is
// the default one: it runs the first callback, the second button the second one (each only
// when set); any other ending runs neither. A missing window, or one that shows a sheet
// already, gets no sheet and the call returns at once.
void beginSheetWithHeader(const kit::Ref<kit::Window>& window, const std::string& header,
                          const std::optional<std::string>& details, const std::string& secondButtonTitle,
                          std::function<void()> secondButtonCallback, const std::string& firstButtonTitle,
                          std::function<void()> firstButtonCallback);
// The sheet above with "Cancel" as the default button and "OK" as the second one.
void beginNegativeConfirmationSheet(const kit::Ref<kit::Window>& window, const std::string& header,
                                    const std::optional<std::string>& details, std::function<void()> ok,
                                    std::function<void()> cancel);
// The same; the callback gets YES for "OK" and NO for "Cancel".
void beginNegativeConfirmationSheet(const kit::Ref<kit::Window>& window, const std::string& header,
                                    const std::optional<std::string>& details,
                                    std::function<void(bool ok)> callback);

}  // namespace VantoraUtils
