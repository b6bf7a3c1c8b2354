/*
 * Checks adding days to a date, the medium date text and the header setters of a URL request. The
 * date results depend on the default time zone and the current locale, which are settings of the
 * whole process, so the fixture saves both, sets New York and US English, and puts the old values
 * back.
 */
#include <gtest/gtest.h>

#include <chrono>

#include "foundation/Locale.h"
#include "foundation/TimeZone.h"
#include "Utilities/NSDate+VantoraUtils.h"
#include "Utilities/NSDateFormatter+VantoraUtils.h"
#include "Utilities/NSMutableURLRequest+VantoraUtils.h"

using namespace VantoraUtils;
using namespace std::chrono;

namespace {

class NSDateVantoraUtilsTest : public testing::Test {
protected:
    void SetUp() override {
        oldZone_ = kit::TimeZone::defaultTimeZoneIdentifier();
        oldLocale_ = kit::Locale::currentLocaleIdentifier();
        kit::Locale::setCurrentLocale("en_US");
        // The UTC hours expected below hold only for New York, so a zone that cannot be set ends
        // the test here.
        ASSERT_TRUE(kit::TimeZone::setDefaultTimeZone("America/New_York"));
    }
    void TearDown() override {
        kit::TimeZone::setDefaultTimeZone(oldZone_);
        kit::Locale::setCurrentLocale(oldLocale_);
    }
    std::string oldZone_;
    std::string oldLocale_;
};

}  // namespace

TEST_F(NSDateVantoraUtilsTest, AddingDaysKeepsTheLocalClockTime) {
    // 9 March 2024 09:00 in New York (14:00 UTC); the clocks go forward the next night.
    system_clock::time_point before = sys_days(2024y / March / 9) + hours(14);
    // 09:00 is 14:00 UTC in winter time and 13:00 UTC in summer time, so this local day lasts only
    // 23 hours.
    EXPECT_EQ(dateByAddingNumberOfDays(before, 1), sys_days(2024y / March / 10) + hours(13));
    EXPECT_EQ(dateByAddingNumberOfDays(before, 0), before);
    // 2024 is a leap year, so nine days before 9 March is 29 February.
    EXPECT_EQ(dateByAddingNumberOfDays(before, -9), sys_days(2024y / February / 29) + hours(14));
}

TEST_F(NSDateVantoraUtilsTest, MediumDateInTheUsersZoneWithoutTime) {
    // 03:00 UTC on 2 July is still 1 July in New York.
    system_clock::time_point date = sys_days(2024y / July / 2) + hours(3);
    EXPECT_EQ(mediumDateString(date), "Jul 1, 2024");
    EXPECT_NE(mediumDateFormatter(), mediumDateFormatter()) << "a new formatter each time";
}

TEST(NSMutableURLRequestVantoraUtilsTest, SetsTheNamedHeaders) {
    kit::URLRequest request;
    setContentLength(request, 104857600ul);
    setContentType(request, "application/pdf");
    setAccept(request, "application/json; charset=utf-8");
    setContentType(request, "text/plain");
    // Header names match regardless of case. The second content type replaced the first, which
    // leaves three fields and not four.
    EXPECT_EQ(request.valueForHTTPHeaderField("content-length"), "104857600");
    EXPECT_EQ(request.valueForHTTPHeaderField("Content-Type"), "text/plain");
    EXPECT_EQ(request.valueForHTTPHeaderField("Accept"), "application/json; charset=utf-8");
    EXPECT_EQ(request.allHTTPHeaderFields().size(), 3u);
}
