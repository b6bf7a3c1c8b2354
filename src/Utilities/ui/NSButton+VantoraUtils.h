#pragma once

#include <string>

#include "appkit/Button.h"

// Factories and other names for button state, on every button class: a factory makes a
// button of the class it is called for (VNTButton factories make VNTButtons). Main thread
// only.
namespace VantoraUtils {

template <class T = kit::Button>
kit::Ref<T> buttonWithString(const std::string& title, const kit::Ref<kit::Object>& target, const std::string& action) {
    return kit::Button::buttonWithTitle<T>(title, target, action);
}

// A check box: the switch type on the plain bezel.
template <class T = kit::Button>
kit::Ref<T> checkboxWithString(const std::string& title, const kit::Ref<kit::Object>& target,
                               const std::string& action) {
    auto button = buttonWithString<T>(title, target, action);
    button->setButtonType(kit::kButtonTypeSwitch);
    button->setBezelStyle(0);
    return button;
}

bool isOn(const kit::Ref<kit::Button>& button);
void setOn(const kit::Ref<kit::Button>& button, bool on);
// The title and the hidden flag under other names, for bindings.
std::string title9(const kit::Ref<kit::Button>& button);
void setTitle9(const kit::Ref<kit::Button>& button, const std::string& title);
bool hidden2(const kit::Ref<kit::Button>& button);
void setHidden2(const kit::Ref<kit::Button>& button, bool hidden);

}  // namespace VantoraUtils
