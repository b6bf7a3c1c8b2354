/*
 * Overrides the divider colour with an optional stored one; an unset value falls through to the
 * base class.
 */
#include "Utilities/ui/VNTSplitView.h"

kit::Color VNTSplitView::dividerColor() const {
    return dividerColor_ ? *dividerColor_ : kit::SplitView::dividerColor();
}
