/*
 * Looks up the window's first responder, maps its visible part to widget coordinates through the
 * shared presenter and strokes a rounded ring along it. When a check finds nothing to show, it
 * returns with the painter untouched.
 */
#include "qt/FocusRingPainter.h"

#include <QPainter>
#include <QPalette>

#include "appkit/Accessibility.h"
#include "appkit/TableView.h"
#include "appkit/TextField.h"
#include "appkit/TextView.h"
#include "appkit/Window.h"
#include "qt/QtPresenter.h"

namespace kit::qt {
namespace {

constexpr int kRingWidth = 2;

bool editedInQtEditor(const Ref<View>& view) {
    auto field = std::dynamic_pointer_cast<TextField>(view);
    auto text = std::dynamic_pointer_cast<TextView>(view);
    return (field && (field->isEditable() || field->isSelectable())) || (text && (text->isEditable() || text->isSelectable()));
}

}  // namespace

void FocusRingPainter::paint(QPainter& painter, const QPalette& palette, const Ref<Window>& window) {
    auto* presenter = QtPresenter::shared();
    // This is null for a missing window, one that is not key, or a first responder that is no
    // view, so the null check below must come before the view is dereferenced.
    auto view = window && window->isKeyWindow() ? std::dynamic_pointer_cast<View>(window->firstResponder()) : nullptr;
    if (!presenter || !view || Accessibility::focusRingType(*view) == FocusRingType::None || editedInQtEditor(view) ||
        view->isHiddenOrHasHiddenAncestor()) {
        return;
    }
    QRect ring = presenter->rectInWidget(view, view->visibleRect());
    if (ring.isEmpty()) {
        return;
    }
    // Around a control, just outside it; inside a table, which often fills its window's edge.
    const bool inside = std::dynamic_pointer_cast<TableView>(view) != nullptr;
    // The pen reaches 1 to each side of its path, so a left edge at 10 gets a stroke from 8 to 10
    // outside, or from 10 to 12 inside.
    ring = inside ? ring.adjusted(1, 1, -1, -1) : ring.adjusted(-1, -1, 1, 1);
    painter.save();
    painter.setRenderHint(QPainter::Antialiasing);
    painter.setPen(QPen(palette.color(QPalette::Active, QPalette::Highlight), kRingWidth));
    painter.setBrush(Qt::NoBrush);
    painter.drawRoundedRect(QRectF(ring), 3, 3);
    painter.restore();
}

}  // namespace kit::qt
