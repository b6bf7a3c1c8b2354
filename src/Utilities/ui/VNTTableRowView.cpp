/*
 * Draws a row's selection and open-menu outline from the table's shared configuration and passes
 * the current fill on to the views inside. The configuration is looked up afresh at each use, so a
 * row moved to another table takes that table's colours. An unselected row gets its fill when its
 * state is set, a selected one only when its selection is drawn.
 */
#include "Utilities/ui/VNTTableRowView.h"

#include "appkit/GraphicsContext.h"
#include "Utilities/ui/NSView+VantoraUtils.h"
#include "Utilities/ui/NSView+VantoraUtils_TableView.h"
#include "Utilities/ui/VNTFillAdaptiveProtocol.h"
#include "Utilities/ui/VNTTableView.h"

kit::Ref<VNTTableRowConfiguration> VNTTableRowView::configuration() const {
    auto self = std::const_pointer_cast<VNTTableRowView>(sharedAs<VNTTableRowView>());
    auto table = std::dynamic_pointer_cast<VNTTableView>(VantoraUtils_TableView::ancestorTableView(self));
    return table ? table->rowConfiguration() : nullptr;
}

void VNTTableRowView::viewDidMoveToSuperview() {
    kit::TableRowView::viewDidMoveToSuperview();
    // A row put into a table takes up its selection state again.
    setSelected(superview() ? isSelected() : false);
}

void VNTTableRowView::layout() {
    // Laying out hands the colour on again, which reaches fill-adaptive views added since the last
    // change.
    kit::TableRowView::layout();
    _updateFillColorActive();
}

void VNTTableRowView::setFillColorActive(std::optional<kit::Color> color) {
    fillColorActive_ = std::move(color);
    _updateFillColorActive();
}

void VNTTableRowView::_updateFillColorActive() {
    // An unset colour arrives as clear, so the views drop their earlier fill instead of keeping
    // it.
    auto color = fillColorActive();
    VantoraUtils::enumerateDescendantsWithProtocol<VNTFillAdaptiveProtocol>(
        sharedAs<kit::View>(),
        [&](const kit::Ref<VNTFillAdaptiveProtocol>& view, bool&) { view->setFillColor(color); });
}

kit::Rect VNTTableRowView::selectionRect() const {
    auto config = configuration();
    // With insets of 4 and 2, a row of 200 by 24 points gives a shape of 192 by 20; without a
    // configuration the shape is the full bounds.
    return config ? bounds().insetBy(config->horizontalInset(), config->verticalInset()) : bounds();
}

kit::BezierPath VNTTableRowView::selectionPath() const { return kit::BezierPath::rect(selectionRect()); }

void VNTTableRowView::setHighlighted(bool highlighted) {
    highlighted_ = highlighted;
    setNeedsDisplay(true);
}

void VNTTableRowView::setSelected(bool selected) {
    kit::TableRowView::setSelected(selected);
    _updateSelected();
}

void VNTTableRowView::_updateSelected() {
    // A selected row is left to drawSelectionInRect, because its fill depends on whether the row
    // is emphasized. Outside a table the last colour stays.
    if (isSelected() || !VantoraUtils_TableView::ancestorTableView(sharedAs<kit::View>())) {
        return;
    }
    auto config = configuration();
    setFillColorActive(config ? config->fillColorNotSelected() : std::nullopt);
}

void VNTTableRowView::drawRect(const kit::Rect& dirtyRect) {
    // The inherited drawing comes first, so the outline lies on top of it.
    kit::TableRowView::drawRect(dirtyRect);
    if (!highlighted_) {
        return;
    }
    auto config = configuration();
    auto context = kit::GraphicsContext::current();
    if (config && config->strokeColorHighlighted() && context) {
        context->setStrokeColor(config->strokeColorHighlighted());
        selectionPath().stroke();
    }
}

void VNTTableRowView::drawSelectionInRect(const kit::Rect& dirtyRect) {
    auto config = configuration();
    std::optional<kit::Color> fill;
    std::optional<kit::Color> stroke;
    if (config) {
        // A selected row that loses emphasis changes from fillColorSelected to
        // fillColorNotEmphasized and loses its outline.
        fill = isEmphasized() ? config->fillColorSelected() : config->fillColorNotEmphasized();
        stroke = isEmphasized() ? config->strokeColorSelected() : std::nullopt;
    }
    // The contents follow the selection colour.
    setFillColorActive(fill);
    // The contents have their colour by now, so a missing context skips only the row's own shape.
    auto context = kit::GraphicsContext::current();
    if (!context) {
        return;
    }
    auto path = selectionPath();
    if (fill) {
        context->setFillColor(fill);
        path.fill();
    }
    if (stroke) {
        context->setStrokeColor(stroke);
        path.stroke();
    }
}
