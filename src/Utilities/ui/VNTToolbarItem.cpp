/*
 * Drops a setEnabled call while the state is frozen; the value is not remembered, so unfreezing
 * does not apply it later.
 */
#include "Utilities/ui/VNTToolbarItem.h"

void VNTToolbarItem::setEnabled(bool enabled) {
    if (!forbidStateManagment_) {
        kit::ToolbarItem::setEnabled(enabled);
    }
}
