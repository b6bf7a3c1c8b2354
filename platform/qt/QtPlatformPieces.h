#pragma once

#include "services/WebView.h"

namespace kit::qt {

// The platform pieces of the presenter, put in place while it runs: the system clipboard
// behind the general pasteboard, alerts and file panels as Qt dialogs, menus as QMenus,
// the field editor, popovers as pop-ups, drops from other programs, the status bar's
// items as tray icons, the desktop's light or dark colour scheme, the accessible views and the
// browser engine of web views when the program has one.
// The presenter owns the one instance: made, every piece is installed, in one place;
// destroyed, every piece is given back to the model alone, in the reverse order.
class QtPlatformPieces {
public:
    QtPlatformPieces();
    ~QtPlatformPieces();
    QtPlatformPieces(const QtPlatformPieces&) = delete;
    QtPlatformPieces& operator=(const QtPlatformPieces&) = delete;

    // The browser engine the program's web views run on, named before the presenter starts;
    // without one, web views stay headless.
    static void setWebEngine(WebView::EngineFactory factory);
};

}  // namespace kit::qt
