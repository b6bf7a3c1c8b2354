/*
 * Checks the vector helpers for filtering, shortening, reversing, collecting and replacing on
 * small literal lists.
 */
#include <gtest/gtest.h>

#include <optional>
#include <string>
#include <vector>

#include "Utilities/NSArray+VantoraUtils.h"

using namespace VantoraUtils;

TEST(NSArrayVantoraUtilsTest, FiltersReducesAndReverses) {
    std::vector<int> numbers{5, 1, 4, 1, 3};
    EXPECT_EQ(filteredArrayWithBlock(numbers, [](int n) { return n > 2; }), (std::vector<int>{5, 4, 3}));
    EXPECT_EQ(arrayByReducing(numbers, 0), std::vector<int>{});
    EXPECT_EQ(arrayByReducing(numbers, 2), (std::vector<int>{5, 1}));
    // A count beyond the length is no error: asking for 99 of 5 elements returns all five.
    EXPECT_EQ(arrayByReducing(numbers, 99), numbers);
    EXPECT_EQ(reversedArray(numbers), (std::vector<int>{3, 1, 4, 1, 5}));
    // The set drops the second 1 and is sorted, so the list order is lost.
    EXPECT_EQ(set(numbers), (std::set<int>{1, 3, 4, 5}));
}

TEST(NSArrayVantoraUtilsTest, CollectsWhatAnEnumeratorYields) {
    int next = 0;
    auto collected = arrayWithEnumerator([&]() -> std::optional<std::string> {
        // An empty optional ends the collection: the source yields "0", "1" and "2", then stops
        // and adds no element for the end.
        if (next == 3) {
            return std::nullopt;
        }
        return std::to_string(next++);
    });
    EXPECT_EQ(collected, (std::vector<std::string>{"0", "1", "2"}));
}

TEST(NSArrayVantoraUtilsTest, ReplacesOnlyTheFirstEqualElement) {
    std::vector<std::string> names{"a", "b", "a"};
    EXPECT_TRUE(replaceObject(names, std::string("a"), std::string("z")));
    EXPECT_EQ(names, (std::vector<std::string>{"z", "b", "a"}));
    // The result tells whether something was replaced; without a match the vector stays as it was.
    EXPECT_FALSE(replaceObject(names, std::string("missing"), std::string("y")));
    EXPECT_EQ(names, (std::vector<std::string>{"z", "b", "a"}));
}
