#pragma once

#include <chrono>
#include <string>

// Date helpers in the user's calendar, locale and time zone.
namespace VantoraUtils {

// That many calendar days later (earlier when negative) in the current time zone: a change
// of daylight-saving time keeps the clock time.
std::chrono::system_clock::time_point dateByAddingNumberOfDays(std::chrono::system_clock::time_point date, long days);
// The date in the medium date style, without the time.
std::string mediumDateString(std::chrono::system_clock::time_point date);

}  // namespace VantoraUtils
