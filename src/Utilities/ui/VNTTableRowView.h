#pragma once

#include <optional>

#include "appkit/BezierPath.h"
#include "appkit/MenuDelegate.h"
#include "appkit/TableRowView.h"
#include "Utilities/ui/VNTTableRowConfiguration.h"

// A table row that draws its selection and its highlight (its context menu is open) with
// the colours of its table's row configuration, and hands its current background colour to
// the fill-adaptive views inside it, so that their backgrounds follow the selection. Main
// thread only.
class VNTTableRowView : public kit::TableRowView, public kit::MenuDelegate {
public:
    using kit::TableRowView::TableRowView;

    // The row configuration of the enclosing VNTTableView; none elsewhere.
    kit::Ref<VNTTableRowConfiguration> configuration() const;

    void viewDidMoveToSuperview() override;
    void layout() override;

    // The row's current background colour; the clear colour while none is set.
    kit::Color fillColorActive() const { return fillColorActive_.value_or(kit::Color::clear()); }
    void setFillColorActive(std::optional<kit::Color> color);

    // The bounds inset by the configuration's insets, and that rectangle as a path.
    kit::Rect selectionRect() const;
    kit::BezierPath selectionPath() const;

    bool isHighlighted() const { return highlighted_; }
    void setHighlighted(bool highlighted);
    void setSelected(bool selected) override;

    void drawRect(const kit::Rect& dirtyRect) override;
    void drawSelectionInRect(const kit::Rect& dirtyRect) override;

    void menuWillOpen(const kit::Ref<kit::Menu>& menu) override { setHighlighted(true); }
    void menuDidClose(const kit::Ref<kit::Menu>& menu) override { setHighlighted(false); }

private:
    void _updateFillColorActive();
    void _updateSelected();

    std::optional<kit::Color> fillColorActive_;
    bool highlighted_ = false;
};
