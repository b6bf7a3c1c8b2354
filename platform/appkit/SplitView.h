#pragma once

#include <optional>

#include "appkit/Color.h"
#include "appkit/View.h"

namespace kit {

// Subviews side by side (vertical dividers) or stacked, with a divider between them.
class SplitView : public View {
public:
    using View::View;

    bool isVertical() const { return vertical_; }
    void setVertical(bool value) { vertical_ = value; }
    double dividerThickness() const { return 1; }
    // The colour of the dividers; the system's separator colour here.
    virtual Color dividerColor() const;

private:
    bool vertical_ = false;
};

}  // namespace kit
