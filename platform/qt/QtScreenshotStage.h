#pragma once

#include <string>

#include "foundation/Object.h"

namespace kit {
class View;
class Window;
}  // namespace kit

namespace kit::qt {

// Sets the stage for pictures of the running program and takes them: the colour theme its
// windows are drawn in, its windows, the Qt dialogs (alerts) and the pop-up menus that show
// outside the model's windows. On Qt's offscreen platform a picture is painted from the
// widget. On a real display it is read from the screen as the person sees it (a plain
// image read of the root window, which shows override-redirect menus too), with the window
// manager's frame, once the window is mapped; a window that does not lie inside its screen,
// whose content shows a single colour, or inside which a control (a field's editor) reaches
// past its edges, is reported. Pictures are PNG files, made with
// their folders. Main thread, with the presenter running.
class QtScreenshotStage {
public:
    enum class Theme { Light, Dark };

    // Draws every window with Qt's Fusion style in its light palette or a dark one.
    static void setTheme(Theme theme);
    // Takes a picture of the shown window; answers what was wrong, empty when it was taken.
    static std::string takeWindow(const Ref<Window>& window, const std::string& pngPath);
    // The same for the dialog on top (the active modal one, else the last shown).
    static std::string takeDialog(const std::string& pngPath);
    static bool isDialogShown();
    // The same for the pop-up menu that is open.
    static std::string takeMenu(const std::string& pngPath);
    static bool isMenuOpen();
    // Opens the first menu of the window's menu bar, as a click on the bar does; answers
    // whether the window shows a menu bar.
    static bool openMenuBar(const Ref<Window>& window);
    // Closes the open pop-up menu without a choice.
    static void closeMenu();
    // Presses the right mouse button over the view's centre, as the person does.
    static void rightClick(const Ref<View>& view);
    // Clicks the button of the dialog on top whose text is the title, as the user does;
    // answers whether there was one.
    static bool pressDialogButton(const std::string& title);
};

}  // namespace kit::qt
