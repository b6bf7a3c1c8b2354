/*
 * Empties the source of child controllers before the inherited embedding runs; without a source,
 * only the embedding step is left.
 */
#include "Utilities/ui/VNTReplaceSubviewSegue.h"

void VNTReplaceSubviewSegue::perform() {
    if (auto source = sourceViewController()) {
        // A copy: each removal changes the list.
        auto children = source->childViewControllers();
        for (const auto& child : children) {
            child->removeFromParentViewController();
            if (child->isViewLoaded()) {
                child->view()->removeFromSuperview();
            }
        }
    }
    VNTAddSubviewSegue::perform();
}
