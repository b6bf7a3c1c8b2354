#pragma once

#include <QPainter>
#include <QRectF>
#include <cstddef>

#include "foundation/Object.h"

class QWidget;

namespace kit {
class View;
}

namespace kit::qt {

// Draws the standard controls with the widget's QStyle from their model state (push
// buttons with the default button, check boxes, radio buttons, pop-up buttons, text and
// secure fields, labels and links, token fields, date pickers, progress bars and spinners,
// image views, boxes), so that they look native in the user's theme.
class ControlPainter {
public:
    ControlPainter(QPainter& painter, const QWidget& widget) : painter_(painter), widget_(widget) {}

    // Draws the view into its rectangle in the widget when it is a standard control;
    // answers whether it was one. Sets animating when what it drew moves by itself.
    bool paint(const Ref<View>& view, const QRectF& rect, bool& animating);

private:
    QPainter& painter_;
    const QWidget& widget_;
};

}  // namespace kit::qt
