/*
 * Checks with two tables how text becomes a truth value and a 64-bit integer; text without a
 * usable start gives false or 0.
 */
#include <gtest/gtest.h>

#include <cstdint>
#include <limits>
#include <string>

#include "foundation/StringValue.h"

namespace {

// Blanks, a sign and leading zeros do not decide: "007" is true for its 7, while "000" and "-0"
// have no other digit. In "x1" the letter comes first, so the 1 does not count.
TEST(StringValueTest, TruthValuesOfTexts) {
    const struct {
        std::string text;
        bool expected;
    } cases[] = {
        {"true", true},  {"YES", true},     {"t", true},    {" \n1", true}, {"+9", true},   {"-1", true},
        {"007", true},   {"false", false},  {"no", false},  {"0", false},   {"000", false}, {"", false},
        {"  ", false},   {"-0", false},     {"on", false},  {"x1", false},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(kit::stringBoolValue(c.text), c.expected) << '"' << c.text << '"';
    }
}

// Reading stops at the first character that does not fit: "  1024 bytes" gives 1024, and "- 3"
// gives 0 because a blank follows the sign. One above the maximum stays at the maximum instead of
// wrapping.
TEST(StringValueTest, LeadingIntegersOfTextsClampedToSixtyFourBits) {
    constexpr auto kMax = std::numeric_limits<std::int64_t>::max();
    constexpr auto kMin = std::numeric_limits<std::int64_t>::min();
    const struct {
        std::string text;
        std::int64_t expected;
    } cases[] = {
        {"1024", 1024},
        {"  1024 bytes", 1024},
        {"+5368709120", 5368709120},
        {"-42", -42},
        {"9223372036854775807", kMax},
        {"9223372036854775808", kMax},
        {"-99999999999999999999", kMin},
        {"bytes 12", 0},
        {"", 0},
        {"- 3", 0},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(kit::stringLongLongValue(c.text), c.expected) << '"' << c.text << '"';
    }
}

}  // namespace
