#pragma once

#include "appkit/TextField.h"

namespace kit {

// A text field for a secret: it never draws its text, only one bullet per character.
class SecureTextField : public TextField {
public:
    using TextField::TextField;
    void drawRect(const Rect& dirtyRect) override;
};

}  // namespace kit
