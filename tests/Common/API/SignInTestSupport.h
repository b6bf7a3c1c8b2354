#pragma once

#include <chrono>
#include <functional>
#include <string>

// What the application installs at launch for the server probe and the sign-out request.
void installSignInSerializers();

// Runs the main run loop until the condition holds; gives up after a generous bound so that
// a broken sign-in fails its test instead of hanging it. Answers the condition.
bool runMainUntil(const std::function<bool()>& condition, std::chrono::seconds bound = std::chrono::seconds(30));

// The host and port whose reachability the shared client watches; empty when it watches
// none. Stops the watching, so that no monitor outlives the test.
std::string takeWatchedServer();
