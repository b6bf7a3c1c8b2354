/*
 * Looks the divider colour up by name on each call.
 */
#include "appkit/SplitView.h"

namespace kit {

Color SplitView::dividerColor() const { return *Color::named("separatorColor"); }

}  // namespace kit
