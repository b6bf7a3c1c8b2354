#pragma once

#include <chrono>
#include <string>
#include <string_view>

namespace testserver {

// Dates as the API writes them, in UTC: days as "yyyy-MM-dd", instants as
// "yyyy-MM-ddTHH:mm:ss.SSSZ".
std::string apiDate(std::chrono::system_clock::time_point when);
std::string apiDateTime(std::chrono::system_clock::time_point when);
// Today (UTC) plus a number of days.
std::string apiDateInDays(long days);
// True for a real calendar day written exactly as "yyyy-MM-dd".
bool isApiDate(std::string_view text);

}  // namespace testserver
