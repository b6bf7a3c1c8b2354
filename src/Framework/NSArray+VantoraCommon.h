#pragma once

#include <string>
#include <vector>

#include "foundation/Operation.h"

namespace VantoraCommon {

// How many of the operations are target operations tagged with the tag.
unsigned long targetApiOperationsCountWithTag(const std::vector<kit::Ref<kit::Operation>>& operations,
                                              const std::string& tag);
// The sum over the tags; a task with two of the tags counts twice.
unsigned long targetApiOperationsCountWithTags(const std::vector<kit::Ref<kit::Operation>>& operations,
                                               const std::vector<std::string>& tags);

}  // namespace VantoraCommon
