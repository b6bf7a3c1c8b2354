/*
 * Shifts dates by calendar days and formats them, leaving the calendar and style rules to the
 * calendar and the shared formatter factory.
 */
#include "Utilities/NSDate+VantoraUtils.h"

#include "foundation/Calendar.h"
#include "Utilities/NSDateFormatter+VantoraUtils.h"

namespace VantoraUtils {

std::chrono::system_clock::time_point dateByAddingNumberOfDays(std::chrono::system_clock::time_point date, long days) {
    return kit::Calendar::currentCalendar().dateByAddingDays(date, days);
}

std::string mediumDateString(std::chrono::system_clock::time_point date) {
    // Each call builds its own formatter, so calls share none.
    return mediumDateFormatter()->stringFromDate(date);
}

}  // namespace VantoraUtils
