/*
 * Reduces a collection to its item count and tells whether that is non-zero or, in reverse, zero.
 */
#include "Utilities/ui/VNTCollectionCountTransformer.h"

#include <string>
#include <vector>

std::size_t VNTCollectionCountTransformer::count(const Value& value) {
    // The pointer form of any_cast gives null on another type instead of throwing, so the list
    // types are tried in turn. The type must match exactly; anything else counts as 0.
    if (auto* objects = std::any_cast<std::vector<kit::Ref<kit::Object>>>(&value)) {
        return objects->size();
    }
    if (auto* texts = std::any_cast<std::vector<std::string>>(&value)) {
        return texts->size();
    }
    if (auto* values = std::any_cast<std::vector<std::any>>(&value)) {
        return values->size();
    }
    return 0;
}

kit::ValueTransformer::Value VNTCollectionCountTransformer::transformedValue(const Value& value) const {
    return count(value) != 0;
}

kit::ValueTransformer::Value VNTCollectionCountTransformer::reverse(const Value& value) const {
    return count(value) == 0;
}
