#pragma once

#include <optional>
#include <string>
#include <vector>

namespace kit {

// The names in the folder open on the descriptor, without "." and "..", sorted; none, with
// errno set, when it cannot be listed. The listing reads a duplicate of the descriptor from
// the top, so the caller's descriptor stays open and can be listed again.
std::optional<std::vector<std::string>> namesInFolder(int folder);

}  // namespace kit
