/*
 * Plays a drop on a view step by step, stopping at the first refusal.
 */
#include "appkit/DraggingInfo.h"

#include "appkit/View.h"

namespace kit {

bool DraggingInfo::performDrop(const Ref<View>& view, const Ref<DraggingInfo>& info) {
    if (!view || !info || !info->draggingPasteboard() ||
        !info->draggingPasteboard()->availableTypeFromArray(view->registeredDraggedTypes())) {
        return false;
    }
    // A refusal on entering skips the update; either refusal ends with draggingExited.
    if (view->draggingEntered(info) == kDragOperationNone || view->draggingUpdated(info) == kDragOperationNone) {
        view->draggingExited(info);
        return false;
    }
    // A refused prepare skips the perform step, and neither refusal here leads to draggingExited
    // or concludeDragOperation.
    if (!view->prepareForDragOperation(info) || !view->performDragOperation(info)) {
        return false;
    }
    view->concludeDragOperation(info);
    return true;
}

}  // namespace kit
