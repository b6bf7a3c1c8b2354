/*
 * Checks the conversion between the API's date texts and time points. Times with an offset name
 * one instant whatever the local zone, while plain dates stand for a day in the local zone. Each
 * test therefore sets the process-wide time zone, and in one case the locale, before it converts
 * anything, and the fixture restores both.
 */
#include <gtest/gtest.h>

#include "Common/API/NSDate+VNTFileLinksView.h"
#include "foundation/Locale.h"
#include "foundation/TimeZone.h"

namespace {

using namespace std::chrono;
using VNTFileLinksView::Date;

Date utc(int year, unsigned month, unsigned day, int hour = 0, int minute = 0, int second = 0, int millis = 0) {
    return sys_days(year_month_day(std::chrono::year(year), std::chrono::month(month), std::chrono::day(day))) +
           hours(hour) + minutes(minute) + seconds(second) + milliseconds(millis);
}

// Runs each test in a chosen time zone and locale, and puts the process's back afterwards.
class ApiDatesTest : public testing::Test {
protected:
    void SetUp() override {
        savedZone_ = kit::TimeZone::defaultTimeZoneIdentifier();
        savedLocale_ = kit::Locale::currentLocaleIdentifier();
    }
    // Runs even when a fatal check ends the test early, so a chosen zone cannot leak into later
    // tests.
    void TearDown() override {
        kit::TimeZone::setDefaultTimeZone(savedZone_);
        kit::Locale::setCurrentLocale(savedLocale_);
    }
    std::string savedZone_;
    std::string savedLocale_;
};

TEST_F(ApiDatesTest, ReadsCreationTimesWithTheirOffset) {
    // Tokyo is nine hours ahead, so a parser that used the local zone instead of the written
    // offset would miss both expected times.
    ASSERT_TRUE(kit::TimeZone::setDefaultTimeZone("Asia/Tokyo"));
    // 14:03:27.120 at +01:00 is one hour earlier in universal time, 13:03:27.120.
    EXPECT_EQ(VNTFileLinksView::dateWithApiDateAndTimeString("2024-06-11T14:03:27.120+01:00"),
              utc(2024, 6, 11, 13, 3, 27, 120));
    EXPECT_EQ(VNTFileLinksView::dateWithApiDateAndTimeString("2024-06-11T14:03:27.120Z"),
              utc(2024, 6, 11, 14, 3, 27, 120));
    EXPECT_FALSE(VNTFileLinksView::dateWithApiDateAndTimeString("2024-06-11 14:03"));
}

TEST_F(ApiDatesTest, ReadsDatesAsTheStartOfTheLocalDay) {
    ASSERT_TRUE(kit::TimeZone::setDefaultTimeZone("America/New_York"));
    // New York is four hours behind universal time in June, so its midnight is 04:00 there.
    EXPECT_EQ(VNTFileLinksView::dateWithApiDateString("2024-06-11"), utc(2024, 6, 11, 4));
    // Well formed, but there is no such day; it is refused and not rolled over into March.
    EXPECT_FALSE(VNTFileLinksView::dateWithApiDateString("2024-02-30"));
    EXPECT_FALSE(VNTFileLinksView::dateWithApiDateString("11.06.2024"));
}

TEST_F(ApiDatesTest, WritesTheLocalCalendarDayWestOfUniversalTime) {
    ASSERT_TRUE(kit::TimeZone::setDefaultTimeZone("America/Los_Angeles"));
    // Half past midnight universal time is still the previous evening in California.
    EXPECT_EQ(VNTFileLinksView::stringWithApiDate(utc(2024, 6, 12, 0, 30)), "2024-06-11");
}

TEST_F(ApiDatesTest, KeepsGregorianYearsAndWesternDigitsInEveryLocale) {
    ASSERT_TRUE(kit::TimeZone::setDefaultTimeZone("UTC"));
    // These locales would otherwise bring the Buddhist year 2567, Arabic-Indic digits and a
    // Japanese era year into the text.
    for (const char* locale : {"th_TH", "ar_EG", "ja_JP@calendar=japanese"}) {
        SCOPED_TRACE(locale);
        kit::Locale::setCurrentLocale(locale);
        EXPECT_EQ(VNTFileLinksView::stringWithApiDate(utc(2024, 6, 11, 12)), "2024-06-11");
        EXPECT_EQ(VNTFileLinksView::dateWithApiDateString("2024-06-11"), utc(2024, 6, 11));
    }
}

}  // namespace
