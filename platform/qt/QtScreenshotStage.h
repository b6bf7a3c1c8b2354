#pragma once

#include <string>

namespace kit::qt {

// Sets the stage for pictures of the running program: the colour theme its windows are
// drawn in, and the Qt dialogs (alerts) that show outside the model's windows, which the
// presenter's grabWindow does not reach. Main thread, with the presenter running.
class QtScreenshotStage {
public:
    enum class Theme { Light, Dark };

    // Draws every window with Qt's Fusion style in its light palette or a dark one.
    static void setTheme(Theme theme);
    // Paints the dialog on top (the active modal one, else the last shown) into a PNG file
    // (made with its folders, as PngFile writes); answers whether there was one and it was
    // written.
    static bool grabDialog(const std::string& pngPath);
    // Clicks the button of the dialog on top whose text is the title, as the user does;
    // answers whether there was one.
    static bool pressDialogButton(const std::string& title);
};

}  // namespace kit::qt
