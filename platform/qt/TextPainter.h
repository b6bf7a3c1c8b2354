#pragma once

#include <QFont>
#include <QPainter>
#include <QPalette>

#include "appkit/AttributedString.h"
#include "appkit/Cell.h"
#include "appkit/Font.h"

namespace kit::qt {

// Draws the model's texts: plain or attributed (fonts, colours, links underlined in the
// link colour), aligned like the cell, on one line or wrapped.
class TextPainter {
public:
    // The model's font as the desktop's: its system font is the desktop's font.
    static QFont font(const Font& font);
    static void draw(QPainter& painter, const AttributedString& text, const QRectF& rect, const Font& font,
                     TextAlignment alignment, const QColor& color, const QPalette& palette, bool wraps);
};

}  // namespace kit::qt
