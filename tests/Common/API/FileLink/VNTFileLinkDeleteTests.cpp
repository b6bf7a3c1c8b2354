/*
 * Checks the deletion of a link by its id against the local server. A test stores links on the
 * server, signs in with the client info loaded, runs the delete to its end and then looks at three
 * things: the error, the requests recorded and the links left. One test calls the permission check
 * by itself, since its outcome depends on whether client info is loaded and whether an error is
 * already set.
 */
#include <gtest/gtest.h>

#include "../ApiTestSupport.h"
#include "Common/API/FileLink/VNTFileLink.h"
#include "Common/API/FileLink/VNTFileLinkDelete.h"
#include "Common/API/FileLink/VNTFileLinkSerializers.h"
#include "Common/API/VNTClientInfo.h"
#include "Utilities/NSError+VantoraUtils.h"

namespace {

using nlohmann::json;
using testserver::Endpoint;

class FileLinkDeleteTest : public ApiServerTest {
protected:
    void SetUp() override {
        ApiServerTest::SetUp();
        VNTInstallFileLinkSerializers();
        startServer();
    }

    kit::Ref<VNTFileLinkDelete> run(kit::Ref<VNTFileLinkDelete> request) {
        // The call blocks until the request has ended, so the caller can read its error straight
        // away.
        request->enqueue();
        request->waitUntilCompleted();
        return request;
    }
    // Signed in with the client info already loaded, so only the request under test is sent.
    void signInLoaded() {
        // A change to the server's client info has to be made before this call. The info is
        // fetched here, and the permission check works on the loaded copy.
        signIn();
        auto info = VNTClientInfo::clientInfo();
        info->enqueue();
        info->waitUntilCompleted();
        ASSERT_TRUE(VNTApi::shared()->clientInfoLoaded());
        server().clearRecords();
    }
    std::vector<std::string> serverLinkIds() {
        std::vector<std::string> ids;
        for (const auto& link : server().fileLinks(kEmail)) {
            ids.push_back(link.at("id").get<std::string>());
        }
        return ids;
    }
};

TEST_F(FileLinkDeleteTest, DeletesTheServerLinkByItsId) {
    // This second link must survive, which would show a delete that took the wrong link or both.
    const auto kept = kit::make<VNTFileLink>(server().addFileLink(kEmail, {{"filename", "keep.txt"}}));
    const auto link =
        kit::make<VNTFileLink>(server().addFileLink(kEmail, {{"filename", "Report.pdf"}, {"size", 2048}}));
    ASSERT_FALSE(link->fileLinkId().empty());
    EXPECT_EQ(link->name(), "Report.pdf");
    signInLoaded();

    const auto request = run(VNTFileLinkDelete::newWithID(link->fileLinkId()));
    ASSERT_FALSE(request->error()) << VantoraUtils::whatNearestOrDefault(request->error());
    EXPECT_EQ(serverLinkIds(), std::vector<std::string>{kept->fileLinkId()});
    const auto records = server().requests(Endpoint::LinkDelete);
    ASSERT_EQ(records.size(), 1u);
    EXPECT_EQ(records[0].method, "DELETE");
    EXPECT_TRUE(records[0].path.ends_with("/link/" + link->fileLinkId())) << records[0].path;
    EXPECT_FALSE(records[0].headerKeyLabel.empty());
}

TEST_F(FileLinkDeleteTest, AnAccountWithoutFileLinksIsRefusedBeforeAnythingIsSent) {
    const auto link = server().addFileLink(kEmail);
    server().updateClientInfo(kEmail, {{"can_use_filelinks", false}});
    signInLoaded();

    const auto request = run(VNTFileLinkDelete::newWithID(link.at("id").get<std::string>()));
    ASSERT_TRUE(request->error());
    EXPECT_EQ(request->error()->domain(), VNTErrorDomain);
    EXPECT_EQ(request->error()->code(), 1100);
    EXPECT_EQ(server().requestCount(Endpoint::LinkDelete), 0u);
    // The link is still on the server, so the refusal had no effect there.
    EXPECT_EQ(serverLinkIds().size(), 1u);
}

TEST_F(FileLinkDeleteTest, ThePermissionCheckWaitsForALoadedClientInfoAndKeepsAnEarlierError) {
    const auto request = VNTFileLinkDelete::newWithID("lnk-1");
    // The one request is checked three times: with no client info, with info that forbids file
    // links, and with an error already in the slot.
    kit::Ref<kit::Error> error;
    request->validateSelf(&error);
    EXPECT_FALSE(error) << "no client info loaded: nothing to check against";

    server().updateClientInfo(kEmail, {{"can_use_filelinks", false}});
    signInLoaded();
    request->validateSelf(&error);
    ASSERT_TRUE(error);
    EXPECT_EQ(error->code(), 1100);

    const auto earlier = VantoraUtils::defaultDomainErrorWithCode(101, "Earlier", "An earlier check failed");
    kit::Ref<kit::Error> slot = earlier;
    request->validateSelf(&slot);
    // File links are still forbidden at this point, so a check that ignored the filled slot would
    // have replaced the earlier error with code 1100.
    EXPECT_EQ(slot, earlier);
}

TEST_F(FileLinkDeleteTest, AnUnknownLinkComesBackAsTheServersHttpError) {
    signInLoaded();
    const auto request = run(VNTFileLinkDelete::newWithID("no-such-link"));
    ASSERT_TRUE(request->error());
    EXPECT_EQ(request->error()->domain(), VNTHttpErrorDomain);
    EXPECT_EQ(request->error()->code(), 404);
}

TEST_F(FileLinkDeleteTest, AnIdCannotPointTheRequestAtAnotherPath) {
    const auto victim = server().addFileLink(kEmail).at("id").get<std::string>();
    signInLoaded();
    // Put into the path unescaped, "x/../" plus the id would resolve to the link itself, ".."
    // would climb to the parent path, and "?x=1" would become a query after a valid id. The link
    // must still be there after each attempt, and the attempt must end in an error.
    for (const std::string& id :
         std::vector<std::string>{"x/../" + victim, "../link/" + victim, "..", victim + "?x=1"}) {
        SCOPED_TRACE(id);
        const auto request = run(VNTFileLinkDelete::newWithID(id));
        EXPECT_TRUE(request->error());
        EXPECT_EQ(serverLinkIds(), std::vector<std::string>{victim});
    }
}

}  // namespace
