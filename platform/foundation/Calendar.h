#pragma once

#include <chrono>
#include <string>

namespace kit {

// Calendar arithmetic of the Gregorian calendar in one time zone.
class Calendar {
public:
    using Date = std::chrono::system_clock::time_point;

    // The calendar of the current time zone (kit::TimeZone), as it is at this call.
    static Calendar currentCalendar();
    explicit Calendar(std::string timeZoneIdentifier) : timeZone_(std::move(timeZoneIdentifier)) {}

    // The date that many calendar days later (earlier when negative): the clock time stays
    // the same across a change of daylight-saving time. A date past what the clock counts
    // is its last (or first) date.
    Date dateByAddingDays(Date date, long days) const;

    const std::string& timeZoneIdentifier() const { return timeZone_; }

private:
    std::string timeZone_;
};

}  // namespace kit
