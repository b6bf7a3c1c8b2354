/*
 * Turns [a, b, c] from the base load into [c, b, a]; no list stays no list.
 */
#include "Common/API/VNTCommonLoadOperation.h"

#include <algorithm>

VNTRemoteListItems VNTCommonLoadOperation::items() const {
    auto items = VNTRemoteListLoadOperation::items();
    if (items) {
        std::reverse(items->begin(), items->end());
    }
    return items;
}
