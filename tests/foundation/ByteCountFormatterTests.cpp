/*
 * Pins the text for byte counts in steps of 1000, with halves rounded up: 1499 gives 1 KB, 1500
 * gives 2 KB.
 */
#include <gtest/gtest.h>

#include "foundation/ByteCountFormatter.h"

using namespace kit;

TEST(ByteCountFormatterTest, FileStyleTable) {
    struct Case {
        std::int64_t bytes;
        const char* text;
    };
    // 999500 would round to 1000 KB, so it moves up a unit and reads 1 MB.
    for (const Case& c : {Case{0, "Zero KB"}, Case{1, "1 byte"}, Case{512, "512 bytes"}, Case{999, "999 bytes"},
                          Case{1000, "1 KB"}, Case{1499, "1 KB"}, Case{1500, "2 KB"}, Case{2500, "3 KB"},
                          Case{999499, "999 KB"}, Case{999500, "1 MB"}, Case{2500000, "2.5 MB"},
                          Case{104857600, "104.9 MB"}, Case{1070000000, "1.07 GB"}, Case{1500000000, "1.5 GB"},
                          Case{2000000000000, "2 TB"}, Case{-2048, "-2 KB"}}) {
        EXPECT_EQ(ByteCountFormatter::stringFromByteCount(c.bytes), c.text) << c.bytes;
    }
}
