#pragma once

#include <vector>

#include <nlohmann/json.hpp>

#include "testserver/ApiExchange.h"

namespace testserver {

// Answers a list as {key: [...]}, in the order the items were made. A "limit" parameter keeps
// only that many of the most recent items; a limit that is not a whole number of at least 1
// is answered with 400.
void answerList(ApiExchange& exchange, const char* key, std::vector<nlohmann::json> items);

}  // namespace testserver
