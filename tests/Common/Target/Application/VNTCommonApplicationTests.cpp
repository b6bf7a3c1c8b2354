/*
 * Launches and signs out a real application object against a test server and checks what it leaves
 * in memory, on disk and on the server. The fixture first empties the request classes' serializer
 * tables and installs a new application as delegate; a test then prepares stored state, calls
 * launch() and reads the shared objects. Those objects (preferences, client, API, analytics, main
 * bundle) outlive a test, so set-up notes what it found and tear-down puts it back. Requests only
 * move while a test runs the queue and the main run loop, so checks on the server come after both.
 */
#include <gtest/gtest.h>

#include <filesystem>
#include <functional>
#include <fstream>
#include <optional>
#include <string>
#include <vector>

#include "../../API/ApiTestSupport.h"
#include "../../API/SignInTestSupport.h"
#include "../../TestLogFolder.h"
#include "Common/API/Attachment/VNTAttachment.h"
#include "Common/API/Attachment/VNTAttachmentDelete.h"
#include "Common/API/Attachment/VNTAttachmentList.h"
#include "Common/API/Attachment/VNTRemoteAttachmentsCacheStorage.h"
#include "Common/API/FileLink/VNTFileLink.h"
#include "Common/API/FileLink/VNTFileLinkCreate.h"
#include "Common/API/FileLink/VNTFileLinkDelete.h"
#include "Common/API/FileLink/VNTFileLinkList.h"
#include "Common/API/FileLink/VNTFileLinkUpdateDownloadConfirmation.h"
#include "Common/API/FileLink/VNTFileLinkUpdateExpiresAt.h"
#include "Common/API/FileLink/VNTFileLinkUpdateRequireAuthentication.h"
#include "Common/API/FileLink/VNTFileLinksSharedStorage.h"
#include "Common/API/JSON/Serializer/VNTFeaturesJsonSerializer.h"
#include "Common/API/FileRequest/VNTFileRequest.h"
#include "Common/API/Message/VNTInboxMessagesSharedStorage.h"
#include "Common/API/Message/VNTMessageCompose.h"
#include "Common/API/Message/VNTMessageList.h"
#include "Common/API/Message/VNTSentMessagesSharedStorage.h"
#include "Common/API/NSURL+VNTServerOrigin.h"
#include "Common/API/Upload/VNTAvailableChunks.h"
#include "Common/API/Upload/VNTFileUpload.h"
#include "Common/API/Upload/VNTFileUploadChunkExists.h"
#include "Common/API/VNTClientInfo.h"
#include "Common/API/VNTFeatures.h"
#include "Common/API/VNTLogout.h"
#include "Common/API/VNTRetrieveApiKey.h"
#include "Common/Client/VNTClient.h"
#include "Common/Target/Application/VNTCommonApplication.h"
#include "Common/Target/Preferences/VNTPreferences.h"
#include "Common/Utilities/Log/VNTLog.h"
#include "Common/Utilities/NSURL+Path.h"
#include "Framework/NSURL+PathRemoteList.h"
#include "Framework/VNTTargetOperation.h"
#include "Framework/VNTTargetOperationQueue.h"
#include "Framework/VNTTargetViewController.h"
#include "Utilities/NSError+VantoraUtils.h"
#include "Utilities/NSURL+VantoraUtils.h"
#include "appkit/Application.h"
#include "foundation/Bundle.h"
#include "services/AnalyticsClient.h"

namespace {

namespace fs = std::filesystem;
using testserver::Endpoint;

// The serializer table of every request class the application installs.
struct Registry {
    // Printed when a check on the entry fails, since the table itself does not tell which class it
    // belongs to.
    const char* name;
    // A function that returns a reference, so set-up empties the very table that the launch fills
    // later, not a copy of it.
    VNTApiSerializerTable& (*table)();
};

// Built on the first call and shared by set-up, which empties each table, and by the serializer
// test, which checks each one. A request class that the application installs needs a line here
// too: without it, its entries would pass from one test to the next and go unchecked.
const std::vector<Registry>& registry() {
    static const std::vector<Registry> tables = {
        {"VNTRetrieveApiKey", &VNTRetrieveApiKey::serializers},
        {"VNTFeatures", &VNTFeatures::serializers},
        {"VNTClientInfo", &VNTClientInfo::serializers},
        {"VNTAttachmentList", &VNTAttachmentList::serializers},
        {"VNTAttachmentDelete", &VNTAttachmentDelete::serializers},
        {"VNTFileLinkList", &VNTFileLinkList::serializers},
        {"VNTFileLinkCreate", &VNTFileLinkCreate::serializers},
        {"VNTFileLinkUpdateRequireAuthentication", &VNTFileLinkUpdateRequireAuthentication::serializers},
        {"VNTFileLinkUpdateDownloadConfirmation", &VNTFileLinkUpdateDownloadConfirmation::serializers},
        {"VNTFileLinkUpdateExpiresAt", &VNTFileLinkUpdateExpiresAt::serializers},
        {"VNTFileLinkDelete", &VNTFileLinkDelete::serializers},
        {"VNTFileUploadChunkExists", &VNTFileUploadChunkExists::serializers},
        {"VNTAvailableChunks", &VNTAvailableChunks::serializers},
        {"VNTFileUpload", &VNTFileUpload::serializers},
        {"VNTMessageCompose", &VNTMessageCompose::serializers},
        {"VNTMessageList (inbox and sent)", &VNTMessageList::serializers},
        {"VNTFileRequest", &VNTFileRequest::serializers},
        {"VNTLogout", &VNTLogout::serializers},
    };
    return tables;
}

// The client's application object installed as the application's delegate, in a fresh home,
// with no serializer installed before it launches.
class ApplicationTest : public ApiServerTest {
protected:
    // Path and identifier of the main bundle are read before a test can replace the bundle, as
    // tear-down needs them to restore it.
    void SetUp() override {
        ApiServerTest::SetUp();
        mainBundlePath_ = kit::Bundle::mainBundle()->bundlePath();
        mainBundleIdentifier_ = kit::Bundle::mainBundle()->bundleIdentifier().value_or("");
        kit::AnalyticsClient::shared()->reset();
        // The tables are shared by the whole process. With entries from an earlier test still in
        // them, a launch that installs nothing would look complete.
        for (const auto& entry : registry()) {
            entry.table().removeAllEntries();
        }
        application_ = kit::make<VNTCommonApplication>();
        kit::Application::shared()->setDelegate(application_);
        // An earlier test may have left a monitor in the shared client. Tests compare with this
        // one to tell a monitor started by the launch from one that was already there.
        monitorBefore_ = VNTClient::sharedInstance()->reachabilityMonitor();
    }
    // Undoes the changes to shared objects before the base fixture is taken down. Only a monitor
    // that came during the test is stopped: after a sign-out there is none, and one found at
    // set-up is not this test's to stop.
    void TearDown() override {
        if (auto monitor = VNTClient::sharedInstance()->reachabilityMonitor(); monitor && monitor != monitorBefore_) {
            monitor->stopMonitoring();
        }
        kit::Application::shared()->setDelegate(nullptr);
        kit::Bundle::configureMainBundle(mainBundlePath_, mainBundleIdentifier_);
        kit::AnalyticsClient::shared()->reset();
        // The next test starts from default preferences.
        fs::remove_all(Path::preferencesDirectory().path());
        // The shared object keeps its values when the file goes, so it has to load again after the
        // removal. Without this, the upload speed of 256 that one test stores would reach the
        // next.
        VNTPreferences::shared()->load();
        ApiServerTest::TearDown();
    }

    // Calls the two delegate steps directly and in their order. State that the launch should find,
    // such as saved files or the info dictionary, must be in place before this call.
    void launch() {
        application_->willLaunch();
        application_->didLaunch();
    }
    // A main bundle whose info dictionary is the given JSON text.
    void useInfoDictionary(const std::string& json) {
        // The folder becomes the bundle's path and the identifier stays as it was, so only the
        // info dictionary differs from the usual bundle. Call it before launch(), and leave the
        // restoring to tear-down.
        auto folder = home_.root() / "bundle";
        fs::create_directories(folder);
        std::ofstream(folder / "Info.json") << json;
        kit::Bundle::configureMainBundle(folder.string(), mainBundleIdentifier_);
    }
    // Makes the folder if it is missing. The launch test looks for this file name again, so the
    // two must agree.
    static void leaveFileIn(const fs::path& folder) {
        fs::create_directories(folder);
        std::ofstream(folder / "left-over.bin") << "earlier run";
    }
    // The directory check comes first because fs::is_empty throws for a path that does not exist;
    // a missing folder thus gives false and a plain test failure.
    static bool existsEmpty(const fs::path& folder) {
        return fs::is_directory(folder) && fs::is_empty(folder);
    }

    kit::Ref<VNTCommonApplication> application_;
    kit::Ref<kit::Reachability> monitorBefore_;
    std::string mainBundlePath_;
    std::string mainBundleIdentifier_;
};

TEST_F(ApplicationTest, LaunchLoadsTheStoredStateAndEmptiesTheWorkingFolders) {
    startServer();
    const auto key = issueKey();
    {
        // What an earlier run left: preferences, a signed-in account, files in the folders.
        auto preferences = kit::make<VNTPreferences>();
        // The upload speed is the telling value: its default is 100, so 256 after the launch can
        // only come from the file. Notifications are on by default as well.
        preferences->setShowNotifications(true);
        preferences->setRequestedUploadSpeed(256);
        preferences->save();
        // A separate account object writes the file, so the account under test stays signed out
        // until the launch loads it. The assertion just before launch() confirms that starting
        // point.
        auto stored = kit::make<VNTAccount>();
        stored->setApiUrlString(server().baseURL(), false);
        stored->setUsername(kEmail);
        stored->setToken(key);
        stored->save();
    }
    const fs::path temporary = VantoraUtils::temporaryDirectory().value().path();
    const fs::path picker = Path::pickerTempDirectory().value().path();
    const fs::path sharedUpload = Path::uploadSharedTempDirectory()->path();
    const fs::path listUpload = Path::remoteListUploadTempDirectory().value().path();
    // Each of the four folders gets a file, but only three are expected to be empty afterwards.
    // The temporary folder is checked for the missing file instead, because the launch makes
    // folders inside it again.
    for (const auto& folder : {temporary, picker, sharedUpload, listUpload}) {
        leaveFileIn(folder);
    }
    ASSERT_FALSE(account()->authenticated());

    launch();

    EXPECT_TRUE(VNTPreferences::shared()->showNotifications());
    EXPECT_EQ(VNTPreferences::shared()->requestedUploadSpeed(), 256u);
    EXPECT_TRUE(account()->authenticated());
    EXPECT_EQ(account()->token(), key);
    EXPECT_EQ(account()->username(), kEmail);
    ASSERT_TRUE(VNTLog::shared()->fileURL());
    EXPECT_TRUE(fs::exists(VNTLog::shared()->directory()->path()));
    for (const auto& folder : {picker, sharedUpload, listUpload}) {
        EXPECT_TRUE(existsEmpty(folder)) << folder;
    }
    // The temporary folder holds nothing but the folders made again inside it.
    EXPECT_TRUE(fs::is_directory(temporary));
    EXPECT_FALSE(fs::exists(temporary / "left-over.bin"));
    EXPECT_TRUE(fs::is_directory(Path::apiCacheDirectory().path()));
    EXPECT_TRUE(fs::is_directory(Path::apiCacheSharedDirectory()->path()));
    // A stored server is watched.
    EXPECT_NE(VNTClient::sharedInstance()->reachabilityMonitor(), nullptr);
    // A monitor left by an earlier test would also be non-null. Being different from the one noted
    // at set-up shows that this launch started it.
    EXPECT_NE(VNTClient::sharedInstance()->reachabilityMonitor(), monitorBefore_);
}

// Set-up emptied the tables, so each pair found here was installed by this launch.
TEST_F(ApplicationTest, LaunchInstallsTheJsonFormatAndAFreshSerializerPairForEveryRequest) {
    launch();
    auto format = VNTApi::shared()->format();
    ASSERT_TRUE(format);
    EXPECT_EQ(format->type(), "JSON");
    EXPECT_EQ(format->contentType(), "application/json; charset=utf-8");
    for (const auto& entry : registry()) {
        auto json = entry.table().entry("JSON");
        ASSERT_TRUE(json) << entry.name;
        auto request = json->find(kApiRequestSerializer);
        auto response = json->find(kApiResponsSerializer);
        // The end check guards the access to the value. A missing key and a key with a null
        // serializer both fail here, with the class name in the message.
        ASSERT_TRUE(request != json->end() && request->second) << entry.name;
        ASSERT_TRUE(response != json->end() && response->second) << entry.name;
    }
    auto features = VNTFeatures::serializers().entry("JSON");
    // The cast gives null for an object of another class, so this checks the response serializer's
    // type and not just its presence. The next line compares pointers: one object must not serve
    // both roles.
    EXPECT_TRUE(std::dynamic_pointer_cast<VNTFeaturesJsonSerializer>(features->at(kApiResponsSerializer)));
    EXPECT_NE(features->at(kApiRequestSerializer), features->at(kApiResponsSerializer));
}

TEST_F(ApplicationTest, TheRegisteredApiQueueRunsRequestsBehindTheClientInfo) {
    startServer();
    signIn();
    server().addAttachment(kEmail, "message", "report.pdf", "%PDF");
    launch();
    auto queues = application_->queues();
    ASSERT_EQ(queues.size(), 1u);
    // The same object, not an equal one: requests that a test adds to apiQueue() run in the queue
    // the application has registered.
    EXPECT_EQ(queues[0], apiQueue());

    auto list = VNTAttachmentList::attachmentList();
    apiQueue()->addOperation(list);
    apiQueue()->runLoopUntilFinished();
    drainMainRunLoop();
    EXPECT_FALSE(list->error()) << list->error()->localizedDescription();
    EXPECT_TRUE(VNTApi::shared()->clientInfoLoaded());
    // The test queued only the attachment list, so this account request was brought along by it. A
    // count of 2 would mean that the client info was fetched twice.
    EXPECT_EQ(server().requestCount(Endpoint::Account), 1u);
}

TEST_F(ApplicationTest, ALaunchWithoutAStoredServerWatchesNothing) {
    launch();
    // Compared with the monitor found at set-up rather than with null, since the shared client may
    // still hold one from an earlier test.
    EXPECT_EQ(VNTClient::sharedInstance()->reachabilityMonitor(), monitorBefore_);
    EXPECT_TRUE(fs::is_directory(Path::pickerTempDirectory().value().path()));
}

// ---- the analytics client ----

struct AnalyticsCase {
    // Becomes the last part of the test's name, so it must be unique and made of letters and
    // digits.
    const char* name;
    // JSON text written as the bundle's info dictionary.
    const char* info;
    bool starts;
};

// Adds a parameter to the application fixture, so each case gets its own set-up, launch and
// tear-down.
class AnalyticsLaunchTest : public ApplicationTest, public testing::WithParamInterface<AnalyticsCase> {};

TEST_P(AnalyticsLaunchTest, StartsOnlyWithAnAppSecretAndNeverStopsTheLaunch) {
    // Must come before the launch, which looks for the secret in the main bundle.
    useInfoDictionary(GetParam().info);
    launch();
    if (GetParam().starts) {
        // The client may start only after launch() has returned, so the main run loop is run until
        // it reports that it has.
        ASSERT_TRUE(runMainUntil([] { return kit::AnalyticsClient::shared()->isStarted(); }));
        EXPECT_EQ(kit::AnalyticsClient::shared()->appSecret(), "app-secret-1");
        EXPECT_EQ(kit::AnalyticsClient::shared()->services(),
                  (std::vector<kit::AnalyticsService>{kit::AnalyticsService::Analytics,
                                                      kit::AnalyticsService::Crashes}));
    } else {
        EXPECT_FALSE(kit::AnalyticsClient::shared()->isStarted());
    }
    // Everything else of the launch ran.
    EXPECT_TRUE(VNTFeatures::serializers().entry("JSON"));
    EXPECT_EQ(application_->queues().size(), 1u);
}

// The 17 is a number where text is expected: a value is present but has the wrong type. It must
// leave the client stopped just as a missing key does, with the rest of the launch done.
INSTANTIATE_TEST_SUITE_P(
    InfoDictionaries, AnalyticsLaunchTest,
    testing::Values(AnalyticsCase{"NoKey", R"({"CFBundleName": "Vantora"})", false},
                    AnalyticsCase{"EmptySecret", R"({"VNTAnalyticsAppSecret": ""})", false},
                    AnalyticsCase{"SecretNotText", R"({"VNTAnalyticsAppSecret": 17})", false},
                    AnalyticsCase{"Secret", R"({"VNTAnalyticsAppSecret": "app-secret-1"})", true}),
    [](const testing::TestParamInfo<AnalyticsCase>& info) { return std::string(info.param.name); });

// ---- signing out ----

TEST_F(ApplicationTest, SignOutTellsTheServerWithTheKeyThenForgetsIt) {
    installSignInSerializers();
    startServer();
    server().announceWebSignIn(true, true);
    const auto key = signIn();
    launch();
    // Any request brings the client info with it. It is loaded here so that finding it unloaded
    // after the sign-out means something; the monitor is asserted for the same reason.
    auto probe = VNTFeatures::features();
    apiQueue()->addOperation(probe);
    apiQueue()->runLoopUntilFinished();
    drainMainRunLoop();
    ASSERT_TRUE(VNTApi::shared()->clientInfoLoaded());
    ASSERT_TRUE(VNTClient::sharedInstance()->reachabilityMonitor());
    const auto before = apiQueue();
    // Each of the four shared stores gets one item, so a store that sign-out forgets to clear
    // shows up below.
    VNTRemoteAttachmentsCacheStorage::shared()->setItems(VNTRemoteListItemArray{kit::make<VNTAttachment>()});
    VNTFileLinksSharedStorage::shared()->setItems(VNTRemoteListItemArray{kit::make<VNTFileLink>()});
    VNTInboxMessagesSharedStorage::shared()->setItems(VNTRemoteListItemArray{kit::make<VNTMessage>()});
    VNTSentMessagesSharedStorage::shared()->setItems(VNTRemoteListItemArray{kit::make<VNTMessage>()});

    application_->logOut();

    // These checks come before the queue is run: the local state must be gone as soon as logOut()
    // returns, whatever becomes of the request to the server.
    EXPECT_NE(apiQueue(), before);
    EXPECT_FALSE(VNTApi::shared()->clientInfoLoaded());
    EXPECT_FALSE(account()->authenticated());
    EXPECT_EQ(account()->token(), "");
    EXPECT_FALSE(keychain_->contains(kVNTMakerPrefix, VantoraCommon::serverOrigin(server().baseURL()).value()));
    // The signed-out client watches no server, and says so.
    EXPECT_FALSE(VNTClient::sharedInstance()->reachabilityMonitor());
    EXPECT_FALSE(VNTClient::sharedInstance()->connected());
    EXPECT_FALSE(VNTRemoteAttachmentsCacheStorage::shared()->items());
    EXPECT_FALSE(VNTFileLinksSharedStorage::shared()->items());
    EXPECT_FALSE(VNTInboxMessagesSharedStorage::shared()->items());
    EXPECT_FALSE(VNTSentMessagesSharedStorage::shared()->items());
    apiQueue()->runLoopUntilFinished();
    drainMainRunLoop();
    auto logout = server().requests(Endpoint::Logout);
    ASSERT_EQ(logout.size(), 1u);
    EXPECT_EQ(logout[0].method, "DELETE");
    // The account's token is already empty here, so the comparison uses the key kept from
    // signIn(). It shows that the logout request still carried the key that the client had
    // forgotten.
    EXPECT_EQ(logout[0].headerKeyLabel, server().keyLabel(key));
    EXPECT_FALSE(server().isKeyValid(key));
    // Server and user stay for the next sign-in; the signed-out client fetches no client info.
    EXPECT_EQ(account()->serverPath(), server().baseURL());
    EXPECT_EQ(account()->username(), kEmail);
    EXPECT_FALSE(VNTApi::shared()->clientInfoLoaded());
    // The launch pointed the log at this home: the key is in none of its files.
    VNTLog::shared()->flush();
    // The flush comes first because a line not yet written to a file would escape this search.
    EXPECT_TRUE(TestLogFolder::filesContainingAny(Path::logsSharedDirectory()->path(), {key}).empty());
}

// A window's controller that records the failures of its tasks and every standard
// presentation (the modal alert).
class RecordingController : public VNTTargetViewController {
public:
    // Does not call the base method, so a failure is only noted and has no further effect. The
    // list of presented errors therefore fills only through direct calls of presentError.
    void targetOperationFailed(const kit::Ref<VNTTargetOperation>& operation) override {
        failed.push_back(operation);
    }
    bool presentError(const kit::Ref<kit::Error>& error) override {
        presented.push_back(error);
        return false;
    }
    std::vector<kit::Ref<VNTTargetOperation>> failed;
    std::vector<kit::Ref<kit::Error>> presented;
};

// A load of the file links in two requests, as a list loads: a first page, then the whole
// list. The hook runs on the main thread between the two.
class TwoRequestLoad : public VNTTargetOperation {
public:
    std::function<void()> afterFirstRequest;
    void operationPartSuccessful(const ApiOperation& operation) override {
        VNTTargetOperation::operationPartSuccessful(operation);
        // Only the first operation added triggers the hook; the second one's success passes by.
        // The hook is tested before use because calling an empty std::function throws.
        if (afterFirstRequest && operation == operations().front()) {
            afterFirstRequest();
        }
    }
};

// Whether the signed-out account's task is waiting in its window's queue or is between two
// of its requests when the person signs out, it ends there: it sends nothing without a key
// and reports no refusal to the window that sign-out closes.
TEST_F(ApplicationTest, SignOutEndsTheTasksOfTheSignedOutAccount) {
    installSignInSerializers();
    startServer();
    signIn();
    launch();
    enum class When { WaitingInItsQueue, BetweenItsRequests };
    for (const auto when : {When::WaitingInItsQueue, When::BetweenItsRequests}) {
        SCOPED_TRACE(when == When::WaitingInItsQueue ? "waiting in its queue" : "between its requests");
        // The first pass ends signed out, so the second needs a new sign-in before it can sign out
        // again.
        if (!account()->authenticated()) {
            signIn();
        }
        // Requests of the previous pass are dropped, so the count below belongs to this pass
        // alone.
        server().clearRecords();
        auto controller = kit::make<RecordingController>();
        controller->setOperationQueue(kit::make<VNTTargetOperationQueue>());
        auto queue = controller->operationQueue();
        auto load = kit::make<TwoRequestLoad>();
        load->addOperation(VNTFileLinkList::newWithLimit(20));
        load->addOperation(VNTFileLinkList::newList());
        load->setTargetController(controller);
        if (when == When::WaitingInItsQueue) {
            // A suspended queue holds the task without starting it. The sign-out happens in that
            // state, and resuming the queue then shows whether the task still sends anything.
            queue->setSuspended(true);
            queue->addOperation(load);
            application_->logOut();
            queue->setSuspended(false);
        } else {
            // The sign-out runs inside the success callback of the first request: that one has
            // been answered and the second has not yet followed.
            load->afterFirstRequest = [this] { application_->logOut(); };
            queue->addOperation(load);
        }
        queue->runLoopUntilFinished();
        apiQueue()->runLoopUntilFinished();
        drainMainRunLoop();

        EXPECT_TRUE(load->isCancelled());
        EXPECT_TRUE(controller->failed.empty());
        // The message after << is evaluated only when the check fails, so front() is not called on
        // an empty list.
        EXPECT_TRUE(controller->presented.empty()) << VantoraUtils::whatNearestOrDefault(controller->presented.front());
        // Only the request made before the sign-out reached the server, with the key.
        const auto sent = server().requests(Endpoint::LinkList);
        // The waiting task must send 0 requests. The other has sent its first page, which gives 1;
        // a 2 would mean that the full list was requested after the sign-out.
        EXPECT_EQ(sent.size(), when == When::WaitingInItsQueue ? 0u : 1u);
        for (const auto& request : sent) {
            EXPECT_EQ(request.status, 200) << "a request of the signed-out account went without a key";
        }
        EXPECT_EQ(account()->username(), kEmail);
    }
}

}  // namespace
