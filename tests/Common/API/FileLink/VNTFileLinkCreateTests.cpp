/*
 * Checks how a link is made from an uploaded attachment, first in pieces and then end to end. The
 * plain tests call the default-expiry calculation and the JSON serializer directly. The fixture
 * tests run a whole create against the local server and compare the body sent, the link stored
 * there and the link handed back. They depend on the client info loaded before the run, since it
 * supplies both the number of days until expiry and the permission to use file links.
 */
#include <gtest/gtest.h>

#include <chrono>
#include <ctime>
#include <string>

#include "FileLinkServerTest.h"
#include "Common/API/FileLink/VNTFileLinkCreate.h"
#include "Common/API/FileLink/VNTFileLinkCreateJsonSerializer.h"
#include "Common/API/NSDate+VNTFileLinksView.h"
#include "Utilities/NSError+VantoraUtils.h"

namespace {

using testserver::Endpoint;
using Clock = std::chrono::system_clock;

// Noon of a day in the current time zone.
Clock::time_point localNoon(int year, int month, int day) {
    // A tm counts years from 1900 and months from 0, so January 28, 2030 is stored as 130, 0 and
    // 28.
    std::tm parts{};
    parts.tm_year = year - 1900;
    parts.tm_mon = month - 1;
    parts.tm_mday = day;
    parts.tm_hour = 12;
    // A negative value lets mktime work out whether daylight saving time applies. Noon leaves room
    // for a shift of an hour without reaching another day.
    parts.tm_isdst = -1;
    return Clock::from_time_t(std::mktime(&parts));
}

class FileLinkCreateTest : public FileLinkServerTest {
protected:
    kit::Ref<VNTFileLinkCreate> run(kit::Ref<VNTFileLinkCreate> create) {
        // The main run loop is drained after the operation has ended, so work the operation left
        // there is done before the caller checks the result.
        runToEnd(create);
        drainMainRunLoop();
        return create;
    }
    // The "link" object of the last create body the server received.
    nlohmann::json sentLink() {
        const auto sent = bodies(Endpoint::LinkCreate);
        if (sent.empty()) return nullptr;
        // With exceptions turned off, a body that is not JSON becomes a discarded value, which the
        // check below reports with the raw text. That check also demands that "link" is the one
        // top-level key.
        const auto body = nlohmann::json::parse(sent.back(), nullptr, false);
        EXPECT_TRUE(body.is_object() && body.size() == 1 && body.contains("link")) << sent.back();
        return body.value("link", nlohmann::json());
    }
};

TEST(FileLinkCreateExpiry, TheDefaultDayCountsTheClientInfosDaysFromTheGivenDay) {
    struct Case {
        nlohmann::json clientInfo;
        Clock::time_point now;
        const char* expected;
    };
    // The days run across month and year ends: January 28 plus 7 uses up the 3 days left in
    // January and ends on February 4. The number may also come as text: February 10, 2028 plus
    // "30" is March 11, because that February has 29 days.
    const Case cases[] = {
        {{{"filelink_default_expiration", 7}}, localNoon(2030, 1, 28), "2030-02-04"},
        {nlohmann::json::object(), localNoon(2030, 1, 28), "2030-02-11"},  // 14 days without one
        {{{"filelink_default_expiration", "30"}}, localNoon(2028, 2, 10), "2028-03-11"},
        {{{"filelink_default_expiration", 1}}, localNoon(2030, 12, 31), "2031-01-01"},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(VNTFileLinkCreate::defaultExpiringDateString(c.clientInfo, c.now), c.expected) << c.clientInfo;
    }
}

TEST(FileLinkCreateBody, TheBodyCarriesTheIdAndTheDayWithBothSettingsAsTheTextTrue) {
    VNTFileLinkCreateJsonSerializer serializer;
    // The blocks note their calls here, which fixes two things at the end of the test: each is
    // called once, and the id is asked for before the day.
    std::vector<std::string> asked;
    const VNTFileLinkCreate::Data data{[&] {
                                           asked.push_back("id");
                                           return std::string("att-7");
                                       },
                                       [&] {
                                           asked.push_back("day");
                                           return std::string("2030-02-04");
                                       }};
    kit::Ref<kit::Error> error;
    const auto body = serializer.requestBodyForData(data, &error);
    ASSERT_TRUE(body) << VantoraUtils::whatNearestOrDefault(error);
    // Both sides are parsed, so key order and spacing do not matter, while the text "true" still
    // differs from the boolean.
    EXPECT_EQ(nlohmann::json::parse(*body), nlohmann::json::parse(R"({"link":{"attachment":"att-7",
        "expires_at":"2030-02-04","download_receipt":"true","require_authentication":"true"}})"));
    EXPECT_EQ(asked, (std::vector<std::string>{"id", "day"}));
}

TEST(FileLinkCreateBody, NoBodyIsWrittenWithoutAnAttachmentId) {
    VNTFileLinkCreateJsonSerializer serializer;
    const auto day = [] { return std::string("2030-02-04"); };
    // The id can be missing at three levels: the block answers an empty string, the block itself
    // is not set, or the std::any holds no Data. The outcome must be the same: no body and a local
    // failure error.
    const std::pair<const char*, std::any> cases[] = {
        {"an empty id", VNTFileLinkCreate::Data{[] { return std::string(); }, day}},
        {"no id block", VNTFileLinkCreate::Data{{}, day}},
        {"no data", std::any()},
    };
    for (const auto& [what, data] : cases) {
        kit::Ref<kit::Error> error;
        EXPECT_FALSE(serializer.requestBodyForData(data, &error)) << what;
        ASSERT_TRUE(error) << what;
        EXPECT_EQ(error->code(), VNTLocalFailureErrorCode) << what;
    }
}

TEST(FileLinkCreateAnswer, AnAnswerWithoutAUsableLinkIsAnError) {
    VNTFileLinkCreateJsonSerializer serializer;
    // These answers lack, in turn, the "link" key, an object under it, the id, the URL and a
    // top-level object. A refusal has to give an empty std::any and also fill the error slot.
    const nlohmann::json refused[] = {
        nlohmann::json::object(),      {{"link", "lnk-1"}}, {{"link", {{"url", "https://example.com/d/1"}}}},  // no id
        {{"link", {{"id", "lnk-1"}}}},                                                                         // no URL
        nlohmann::json::array(),
    };
    for (const auto& answer : refused) {
        kit::Ref<kit::Error> error;
        EXPECT_FALSE(serializer.responseObjectForObject(answer, &error).has_value()) << answer;
        EXPECT_TRUE(error) << answer;
    }
    // The good answer has spaces around its id, so " lnk-1 " must come out as "lnk-1".
    kit::Ref<kit::Error> error;
    const auto made = serializer.responseObjectForObject(
        {{"link", {{"id", " lnk-1 "}, {"url", "https://example.com/d/1"}, {"filename", "a.txt"}}}}, &error);
    // The pointer form of any_cast gives null for another type, so a wrong result fails the
    // assertion below instead of throwing.
    const auto* link = std::any_cast<kit::Ref<VNTFileLink>>(&made);
    ASSERT_TRUE(link && *link);
    EXPECT_FALSE(error);
    EXPECT_EQ((*link)->fileLinkId(), "lnk-1");
    EXPECT_EQ((*link)->name(), "a.txt");
}

TEST_F(FileLinkCreateTest, ALinkIsCreatedForAnUploadedAttachmentWithTheDefaultExpiry) {
    loadClientInfo({{"filelink_default_expiration", 7}});
    const auto attachment = server().addAttachment(kEmail, "link", "Report.pdf", "%PDF-1.4 report");
    // Midnight may pass while the create runs. The default day is therefore worked out before and
    // after the run, and the day sent may equal either.
    const auto before =
        VNTFileLinkCreate::defaultExpiringDateString({{"filelink_default_expiration", 7}}, Clock::now());

    const auto create = run(VNTFileLinkCreate::newWithAttachmentID(attachment.id));
    ASSERT_FALSE(create->error()) << VantoraUtils::whatNearestOrDefault(create->error());

    const auto after = VNTFileLinkCreate::defaultExpiringDateString({{"filelink_default_expiration", 7}}, Clock::now());
    const auto sent = sentLink();
    EXPECT_EQ(sent["attachment"], attachment.id);
    EXPECT_TRUE(sent["expires_at"] == before || sent["expires_at"] == after) << sent;
    EXPECT_EQ(sent["download_receipt"], "true");
    EXPECT_EQ(sent["require_authentication"], "true");
    const auto records = server().requests(Endpoint::LinkCreate);
    ASSERT_EQ(records.size(), 1u);
    EXPECT_EQ(records[0].method, "POST");
    EXPECT_EQ(records[0].header("Content-Type"), "application/json; charset=utf-8");

    // The created link is the server's.
    const auto stored = server().fileLinks(kEmail);
    ASSERT_EQ(stored.size(), 1u);
    const auto link = create->link();
    ASSERT_TRUE(link);
    EXPECT_EQ(create->remoteListItem(), link);
    EXPECT_EQ(link->fileLinkId(), stored[0]["id"]);
    EXPECT_EQ(link->name(), "Report.pdf");
    // The size is that of the attachment's contents, "%PDF-1.4 report": 8 characters, a space and
    // 6 more.
    EXPECT_EQ(link->size(), 15u);
    ASSERT_TRUE(link->url());
    EXPECT_EQ(link->url()->absoluteString(), stored[0]["url"]);
    EXPECT_TRUE(link->sendDownloadConfirmation());
    EXPECT_TRUE(link->requireAuthentication());
    ASSERT_TRUE(link->expireDate());
    // The link's date is turned back into the API's day text, so it can be compared with the very
    // string that was sent.
    EXPECT_EQ(VNTFileLinksView::stringWithApiDate(*link->expireDate()), sent["expires_at"]);
}

TEST_F(FileLinkCreateTest, TheIdIsAskedForWhenTheBodyIsBuilt) {
    const auto attachment = server().addAttachment(kEmail, "link", "late.txt", "late");
    std::string id;
    // The block captures id by reference, and id is still empty here. A create that called the
    // block at once would get the empty string and fail for want of an id.
    auto create = kit::make<VNTFileLinkCreate>([&id] { return id; });
    id = attachment.id;  // known only after the create was made, as an upload's result is
    run(create);
    ASSERT_FALSE(create->error()) << VantoraUtils::whatNearestOrDefault(create->error());
    EXPECT_EQ(sentLink()["attachment"], attachment.id);
}

TEST_F(FileLinkCreateTest, RefusalsBeforeAndAfterSending) {
    const auto attachment = server().addAttachment(kEmail, "link", "a.txt", "a");

    // An account without file links: refused before anything is sent.
    loadClientInfo({{"can_use_filelinks", false}});
    auto refused = run(VNTFileLinkCreate::newWithAttachmentID(attachment.id));
    ASSERT_TRUE(refused->error());
    EXPECT_EQ(refused->error()->domain(), VNTErrorDomain);
    // The local code 1100 and a request count of 0 together show that the refusal comes from the
    // client's own check and not from the server.
    EXPECT_EQ(refused->error()->code(), 1100);
    EXPECT_EQ(server().requestCount(Endpoint::LinkCreate), 0u);

    // No id: nothing is sent either.
    loadClientInfo({{"can_use_filelinks", true}});
    // The permission was given back above, so this failure comes from the empty id alone.
    auto withoutId = run(VNTFileLinkCreate::newWithAttachmentID(""));
    ASSERT_TRUE(withoutId->error());
    EXPECT_EQ(server().requestCount(Endpoint::LinkCreate), 0u);
    EXPECT_FALSE(withoutId->link());

    // The server's refusal comes back as its HTTP error, and no link is kept.
    auto unknown = run(VNTFileLinkCreate::newWithAttachmentID("no-such-attachment"));
    ASSERT_TRUE(unknown->error());
    EXPECT_EQ(unknown->error()->domain(), VNTHttpErrorDomain);
    // The client cannot tell that an attachment is unknown, so this request does go out, and the
    // answer's status becomes the error's code.
    EXPECT_EQ(unknown->error()->code(), 422);
    EXPECT_FALSE(unknown->link());
    EXPECT_TRUE(server().fileLinks(kEmail).empty());
}

}  // namespace
