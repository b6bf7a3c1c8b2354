#pragma once

#include "appkit/TextField.h"

// A text field that keeps the keyboard focus: it never gives it up on its own, so a click
// elsewhere in the compose panel leaves it focused.
class MyTextField : public kit::TextField {
public:
    using kit::TextField::TextField;

    bool resignFirstResponder() override { return false; }
};
