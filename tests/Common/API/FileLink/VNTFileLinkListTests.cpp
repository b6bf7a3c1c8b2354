/*
 * Follows links from the server's list answer into the shown list and back out as updates and
 * deletes. An edit is made on a copy: the list gets the shown link and the copy, shows the copy at
 * once, sends a request for each changed setting and, on failure, goes back to what the server
 * holds. The tests on the server load the list, change an item, let the operations settle and then
 * compare requests, stored links and rows. Clearing the server's records after a load keeps its
 * requests out of the comparison.
 */
#include <gtest/gtest.h>

#include <chrono>
#include <string>
#include <vector>

#include "FileLinkListServerTest.h"
#include "Common/API/FileLink/VNTFileLinkList.h"
#include "Common/API/FileLink/VNTFileLinkSerializers.h"
#include "Common/API/FileLink/VNTFileLinkListJsonSerializer.h"
#include "Common/API/FileLink/VNTFileLinkUpdateDownloadConfirmation.h"
#include "Common/API/FileLink/VNTFileLinkUpdateExpiresAt.h"
#include "Common/API/FileLink/VNTFileLinkUpdateRequireAuthentication.h"
#include "Common/API/FileLink/VNTFileLinksSharedStorage.h"
#include "Common/API/NSDate+VNTFileLinksView.h"
#include "Utilities/NSError+VantoraUtils.h"
#include "Utilities/NSString+VantoraUtils.h"

namespace {

using testserver::Endpoint;
using Strings = std::vector<std::string>;

// linkRequests drops an endpoint for which this answers false, so a further link endpoint has to
// be listed here before its requests show up in the comparisons.
bool isLinkRequest(Endpoint endpoint) {
    switch (endpoint) {
        case Endpoint::LinkList:
        case Endpoint::LinkCreate:
        case Endpoint::LinkDelete:
        case Endpoint::LinkUpdateAuthentication:
        case Endpoint::LinkUpdateDownloadConfirmation:
        case Endpoint::LinkUpdateExpiresAt:
            return true;
        default:
            return false;
    }
}

class FileLinkListTest : public FileLinkListServerTest {
protected:
    // The file-link requests the server received, in order, as "<METHOD> <path after the API
    // path>[?limit=n]", with the body of each update.
    Strings linkRequests() {
        Strings result;
        for (const auto& request : server().requests()) {
            if (!isLinkRequest(request.endpoint)) continue;
            // The cut is made one place after the slash that was found, so "/link/a" after the API
            // path becomes "link/a". A path without "/link" is kept whole, which makes it stand
            // out in a failed comparison.
            const auto at = request.path.find("/link");
            auto line = request.method + " " + request.path.substr(at == std::string::npos ? 0 : at + 1);
            if (request.hasQueryParameter("limit")) line += "?limit=" + request.queryParameter("limit");
            if (request.method == "PUT") line += " " + request.body;
            result.push_back(line);
        }
        return result;
    }
    // A listed link and its edited copy, after `edit` changed the copy.
    template <class Edit>
    void submitEdit(const std::string& fileLinkId, Edit edit) {
        // The assertion ends just this method, not the calling test. The shown link keeps its old
        // values because the edit works on the copy, and the settings in which the two differ
        // decide what is sent.
        const auto shown = listed(fileLinkId);
        ASSERT_TRUE(shown);
        auto copy = shown->copy();
        edit(*copy);
        list->updateItem(shown, copy);
    }
};

TEST(FileLinkListAnswer, TheLinksOfTheAnswerInTheServersOrder) {
    VNTFileLinkListJsonSerializer serializer;
    struct Case {
        nlohmann::json answer;
        Strings ids;
    };
    // A missing "links", one that is not an array and a top-level array give an empty list without
    // an error. Entries that are not objects, or whose id is missing or blank, are skipped while
    // the rest keep their order: a, 7, "b", c gives a and c.
    const Case cases[] = {
        {{{"links", {{{"id", "a"}}, {{"id", "b"}}, {{"id", "c"}}}}}, {"a", "b", "c"}},
        {{{"links", nlohmann::json::array()}}, {}},
        {nlohmann::json::object(), {}},
        {{{"links", "none"}}, {}},
        {{{"links", {{{"id", "a"}}, 7, "b", {{"id", "c"}}}}}, {"a", "c"}},
        {{{"links", {{{"filename", "no-id.txt"}}, {{"id", " "}}, {{"id", "c"}}}}}, {"c"}},
        {nlohmann::json::array({{{"id", "a"}}}), {}},
    };
    for (const auto& c : cases) {
        kit::Ref<kit::Error> error;
        const auto parsed = serializer.responseObjectForObject(c.answer, &error);
        // Even an answer with nothing usable must yield a Links value, since an empty std::any
        // would give null here.
        const auto* links = std::any_cast<VNTFileLink::Links>(&parsed);
        ASSERT_TRUE(links) << c.answer;
        Strings ids;
        for (const auto& link : *links) ids.push_back(link->fileLinkId());
        EXPECT_EQ(ids, c.ids) << c.answer;
        EXPECT_FALSE(error);
    }
}

// These requests are built and asked for their method, path and body, but they are not run.
class FileLinkUpdateRequestTest : public ApiTest {};

TEST_F(FileLinkUpdateRequestTest, EachRequestHasItsPathAndItsExactBody) {
    VNTInstallFileLinkSerializers();
    const auto day = VNTFileLinksView::dateWithApiDateString("2030-02-04");
    ASSERT_TRUE(day);
    struct Case {
        kit::Ref<VNTApiOperation> request;
        const char* pathEnd;
        const char* body;
    };
    // Both values of each switch are listed, so a body that left out false would be noticed. In
    // the last case the dots of the id become %2E and its slashes %2F, which keeps the id within
    // one path segment.
    const Case cases[] = {
        {VNTFileLinkUpdateDownloadConfirmation::newWithID("l1", true), "/link/l1/update_download_confirmation",
         R"({"send_download_confirmation":true})"},
        {VNTFileLinkUpdateDownloadConfirmation::newWithID("l1", false), "/link/l1/update_download_confirmation",
         R"({"send_download_confirmation":false})"},
        {VNTFileLinkUpdateRequireAuthentication::newWithID("l1", false), "/link/l1/update_authentication",
         R"({"require_authentication":false})"},
        {VNTFileLinkUpdateRequireAuthentication::newWithID("l1", true), "/link/l1/update_authentication",
         R"({"require_authentication":true})"},
        {VNTFileLinkUpdateExpiresAt::newWithID("l1", *day), "/link/l1/update_expires_at",
         R"({"expires_at":"2030-02-04"})"},
        // An id cannot reach another path.
        {VNTFileLinkUpdateExpiresAt::newWithID("../x/..", *day), "/link/%2E%2E%2Fx%2F%2E%2E/update_expires_at",
         R"({"expires_at":"2030-02-04"})"},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(c.request->requestMethod(), "PUT");
        EXPECT_TRUE(c.request->urlString().ends_with(c.pathEnd)) << c.request->urlString();
        const auto serializer = c.request->format() ? c.request->format()->requestSerializer() : nullptr;
        ASSERT_TRUE(serializer) << c.pathEnd;
        kit::Ref<kit::Error> error;
        // The body is compared as text and not parsed, so spacing counts too.
        EXPECT_EQ(serializer->requestBodyForData(c.request->data(), &error), std::optional<std::string>(c.body));
    }
}

TEST_F(FileLinkListTest, AFirstLoadShowsTwentyLinksThenAllAndAReloadAsksForAllOnly) {
    // Thirty links are more than the limit of 20, so the limited answer and the full one differ in
    // size.
    for (int i = 0; i < 30; ++i) addServerLink("file" + std::to_string(i) + ".txt");
    std::vector<std::size_t> counts;
    // The stage with 20 links has passed by the time the load has ended, so the sizes are noted as
    // the changes happen.
    list->setItemsChanged([&](const VNTRemoteListItems&, const VNTRemoteListItems& items) {
        counts.push_back(items ? items->size() : 0);
    });

    loadList();
    EXPECT_EQ(linkRequests(), (Strings{"GET link?limit=20", "GET link"}));
    ASSERT_FALSE(counts.empty());
    // The first and last sizes are checked, which leaves open how many changes are reported in
    // between.
    EXPECT_EQ(counts.front(), 20u);
    EXPECT_EQ(counts.back(), 30u);
    const auto titles = rowTitles();
    ASSERT_EQ(titles.size(), 30u);
    // The server lists links newest first; the load hands them over in reverse and the list
    // shows its model from the end: newest first.
    EXPECT_EQ(titles.front(), "file29.txt");
    EXPECT_EQ(titles.back(), "file0.txt");
    // The shared storage holds what the list shows.
    EXPECT_EQ(VNTFileLinksSharedStorage::shared()->items().value_or(VNTRemoteListItemArray{}).size(), 30u);

    server().clearRecords();
    loadList();
    EXPECT_EQ(linkRequests(), (Strings{"GET link"}));
    EXPECT_EQ(rowTitles().size(), 30u);
}

TEST_F(FileLinkListTest, RowsShowTheSizeAndTheExpiryInUsEnglish) {
    addServerLink("expiring.pdf", {{"size", 1000}, {"expires_at", "2030-02-04"}});
    addServerLink("no-expiry.txt", {{"size", 2048}, {"expires_at", nullptr}});
    loadList();
    // The link added second is the newer one and takes the first row, so subtitle 0 belongs to the
    // link without an expiry.
    EXPECT_EQ(rowTitles(), (Strings{"no-expiry.txt", "expiring.pdf"}));
    const auto expiring = VNTFileLinksView::dateWithApiDateString("2030-02-04");
    ASSERT_TRUE(expiring);
    const auto subtitles = rowSubtitles();
    ASSERT_EQ(subtitles.size(), 2u);
    // Without an expiry the subtitle is the size alone. With one, a tab and the day follow.
    EXPECT_EQ(subtitles[0], VantoraUtils::stringWithFileSize(2048));
    EXPECT_EQ(subtitles[1], VantoraUtils::stringWithFileSize(1000) + "\t expires Feb 4, 2030");
}

TEST_F(FileLinkListTest, EachChangedSettingIsSentAloneWithTheListedLinksId) {
    const auto later = VNTFileLinksView::dateWithApiDateString("2030-03-01");
    ASSERT_TRUE(later);
    struct Case {
        const char* what;
        std::function<void(VNTFileLink&)> edit;
        Strings requests;  // after "PUT link/<id>/"
    };
    // The links are added without values for the two switches. The expected requests rely on the
    // server storing both as off, so that setting them to true is a change.
    const Case cases[] = {
        {"nothing", [](VNTFileLink&) {}, {}},
        {"download confirmation",
         [](VNTFileLink& link) { link.setSendDownloadConfirmation(true); },
         {"update_download_confirmation {\"send_download_confirmation\":true}"}},
        {"require authentication",
         [](VNTFileLink& link) { link.setRequireAuthentication(true); },
         {"update_authentication {\"require_authentication\":true}"}},
        {"expiry",
         [&](VNTFileLink& link) { link.setExpireDate(*later); },
         {"update_expires_at {\"expires_at\":\"2030-03-01\"}"}},
        {"all three, in this order",
         [&](VNTFileLink& link) {
             // The setters run in the reverse of the order expected on the wire. The requests must
             // still go out as confirmation, authentication and expiry, so their order does not
             // come from the edit.
             link.setExpireDate(*later);
             link.setRequireAuthentication(true);
             link.setSendDownloadConfirmation(true);
         },
         {"update_download_confirmation {\"send_download_confirmation\":true}",
          "update_authentication {\"require_authentication\":true}",
          "update_expires_at {\"expires_at\":\"2030-03-01\"}"}},
        {"an edit without expiry has no day to send", [](VNTFileLink& link) { link.setExpireDate(std::nullopt); }, {}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        // A fresh link for each case keeps the edits of earlier cases out of the comparison. The
        // list is loaded again to bring the new link in before it is edited.
        const auto id =
            addServerLink(std::string(c.what) + ".txt", {{"expires_at", "2030-02-04"}}).at("id").get<std::string>();
        loadList();
        server().clearRecords();
        submitEdit(id, c.edit);
        settle();
        Strings expected;
        // The expected lines hold the id of the listed link, which shows that the edited copy
        // still refers to the same link on the server.
        for (const auto& request : c.requests) expected.push_back("PUT link/" + id + "/" + request);
        EXPECT_EQ(linkRequests(), expected);
        const auto shown = listed(id);
        ASSERT_TRUE(shown);
        EXPECT_FALSE(list->itemOperation()->lastErrorForItem(shown));
    }
    // The server holds the edits of the last case.
    const auto stored = server().fileLinks(kEmail);
    // One link was added per case, and they are stored in that order. Of the 6 links, index 4
    // belongs to the case that changes all three settings, and index 5 to the edit without an
    // expiry.
    const auto& all = stored[stored.size() - 2];
    EXPECT_EQ(all["send_download_confirmation"], true);
    EXPECT_EQ(all["require_authentication"], true);
    EXPECT_EQ(all["expires_at"], "2030-03-01");
}

TEST_F(FileLinkListTest, ALinkThatHadNoExpirySendsTheEditedOne) {
    const auto id = addServerLink("open.txt", {{"expires_at", nullptr}}).at("id").get<std::string>();
    loadList();
    // There is no old day to compare with, so setting one must count as a change. The opposite
    // step, taking the day away, sends nothing.
    ASSERT_FALSE(listed(id)->expireDate());
    server().clearRecords();
    const auto day = VNTFileLinksView::dateWithApiDateString("2030-02-04");
    submitEdit(id, [&](VNTFileLink& link) { link.setExpireDate(*day); });
    settle();
    EXPECT_EQ(linkRequests(), Strings{"PUT link/" + id + "/update_expires_at {\"expires_at\":\"2030-02-04\"}"});
}

TEST_F(FileLinkListTest, AFailedUpdateRestoresTheListedLinkWithItsError) {
    const auto id = addServerLink("a.txt").at("id").get<std::string>();
    loadList();
    const auto before = listed(id);
    ASSERT_TRUE(before);
    const auto later = VNTFileLinksView::dateWithApiDateString("2030-03-01");

    struct Case {
        const char* what;
        nlohmann::json clientInfo;
        int failStatus;  // 0: no server fault
        std::string domain;
        long code;
        std::size_t sent;  // update requests that reach the server
    };
    // The edit in each case changes all three settings, yet a single locked one stops the whole
    // edit before the first request, so the server is not left with part of it. In the last case
    // the checks pass and the first request meets the fault, which is why one is counted.
    const Case cases[] = {
        {"expiry locked: nothing of the edit is sent",
         {{"filelink_can_change_expiration", false}},
         0,
         VNTErrorDomain,
         1101,
         0},
        {"require authentication locked",
         {{"filelink_can_change_require_authentication", false}},
         0,
         VNTErrorDomain,
         1102,
         0},
        {"download confirmation locked",
         {{"filelink_can_change_download_confirmation", false}},
         0,
         VNTErrorDomain,
         1103,
         0},
        {"file links refused", {{"can_use_filelinks", false}}, 0, VNTErrorDomain, 1100, 0},
        {"the server fails the first: the others are not sent", nlohmann::json::object(), 500, VNTHttpErrorDomain, 500,
         1},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        // The permissions are given back before the case's own lock is loaded. A lock left over
        // from the case before would fail the edit with the wrong code.
        loadClientInfo({{"can_use_filelinks", true},
                        {"filelink_can_change_expiration", true},
                        {"filelink_can_change_require_authentication", true},
                        {"filelink_can_change_download_confirmation", true}});
        loadClientInfo(c.clientInfo);
        // This fault names no endpoint and meets the next request, so it is set after the client
        // info has been loaded and just before the edit.
        if (c.failStatus) server().failNext(1, c.failStatus, R"({"error":"broken"})");
        // The edited link is shown for a short time and is gone again after settle(), so it has to
        // be recorded from the change callback. The first entry must be the edited link, which
        // shows that the list does not wait for the server.
        std::vector<std::string> shownWhileRunning;
        list->setItemsChanged([&](const VNTRemoteListItems&, const VNTRemoteListItems&) {
            if (auto shown = listed(id)) shownWhileRunning.push_back(shown == before ? "before" : "edited");
        });
        submitEdit(id, [&](VNTFileLink& link) {
            // Turning the current values over makes both settings differ from the listed link,
            // whatever the server stored for it.
            link.setSendDownloadConfirmation(!link.sendDownloadConfirmation());
            link.setRequireAuthentication(!link.requireAuthentication());
            link.setExpireDate(*later);
        });
        settle();
        // The callback holds references to variables of this loop pass, so it is removed before
        // they go out of scope.
        list->setItemsChanged(nullptr);
        server().clearFaults();

        EXPECT_EQ(listed(id), before) << "the link before the edit is shown again";
        ASSERT_FALSE(shownWhileRunning.empty());
        EXPECT_EQ(shownWhileRunning.front(), "edited");
        const auto error = list->itemOperation()->lastErrorForItem(before);
        ASSERT_TRUE(error);
        bool found = false;
        // The error kept for the item may wrap the one looked for, so the chain of underlying
        // errors is searched. Domain and code have to match in the same error.
        for (auto e = error; e; e = e->underlyingError()) {
            found = found || (e->domain() == c.domain && e->code() == c.code);
        }
        EXPECT_TRUE(found) << VantoraUtils::whatNearestOrDefault(error);
        // PUT lines are the updates, so a GET of the list does not add to the number.
        std::size_t updates = 0;
        for (const auto& request : linkRequests()) updates += request.starts_with("PUT ") ? 1 : 0;
        EXPECT_EQ(updates, c.sent);
    }
}

TEST_F(FileLinkListTest, AnUpdateThatFailsHalfWayShowsTheLinkAsTheServerNowHasIt) {
    const auto id = addServerLink("a.txt", {{"expires_at", "2030-02-04"}}).at("id").get<std::string>();
    loadList();
    const auto before = listed(id);
    ASSERT_TRUE(before);
    const auto later = VNTFileLinksView::dateWithApiDateString("2030-03-01");
    // The fault is tied to the second of the three updates. The confirmation goes through, the
    // authentication fails, and the expiry after it is not sent.
    server().failNext(1, 500, R"({"error":"broken"})", Endpoint::LinkUpdateAuthentication);
    submitEdit(id, [&](VNTFileLink& link) {
        link.setSendDownloadConfirmation(!link.sendDownloadConfirmation());
        link.setRequireAuthentication(!link.requireAuthentication());
        link.setExpireDate(*later);
    });
    settle();

    const auto stored = server().fileLinks(kEmail);
    ASSERT_EQ(stored.size(), 1u);
    // The rest of the test means something only if the server really took the first change, so
    // this is asserted before the list is looked at.
    ASSERT_NE(stored[0]["send_download_confirmation"], before->sendDownloadConfirmation()) << "the first went through";
    // Neither the link before the edit nor the edited copy matches the server now. The shown link
    // has to combine the new confirmation with the old authentication and the old expiry.
    const auto shown = listed(id);
    ASSERT_TRUE(shown);
    EXPECT_EQ(shown->sendDownloadConfirmation(), stored[0]["send_download_confirmation"].get<bool>());
    EXPECT_EQ(shown->requireAuthentication(), stored[0]["require_authentication"].get<bool>());
    EXPECT_EQ(shown->requireAuthentication(), before->requireAuthentication());
    EXPECT_EQ(shown->expireDate(), before->expireDate()) << "the expiry was never sent";
    EXPECT_TRUE(list->itemOperation()->lastErrorForItem(shown));

    // Retrying sends only what the server does not have yet.
    server().clearRecords();
    // The failed operation is found through the link now shown, and a copy of it is put on the
    // list's own queue. The confirmation must be missing from what the copy sends, while the
    // expiry that was not reached has to follow.
    auto retry = list->itemOperation()->lastFailedOperationForItem(shown)->copyForRetry();
    list->operationQueue()->addOperation(retry);
    settle();
    // The expected value is the opposite of the one before the edit: if authentication was false,
    // the retry sends true.
    EXPECT_EQ(linkRequests(), (Strings{"PUT link/" + id + "/update_authentication {\"require_authentication\":" +
                                           std::string(before->requireAuthentication() ? "false" : "true") + "}",
                                       "PUT link/" + id + "/update_expires_at {\"expires_at\":\"2030-03-01\"}"}));
}

TEST_F(FileLinkListTest, RemovingARowDeletesItsLinkAndAFailedDeleteBringsTheRowBack) {
    const auto gone = addServerLink("gone.txt").at("id").get<std::string>();
    const auto keep = addServerLink("keep.txt").at("id").get<std::string>();
    loadList();

    // The fault is limited to deletes, so a request of another kind cannot use it up.
    server().failNext(1, 500, R"({"error":"try later"})", Endpoint::LinkDelete);
    list->removeItem(listed(gone));
    // This is checked before settle(), so the row has to leave without waiting for the server's
    // answer.
    EXPECT_EQ(rowTitles(), Strings{"keep.txt"}) << "the row goes at once";
    settle();
    // keep.txt was added later and stands first. The row that comes back must take the second
    // place again and not the top or a place chosen by the time of its return.
    EXPECT_EQ(rowTitles(), (Strings{"keep.txt", "gone.txt"})) << "back at its place";
    EXPECT_EQ(server().fileLinks(kEmail).size(), 2u);

    // The failed delete is cleared from the records, so the single DELETE expected below is the
    // second attempt.
    server().clearRecords();
    // The link is looked up again by its id, which also shows that the row that came back can be
    // removed like any other.
    list->removeItem(listed(gone));
    settle();
    EXPECT_EQ(rowTitles(), Strings{"keep.txt"});
    EXPECT_EQ(linkRequests(), Strings{"DELETE link/" + gone});
    const auto stored = server().fileLinks(kEmail);
    ASSERT_EQ(stored.size(), 1u);
    EXPECT_EQ(stored[0]["id"], keep);
}

TEST_F(FileLinkListTest, AListWithoutFileLinksIsRefusedBeforeAnythingIsSent) {
    addServerLink("a.txt");
    loadClientInfo({{"can_use_filelinks", false}});
    // The request is run by itself and not through the list, so its own error and results can be
    // read.
    auto request = VNTFileLinkList::newWithLimit(20);
    runToEnd(request);
    ASSERT_TRUE(request->error());
    EXPECT_EQ(request->error()->code(), 1100);
    // A refused request has no result at all, not an empty list, so a refusal can be told from an
    // account that has no links.
    EXPECT_FALSE(request->result());
    EXPECT_FALSE(request->remoteListItems());
    EXPECT_EQ(server().requestCount(Endpoint::LinkList), 0u);
}

}  // namespace
