/*
 * Wraps the colour type's lookup by name and its change of alpha as free functions.
 */
#include "Utilities/ui/NSColor+VantoraUtils.h"

namespace VantoraUtils {

std::optional<kit::Color> assetColor(const std::string& name) { return kit::Color::named(name); }

kit::Color copyRGBWithAlpha(const kit::Color& color, double alpha) { return color.withAlphaComponent(alpha); }

}  // namespace VantoraUtils
