/*
 * Lays the title colour over the title again after loading and after each title change, and can
 * replace the base cursor areas with a pointing hand.
 */
#include "Utilities/ui/VNTButton.h"

#include "appkit/Cursor.h"
#include "Utilities/ui/NSAttributedString+VantoraUtils.h"

void VNTButton::awakeFromNib() {
    kit::Button::awakeFromNib();
    updateAttributedTitleFromTitle();
}

void VNTButton::setTitle(const std::string& title) {
    // The base call comes first because the colour is added to the attributed title read back
    // afterwards.
    kit::Button::setTitle(title);
    updateAttributedTitleFromTitle();
}

void VNTButton::resetCursorRects() {
    if (pointingHandCursor_) {
        addCursorRect(bounds(), kit::Cursor::pointingHandCursor());
        return;
    }
    kit::Button::resetCursorRects();
}

void VNTButton::updateAttributedTitleFromTitle() {
    if (titleColor_) {
        setAttributedTitle(VantoraUtils::appendingForegroundColor(attributedTitle(), *titleColor_));
    }
}
