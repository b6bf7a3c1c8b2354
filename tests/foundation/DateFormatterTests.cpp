/*
 * Checks turning dates into text and back, by fixed patterns and by locale styles, and adding
 * calendar days in a time zone. Expected instants are built by utc from calendar fields, so they
 * do not rest on the formatter being tested. A formatter with no zone or locale of its own follows
 * the current ones, which are shared state: the fixture sets the locale to en_US, tests that need
 * a certain zone set it themselves, and TearDown puts both back.
 */
#include <gtest/gtest.h>

#include <atomic>
#include <limits>
#include <thread>
#include <vector>

#include "foundation/Calendar.h"
#include "foundation/DateFormatter.h"
#include "foundation/Locale.h"
#include "foundation/TimeZone.h"

using namespace kit;
using namespace std::chrono;

namespace {

// Utc instants from calendar fields.
DateFormatter::Date utc(int year, unsigned month, unsigned day, int hour = 0, int minute = 0, int second = 0,
                        int millisecond = 0) {
    return sys_days(std::chrono::year(year) / month / day) + hours(hour) + minutes(minute) + seconds(second) +
           milliseconds(millisecond);
}

// Switches the current locale and time zone for one test.
class DateFormatterTest : public testing::Test {
protected:
    void SetUp() override {
        // The zone is only saved here, so a test that leaves it alone runs in whatever zone the
        // machine has.
        oldZone_ = TimeZone::defaultTimeZoneIdentifier();
        oldLocale_ = Locale::currentLocaleIdentifier();
        Locale::setCurrentLocale("en_US");
    }
    void TearDown() override {
        TimeZone::setDefaultTimeZone(oldZone_);
        Locale::setCurrentLocale(oldLocale_);
    }
    std::string oldZone_;
    std::string oldLocale_;
};

// The quoted T stands for itself. ZZZZZ is the offset with a colon, such as +01:00, and is written
// as Z when the offset is zero.
const char* kTimePattern = "yyyy-MM-dd'T'HH:mm:ss.SSSZZZZZ";

}  // namespace

TEST_F(DateFormatterTest, ReadsAndWritesTheApiTimePattern) {
    DateFormatter formatter;
    formatter.setLocaleIdentifier("en_US_POSIX");
    formatter.setDateFormat(kTimePattern);
    auto date = formatter.dateFromString("2024-03-05T14:03:27.120+01:00");
    ASSERT_TRUE(date);
    // The offset in the text decides the instant: 14:03 at +01:00 is 13:03 in UTC. The zones set
    // below change only how that instant is written.
    EXPECT_EQ(*date, utc(2024, 3, 5, 13, 3, 27, 120));

    formatter.setTimeZoneIdentifier("UTC");
    EXPECT_EQ(formatter.stringFromDate(*date), "2024-03-05T13:03:27.120Z");
    formatter.setTimeZoneIdentifier("America/New_York");
    EXPECT_EQ(formatter.stringFromDate(*date), "2024-03-05T08:03:27.120-05:00");
}

TEST_F(DateFormatterTest, DateOnlyTextIsTheStartOfThatDayInTheCurrentZone) {
    ASSERT_TRUE(TimeZone::setDefaultTimeZone("America/Los_Angeles"));
    DateFormatter formatter;
    formatter.setDateFormat("yyyy-MM-dd");
    // Los Angeles is seven hours behind UTC in July, so its midnight is 07:00 UTC. In the other
    // direction 03:00 UTC on 2 July is still 20:00 on 1 July there.
    EXPECT_EQ(formatter.dateFromString("2024-07-01"), utc(2024, 7, 1, 7));
    // A date west of universal time keeps its local calendar day.
    EXPECT_EQ(formatter.stringFromDate(utc(2024, 7, 2, 3)), "2024-07-01");
}

TEST_F(DateFormatterTest, StrictReadingRefusesImpossibleAndPartialText) {
    DateFormatter formatter;
    formatter.setLocaleIdentifier("en_US_POSIX");
    formatter.setTimeZoneIdentifier("UTC");
    formatter.setDateFormat("yyyy-MM-dd");
    // A lenient reader would roll 30 February 2023 over into 2 March; here such text gives no
    // date, and neither does a valid date with more text after it.
    for (const char* text : {"2023-02-30", "2023-13-01", "2023-01-01 trailing", "", "not a date"}) {
        EXPECT_FALSE(formatter.dateFromString(text)) << text;
    }
}

TEST_F(DateFormatterTest, StylesFollowTheCurrentLocaleAndZone) {
    ASSERT_TRUE(TimeZone::setDefaultTimeZone("Europe/Berlin"));
    DateFormatter formatter;
    formatter.setDateStyle(DateFormatterStyle::Medium);
    // Berlin is one hour ahead in winter, so 23:30 UTC on the 5th is 00:30 on the 6th there.
    EXPECT_EQ(formatter.stringFromDate(utc(2024, 1, 5, 23, 30)), "Jan 6, 2024");
    // The locale changes after the formatter was set up, and the same formatter has to follow it.
    Locale::setCurrentLocale("de_DE");
    EXPECT_EQ(formatter.stringFromDate(utc(2024, 1, 5, 23, 30)), "06.01.2024");

    // With neither a pattern nor a style set there is nothing to write or to read by: the text is
    // empty and no date comes back.
    DateFormatter nothing;
    EXPECT_EQ(nothing.stringFromDate(utc(2024, 1, 5)), "");
    EXPECT_FALSE(nothing.dateFromString("Jan 6, 2024"));
}

TEST_F(DateFormatterTest, AddingDaysKeepsTheClockTimeAcrossDaylightSaving) {
    Calendar berlin("Europe/Berlin");
    // 30 March 2024 12:00 in Berlin is 11:00 UTC; the clocks go forward that night.
    auto before = utc(2024, 3, 30, 11);
    // This calendar day lasts 23 hours: noon on 31 March is at UTC+2, so it is 10:00 UTC. Adding a
    // plain 24 hours would give 13:00 in Berlin.
    EXPECT_EQ(berlin.dateByAddingDays(before, 1), utc(2024, 3, 31, 10));
    EXPECT_EQ(berlin.dateByAddingDays(utc(2024, 3, 31, 10), -1), before);
    EXPECT_EQ(Calendar("UTC").dateByAddingDays(before, 3), before + hours(72));

    ASSERT_TRUE(TimeZone::setDefaultTimeZone("Europe/Berlin"));
    EXPECT_EQ(Calendar::currentCalendar().timeZoneIdentifier(), "Europe/Berlin");
}

TEST_F(DateFormatterTest, TimesBeyondWhatTheClockCountsReadAsNone) {
    DateFormatter formatter;
    formatter.setLocaleIdentifier("en_US_POSIX");
    formatter.setDateFormat(kTimePattern);
    // A 64-bit count of nanoseconds from 1970 spans about the years 1677 to 2262. That fits these
    // cases: 1500 is refused, and 2200 below is read.
    for (const char* text : {"200000-01-01T00:00:00.000Z", "-50000-01-01T00:00:00.000Z", "1500-01-01T00:00:00.000Z"}) {
        EXPECT_FALSE(formatter.dateFromString(text)) << text;
    }
    EXPECT_TRUE(formatter.dateFromString("2200-01-01T00:00:00.000Z"));
}

TEST_F(DateFormatterTest, AddingDaysBeyondWhatTheClockCountsEndsAtItsLimits) {
    Calendar calendar("Europe/Berlin");
    const auto now = utc(2024, 3, 30, 11);
    // The largest long would overflow as soon as it is turned into smaller units, 4'000'000'000
    // does not fit a 32-bit int, and 200'000 days are about 547 years, which leads past the year
    // 2500.
    for (long days : {std::numeric_limits<long>::max(), 4'000'000'000L, 200'000L}) {
        EXPECT_EQ(calendar.dateByAddingDays(now, days), Calendar::Date::max()) << days;
        EXPECT_EQ(calendar.dateByAddingDays(now, -days), Calendar::Date::min()) << days;
    }
    EXPECT_EQ(Calendar("UTC").dateByAddingDays(now, 36500), now + hours(24 * 36500));
}

TEST_F(DateFormatterTest, OneFormatterServesManyThreads) {
    // The formatter is fully set up before the threads start; they only read and write dates with
    // it.
    auto formatter = make<DateFormatter>();
    formatter->setLocaleIdentifier("en_US_POSIX");
    formatter->setTimeZoneIdentifier("UTC");
    formatter->setDateFormat(kTimePattern);
    std::vector<std::thread> threads;
    std::atomic<int> mismatches{0};
    for (int t = 0; t < 4; ++t) {
        threads.emplace_back([&, t] {
            for (int i = 0; i < 200; ++i) {
                // Days stay within 1 to 28, so they are valid in each month. Each thread has a
                // year of its own, so a result mixed up between threads would show as a mismatch.
                auto date = utc(2020 + t, 1 + static_cast<unsigned>(i % 12), 1 + static_cast<unsigned>(i % 28), i % 24);
                if (formatter->dateFromString(formatter->stringFromDate(date)) != date) {
                    ++mismatches;
                }
            }
        });
    }
    for (auto& thread : threads) {
        thread.join();
    }
    EXPECT_EQ(mismatches, 0);
}
