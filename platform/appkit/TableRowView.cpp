/*
 * Draws a table row according to its selected and emphasized flags, with the background first and
 * the selection over it. The flag setters ask for a redraw only on a real change, because the
 * table sets both flags on its row views again whenever it applies its selection.
 */
#include "appkit/TableRowView.h"

#include "appkit/GraphicsContext.h"

namespace kit {

void TableRowView::setSelected(bool selected) {
    if (selected_ != selected) {
        selected_ = selected;
        setNeedsDisplay(true);
    }
}

void TableRowView::setEmphasized(bool emphasized) {
    if (emphasized_ != emphasized) {
        emphasized_ = emphasized;
        setNeedsDisplay(true);
    }
}

BackgroundStyle TableRowView::interiorBackgroundStyle() const {
    return selected_ && emphasized_ ? BackgroundStyle::Emphasized : BackgroundStyle::Normal;
}

void TableRowView::drawRect(const Rect& dirtyRect) {
    drawBackgroundInRect(dirtyRect);
    if (selected_) {
        drawSelectionInRect(dirtyRect);
    }
}

void TableRowView::drawSelectionInRect(const Rect& dirtyRect) {
    if (auto context = GraphicsContext::current()) {
        context->setFillColor(Color::named(emphasized_ ? "selectedContentBackgroundColor"
                                                       : "unemphasizedSelectedContentBackgroundColor"));
        context->fillRect(bounds());
    }
}

Ref<View> TableRowView::copyView() const {
    // A subclass gets null here unless it overrides this method, since a plain copy would lose its
    // type and state.
    if (typeid(*this) != typeid(TableRowView)) {
        return nullptr;
    }
    auto copy = make<TableRowView>(frame());
    copyRowState(*copy);
    return copyViewState(*copy) ? copy : nullptr;
}

void TableRowView::copyRowState(TableRowView& into) const {
    // Selection and emphasis are left out, so a copy starts unselected.
    into.groupRowStyle_ = groupRowStyle_;
}

}  // namespace kit
