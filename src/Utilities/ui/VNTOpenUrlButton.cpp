/*
 * Registers the press handler under its action name; a press without a URL does nothing.
 */
#include "Utilities/ui/VNTOpenUrlButton.h"

#include "appkit/Application.h"
#include "appkit/Cursor.h"
#include "Utilities/ui/NSApplication+VantoraUtils.h"

void VNTOpenUrlButton::postInit() {
    kit::Button::postInit();
    registerAction("touchUpInside:", [this](const kit::Ref<kit::Object>& sender) { touchUpInside(sender); });
    if (fromInterfaceFile_) {
        // shared_from_this needs an existing shared owner, so this step belongs in postInit and
        // would fail in the constructor.
        setTarget(shared_from_this());
        setAction("touchUpInside:");
    }
}

void VNTOpenUrlButton::touchUpInside(const kit::Ref<kit::Object>&) {
    if (url_) {
        VantoraUtils::openURL(kit::Application::shared(), *url_);
    }
}

void VNTOpenUrlButton::resetCursorRects() { addCursorRect(bounds(), kit::Cursor::pointingHandCursor()); }
