#include <gtest/gtest.h>

#include "foundation/UserDefaults.h"

namespace {

TEST(UserDefaultsTest, RegisteredValuesAnswerUntilRegisteredAgain) {
    auto defaults = kit::make<kit::UserDefaults>();
    EXPECT_TRUE(defaults->objectForKey("Missing").is_null());
    EXPECT_FALSE(defaults->boolForKey("Missing"));

    defaults->registerDefaults({{"Flag", true}, {"Count", 2}, {"Zero", 0}, {"Text", "yes"}});
    EXPECT_TRUE(defaults->boolForKey("Flag"));
    EXPECT_TRUE(defaults->boolForKey("Count"));
    EXPECT_FALSE(defaults->boolForKey("Zero"));
    EXPECT_FALSE(defaults->boolForKey("Text")) << "only booleans and numbers are truth values";
    EXPECT_EQ(defaults->objectForKey("Text"), "yes");

    defaults->registerDefaults({{"Flag", false}});
    EXPECT_FALSE(defaults->boolForKey("Flag"));
    EXPECT_TRUE(defaults->boolForKey("Count")) << "other keys stay";
    EXPECT_EQ(kit::UserDefaults::standardUserDefaults(), kit::UserDefaults::standardUserDefaults());
}

}  // namespace
