#pragma once

#include "foundation/DateFormatter.h"

// The two date formats of the server API, each made once and shared by all threads. They
// follow the current time zone; their locale is fixed to "en_US_POSIX" so that the fixed
// patterns always mean Gregorian years and Western digits, whatever the user's settings.
namespace VantoraCommon_API {

// "yyyy-MM-dd": dates of expiry sent to and read from the server.
kit::Ref<kit::DateFormatter> apiDateFormatter();
// "yyyy-MM-dd'T'HH:mm:ss.SSSZZZZZ": creation times read from the server.
kit::Ref<kit::DateFormatter> apiDateAndTimeFormatter2();

}  // namespace VantoraCommon_API
