#pragma once

namespace kit::qt {

// The platform pieces of the presenter, put in place while it runs: the system clipboard
// behind the general pasteboard, alerts and file panels as Qt dialogs, menus as QMenus,
// the field editor, popovers as pop-ups, drops from other programs, the status bar's
// items as tray icons and the desktop's light or dark colour scheme.
class QtPlatformPieces {
public:
    static void install();
    // Gives every piece back to the model alone.
    static void uninstall();
};

}  // namespace kit::qt
