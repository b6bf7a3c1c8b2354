#pragma once

#include <QKeyEvent>
#include <cstdint>

#include "appkit/Event.h"

namespace kit::qt {

// Qt's keys and modifiers as the model's: Ctrl is the shortcut modifier on Linux, so it
// stands for the model's Command; Alt is Option and the Super key is Control.
class KeyTranslator {
public:
    static std::uint64_t modifierFlags(Qt::KeyboardModifiers modifiers);
    // The model's key fields of a Qt key press (characters, key code, modifiers, repeat).
    static Event::KeyFields keyFields(const QKeyEvent& event);
};

}  // namespace kit::qt
