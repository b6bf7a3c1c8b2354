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
