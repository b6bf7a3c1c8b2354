/*
 * Ignores a null view, switches one without a layer at once and leaves others to the shared fade.
 */
#include "Utilities/ui/VNTErrorPresenter.h"

#include "Utilities/ui/NSView+VantoraUtils.h"

void VNTErrorPresenter::fadeView(const kit::Ref<kit::View>& view, bool in) {
    if (!view) {
        return;
    }
    if (!view->layer()) {
        view->setHidden(!in);
        return;
    }
    VantoraUtils::fade(view, in);
}
