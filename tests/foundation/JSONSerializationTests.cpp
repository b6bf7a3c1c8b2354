/*
 * Checks JSON text writing and the description of JSON values in the platform's property-list
 * style. The writer reports a refusal through an empty result and an error, while the description
 * has no failure path and is cut at a length limit instead.
 */
#include <gtest/gtest.h>

#include <limits>

#include "foundation/JSONDescription.h"
#include "foundation/JSONSerialization.h"

using namespace kit;
using nlohmann::json;

TEST(JSONSerializationTest, WritesCompactOrPrettyText) {
    json object{{"user", {{"email", "a@b.c"}, {"password", "p\"w"}}}};
    EXPECT_EQ(JSONSerialization::dataWithJSONObject(object), R"({"user":{"email":"a@b.c","password":"p\"w"}})");
    EXPECT_EQ(JSONSerialization::dataWithJSONObject(json::array({1, 2}), JSONWritingPrettyPrinted), "[\n  1,\n  2\n]");
}

TEST(JSONSerializationTest, RefusesWhatIsNotValidJSONText) {
    // One value for each reason to refuse: a top-level string without the fragments option,
    // infinity, which JSON has no number for, and bytes that are not UTF-8.
    for (const json& value : {json("fragment"), json::array({std::numeric_limits<double>::infinity()}),
                              json{{"bad", std::string("\xff\xfe")}}}) {
        Ref<Error> error;
        EXPECT_FALSE(JSONSerialization::dataWithJSONObject(value, 0, &error)) << value.type_name();
        ASSERT_TRUE(error);
        EXPECT_EQ(error->domain(), kCocoaErrorDomain);
    }
    EXPECT_EQ(JSONSerialization::dataWithJSONObject(json(5), JSONWritingFragmentsAllowed), "5");
}

TEST(JSONDescriptionTest, DescribesValuesAsThePlatformDoes) {
    EXPECT_EQ(descriptionOfJSON("plain text"), "plain text");
    EXPECT_EQ(descriptionOfJSON(42), "42");
    EXPECT_EQ(descriptionOfJSON(true), "1");
    EXPECT_EQ(descriptionOfJSON(nullptr), "<null>");
    EXPECT_EQ(descriptionOfJSON(json::array({"word", "two words", 3})), "(\n    word,\n    \"two words\",\n    3\n)");
    EXPECT_EQ(descriptionOfJSON(json{{"k", json::array({1})}}), "{\n    k = (\n        1\n    );\n}");
}

TEST(JSONDescriptionTest, DeepValuesStopAtTheLengthLimit) {
    // Every level indents the whole rest again: 500 levels would describe in half a megabyte.
    json deep = json::array({"core"});
    for (int level = 0; level < 500; ++level) {
        deep = json::array({deep, "x"});
    }
    auto text = descriptionOfJSON(deep);
    // The limit counts the text before the ellipsis, and U+2026 takes three bytes in UTF-8, hence
    // the 3.
    EXPECT_LE(text.size(), kMaximumJSONDescriptionLength + 3);
    EXPECT_TRUE(text.ends_with("\u2026"));
    EXPECT_TRUE(text.starts_with("(\n    (\n        (\n"));
}

TEST(JSONDescriptionTest, DeeperValuesThanTheStackTakesAreDescribed) {
    json deep = json::object();
    json* innermost = &deep;
    for (int level = 0; level < 100000; ++level) {
        // Indexing a missing key inserts a null there, which becomes the next empty object.
        // Walking down by pointer adds a level in place, where wrapping would copy the whole value
        // each time.
        innermost = &(*innermost)["k"];
        *innermost = json::object();
    }
    EXPECT_EQ(descriptionOfJSON(deep).size(), kMaximumJSONDescriptionLength + 3);
}
