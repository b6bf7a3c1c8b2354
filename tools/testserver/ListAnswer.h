#pragma once

#include <vector>

#include <nlohmann/json.hpp>

#include "testserver/ApiExchange.h"

namespace testserver {

// The order in which a list endpoint answers its items.
enum class ListOrder { OldestFirst, NewestFirst };

// Answers a list as {key: [...]}, the items (given in the order they were made) in the
// endpoint's order. A "limit" parameter keeps only that many of the most recent items; a
// limit that is not a whole number of at least 1 is answered with 400.
void answerList(ApiExchange& exchange, const char* key, std::vector<nlohmann::json> items, ListOrder order);

}  // namespace testserver
