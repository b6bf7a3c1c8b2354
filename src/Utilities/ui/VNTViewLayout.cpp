/*
 * Runs a layout's two update steps back to back, willUpdate first.
 */
#include "Utilities/ui/VNTViewLayout.h"

void VNTViewLayout::update(VNTViewLayoutProtocol& layout) {
    layout.willUpdate();
    layout.didUpdate();
}
