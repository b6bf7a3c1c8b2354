/*
 * Reads and writes a button's state, title and hidden flag; a missing button reads as false or an
 * empty text, and setting does nothing.
 */
#include "Utilities/ui/NSButton+VantoraUtils.h"

namespace VantoraUtils {

// Compares with the on state alone, so any other state reads as false.
bool isOn(const kit::Ref<kit::Button>& button) { return button && button->state() == kit::kControlStateValueOn; }

void setOn(const kit::Ref<kit::Button>& button, bool on) {
    if (button) {
        button->setState(on ? kit::kControlStateValueOn : kit::kControlStateValueOff);
    }
}

std::string title9(const kit::Ref<kit::Button>& button) { return button ? button->title() : std::string(); }

void setTitle9(const kit::Ref<kit::Button>& button, const std::string& title) {
    if (button) {
        button->setTitle(title);
    }
}

bool hidden2(const kit::Ref<kit::Button>& button) { return button && button->isHidden(); }

void setHidden2(const kit::Ref<kit::Button>& button, bool hidden) {
    if (button) {
        button->setHidden(hidden);
    }
}

}  // namespace VantoraUtils
