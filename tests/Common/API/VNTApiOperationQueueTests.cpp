/*
 * Checks that API requests and user-level tasks hold back until the client info has been fetched,
 * and what happens when that fetch fails, is repeated or is cut off by a sign-out. Tests often
 * suspend a queue first, so that its operations and their dependencies can be inspected before any
 * of them starts, then resume it and compare the endpoints the test server recorded. Results that
 * arrive on the main thread need the main run loop drained before they are read. The task tests
 * build on the request fixture and put a second queue, made for tasks, on top of it.
 */
#include <gtest/gtest.h>

#include <vector>

#include "ApiTestSupport.h"
#include "Common/API/NSDictionary+VantoraCommon.h"
#include "Common/API/VNTAPIOperationQueue.h"
#include "Common/API/VNTClientInfo.h"
#include "Common/API/VNTClientInfoWaitingOperation.h"
#include "TestRequests.h"
#include "Utilities/NSError+VantoraUtils.h"
#include "foundation/NotificationCenter.h"

namespace {

using nlohmann::json;
using testserver::Endpoint;

class ApiQueueTest : public ApiServerTest {
protected:
    void SetUp() override {
        ApiServerTest::SetUp();
        installTestRequestSerializers();
        startServer();
        // The callback captures this and writes to the fixture, so the token is kept and the
        // observer must be removed before the fixture goes away.
        updates_ = kit::NotificationCenter::defaultCenter().addObserver(
            VNTClientInfoUpdatedNotification, nullptr, [this](const kit::Notification& notification) {
                EXPECT_TRUE(kit::Thread::isMainThread());
                announced_.push_back(notification.value<json>(VNTClientInfoUpdatedClientInfoKey));
            });
    }
    void TearDown() override {
        kit::NotificationCenter::defaultCenter().removeObserver(updates_);
        ApiServerTest::TearDown();
    }
    kit::Ref<TestGet> attachments() { return kit::make<TestGet>(VNTApiOperation::URLPath("attachments")); }
    // Keeps the order of the server's records, so comparing the result with a list checks the
    // number of requests and their sequence at once.
    std::vector<Endpoint> sentEndpoints() {
        std::vector<Endpoint> sent;
        for (const auto& record : server().requests()) {
            sent.push_back(record.endpoint);
        }
        return sent;
    }
    // Posts the notification by hand, with no real change of the network, so a test decides
    // exactly when the queue hears of it.
    static void reachability(bool reachable) {
        kit::NotificationCenter::defaultCenter().post(VNTClientNetworkReachabilityChangedNotification, nullptr,
                                                      {{VNTClientNetworkReachableKey, reachable}});
    }

    kit::NotificationCenter::Token updates_ = 0;
    std::vector<json> announced_;  // main thread only
};

TEST_F(ApiQueueTest, TheFirstRequestsWaitForOneClientInfoRequestAheadOfThem) {
    signIn();
    auto queue = apiQueue();
    // While suspended, nothing can finish between the enqueue calls, which keeps the count of
    // operations and the dependencies below stable.
    queue->setSuspended(true);
    std::vector<kit::Ref<TestGet>> requests{attachments(), attachments(), attachments()};
    for (const auto& request : requests) {
        request->enqueue();
    }
    auto queued = queue->operations();
    // Three requests plus the one client-info operation the queue put in front of them.
    ASSERT_EQ(queued.size(), 4u);
    auto info = std::dynamic_pointer_cast<VNTClientInfo>(queued.front());
    ASSERT_TRUE(info);
    EXPECT_EQ(queue->clientInfoOperationCandidate(), info);
    for (const auto& request : requests) {
        // Comparing with a one-element list also rules out further dependencies, such as one
        // request waiting for another.
        EXPECT_EQ(request->dependencies(), std::vector<kit::Ref<kit::Operation>>{info});
    }
    queue->setSuspended(false);
    for (const auto& request : requests) {
        request->waitUntilCompleted();
        EXPECT_FALSE(request->error());
    }
    EXPECT_EQ(sentEndpoints(), (std::vector<Endpoint>{Endpoint::Account, Endpoint::AttachmentList,
                                                      Endpoint::AttachmentList, Endpoint::AttachmentList}));
    EXPECT_TRUE(VNTApi::shared()->clientInfoLoaded());
    // On success the operation moves from the candidate slot to the loaded one, so the candidate
    // must be empty afterwards.
    EXPECT_EQ(queue->clientInfoOperation(), info);
    EXPECT_FALSE(queue->clientInfoOperationCandidate());
    // The announcement is delivered on the main thread; without draining, the count below could be
    // read before it arrives.
    drainMainRunLoop();
    ASSERT_EQ(announced_.size(), 1u);
    EXPECT_EQ(announced_.front(), *VNTApi::shared()->clientInfo());
    EXPECT_EQ(account()->clientInfo(), VNTApi::shared()->clientInfo());
}

// The server sends version_numeric among the other fields. It has to be taken out of both the
// operation's result and the shared client info, and be readable only as a number through
// serverVersion(), here 40100.
TEST_F(ApiQueueTest, TheClientInfoLeavesOutTheServerVersionButKeepsItApart) {
    signIn();
    server().updateClientInfo(kEmail, {{"version_numeric", 40100}, {"can_use_messages", true}});
    auto info = VNTClientInfo::clientInfo();
    info->enqueue();
    info->waitUntilCompleted();
    ASSERT_TRUE(info->result());
    EXPECT_FALSE(info->result()->contains("version_numeric"));
    EXPECT_TRUE(info->result()->value("can_use_messages", false));
    EXPECT_EQ(info->serverVersion(), 40100);
    EXPECT_FALSE(VNTApi::shared()->clientInfo()->contains("version_numeric"));
}

// The failure is set for one Account request only. Both waiting requests therefore end without
// being sent, and the later request triggers a second Account request that succeeds, which makes
// two in total.
TEST_F(ApiQueueTest, AFailedClientInfoFailsTheWaitingRequestsAndTheNextRequestTriesAgain) {
    signIn();
    server().failNext(1, 503, R"({"error":"Maintenance"})", Endpoint::Account);
    std::vector<kit::Ref<TestGet>> requests{attachments(), attachments()};
    for (const auto& request : requests) {
        request->enqueue();
    }
    // Held on to here so that its error can be compared with the errors of the requests once they
    // have ended.
    auto failedInfo = apiQueue()->clientInfoOperationCandidate();
    ASSERT_TRUE(failedInfo);
    for (const auto& request : requests) {
        request->waitUntilCompleted();
        ASSERT_TRUE(request->error());
        // The very same error object is passed on, not a new one wrapped around it; the failure
        // callback gets it too.
        EXPECT_EQ(request->error(), failedInfo->error());
        EXPECT_EQ(request->failure, failedInfo->error());
    }
    EXPECT_EQ(failedInfo->error()->localizedFailureReason(), "Maintenance");
    EXPECT_EQ(server().requestCount(Endpoint::AttachmentList), 0u);
    EXPECT_FALSE(VNTApi::shared()->clientInfoLoaded());
    // A failed operation stays in the candidate slot, so a filled slot does not mean that a fetch
    // is still under way. The next request must replace it instead of waiting for it.
    EXPECT_EQ(apiQueue()->clientInfoOperationCandidate(), failedInfo);

    auto next = attachments();
    next->enqueue();
    next->waitUntilCompleted();
    EXPECT_FALSE(next->error());
    EXPECT_EQ(server().requestCount(Endpoint::Account), 2u);
    EXPECT_TRUE(VNTApi::shared()->clientInfoLoaded());
}

// The queue refuses the second operation, yet a caller waiting for it must not hang: it completes
// together with the first and takes over its result or its error.
TEST_F(ApiQueueTest, ASecondClientInfoRequestIsNotSentButEndsWithTheFirst) {
    signIn();
    // Suspended so that the first cannot finish before the second is enqueued, which would no
    // longer test the overlap.
    apiQueue()->setSuspended(true);
    auto first = VNTClientInfo::clientInfo();
    auto second = VNTClientInfo::clientInfo();
    first->enqueue();
    second->enqueue();
    EXPECT_EQ(apiQueue()->operations(), std::vector<kit::Ref<kit::Operation>>{first});
    apiQueue()->setSuspended(false);
    second->waitUntilCompleted();
    EXPECT_TRUE(first->isCompleted());
    EXPECT_FALSE(second->error());
    EXPECT_EQ(second->result(), first->result());
    EXPECT_EQ(server().requestCount(Endpoint::Account), 1u);

    // One dropped while a failing one runs ends with that failure.
    VNTApi::shared()->logOut();
    server().failNext(1, 500, R"({"error":"down"})", Endpoint::Account);
    // Signing out replaced the queue, so the suspension made earlier does not carry over and is
    // set again on the new one.
    apiQueue()->setSuspended(true);
    auto failing = VNTClientInfo::clientInfo();
    auto dropped = VNTClientInfo::clientInfo();
    failing->enqueue();
    dropped->enqueue();
    apiQueue()->setSuspended(false);
    dropped->waitUntilCompleted();
    ASSERT_TRUE(dropped->error());
    EXPECT_EQ(dropped->error(), failing->error());
    EXPECT_FALSE(dropped->result());
}

// Only the server address is set here, with no key. The request then goes out at once, and Account
// is missing from the recorded endpoints.
TEST_F(ApiQueueTest, ASignedOutAccountGetsNoClientInfoRequest) {
    account()->setApiUrlString(server().baseURL(), false);
    auto request = attachments();
    request->enqueue();
    request->waitUntilCompleted();
    EXPECT_EQ(sentEndpoints(), std::vector<Endpoint>{Endpoint::AttachmentList});
    EXPECT_FALSE(apiQueue()->clientInfoOperationCandidate());
}

// Three notices are tried in turn: unreachable does nothing, reachable with nothing loaded starts
// a fetch, and reachable after loading does nothing. The single Account request at the end
// confirms it.
TEST_F(ApiQueueTest, OnlyAReachableNoticeWhileNothingIsLoadedFetchesTheClientInfo) {
    signIn();
    reachability(false);
    EXPECT_FALSE(apiQueue()->enqueuedClientInfo());
    reachability(true);
    auto info = apiQueue()->enqueuedClientInfo();
    ASSERT_TRUE(info);
    info->waitUntilCompleted();
    // Lets the finished fetch leave the queue, so that the last check cannot find it there and
    // take it for a new one.
    apiQueue()->runLoopUntilFinished();
    ASSERT_TRUE(VNTApi::shared()->clientInfoLoaded());
    reachability(true);
    EXPECT_FALSE(apiQueue()->enqueuedClientInfo());
    EXPECT_EQ(server().requestCount(Endpoint::Account), 1u);
}

TEST_F(ApiQueueTest, SigningOutStartsAFreshQueueAndCancelsWhatTheOldOneHolds) {
    signIn();
    auto request = attachments();
    request->enqueue();
    // A weak reference, so the test itself does not keep the old queue alive and expired() tells
    // whether something else still does.
    kit::WeakRef<VNTApiOperationQueue> old = apiQueue();
    VNTApi::shared()->logOut();
    EXPECT_NE(apiQueue(), old.lock());
    EXPECT_FALSE(VNTApi::shared()->clientInfoLoaded());
    // Its request ends on the main thread, which has not run yet: it is still in the old
    // queue, which cancelled it.
    EXPECT_FALSE(old.expired());
    EXPECT_TRUE(request->isCancelled());
    request->waitUntilCompleted();
    // Gives late callbacks of the cancelled fetch their chance to run; they must not mark the
    // client info as loaded for the new, signed-out state.
    drainMainRunLoop();
    EXPECT_FALSE(VNTApi::shared()->clientInfoLoaded());
}

TEST_F(ApiQueueTest, ARetryOfAPermissionErrorFetchesTheClientInfoAgain) {
    signIn();
    kit::Ref<kit::Error> missingRight;
    // An empty client info grants no right to messages, so the check fills in the error that the
    // recovery below starts from.
    VantoraCommon::checkClientInfoCanUseMessages(nlohmann::json::object(), &missingRight);
    ASSERT_TRUE(missingRight);
    VantoraUtils::recoveryErrorRecursive(missingRight);
    auto info = apiQueue()->enqueuedClientInfo();
    ASSERT_TRUE(info);
    info->waitUntilCompleted();
    EXPECT_EQ(server().requestCount(Endpoint::Account), 1u);
}

// An operation belongs to one queue at a time. The refusal has to come before the request gets a
// dependency or a client-info operation is queued, or the request would be changed while another
// queue holds it.
TEST_F(ApiQueueTest, ARequestInAnotherQueueIsRefusedWithoutWaitingOrFetchingTheClientInfo) {
    signIn();
    auto other = kit::make<VNTOperationQueue>();
    other->setSuspended(true);
    auto request = attachments();
    other->addOperation(request);
    apiQueue()->setSuspended(true);
    apiQueue()->addOperation(request);
    EXPECT_EQ(apiQueue()->operationCount(), 0u) << "no client-info request was queued for it";
    EXPECT_TRUE(request->dependencies().empty());
    EXPECT_EQ(request->queue(), other);
    apiQueue()->setSuspended(false);
    other->setSuspended(false);
    request->waitUntilCompleted();
    // Account is absent: the request ran from the other queue, with no client info fetched for it.
    EXPECT_EQ(sentEndpoints(), std::vector<Endpoint>{Endpoint::AttachmentList});
}

// A user-level task that runs one API request.
class OneRequestTask : public VNTTargetOperation {
protected:
    // Gives back an empty task; the request is added by the fixture's task(), not here.
    kit::Ref<VNTTargetOperation> newInstance() const override { return kit::make<OneRequestTask>(); }
};

class TaskQueueTest : public ApiQueueTest {
protected:
    kit::Ref<VNTTargetOperation> task() {
        auto made = kit::make<OneRequestTask>();
        made->addOperation(attachments());
        return made;
    }
    // The two queue types differ only in case: VNTAPIOperationQueue takes tasks, while
    // VNTApiOperationQueue, returned by apiQueue(), takes requests.
    kit::Ref<VNTAPIOperationQueue> tasks_ = kit::make<VNTAPIOperationQueue>();
};

// Both tasks depend on the same waiting operation, which carries the message shown meanwhile. Once
// the client info is loaded that operation is gone, and a third task gets no dependency.
TEST_F(TaskQueueTest, TasksWaitForOneConnectingTaskUntilTheClientInfoIsLoaded) {
    signIn();
    tasks_->setSuspended(true);
    auto first = task();
    auto second = task();
    tasks_->addOperation(first);
    tasks_->addOperation(second);
    auto waiting = tasks_->clientInfoWaitingOperation();
    ASSERT_TRUE(waiting);
    EXPECT_EQ(waiting->message()->tokenID(), "ConnectingToServer");
    EXPECT_EQ(waiting->message()->string(), "Connecting to the server");
    EXPECT_EQ(first->dependencies(), std::vector<kit::Ref<kit::Operation>>{waiting});
    EXPECT_EQ(second->dependencies(), std::vector<kit::Ref<kit::Operation>>{waiting});
    tasks_->setSuspended(false);
    tasks_->runLoopUntilFinished();
    drainMainRunLoop();
    EXPECT_FALSE(first->error());
    EXPECT_FALSE(second->error());
    EXPECT_TRUE(VNTApi::shared()->clientInfoLoaded());

    // Once it is loaded, tasks go straight in.
    auto third = task();
    tasks_->addOperation(third);
    EXPECT_TRUE(third->dependencies().empty());
    EXPECT_FALSE(tasks_->clientInfoWaitingOperation());
    tasks_->runLoopUntilFinished();
    drainMainRunLoop();
}

// The task counterpart of the refused request: no waiting operation may be created and the task
// must stay unchanged, so that it still ends without error in the queue that holds it.
TEST_F(TaskQueueTest, ATaskInAnotherQueueIsRefusedWithoutAConnectingTask) {
    signIn();
    auto other = kit::make<VNTOperationQueue>();
    other->setSuspended(true);
    auto queued = task();
    other->addOperation(queued);
    tasks_->setSuspended(true);
    tasks_->addOperation(queued);
    EXPECT_FALSE(tasks_->clientInfoWaitingOperation());
    EXPECT_EQ(tasks_->operationCount(), 0u);
    EXPECT_TRUE(queued->dependencies().empty());
    other->setSuspended(false);
    other->runLoopUntilFinished();
    drainMainRunLoop();
    EXPECT_FALSE(queued->error());
}

TEST_F(TaskQueueTest, AFailedClientInfoFailsTheWaitingTasks) {
    signIn();
    server().failNext(1, 500, R"({"error":"down"})", Endpoint::Account);
    auto waitingTask = task();
    tasks_->addOperation(waitingTask);
    tasks_->runLoopUntilFinished();
    drainMainRunLoop();
    ASSERT_TRUE(waitingTask->error());
    EXPECT_EQ(VantoraUtils::whyNearest(waitingTask->error()), "down");
    // The task names the client-info request itself as the failed operation, not the waiting one
    // in between, so the cause can be traced to its source.
    EXPECT_TRUE(std::dynamic_pointer_cast<VNTClientInfo>(waitingTask->failedOperation()));
    EXPECT_EQ(server().requestCount(Endpoint::AttachmentList), 0u);
}

}  // namespace
