#pragma once

#include <string>

namespace kit {

// The process's current time zone, which date formatters and calendars use unless told
// otherwise. Detected from the system at first use; hosts and tests may replace it.
class TimeZone {
public:
    // An Olson identifier such as "Europe/Berlin"; false (and no change) when unknown.
    static bool setDefaultTimeZone(const std::string& identifier);
    static std::string defaultTimeZoneIdentifier();
};

}  // namespace kit
