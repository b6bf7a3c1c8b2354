#pragma once

#include <cstdint>

#include <string>
#include <vector>

#include <nlohmann/json.hpp>

#include "testserver/ApiExchange.h"

namespace testserver {

// How the server reads an account's client info when it decides what the account may do: the
// first of the keys that is present decides; a number counts as true when it is not zero, a
// text when it starts with t, T, y, Y or a digit 1 to 9 (after blanks, a sign and zeros).
bool clientInfoFlag(const nlohmann::json& info, const std::vector<std::string>& keys, bool fallback);
// Answers 403 with "<what> not enabled for this account" and false when the flag is off.
bool requireClientInfoFlag(ApiExchange& exchange, const nlohmann::json& info, const std::vector<std::string>& keys,
                           bool fallback, const std::string& what);
int64_t clientInfoInteger(const nlohmann::json& info, const std::vector<std::string>& keys, int64_t fallback);

}  // namespace testserver
