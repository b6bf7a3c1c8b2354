#include "foundation/Calendar.h"

#include <unicode/gregocal.h>
#include <unicode/timezone.h>
#include <unicode/unistr.h>

#include <cmath>
#include <memory>

#include "foundation/TimeZone.h"

namespace kit {

Calendar Calendar::currentCalendar() {
    return Calendar(TimeZone::defaultTimeZoneIdentifier());
}

Calendar::Date Calendar::dateByAddingDays(Date date, long days) const {
    UErrorCode status = U_ZERO_ERROR;
    icu::GregorianCalendar calendar(icu::TimeZone::createTimeZone(icu::UnicodeString::fromUTF8(timeZone_)), status);
    auto milliseconds = std::chrono::floor<std::chrono::milliseconds>(date.time_since_epoch());
    // Keep the part below a millisecond, which the calendar does not hold.
    auto below = date.time_since_epoch() - std::chrono::duration_cast<Date::duration>(milliseconds);
    calendar.setTime(static_cast<UDate>(milliseconds.count()), status);
    calendar.add(UCAL_DATE, static_cast<int32_t>(days), status);
    UDate result = calendar.getTime(status);
    if (U_FAILURE(status)) {
        return date + std::chrono::hours(24 * days);
    }
    return Date(std::chrono::duration_cast<Date::duration>(
                    std::chrono::milliseconds(static_cast<long long>(std::llround(result))))) +
           below;
}

}  // namespace kit
