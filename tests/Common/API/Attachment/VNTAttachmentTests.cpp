/*
 * Checks how an attachment is built from its sources: a JSON object of the server, a file together
 * with the id its upload returned, and a local file not yet uploaded. The tests pin down how
 * loosely typed values are read, that identity rests on the id alone, and which attachments
 * contribute an id to a message. They need neither a server nor a queue, and each test makes the
 * objects it compares.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <unordered_set>

#include "Common/API/Attachment/VNTAttachment.h"
#include "Common/API/NSDate+VNTFileLinksView.h"
#include "ScopedTemporaryHome.h"

namespace {

TEST(VNTAttachmentTest, ReadsTheServerAttachmentObject) {
    const auto attachment = kit::make<VNTAttachment>(nlohmann::json{
        {"id", "att-1"},
        {"filename", "Movie.mov"},
        {"size", 3000000000ull},
        {"content-type", "video/quicktime"},
        {"checksum", "abc123"},
        {"crc32", "0badf00d"},
        {"created_at", "2024-05-06T07:08:09.123+02:00"},
        {"expires_at", "2024-06-01"},
        {"assembled", 1},
        {"available", "true"},
        {"processed", false},
    });
    EXPECT_EQ(attachment->attachmentId(), "att-1");
    EXPECT_EQ(attachment->name(), "Movie.mov");
    // The value is above 2147483647, so a step through a signed 32-bit number would change it.
    EXPECT_EQ(attachment->size(), 3000000000u) << "sizes above 2 GiB are read whole";
    EXPECT_EQ(attachment->contentType(), "video/quicktime");
    EXPECT_EQ(attachment->checksum(), "abc123");
    EXPECT_EQ(attachment->crc32(), "0badf00d");
    // The expected date comes from the same parsing helper, so this checks that the field goes
    // through the parser for date and time, while expires_at goes through the one for plain dates.
    EXPECT_EQ(attachment->createdAt(), VNTFileLinksView::dateWithApiDateAndTimeString("2024-05-06T07:08:09.123+02:00"));
    ASSERT_TRUE(attachment->expiresAt());
    EXPECT_EQ(attachment->expiresAt(), VNTFileLinksView::dateWithApiDateString("2024-06-01"));
    // The three flags arrive as a number, a string and a boolean, and all three forms must be
    // understood.
    EXPECT_TRUE(attachment->assembled());
    EXPECT_TRUE(attachment->available());
    EXPECT_FALSE(attachment->processed());
    EXPECT_EQ(attachment->remoteItemID(), "att-1");
    EXPECT_EQ(attachment->remoteItemName(), "Movie.mov");
    EXPECT_EQ(attachment->remoteItemSize(), 3000000000u);
}

// A number is accepted as an id and turned into text, so 42 becomes "42". Of "1234 bytes" the
// leading digits count. An array as checksum and a word as date give nothing, and none of these
// values makes the construction fail.
TEST(VNTAttachmentTest, MissingOrOddValuesLeaveThePropertiesEmpty) {
    const auto attachment = kit::make<VNTAttachment>(nlohmann::json{
        {"id", 42}, {"size", "1234 bytes"}, {"created_at", "yesterday"}, {"checksum", nlohmann::json::array()}});
    EXPECT_EQ(attachment->attachmentId(), "42");
    EXPECT_EQ(attachment->size(), 1234u);
    EXPECT_EQ(attachment->name(), "");
    EXPECT_EQ(attachment->checksum(), "");
    EXPECT_FALSE(attachment->createdAt());
    EXPECT_FALSE(attachment->expiresAt());
    EXPECT_FALSE(attachment->assembled());
    // Even a JSON value that is no object yields a usable, empty attachment.
    EXPECT_EQ(kit::make<VNTAttachment>(nlohmann::json::array())->attachmentId(), "");
}

// Numbers are true unless zero. For strings the platform skips leading spaces, a sign and zeros,
// then takes Y, y, T, t or a digit from 1 to 9 as true. So " +007" is true because of its 7, and
// "no" is false because of its n.
TEST(VNTAttachmentTest, TruthValuesFollowThePlatformRule) {
    struct Case {
        nlohmann::json value;
        bool expected;
    };
    const std::vector<Case> cases = {
        {1, true},      {0, false},     {2.5, true},      {"true", true},   {"YES", true}, {"1", true},
        {"0", false},   {"false", false}, {"no", false},  {" +007", true},  {"", false},   {true, true},
        {nullptr, false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.value.dump());
        EXPECT_EQ(kit::make<VNTAttachment>(nlohmann::json{{"assembled", c.value}})->assembled(), c.expected);
    }
}

// The first two share an id but not a name, and the first and third share a name but not an id, so
// the results can only come from the id.
TEST(VNTAttachmentTest, EqualIdsMakeEqualAttachmentsWithEqualHashes) {
    const auto a = kit::make<VNTAttachment>(nlohmann::json{{"id", "same"}, {"filename", "a.pdf"}});
    const auto b = kit::make<VNTAttachment>(nlohmann::json{{"id", "same"}, {"filename", "b.pdf"}});
    const auto c = kit::make<VNTAttachment>(nlohmann::json{{"id", "other"}, {"filename", "a.pdf"}});
    EXPECT_TRUE(a->isEqual(*b));
    EXPECT_EQ(a->hash(), b->hash());
    EXPECT_FALSE(a->isEqual(*c));

    const VNTRemoteListItemArray list{c, b};
    // The search runs with the id of a and finds b at index 1, since an item of the list need not
    // be the same object.
    EXPECT_EQ(VNTRemoteListItem::indexOfRemoteListItemWithID(list, a->remoteItemID()), 1u);
}

TEST(VNTAttachmentTest, UploadedAttachmentTakesNameSizeAndId) {
    VNTFileObject file;
    file.setName("scan.pdf");
    file.setSize(77);
    file.setSizeHuman("77 bytes");
    const auto attachment = kit::make<VNTAttachment>(file, "new-id");
    EXPECT_EQ(attachment->attachmentId(), "new-id");
    EXPECT_EQ(attachment->name(), "scan.pdf");
    EXPECT_EQ(attachment->size(), 77u);
    // The readable size of the file object is not carried over, unlike its name and size.
    EXPECT_EQ(attachment->sizeHuman(), "");
    // Searching backwards from position 0 is a test for the beginning of the text. The object's
    // address follows there and differs between runs, so it is left out of the comparison.
    EXPECT_EQ(attachment->description().rfind("<VNTAttachment 0x", 0), 0u);
    EXPECT_NE(attachment->description().find("> filename: scan.pdf"), std::string::npos);
}

TEST(VNTAttachmentTest, ALocalPlaceholderHasAFreshIdOfItsOwn) {
    ScopedTemporaryHome home;
    const auto path = home.temporary() / "photo.jpg";
    // The temporary stream closes at the end of the statement, so the four bytes are on disk
    // before the size is read below.
    std::ofstream(path) << "jpeg";
    const auto url = kit::URL::fileURLWithPath(path.string());
    const auto first = VNTAttachment::fileObjectWithLocalURL(url);
    const auto second = VNTAttachment::fileObjectWithLocalURL(url);
    EXPECT_EQ(first->name(), "photo.jpg");
    EXPECT_EQ(first->size(), 4u);
    // The length is that of a UUID in text form, 32 digits and four hyphens.
    EXPECT_EQ(first->attachmentId().size(), 36u);
    // Two placeholders for one file must differ, so that the same file can be uploaded twice with
    // a row for each.
    EXPECT_FALSE(first->isEqual(*second));
}

// The ids are not in ascending order, so sorting would be noticed. An attachment without an id and
// a null entry are passed over and leave no gap.
TEST(VNTAttachmentTest, IdsForAMessageKeepTheOrderAndSkipAttachmentsWithoutId) {
    const std::vector<kit::Ref<VNTAttachment>> attachments{
        kit::make<VNTAttachment>(nlohmann::json{{"id", "2"}}), kit::make<VNTAttachment>(nlohmann::json::object()),
        nullptr, kit::make<VNTAttachment>(nlohmann::json{{"id", "1"}})};
    EXPECT_EQ(VNTAttachment::copyAttachmentsIDs(attachments), (std::vector<std::string>{"2", "1"}));
}

}  // namespace
