/*
 * Walks the view's descendants and sets the colour, or none, on each fill-adaptive one; views
 * added later get it at the next call.
 */
#include "Utilities/ui/VNTFillAdaptingView.h"

#include "Utilities/ui/NSView+VantoraUtils.h"
#include "Utilities/ui/VNTFillAdaptiveProtocol.h"

void VNTFillAdaptingView::setFillColor(std::optional<kit::Color> color) {
    VantoraUtils::enumerateDescendantsWithProtocol<VNTFillAdaptiveProtocol>(
        std::static_pointer_cast<kit::View>(shared_from_this()),
        [&color](const kit::Ref<VNTFillAdaptiveProtocol>& adaptive, bool&) { adaptive->setFillColor(color); });
}
