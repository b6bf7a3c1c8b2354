#include <gtest/gtest.h>

#include <regex>

#include "foundation/UUID.h"

using namespace kit;

TEST(UUIDTest, IsARandomVersionFourInUpperCase) {
    std::string text = UUID().UUIDString();
    EXPECT_TRUE(std::regex_match(text, std::regex("[0-9A-F]{8}-[0-9A-F]{4}-4[0-9A-F]{3}-[89AB][0-9A-F]{3}-[0-9A-F]{12}")))
        << text;
    EXPECT_NE(UUID(), UUID());
}
