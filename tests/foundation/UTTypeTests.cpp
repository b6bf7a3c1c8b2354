#include <gtest/gtest.h>

#include "foundation/UTType.h"

using namespace kit;

TEST(UTTypeTest, FindsTypesAndMIMETypesByExtension) {
    struct Case {
        const char* extension;
        const char* identifier;
        const char* mimeType;
    };
    for (const Case& c : {Case{"jpg", "public.jpeg", "image/jpeg"}, Case{"JPEG", "public.jpeg", "image/jpeg"},
                          Case{"png", "public.png", "image/png"}, Case{"pdf", "com.adobe.pdf", "application/pdf"},
                          Case{"txt", "public.plain-text", "text/plain"}, Case{"zip", "public.zip-archive", "application/zip"},
                          Case{"mp4", "public.mpeg-4", "video/mp4"}, Case{"mov", "com.apple.quicktime-movie", "video/quicktime"}}) {
        auto type = UTType::typeWithFilenameExtension(c.extension);
        ASSERT_TRUE(type) << c.extension;
        EXPECT_EQ(type->identifier(), c.identifier);
        EXPECT_EQ(type->preferredMIMEType(), c.mimeType);
    }
    EXPECT_FALSE(UTType::typeWithFilenameExtension("unknownext"));
    EXPECT_FALSE(UTType::typeWithFilenameExtension(""));
}

TEST(UTTypeTest, ConformsToItsAncestors) {
    auto mp4 = UTType::typeWithFilenameExtension("mp4");
    ASSERT_TRUE(mp4);
    EXPECT_TRUE(mp4->conformsTo("public.movie"));
    EXPECT_TRUE(mp4->conformsTo("public.data"));
    EXPECT_FALSE(mp4->conformsTo("public.image"));
    EXPECT_TRUE(UTType::typeWithIdentifier("public.file-url")->conformsTo("public.url"));
    EXPECT_FALSE(UTType::typeWithIdentifier("public.movie")->preferredMIMEType());
}
