/*
 * Implements range, subset, neighbour and shift operations on a sorted std::set. Sorted order
 * makes the subset test and the neighbour searches work, and adding an index twice has no effect.
 */
#include "appkit/IndexSet.h"

#include <algorithm>

namespace kit {

IndexSet IndexSet::withRange(std::size_t location, std::size_t length) {
    IndexSet set;
    set.addIndexesInRange(location, length);
    return set;
}

bool IndexSet::containsIndexes(const IndexSet& other) const {
    return std::includes(indexes_.begin(), indexes_.end(), other.indexes_.begin(), other.indexes_.end());
}

std::size_t IndexSet::indexGreaterThanIndex(std::size_t index) const {
    auto it = indexes_.upper_bound(index);
    return it == indexes_.end() ? NotFound : *it;
}

std::size_t IndexSet::indexLessThanIndex(std::size_t index) const {
    // lower_bound gives the first index not below the argument, so its predecessor is strictly
    // smaller: in {2, 5}, 5 gives 2 and 2 gives NotFound.
    auto it = indexes_.lower_bound(index);
    return it == indexes_.begin() ? NotFound : *std::prev(it);
}

void IndexSet::addIndexesInRange(std::size_t location, std::size_t length) {
    for (std::size_t i = 0; i < length; ++i) {
        indexes_.insert(location + i);
    }
}

void IndexSet::removeIndexes(const IndexSet& other) {
    for (auto index : other.indexes_) {
        indexes_.erase(index);
    }
}

void IndexSet::shiftIndexesStartingAtIndex(std::size_t index, long delta) {
    // Results go into a new set so that moved indexes cannot mix with those still to be visited.
    // Shifting {1, 3, 5, 6} from 5 by -2 keeps 1, drops 3 and gives {1, 3, 4}.
    std::set<std::size_t> shifted;
    long start = long(index);
    for (auto i : indexes_) {
        long value = long(i);
        if (value < start) {
            // A move down overwrites the indexes just below the start.
            if (delta < 0 && value >= start + delta) {
                continue;
            }
            shifted.insert(i);
        } else if (value + delta >= 0) {
            shifted.insert(std::size_t(value + delta));
        }
    }
    indexes_ = std::move(shifted);
}

}  // namespace kit
