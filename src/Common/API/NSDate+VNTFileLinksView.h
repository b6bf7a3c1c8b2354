#pragma once

#include <chrono>
#include <optional>
#include <string>
#include <string_view>

// Dates to and from the texts of the server API.
namespace VNTFileLinksView {

using Date = std::chrono::system_clock::time_point;

// The date of a "yyyy-MM-dd" text (the start of that day in the current time zone), or none.
std::optional<Date> dateWithApiDateString(std::string_view text);
// The instant of a "yyyy-MM-dd'T'HH:mm:ss.SSSZZZZZ" text, or none.
std::optional<Date> dateWithApiDateAndTimeString(std::string_view text);
// The date's day in the current time zone as "yyyy-MM-dd".
std::string stringWithApiDate(Date date);
// The date as the file-link rows show it: medium date style, with the short time when asked,
// always in US English whatever the user's locale.
std::string fileLinkViewStringIncludingTime(Date date, bool includingTime);

}  // namespace VNTFileLinksView
