#pragma once

#include "foundation/Object.h"

class QPainter;
class QPalette;

namespace kit {
class Window;
}

namespace kit::qt {

// Draws the ring that shows which view has the keyboard focus of the key window, in the
// theme's highlight colour: not around a view that asks for none, nor around a text that a
// Qt editor edits (the editor shows its own focus).
class FocusRingPainter {
public:
    static void paint(QPainter& painter, const QPalette& palette, const Ref<Window>& window);
};

}  // namespace kit::qt
