#pragma once

#include <optional>

#include "appkit/IndexSet.h"

namespace VantoraUtils {

// Called on the rows about to be deleted from a table of count rows: the one row to select
// once they are gone (the row that moves up into the first deleted place, or the row before
// it when the deletion reaches the end); none when nothing or everything is deleted.
std::optional<kit::IndexSet> nextForDeleteWithCount(const kit::IndexSet& deleted, long count);

}  // namespace VantoraUtils
