#pragma once

#include <chrono>
#include <functional>

// Polls the condition until it holds or `within` has passed; answers whether it held. For
// what another process or thread brings about: no run loop is passed while it waits.
bool eventually(const std::function<bool()>& condition, std::chrono::milliseconds within);
