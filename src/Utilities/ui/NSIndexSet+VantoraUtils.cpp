/*
 * Picks the row to select after a deletion.
 */
#include "Utilities/ui/NSIndexSet+VantoraUtils.h"

namespace VantoraUtils {

std::optional<kit::IndexSet> nextForDeleteWithCount(const kit::IndexSet& deleted, long count) {
    long removed = long(deleted.count());
    if (removed == 0 || removed >= count) {
        return std::nullopt;
    }
    long first = long(deleted.firstIndex());
    // Of 5 rows, deleting 3 and 4 gives 3 == 5 - 2, so row 2; deleting 1 and 2 gives row 1.
    return kit::IndexSet(std::size_t(first == count - removed ? first - 1 : first));
}

}  // namespace VantoraUtils
