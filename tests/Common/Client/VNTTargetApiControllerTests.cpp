/*
 * Checks when a controller applies the client info and where it shows the error of a task. The
 * info reaches it in two ways: already loaded when its view loads, or announced later while the
 * controller exists; the first application has setup true, the following ones false. A failed task
 * hands its error to its target controller, which presents an authentication failure and leaves
 * another error to the error view. A recording subclass keeps both sequences, so the tests compare
 * whole lists.
 */
#include <gtest/gtest.h>

#include <utility>
#include <vector>

#include "../API/ApiTestSupport.h"
#include "../API/TestRequests.h"
#include "Common/Client/VNTTargetApiController.h"
#include "Framework/VNTTargetOperation.h"
#include "Framework/VNTTargetOperationQueue.h"
#include "Utilities/NSError+VantoraUtils.h"

namespace {

using nlohmann::json;
using testserver::Endpoint;
using Application = std::pair<json, bool>;  // client info, setup

// Records each application of the client info and each standard presentation.
class RecordingApiController : public VNTTargetApiController {
public:
    // Applying needs the view, which is checked on each call. A true setup marks the first
    // application to this controller.
    void updateViewsWithClientInfo(const json& clientInfo, bool setup) override {
        EXPECT_TRUE(isViewLoaded());
        applied.emplace_back(clientInfo, setup);
    }
    // Answers as the standard presentation does: no recovery was made.
    bool presentError(const kit::Ref<kit::Error>& error) override {
        presented.push_back(error);
        return false;
    }
    std::vector<Application> applied;
    std::vector<kit::Ref<kit::Error>> presented;
};

class TargetApiControllerTest : public ApiServerTest {
protected:
    void SetUp() override {
        ApiServerTest::SetUp();
        installTestRequestSerializers();
        startServer();
    }
    // Has the API queue load the client info and announce it.
    json loadClientInfo() {
        apiQueue()->enqueueClientInfoIfNeeded();
        apiQueue()->runLoopUntilFinished();
        // The announcement may still wait on the main run loop when the queue is done; draining
        // delivers it before the caller looks at a controller.
        drainMainRunLoop();
        EXPECT_TRUE(VNTApi::shared()->clientInfoLoaded());
        // If the info is absent the expectation has already failed, and a null value lets the test
        // go on without an exception.
        return VNTApi::shared()->clientInfo().value_or(json());
    }
};

TEST_F(TargetApiControllerTest, AControllerMadeAfterTheClientInfoAppliesItOnceWhenItsViewLoads) {
    signIn();
    auto info = loadClientInfo();
    auto controller = kit::make<RecordingApiController>();
    // The info was announced before this controller existed, so it has applied nothing yet.
    EXPECT_TRUE(controller->applied.empty());
    EXPECT_FALSE(controller->clientInfoApplied());

    controller->loadViewIfNeeded();
    // Loading again must not apply the info a second time.
    controller->loadViewIfNeeded();
    EXPECT_EQ(controller->applied, (std::vector<Application>{{info, true}}));
    EXPECT_TRUE(controller->clientInfoApplied());
}

TEST_F(TargetApiControllerTest, AnArrivingClientInfoIsAppliedWithSetupTheFirstTimeOnly) {
    struct Case {
        const char* name;
        bool viewLoadedBefore;
        std::vector<bool> setups;  // of the applications on arrival
    };
    const Case cases[] = {
        // Loading the view applies the loaded info first, then the notice applies it again.
        {"view not loaded yet", false, {true, false}},
        {"view loaded without client info", true, {true}},
    };
    // Kept outside the loop so that each row sends a limit the server has not held yet, 1001 and
    // then 1002. Starting over at 1001 would make the second row's new info equal to its old one.
    long limit = 1000;
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        // Drops the client info of the previous row, so the new controller starts without any.
        VNTApi::shared()->logOut();
        signIn();
        auto controller = kit::make<RecordingApiController>();
        if (c.viewLoadedBefore) {
            controller->loadViewIfNeeded();
            EXPECT_TRUE(controller->applied.empty());
        }
        auto info = loadClientInfo();
        // True in both rows: where nobody loaded the view, the arriving info did.
        EXPECT_TRUE(controller->isViewLoaded());
        std::vector<Application> expected;
        for (bool setup : c.setups) {
            expected.emplace_back(info, setup);
        }
        EXPECT_EQ(controller->applied, expected);

        // A new client info after another sign-in is applied without setup.
        server().updateClientInfo(kEmail, {{"file_size_limit", ++limit}});
        VNTApi::shared()->logOut();
        signIn();
        auto next = loadClientInfo();
        EXPECT_NE(next, info);
        ASSERT_FALSE(controller->applied.empty());
        EXPECT_EQ(controller->applied.back(), (Application{next, false}));
        // Exactly one application is added: two become three in the first row, one becomes two in
        // the second.
        EXPECT_EQ(controller->applied.size(), expected.size() + 1);
    }
}

TEST_F(TargetApiControllerTest, AnAuthenticationFailureIsPresentedOnceOutsideTheErrorViews) {
    struct Case {
        int status;
        bool authentication;
    };
    const Case cases[] = {{401, true}, {403, true}, {500, false}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.status);
        VNTApi::shared()->logOut();
        signIn();
        // The failure is set for the Account endpoint, not for the attachments the task asks for.
        // After a new sign-in the client info is not loaded, and its request is what brings the
        // status into the task.
        server().failNext(1, c.status, R"({"error":"refused"})", Endpoint::Account);
        auto controller = kit::make<RecordingApiController>();
        auto errorView = kit::make<VNTErrorView>();
        controller->setErrorView(errorView);
        controller->setOperationQueue(kit::make<VNTTargetOperationQueue>());
        auto task = kit::make<VNTTargetOperation>();
        task->addOperation(kit::make<TestGet>(VNTApiOperation::URLPath("attachments")));
        // Set before the task is queued, since the outcome is reported to this controller.
        task->setTargetController(controller);
        controller->operationQueue()->addOperation(task);
        controller->operationQueue()->runLoopUntilFinished();
        drainMainRunLoop();

        ASSERT_TRUE(task->error());
        ASSERT_TRUE(task->failedOperation());
        // 401 and 403 count as authentication errors, 500 does not. The kind is read from the
        // failed operation, while what gets shown is the error of the task.
        EXPECT_EQ(VantoraUtils::containsAuthError(task->failedOperation()->error()), c.authentication);
        if (c.authentication) {
            // The two ways exclude each other: a 401 is presented once and leaves the error view
            // empty, a 500 appears in the error view and is not presented.
            EXPECT_EQ(controller->presented, std::vector<kit::Ref<kit::Error>>{task->error()});
            EXPECT_EQ(errorView->presentingError(), nullptr);
        } else {
            EXPECT_TRUE(controller->presented.empty());
            EXPECT_EQ(errorView->presentingError(), task->error());
        }
    }
}

}  // namespace
