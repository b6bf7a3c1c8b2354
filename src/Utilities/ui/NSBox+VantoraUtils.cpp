/*
 * Passes a box's fill colour through; a missing box reads as no colour and ignores a new one.
 */
#include "Utilities/ui/NSBox+VantoraUtils.h"

namespace VantoraUtils {

std::optional<kit::Color> backgroundColor(const kit::Ref<kit::Box>& box) {
    return box ? box->fillColor() : std::nullopt;
}

void setBackgroundColor(const kit::Ref<kit::Box>& box, std::optional<kit::Color> color) {
    if (box) {
        box->setFillColor(std::move(color));
    }
}

}  // namespace VantoraUtils
