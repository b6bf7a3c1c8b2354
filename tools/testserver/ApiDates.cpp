/*
 * Formats time points as UTC text and checks that a text is a real calendar day, using the
 * calendar types of std::chrono.
 */
#include "testserver/ApiDates.h"

#include <cctype>
#include <cstdio>

namespace testserver {

using namespace std::chrono;

std::string apiDate(system_clock::time_point when) {
    // floor rounds towards the earlier day, so instants before 1970 also land on the right date.
    const year_month_day day{floor<days>(when)};
    char text[16];
    std::snprintf(text, sizeof text, "%04d-%02u-%02u", int(day.year()), unsigned(day.month()), unsigned(day.day()));
    return text;
}

std::string apiDateTime(system_clock::time_point when) {
    const auto dayStart = floor<days>(when);
    // What is left after whole days is cut to milliseconds, not rounded: 59.9996 seconds gives
    // "59.999".
    const hh_mm_ss time{floor<milliseconds>(when - dayStart)};
    char text[32];
    std::snprintf(text, sizeof text, "%sT%02d:%02d:%02d.%03dZ", apiDate(when).c_str(), int(time.hours().count()),
                  int(time.minutes().count()), int(time.seconds().count()), int(time.subseconds().count()));
    return text;
}

std::string apiDateInDays(long count) { return apiDate(system_clock::now() + days(count)); }

bool isApiDate(std::string_view text) {
    if (text.size() != 10 || text[4] != '-' || text[7] != '-') return false;
    for (size_t i : {0, 1, 2, 3, 5, 6, 8, 9}) {
        if (!std::isdigit(static_cast<unsigned char>(text[i]))) return false;
    }
    const auto number = [&](size_t from, size_t count) {
        int value = 0;
        for (size_t i = from; i < from + count; ++i) value = value * 10 + (text[i] - '0');
        return value;
    };
    const year_month_day day{year(number(0, 4)), month(unsigned(number(5, 2))), std::chrono::day(unsigned(number(8, 2)))};
    // The digits alone do not settle it: "2023-02-29" gets this far and fails here, while
    // "2024-02-29" passes.
    return day.ok();
}

}  // namespace testserver
