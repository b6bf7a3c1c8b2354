/*
 * Tests the link object by itself, without a server or a view. Most cases start from one complete
 * server link in JSON, change a field or two, build the object and check what was read, which pins
 * down how texts, sizes, flags, dates and addresses are cleaned or refused. Placeholders for local
 * files are built from real files in a temporary home, because their name and size come from the
 * disk. Copying to the pasteboard ends in the background, so those tests wait for a sign that it
 * is over before they look. The last fixture sets the process's time zone and locale to check the
 * date text.
 */
#include <gtest/gtest.h>

#include <chrono>
#include <condition_variable>
#include <filesystem>
#include <fstream>
#include <functional>
#include <regex>
#include <thread>

#include "Common/API/FileLink/VNTFileLink.h"
#include "Common/API/NSDate+VNTFileLinksView.h"
#include "Eventually.h"
#include "ScopedTemporaryHome.h"
#include "Utilities/NSString+VantoraUtils.h"
#include "appkit/Pasteboard.h"
#include "foundation/Locale.h"
#include "foundation/TimeZone.h"

namespace {

using nlohmann::json;

// Takes any JSON value, not just an object, so that malformed answers can be tested as well.
kit::Ref<VNTFileLink> linkFrom(const json& dictionary) { return kit::make<VNTFileLink>(dictionary); }

// A server link with every field set, and the given fields replaced (a null removes one).
json serverLink(const json& changes = json::object()) {
    json link = {
        {"id", "lnk-1"},
        {"filename", "Report.pdf"},
        {"size", 2048},
        {"size_human", "2 KB"},
        {"url", "https://files.example.com/l/lnk-1"},
        {"expires_at", "2030-05-17"},
        {"send_download_confirmation", true},
        {"require_authentication", false},
    };
    for (const auto& [key, value] : changes.items()) {
        // A null stands for "leave this key out", so a case such as {"size", nullptr} tests a
        // missing size and not a null sent by the server. Keys the link does not have yet are
        // added.
        if (value.is_null()) {
            link.erase(key);
        } else {
            link[key] = value;
        }
    }
    return link;
}

TEST(VNTFileLinkTest, ReadsTheServerLinkObject) {
    // The two additional keys are not looked at below; they are there to show that the known
    // fields are read as usual beside them.
    const auto link = linkFrom(serverLink({{"attachment_id", "att-9"}, {"color", "red"}}));
    EXPECT_EQ(link->fileLinkId(), "lnk-1");
    EXPECT_EQ(link->name(), "Report.pdf");
    EXPECT_EQ(link->size(), 2048u);
    ASSERT_TRUE(link->url());
    EXPECT_EQ(link->url()->absoluteString(), "https://files.example.com/l/lnk-1");
    EXPECT_FALSE(link->url()->isFileURL());
    EXPECT_EQ(link->expireDate(), VNTFileLinksView::dateWithApiDateString("2030-05-17"));
    EXPECT_TRUE(link->expireDate());
    EXPECT_TRUE(link->sendDownloadConfirmation());
    EXPECT_FALSE(link->requireAuthentication());
    // The remote list asks through these general names, and they must agree with the link's own.
    EXPECT_EQ(link->remoteItemID(), "lnk-1");
    EXPECT_EQ(link->remoteItemName(), "Report.pdf");
    EXPECT_EQ(link->remoteItemSize(), 2048u);
}

TEST(VNTFileLinkTest, TextsAreTrimmedAndMissingOrUnreadableFieldsStayEmpty) {
    struct Case {
        const char* what;
        json changes;
        // Looks at the changed field alone, since the others keep the values of serverLink().
        std::function<void(const VNTFileLink&)> check;
    };
    // White space around a text is cut off first, and then the rest has to fit as a whole: "
    // 2031-01-02 " is a date, while "2030-05-17T10:00:00.000Z" is none although it begins with
    // one. A number is accepted as an id and becomes text, so 42 reads as "42"; an array gives an
    // empty id.
    const Case cases[] = {
        {"id with white space",
         {{"id", "  lnk-7 \n"}},
         [](const VNTFileLink& l) { EXPECT_EQ(l.fileLinkId(), "lnk-7"); }},
        {"numeric id", {{"id", 42}}, [](const VNTFileLink& l) { EXPECT_EQ(l.fileLinkId(), "42"); }},
        {"missing id", {{"id", nullptr}}, [](const VNTFileLink& l) { EXPECT_EQ(l.fileLinkId(), ""); }},
        {"id of another kind", {{"id", json::array({1})}}, [](const VNTFileLink& l) { EXPECT_EQ(l.fileLinkId(), ""); }},
        {"name with white space",
         {{"filename", "\tReport.pdf  "}},
         [](const VNTFileLink& l) { EXPECT_EQ(l.name(), "Report.pdf"); }},
        {"url with white space",
         {{"url", " https://files.example.com/l/2\n"}},
         [](const VNTFileLink& l) {
             // The next line dereferences the URL, so a missing one must end the check here.
             ASSERT_TRUE(l.url());
             EXPECT_EQ(l.url()->absoluteString(), "https://files.example.com/l/2");
         }},
        {"missing url", {{"url", nullptr}}, [](const VNTFileLink& l) { EXPECT_FALSE(l.url()); }},
        {"url of another kind", {{"url", json::object()}}, [](const VNTFileLink& l) { EXPECT_FALSE(l.url()); }},
        {"http url in capitals",
         {{"url", "HTTP://files.example.com/l/3"}},
         [](const VNTFileLink& l) { EXPECT_TRUE(l.url() && l.webURL()); }},
        {"expiry with white space",
         {{"expires_at", " 2031-01-02 "}},
         [](const VNTFileLink& l) {
             EXPECT_EQ(l.expireDate(), VNTFileLinksView::dateWithApiDateString("2031-01-02"));
         }},
        {"expiry in another form",
         {{"expires_at", "17.05.2030"}},
         [](const VNTFileLink& l) { EXPECT_FALSE(l.expireDate()); }},
        {"expiry with a time",
         {{"expires_at", "2030-05-17T10:00:00.000Z"}},
         [](const VNTFileLink& l) { EXPECT_FALSE(l.expireDate()); }},
        {"missing expiry", {{"expires_at", nullptr}}, [](const VNTFileLink& l) { EXPECT_FALSE(l.expireDate()); }},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        c.check(*linkFrom(serverLink(c.changes)));
    }
}

TEST(VNTFileLinkTest, OnlyWebAddressesFromTheServerAreTaken) {
    for (const char* address : {"file:///home/u/.ssh/id_rsa", "FILE:///etc/passwd", "javascript:alert(1)",
                                "ftp://files.example.com/l/1", "smb://server/share/a.pdf", "https:/files.example.com/l",
                                "http:///l/1", "vantora://filelnk?&file=/etc/passwd", "data:text/html,<b>x</b>"}) {
        SCOPED_TRACE(address);
        const auto link = linkFrom(serverLink({{"url", address}}));
        EXPECT_FALSE(link->url());
        EXPECT_FALSE(link->webURL());
    }
}

TEST(VNTFileLinkTest, APlaceholdersFileURLIsNoWebURLAndIsNeverCopied) {
    ScopedTemporaryHome home;
    const auto path = home.temporary() / "secret.txt";
    // The stream is a temporary, so the file is written and closed by the end of this statement,
    // before the placeholder looks at it.
    std::ofstream(path) << "secret";
    auto pasteboard = kit::Pasteboard::generalPasteboard();
    pasteboard->clearContents();
    pasteboard->setString("what the user copied", kit::kPasteboardTypeString);
    // The count changes with every write, so it would give away even a copy that put the same text
    // back.
    const long before = pasteboard->changeCount();

    auto placeholder = VNTFileLink::fileObjectWithLocalURL(kit::URL::fileURLWithPath(path.string()));
    ASSERT_TRUE(placeholder->url() && placeholder->url()->isFileURL());
    EXPECT_FALSE(placeholder->webURL());
    // An unchanged pasteboard proves nothing while the copying may still be to come. The test
    // therefore gives up its own reference and waits for the object to go, which happens once the
    // copying has let go of it.
    std::weak_ptr<VNTFileLink> held = placeholder;
    placeholder->copyToClipboard();
    placeholder.reset();
    ASSERT_TRUE(eventually([&] { return held.expired(); }, std::chrono::seconds(10)));
    EXPECT_EQ(pasteboard->changeCount(), before);
    EXPECT_EQ(pasteboard->stringForType(kit::kPasteboardTypeString), "what the user copied");
}

TEST(VNTFileLinkTest, SizesAreReadWholeAndTheDisplaySizeIsAlwaysMadeFromThem) {
    struct Case {
        json size;
        std::uint64_t expected;
    };
    // Numbers and texts are both taken. A text is read up to its first character that is not a
    // digit, so "\n1024 bytes" gives 1024 and "many" gives 0. Negative sizes become 0, because the
    // result is unsigned. The large values guard against narrowing: 5368709120 cut to 32 bits
    // would be 1073741824.
    const Case cases[] = {
        {2048, 2048},
        {" 1024 ", 1024},
        {"\n1024 bytes", 1024},
        {5368709120ull, 5368709120ull},  // 5 GB, beyond 32 bits
        {"5368709120", 5368709120ull},
        {3.5e9, 3500000000ull},
        {-5, 0},
        {"-5", 0},
        {"many", 0},
        {nullptr, 0},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.size.dump());
        // The server's own display text is the same in each case and fits none of them, so it
        // would be noticed if it were used.
        const auto link = linkFrom(serverLink({{"size", c.size}, {"size_human", "a size the server chose"}}));
        EXPECT_EQ(link->size(), c.expected);
        EXPECT_EQ(link->sizeHuman(), VantoraUtils::stringWithFileSize(static_cast<std::int64_t>(c.expected)));
    }
    // Without a size the display size is still the text of 0, not the server's.
    EXPECT_EQ(linkFrom({{"size_human", "1 MB"}})->sizeHuman(), VantoraUtils::stringWithFileSize(0));
}

TEST(VNTFileLinkTest, FlagsFollowThePlatformTruthRule) {
    struct Case {
        json value;
        bool expected;
    };
    // Any number but 0 is true. For texts, leading spaces and zeros do not count, so "0042" is
    // true and "0" is false, and words such as "true" and "YES" are true as well. A null is
    // removed by serverLink(), so that case tests a missing flag, which is false.
    const Case cases[] = {
        {true, true},   {1, true},     {"true", true}, {" 1 ", true},    {"YES", true},
        {"0042", true}, {2.5, true},   {false, false}, {0, false},       {"false", false},
        {"0", false},   {"no", false}, {"", false},    {nullptr, false}, {json::array({1}), false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.value.dump());
        // Both flags get the same value, to show that they follow one rule.
        const auto link =
            linkFrom(serverLink({{"send_download_confirmation", c.value}, {"require_authentication", c.value}}));
        EXPECT_EQ(link->sendDownloadConfirmation(), c.expected);
        EXPECT_EQ(link->requireAuthentication(), c.expected);
    }
}

TEST(VNTFileLinkTest, SomethingOtherThanAnObjectGivesAnEmptyLink) {
    // The first value wraps a perfectly good link in an array; its fields must not be picked out
    // of there. The last one is a JSON null.
    for (const json& value : {json::array({serverLink()}), json("lnk-1"), json()}) {
        const auto link = linkFrom(value);
        EXPECT_EQ(link->fileLinkId(), "");
        EXPECT_EQ(link->name(), "");
        EXPECT_EQ(link->size(), 0u);
        EXPECT_FALSE(link->url());
        EXPECT_FALSE(link->sendDownloadConfirmation());
    }
}

TEST(VNTFileLinkTest, ACopyIsIndependentOfItsSourceButHashesAlike) {
    const auto source = linkFrom(serverLink());
    const auto copy = source->copy();
    // Compares the two references, not the contents: the copy has to be another object.
    EXPECT_NE(copy, source);
    EXPECT_EQ(copy->fileLinkId(), source->fileLinkId());
    EXPECT_EQ(copy->name(), source->name());
    EXPECT_EQ(copy->size(), source->size());
    EXPECT_EQ(copy->sizeHuman(), source->sizeHuman());
    EXPECT_EQ(copy->url(), source->url());
    EXPECT_EQ(copy->expireDate(), source->expireDate());
    EXPECT_EQ(copy->sendDownloadConfirmation(), source->sendDownloadConfirmation());
    EXPECT_EQ(copy->requireAuthentication(), source->requireAuthentication());
    // Taken before the copy is changed, while both hold the same values.
    EXPECT_EQ(copy->hash(), source->hash());

    // The changes go to the copy, and the source must keep its values, including the date that is
    // removed here.
    copy->setSendDownloadConfirmation(false);
    copy->setRequireAuthentication(true);
    copy->setExpireDate(std::nullopt);
    copy->setName("Other.pdf");
    EXPECT_TRUE(source->sendDownloadConfirmation());
    EXPECT_FALSE(source->requireAuthentication());
    EXPECT_EQ(source->expireDate(), VNTFileLinksView::dateWithApiDateString("2030-05-17"));
    EXPECT_EQ(source->name(), "Report.pdf");
}

TEST(VNTFileLinkTest, LocalPlaceholdersCarryTheFileURLAndAFreshId) {
    ScopedTemporaryHome home;
    const auto folder = home.root() / "Holiday Photos";
    std::filesystem::create_directories(folder);
    const auto file = home.root() / "notes.txt";
    std::ofstream(file) << "twelve bytes";

    const auto folderURL = kit::URL::fileURLWithPath(folder.string(), true);
    // Two placeholders for the same folder, to compare their ids further down.
    const auto first = VNTFileLink::fileObjectWithLocalURL(folderURL);
    const auto second = VNTFileLink::fileObjectWithLocalURL(folderURL);
    // A folder is named after the zip it will be sent as. That zip has no size yet, so the size is
    // 0 and the display text is "..." instead of the text for 0.
    EXPECT_EQ(first->name(), "Holiday Photos.zip");
    EXPECT_EQ(first->size(), 0u);
    EXPECT_EQ(first->sizeHuman(), "...");
    EXPECT_EQ(first->url(), folderURL);
    EXPECT_TRUE(first->url()->isFileURL());
    // Upper-case hexadecimal digits in groups of 8, 4, 4, 4 and 12, the usual text form of a UUID.
    EXPECT_TRUE(std::regex_match(first->fileLinkId(), std::regex("[0-9A-F]{8}(-[0-9A-F]{4}){3}-[0-9A-F]{12}")))
        << first->fileLinkId();
    // The id cannot be derived from the path, or two uploads of one folder could not be told apart
    // in a lookup by id.
    EXPECT_NE(first->fileLinkId(), second->fileLinkId());

    const auto fileLink = VNTFileLink::fileObjectWithLocalURL(kit::URL::fileURLWithPath(file.string()));
    EXPECT_EQ(fileLink->name(), "notes.txt");
    // The text written above, "twelve bytes", is 12 characters long and has no line end.
    EXPECT_EQ(fileLink->size(), 12u);
    EXPECT_EQ(fileLink->sizeHuman(), VantoraUtils::stringWithFileSize(12));
    EXPECT_TRUE(fileLink->copy()->url()->isFileURL()) << "a copy stays a placeholder";
}

TEST(VNTFileLinkTest, LinksAreFoundByIdInAnArray) {
    const auto a = linkFrom(serverLink({{"id", "a"}}));
    const auto b1 = linkFrom(serverLink({{"id", "b"}}));
    const auto b2 = linkFrom(serverLink({{"id", "b"}}));
    // The null entry must be passed over without being dereferenced, yet it keeps its place in the
    // count: a is at 0, the null at 1, b1 at 2 and b2 at 3.
    const VNTFileLink::Links links = {a, nullptr, b1, b2};

    EXPECT_EQ(VNTFileLink::indexOfFileLinkWithID({}, "a"), std::nullopt);
    EXPECT_EQ(VNTFileLink::indexOfFileLinkWithID(links, "c"), std::nullopt);
    EXPECT_EQ(VNTFileLink::indexOfFileLinkWithID(links, "b"), 2u) << "the first of two with the same id";
    EXPECT_EQ(VNTFileLink::fileLinkWithID(links, "b"), b1);
    EXPECT_EQ(VNTFileLink::fileLinkWithID(links, "c"), nullptr);
    EXPECT_TRUE(VNTFileLink::containsFileLinkWithID(links, "a"));
    // An empty id finds nothing here; in particular the null entry does not count as a link
    // without an id.
    EXPECT_FALSE(VNTFileLink::containsFileLinkWithID(links, ""));
}

TEST(VNTFileLinkTest, DescriptionNamesTheFileAndTheFlags) {
    const auto link = linkFrom(serverLink({{"require_authentication", "yes"}, {"send_download_confirmation", 0}}));
    // The object's address differs from run to run, so it is matched by a pattern. regex_match()
    // needs the whole text to fit, which also rules out additions such as the URL. The flags
    // appear as digits: "yes" was read as 1.
    EXPECT_TRUE(std::regex_match(
        link->description(),
        std::regex(
            "<VNTFileLink: 0x[0-9a-f]+> filename:Report\\.pdf sendDownloadConfirmation:0 requireAuthentication:1")))
        << link->description();
}

// Waits, bounded, until the condition holds; answers whether it did.
TEST(VNTFileLinkTest, CopyingPutsOnlyTheURLTextOnTheGeneralPasteboard) {
    auto pasteboard = kit::Pasteboard::generalPasteboard();
    pasteboard->clearContents();
    // Old content of another type, so that the check of the types below can tell replacing from
    // adding.
    pasteboard->setString("<b>old</b>", kit::kPasteboardTypeHTML);

    // The link is a temporary and the test keeps no reference to it, so the copying itself must
    // keep it alive until the text is written.
    linkFrom(serverLink())->copyToClipboard();
    ASSERT_TRUE(eventually([&] { return pasteboard->stringForType(kit::kPasteboardTypeString).has_value(); },
                           std::chrono::seconds(10)));
    EXPECT_EQ(pasteboard->stringForType(kit::kPasteboardTypeString), "https://files.example.com/l/lnk-1");
    EXPECT_EQ(pasteboard->types(), std::vector<std::string>{kit::kPasteboardTypeString}) << "cleared first";
    EXPECT_EQ(pasteboard->pasteboardItems().size(), 1u);
}

TEST(VNTFileLinkTest, ALinkWithoutURLLeavesThePasteboardAsItWas) {
    auto pasteboard = kit::Pasteboard::generalPasteboard();
    pasteboard->clearContents();
    pasteboard->setString("what the user copied", kit::kPasteboardTypeString);
    const long before = pasteboard->changeCount();

    auto link = linkFrom(serverLink({{"url", nullptr}}));
    std::weak_ptr<VNTFileLink> held = link;
    link->copyToClipboard();
    link.reset();
    // The background block holds the link until it has run.
    ASSERT_TRUE(eventually([&] { return held.expired(); }, std::chrono::seconds(10)));
    EXPECT_EQ(pasteboard->changeCount(), before);
    EXPECT_EQ(pasteboard->stringForType(kit::kPasteboardTypeString), "what the user copied");
}

// Runs in a chosen time zone and user locale, and puts the process's back afterwards.
class FileLinkDateTextTest : public testing::Test {
protected:
    void SetUp() override {
        // Both values are saved before the assertion, because TearDown() runs even when SetUp()
        // fails and would otherwise set empty names.
        savedZone_ = kit::TimeZone::defaultTimeZoneIdentifier();
        savedLocale_ = kit::Locale::currentLocaleIdentifier();
        ASSERT_TRUE(kit::TimeZone::setDefaultTimeZone("UTC"));
    }
    void TearDown() override {
        // Zone and locale belong to the whole process, so a value left behind would reach the
        // tests that run later.
        kit::TimeZone::setDefaultTimeZone(savedZone_);
        kit::Locale::setCurrentLocale(savedLocale_);
    }
    std::string savedZone_;
    std::string savedLocale_;
};

TEST_F(FileLinkDateTextTest, RowsShowAMediumUSEnglishDateWhateverTheUserLocale) {
    using namespace std::chrono;
    // 14:03 in UTC, the zone set in SetUp(), so the text must show the afternoon hour as 2:03 and
    // PM.
    const auto date = sys_days(year(2024) / June / 11) + hours(14) + minutes(3);
    for (const char* locale : {"de_DE", "ja_JP", "en_US"}) {
        SCOPED_TRACE(locale);
        kit::Locale::setCurrentLocale(locale);
        EXPECT_EQ(VNTFileLinksView::fileLinkViewStringIncludingTime(date, false), "Jun 11, 2024");
        const auto withTime = VNTFileLinksView::fileLinkViewStringIncludingTime(date, true);
        // Searching backwards from position 0 can match at the very start alone, so this means
        // "begins with". The time is looked for in two parts, which leaves open what stands
        // between the date, the time and PM.
        EXPECT_EQ(withTime.rfind("Jun 11, 2024", 0), 0u) << withTime;
        EXPECT_NE(withTime.find("2:03"), std::string::npos) << withTime;
        EXPECT_NE(withTime.find("PM"), std::string::npos) << withTime;
    }
}

}  // namespace
