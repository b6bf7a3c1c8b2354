#pragma once

#include "appkit/Cell.h"
#include "appkit/View.h"

namespace kit {

// The view of one row of a table, holding the row's cell views. It draws its background
// and, while selected, its selection through overridable steps.
class TableRowView : public View {
public:
    using View::View;

    bool isSelected() const { return selected_; }
    virtual void setSelected(bool selected);
    bool isEmphasized() const { return emphasized_; }
    virtual void setEmphasized(bool emphasized);
    bool isGroupRowStyle() const { return groupRowStyle_; }
    void setGroupRowStyle(bool value) { groupRowStyle_ = value; setNeedsDisplay(true); }
    // The background the row's contents sit on: emphasized while selected in a key table.
    BackgroundStyle interiorBackgroundStyle() const;

    void drawRect(const Rect& dirtyRect) override;
    virtual void drawBackgroundInRect(const Rect& dirtyRect) {}
    virtual void drawSelectionInRect(const Rect& dirtyRect);

    bool isFlipped() const override { return true; }
    Ref<View> copyView() const override;

protected:
    // Copies the row state; for subclasses' copies.
    void copyRowState(TableRowView& into) const;

private:
    bool selected_ = false;
    bool emphasized_ = false;
    bool groupRowStyle_ = false;
};

}  // namespace kit
