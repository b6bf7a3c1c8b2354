/*
 * Pins down how VNTMessage::messageWithDictionary turns a JSON dictionary into a message. Each
 * test builds messages from literal dictionaries and reads them back through the accessors, mostly
 * from tables of cases whose text or value is printed on failure. The conversion is lenient:
 * numbers and flags are taken from several JSON types, and a missing or wrongly typed field gives
 * an empty value instead of a failure. The address lists are the exception to plain copying, since
 * the sender is filtered out of them. The tests share no state, so they can run in any order.
 */
#include <gtest/gtest.h>

#include <chrono>
#include <string>
#include <vector>

#include "Common/API/Message/VNTMessage.h"
#include "Common/API/NSDate+VNTFileLinksView.h"

namespace {

using Addresses = std::vector<std::string>;
using namespace std::chrono_literals;

// The copy flag depends only on whether the recipients contained the sender; the sender in ccs or
// bccs is removed without setting it. A recipients list of exactly one entry is kept even if that
// entry is the sender. With {me, me} the list has two entries, so both go and it ends up empty
// while the flag is still true.
TEST(MessageTest, TheSenderLeavesListsThatHoldOthersAndMarksACopyToMyself) {
    struct Case {
        const char* what;
        nlohmann::json lists;
        Addresses recipients, ccs, bccs;
        bool bccMyself;
    };
    const std::string me = "me@x.example";
    const std::vector<Case> cases = {
        {"sender among other recipients", {{"recipients", {me, "a@x.example"}}}, {"a@x.example"}, {}, {}, true},
        {"sender alone stays", {{"recipients", {me}}}, {me}, {}, {}, true},
        {"sender twice alone leaves none", {{"recipients", {me, me}}}, {}, {}, {}, true},
        {"ccs lose the sender, the copy flag looks at recipients only",
         {{"recipients", {"a@x.example"}}, {"ccs", {me, "c@x.example", me}}},
         {"a@x.example"},
         {"c@x.example"},
         {},
         false},
        {"bccs lose the sender without a copy flag",
         {{"bccs", {me, "b@x.example"}}},
         {},
         {},
         {"b@x.example"},
         false},
        {"another letter case is another address",
         {{"recipients", {"Me@X.example", "a@x.example"}}},
         {"Me@X.example", "a@x.example"},
         {},
         {},
         false},
        {"a \"bcc_myself\" key is not read", {{"recipients", {"a@x.example"}}, {"bcc_myself", true}},
         {"a@x.example"}, {}, {}, false},
    };
    // The sender is added to every row here, so the rows hold only the address lists and, in one
    // case, a key that must have no effect.
    for (const auto& c : cases) {
        auto dictionary = c.lists;
        dictionary["sender"] = me;
        auto message = VNTMessage::messageWithDictionary(dictionary);
        EXPECT_EQ(message->recipients(), c.recipients) << c.what;
        EXPECT_EQ(message->ccs(), c.ccs) << c.what;
        EXPECT_EQ(message->bccs(), c.bccs) << c.what;
        EXPECT_EQ(message->bcc_myself(), c.bccMyself) << c.what;
    }

    // Without a sender nothing is removed.
    auto anonymous = VNTMessage::messageWithDictionary({{"recipients", {me, "a@x.example"}}});
    // The same two recipients lose the first one in the table above; here both stay, because there
    // is no sender to compare them with.
    EXPECT_EQ(anonymous->recipients(), (Addresses{me, "a@x.example"}));
    EXPECT_FALSE(anonymous->bcc_myself());
}

// Two lists carry an entry of the wrong type on purpose: the number 7 among the recipients and a
// plain text among the attachments. Such entries are skipped one by one and the rest keep their
// order. The size is above the signed 32-bit range, so a narrower integer anywhere on the way
// would show.
TEST(MessageTest, ReadsEveryFieldOfAServerMessage) {
    auto message = VNTMessage::messageWithDictionary({
        {"id", "m-1"},
        {"authorization", 4},
        {"authorization_description", "Specified recipients and domains"},
        {"created_at", "2020-05-01T10:20:30.000+02:00"},
        {"expires_at", "2020-06-01"},
        {"expires_after", 3},
        {"message", "Body"},
        {"subject", "Hello"},
        {"private_message", true},
        {"sender", "me@x.example"},
        {"size", 3000000000ull},
        {"url", "https://files.example/m/m-1"},
        {"recipients", {"a@x.example", 7, "b@x.example"}},
        {"attachments",
         {{{"id", "a1"}, {"filename", "one.txt"}, {"size", 3}}, "not an attachment", {{"id", "a2"}}}},
    });
    EXPECT_EQ(message->ID(), "m-1");
    EXPECT_EQ(message->authorization(), 4u);
    EXPECT_EQ(message->authorization_description(), "Specified recipients and domains");
    // A fatal check, because the next line dereferences the optional.
    ASSERT_TRUE(message->created_at());
    // 10:20:30 at an offset of +02:00 is 08:20:30 in universal time.
    EXPECT_EQ(*message->created_at(), std::chrono::sys_days{std::chrono::year{2020} / 5 / 1} + 8h + 20min + 30s);
    // A date without a time means the start of the local day, so the expected value comes from the
    // same parser; a fixed universal time would hold in one time zone only.
    EXPECT_EQ(message->expires_at(), VNTFileLinksView::dateWithApiDateString("2020-06-01"));
    EXPECT_EQ(message->expires_after(), 3);
    EXPECT_EQ(message->message(), "Body");
    EXPECT_EQ(message->subject(), "Hello");
    EXPECT_TRUE(message->private_message());
    EXPECT_EQ(message->sender(), "me@x.example");
    EXPECT_EQ(message->size(), 3000000000);
    ASSERT_TRUE(message->url());
    EXPECT_EQ(message->url()->absoluteString(), "https://files.example/m/m-1");
    EXPECT_EQ(message->recipients(), (Addresses{"a@x.example", "b@x.example"}));
    // The second attachment has nothing but an id and still counts; only the text between the two
    // is dropped.
    ASSERT_EQ(message->attachments().size(), 2u);
    EXPECT_EQ(message->attachments()[0]->attachmentId(), "a1");
    EXPECT_EQ(message->attachments()[0]->name(), "one.txt");
    EXPECT_EQ(message->attachments()[1]->attachmentId(), "a2");

    // The generic list item view of the same message: its name is the sender, not the subject.
    EXPECT_EQ(message->remoteItemID(), "m-1");
    EXPECT_EQ(message->remoteItemName(), "me@x.example");
    EXPECT_EQ(message->remoteItemSize(), 3000000000u);
    auto contacts = message->recipientsContacts();
    // Contacts are built from the cleaned recipients, so there are two, not three. An address
    // arrives without a display name and serves as both name and email.
    ASSERT_EQ(contacts.size(), 2u);
    EXPECT_EQ(contacts[1]->name(), "b@x.example");
    EXPECT_EQ(contacts[1]->email(), "b@x.example");
    EXPECT_TRUE(message->ccsContacts().empty());
}

// Numbers and flags read the same value by different rules. The text "true" has no leading integer
// and gives 0, yet as a flag it is true, while the JSON value true gives 1. 2.9 is cut to 2, and
// 4294967296 is 2 to the power of 32, which needs a 64-bit result.
TEST(MessageTest, NumbersAndFlagsAreReadFromTextsAndNumbersAlike) {
    struct Case {
        nlohmann::json value;
        std::int64_t number;
        bool flag;
    };
    const std::vector<Case> cases = {
        {"42", 42, true},       {" -7", -7, true},   {"4294967296", 4294967296, true},
        {"true", 0, true},      {"yes", 0, true},    {"no", 0, false},
        {"0", 0, false},        {1, 1, true},        {0, 0, false},
        {2.9, 2, true},         {true, 1, true},     {false, 0, false},
        {"x12", 0, false},      {nlohmann::json::array(), 0, false},
    };
    for (const auto& c : cases) {
        auto message = VNTMessage::messageWithDictionary(
            {{"size", c.value}, {"expires_after", c.value}, {"authorization", c.value}, {"private_message", c.value}});
        EXPECT_EQ(message->size(), c.number) << c.value;
        EXPECT_EQ(message->expires_after(), c.number) << c.value;
        // Authorization is unsigned, so a negative number becomes 0: " -7" gives a size of -7 but
        // an authorization of 0.
        EXPECT_EQ(message->authorization(), static_cast<std::uint64_t>(std::max<std::int64_t>(0, c.number)))
            << c.value;
        EXPECT_EQ(message->private_message(), c.flag) << c.value;
    }
}

// The local time is used only when the key is absent. A created_at that is present but cannot be
// parsed gives no time, even though a local time was passed.
TEST(MessageTest, CreationTimeComesFromTheServerOrElseFromTheLocalSend) {
    const auto local = std::chrono::system_clock::now();
    struct Case {
        const char* what;
        nlohmann::json dictionary;
        std::optional<std::chrono::system_clock::time_point> expected;
    };
    const std::vector<Case> cases = {
        {"server time wins", {{"created_at", "2021-01-02T03:04:05.678Z"}},
         std::chrono::sys_days{std::chrono::year{2021} / 1 / 2} + 3h + 4min + 5s + 678ms},
        {"an unreadable server time is no time, not the local one", {{"created_at", "yesterday"}}, std::nullopt},
        {"no server time: the local one", nlohmann::json::object(), local},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(VNTMessage::messageWithDictionary(c.dictionary, local)->created_at(), c.expected) << c.what;
    }
    EXPECT_FALSE(VNTMessage::messageWithDictionary(nlohmann::json::object())->created_at());
}

// The first dictionary leaves the fields out, the second gives them in a wrong form: a text where
// a list belongs, one attachment object not wrapped in an array, and an object as subject. Both
// must end in the same empty properties, with the id still read.
TEST(MessageTest, MissingOrMalformedFieldsLeaveTheirPropertiesEmpty) {
    const std::vector<nlohmann::json> dictionaries = {
        {{"id", "only"}},
        {{"id", "only"},
         {"recipients", "a@x.example"},
         {"attachments", {{"id", "a1"}}},
         {"url", "not a url with spaces"},
         {"expires_at", "soon"},
         {"subject", nlohmann::json::object()}},
    };
    for (const auto& dictionary : dictionaries) {
        auto message = VNTMessage::messageWithDictionary(dictionary);
        EXPECT_EQ(message->ID(), "only") << dictionary;
        EXPECT_TRUE(message->recipients().empty()) << dictionary;
        EXPECT_TRUE(message->ccs().empty()) << dictionary;
        EXPECT_TRUE(message->bccs().empty()) << dictionary;
        EXPECT_TRUE(message->attachments().empty()) << dictionary;
        EXPECT_FALSE(message->url()) << dictionary;
        EXPECT_FALSE(message->expires_at()) << dictionary;
        EXPECT_FALSE(message->created_at()) << dictionary;
        EXPECT_EQ(message->subject(), "") << dictionary;
        EXPECT_EQ(message->sender(), "") << dictionary;
        EXPECT_EQ(message->size(), 0) << dictionary;
        EXPECT_EQ(message->authorization(), 0u) << dictionary;
        EXPECT_FALSE(message->private_message()) << dictionary;
        EXPECT_FALSE(message->bcc_myself()) << dictionary;
    }
    // A top-level value that is not an object acts like an empty dictionary.
    EXPECT_EQ(VNTMessage::messageWithDictionary(nlohmann::json::array())->ID(), "");
}

}  // namespace
