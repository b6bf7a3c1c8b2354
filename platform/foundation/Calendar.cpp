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
    using Milliseconds = std::chrono::duration<double, std::milli>;
    constexpr auto latest = std::chrono::duration_cast<Milliseconds>(Date::duration::max()).count();
    constexpr auto earliest = std::chrono::duration_cast<Milliseconds>(Date::duration::min()).count();
    // A sum past what the clock counts (a few hundred years) ends at its first or last date.
    constexpr long kDaysBeyondTheClock = 200L * 366 * 2;
    if (days > kDaysBeyondTheClock) {
        return Date::max();
    }
    if (days < -kDaysBeyondTheClock) {
        return Date::min();
    }
    UErrorCode status = U_ZERO_ERROR;
    icu::GregorianCalendar calendar(icu::TimeZone::createTimeZone(icu::UnicodeString::fromUTF8(timeZone_)), status);
    auto milliseconds = std::chrono::floor<std::chrono::milliseconds>(date.time_since_epoch());
    // Keep the part below a millisecond, which the calendar does not hold.
    auto below = date.time_since_epoch() - std::chrono::duration_cast<Date::duration>(milliseconds);
    calendar.setTime(static_cast<UDate>(milliseconds.count()), status);
    calendar.add(UCAL_DATE, static_cast<int32_t>(days), status);
    UDate result = calendar.getTime(status);
    if (U_FAILURE(status) || std::isnan(result)) {
        result = static_cast<UDate>(milliseconds.count()) + static_cast<double>(days) * 86400000.0;
    }
    // Held a second inside the limits, so that the part below a millisecond cannot carry past.
    if (result >= latest - 1000) {
        return Date::max();
    }
    if (result <= earliest + 1000) {
        return Date::min();
    }
    return Date(std::chrono::duration_cast<Date::duration>(
                    std::chrono::milliseconds(static_cast<long long>(std::llround(result))))) +
           below;
}

}  // namespace kit
