/*
 * Counts by scanning the whole operation list once per tag, the version for several tags summing
 * the results of the version for one.
 */
#include "Framework/NSArray+VantoraCommon.h"

#include "Framework/VNTTargetOperation.h"

namespace VantoraCommon {

unsigned long targetApiOperationsCountWithTag(const std::vector<kit::Ref<kit::Operation>>& operations,
                                              const std::string& tag) {
    unsigned long count = 0;
    for (const auto& operation : operations) {
        // A null entry or another kind of operation casts to null and is skipped.
        auto task = std::dynamic_pointer_cast<VNTTargetOperation>(operation);
        if (task && task->tags().count(tag) > 0) {
            ++count;
        }
    }
    return count;
}

unsigned long targetApiOperationsCountWithTags(const std::vector<kit::Ref<kit::Operation>>& operations,
                                               const std::vector<std::string>& tags) {
    unsigned long count = 0;
    // A repeated tag is counted again: {a, a} with one matching task gives 2.
    for (const auto& tag : tags) {
        count += targetApiOperationsCountWithTag(operations, tag);
    }
    return count;
}

}  // namespace VantoraCommon
