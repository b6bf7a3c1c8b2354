#pragma once

#include <optional>

#include "appkit/Color.h"
#include "foundation/Object.h"

// The colours and insets with which the rows of a VNTTableView draw selection and highlight;
// set by the interface file and shared by all rows of the table. A colour left unset draws
// nothing. Main thread only.
class VNTTableRowConfiguration : public kit::Object {
public:
    // How far the selection shape stays inside the row's left and right (top and bottom)
    // edges, in points.
    double horizontalInset() const { return horizontalInset_; }
    void setHorizontalInset(double inset) { horizontalInset_ = inset; }
    double verticalInset() const { return verticalInset_; }
    void setVerticalInset(double inset) { verticalInset_ = inset; }

    // Fill of a selected row while the table is key.
    const std::optional<kit::Color>& fillColorSelected() const { return fillColorSelected_; }
    void setFillColorSelected(std::optional<kit::Color> color) { fillColorSelected_ = std::move(color); }
    // The colour handed to the row's contents while the row is not selected.
    const std::optional<kit::Color>& fillColorNotSelected() const { return fillColorNotSelected_; }
    void setFillColorNotSelected(std::optional<kit::Color> color) { fillColorNotSelected_ = std::move(color); }
    // Fill of a selected row while the table is not key.
    const std::optional<kit::Color>& fillColorNotEmphasized() const { return fillColorNotEmphasized_; }
    void setFillColorNotEmphasized(std::optional<kit::Color> color) { fillColorNotEmphasized_ = std::move(color); }
    // Outline of a row whose context menu is open.
    const std::optional<kit::Color>& strokeColorHighlighted() const { return strokeColorHighlighted_; }
    void setStrokeColorHighlighted(std::optional<kit::Color> color) { strokeColorHighlighted_ = std::move(color); }
    // Outline of a selected row while the table is key.
    const std::optional<kit::Color>& strokeColorSelected() const { return strokeColorSelected_; }
    void setStrokeColorSelected(std::optional<kit::Color> color) { strokeColorSelected_ = std::move(color); }

private:
    double horizontalInset_ = 0;
    double verticalInset_ = 0;
    std::optional<kit::Color> fillColorSelected_;
    std::optional<kit::Color> fillColorNotSelected_;
    std::optional<kit::Color> fillColorNotEmphasized_;
    std::optional<kit::Color> strokeColorHighlighted_;
    std::optional<kit::Color> strokeColorSelected_;
};
