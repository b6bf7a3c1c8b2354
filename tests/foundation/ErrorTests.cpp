/*
 * Checks that C strings given as an error's values come back as text, the description both through
 * its accessor and by its key, and that a null pointer reads as an empty string.
 */
#include <gtest/gtest.h>

#include "foundation/Error.h"

namespace {

TEST(ErrorTest, TextsGivenAsCStringsAreReadAsTexts) {
    auto error = kit::Error::make(kit::kCocoaErrorDomain, 3840,
                                  {{kit::kLocalizedDescriptionKey, "The data isn’t in the correct format."},
                                   {kit::kLocalizedFailureReasonErrorKey, static_cast<const char*>(nullptr)}});
    EXPECT_EQ(error->localizedDescription(), "The data isn’t in the correct format.");
    EXPECT_EQ(error->stringForKey(kit::kLocalizedDescriptionKey), "The data isn’t in the correct format.");
    EXPECT_EQ(error->stringForKey(kit::kLocalizedFailureReasonErrorKey), "");
}

}  // namespace
