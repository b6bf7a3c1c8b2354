/*
 * Checks the text made from a JSON object of errors and the compact serialisation of JSON,
 * including its failure.
 */
#include <gtest/gtest.h>

#include "Utilities/NSDictionary+VantoraCommon.h"

using namespace VantoraCommon;
using nlohmann::json;

TEST(NSDictionaryVantoraCommonTest, ErrorDescriptionListsTheFields) {
    EXPECT_EQ(errorDescription(json::object()), "");
    // The object keeps its keys sorted, so count comes before email although it was given second.
    EXPECT_EQ(errorDescription(json{{"email", "is invalid"}, {"count", 3}}), "count: 3\nemail: is invalid");
    EXPECT_EQ(errorDescription(json{{"name", json::array({"Too long."})}}), "name: (\n    \"Too long.\"\n)");
    EXPECT_EQ(errorDescription(json{{"note", "  padded  \n"}}), "note:   padded") << "only the whole is trimmed";
    EXPECT_EQ(errorDescription(json::array({1})), "");
}

TEST(NSDictionaryVantoraCommonTest, JSONStringIsCompact) {
    kit::Ref<kit::Error> error;
    EXPECT_EQ(JSONStringWithError(json{{"user", {{"email", "ä@b.c"}}}}, &error), R"({"user":{"email":"ä@b.c"}})");
    EXPECT_FALSE(error);
    // The byte 0xC3 opens a two-byte UTF-8 sequence that never ends, so the text cannot be
    // serialised: the result is empty and the error is set.
    EXPECT_FALSE(JSONStringWithError(json{{"bad", std::string("\xc3")}}, &error));
    EXPECT_TRUE(error);
}
