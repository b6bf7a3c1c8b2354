/*
 * Checks how the inbox and sent lists are requested, parsed, ordered and shown. The fixture tests
 * call show() to join a load operation to a remote list with its own table and queue, start it
 * with load(), and call settle() before comparing the visible items with the server's recorded
 * requests. The reply tests feed JSON straight into the list request and need no server. The
 * replies run from oldest to newest and the lists show newest first, so the expected subjects
 * count downwards. The shared storages outlive a test, so the test that uses them empties them
 * before and after.
 */
#include <gtest/gtest.h>

#include <map>
#include <string>
#include <vector>

#include "../ApiTestSupport.h"
#include "Common/API/Message/VNTInbox.h"
#include "Common/API/Message/VNTInboxMessagesOperation.h"
#include "Common/API/Message/VNTInboxMessagesSharedStorage.h"
#include "Common/API/Message/VNTMessageSerializers.h"
#include "Common/API/Message/VNTRemoteMessages.h"
#include "Common/API/Message/VNTSent.h"
#include "Common/API/Message/VNTSentMessagesOperation.h"
#include "Common/API/Message/VNTSentMessagesSharedStorage.h"
#include "Framework/RemoteList/VNTRemoteList.h"
#include "Framework/VNTTargetOperationQueue.h"
#include "appkit/TableColumn.h"
#include "appkit/TableView.h"

namespace {

using testserver::Endpoint;
using Strings = std::vector<std::string>;

// An unset list gives the same empty result as a loaded list without messages, so tests that care
// about the difference check itemsLoaded() too. An item that is not a message becomes "?", which
// spoils the comparison instead of dereferencing null.
Strings subjects(const VNTRemoteListItems& items) {
    Strings result;
    for (const auto& item : items.value_or(VNTRemoteListItemArray{})) {
        auto message = std::dynamic_pointer_cast<VNTMessage>(item);
        result.push_back(message ? message->subject() : "?");
    }
    return result;
}

// Both ends are included and the order of the arguments sets the direction: numbered(1, 3) gives
// m1, m2, m3 and numbered(3, 1) gives m3, m2, m1.
Strings numbered(int from, int to) {
    Strings result;
    for (int n = from; from <= to ? n <= to : n >= to; n += from <= to ? 1 : -1) {
        result.push_back("m" + std::to_string(n));
    }
    return result;
}

// Gives null for a null error, so a load that did not fail is caught by the ASSERT_TRUE around the
// call.
kit::Ref<kit::Error> innermost(kit::Ref<kit::Error> error) {
    while (error && error->underlyingError()) {
        error = error->underlyingError();
    }
    return error;
}

class MessageListTest : public ApiServerTest {
protected:
    static constexpr const char* kOther = "bob@example.com";

    void SetUp() override {
        ApiServerTest::SetUp();
        VNTInstallMessageSerializers();
        startServer();
        signIn();
    }

    // Messages "m1" to "mN", oldest first, sent to the user (inbox) or by the user (sent).
    void addMessages(int count, bool toUser) {
        // The number in the subject is also the age rank: after 35 calls m35 is the newest, so a
        // list shown newest first equals numbered(35, 1).
        for (int n = 1; n <= count; ++n) {
            server().addMessage({{"sender", toUser ? kOther : kEmail},
                                 {"recipients", {toUser ? kEmail : kOther}},
                                 {"subject", "m" + std::to_string(n)}});
        }
    }

    // A message list shown in a table, as the message views show it.
    struct Shown {
        kit::Ref<kit::TableView> table = [] {
            auto made = kit::make<kit::TableView>(kit::Rect{0, 0, 300, 0});
            made->addTableColumn(kit::make<kit::TableColumn>("name"));
            return made;
        }();
        kit::Ref<VNTRemoteList> list = kit::make<VNTRemoteMessages>();
        kit::Ref<VNTTargetOperationQueue> queue = kit::make<VNTTargetOperationQueue>();
        std::vector<std::size_t> shownCounts;
    };
    // The result lives on the heap because the callback below keeps a raw pointer to shownCounts.
    // Moving or copying the struct would leave that pointer aimed at the old place, and the struct
    // must stay alive until its loads have settled.
    std::unique_ptr<Shown> show(kit::Ref<VNTRemoteListLoadBaseOperation> prototype) {
        auto shown = std::make_unique<Shown>();
        shown->list->setOperationQueue(shown->queue);
        shown->list->setTableView(shown->table);
        shown->list->setLoadOperation(std::move(prototype));
        auto* counts = &shown->shownCounts;
        shown->list->setItemsChanged([counts](const VNTRemoteListItems&, const VNTRemoteListItems& items) {
            // An unset list is recorded as 0, just like an empty one, so a zero in shownCounts
            // doesn't tell which of them it was.
            counts->push_back(items ? items->size() : 0);
        });
        return shown;
    }
    void settle(Shown& shown) {
        // The queue has to finish first: draining the main run loop earlier could miss work that
        // the operations still post to it.
        shown.queue->runLoopUntilFinished();
        drainMainRunLoop();
    }
};

TEST_F(MessageListTest, BothListsShowTheirFirstPageThenTheWholeListNewestFirst) {
    struct Case {
        const char* what;
        bool toUser;
        Endpoint endpoint;
        const char* path;
        kit::Ref<VNTRemoteListLoadBaseOperation> prototype;
    };
    // A plain list operation told the class, as the message views' segues set it, and the
    // operations that name their class themselves.
    auto told = kit::make<VNTMessageListOperation>();
    told->setLoadClass(&VNTMessageList::newWithLimit<VNTSent>);
    const std::vector<Case> cases = {
        {"inbox", true, Endpoint::Inbox, "/messages/inbox", kit::make<VNTInboxMessagesOperation>()},
        {"sent", false, Endpoint::Sent, "/messages/sent", kit::make<VNTSentMessagesOperation>()},
        {"sent, told", false, Endpoint::Sent, "/messages/sent", told},
    };
    // 35 is more than the first page's limit of 20, so the first page and the whole list can be
    // told apart by their size.
    addMessages(35, true);
    addMessages(35, false);
    // Each reload below adds one message to its list.
    std::map<Endpoint, int> stored = {{Endpoint::Inbox, 35}, {Endpoint::Sent, 35}};
    for (const auto& c : cases) {
        // Two cases share the sent list, so the starting count can't be fixed. The "sent" case
        // begins with 35 and adds m36; "sent, told" then begins with 36, expects counts of 20 and
        // 36, and ends with 37.
        const int count = stored[c.endpoint];
        server().clearRecords();
        auto shown = show(c.prototype);
        shown->list->load();
        settle(*shown);

        const auto requests = server().requests(c.endpoint);
        // The order matters as well as the number: the request with the limit must come first, so
        // that something can be shown while the whole list is still on its way.
        ASSERT_EQ(requests.size(), 2u) << c.what;
        EXPECT_EQ(requests[0].method, "GET");
        EXPECT_TRUE(requests[0].path.ends_with(c.path)) << requests[0].path;
        EXPECT_EQ(requests[0].queryParameter("limit"), "20") << c.what;
        EXPECT_FALSE(requests[1].hasQueryParameter("limit")) << c.what;
        EXPECT_EQ(server().requestCount(c.endpoint == Endpoint::Inbox ? Endpoint::Sent : Endpoint::Inbox), 0u)
            << c.what << ": only this list was asked for";

        std::vector<std::size_t> counts;
        // Drops zeros and repeats, so 0, 20, 20, 35 becomes 20, 35 and extra change calls do no
        // harm. The loop's count hides the outer one, which is the expected total again after the
        // loop.
        for (auto count : shown->shownCounts) {
            if (count != 0 && (counts.empty() || counts.back() != count)) counts.push_back(count);
        }
        EXPECT_EQ(counts, (std::vector<std::size_t>{20, static_cast<std::size_t>(count)}))
            << c.what << ": the first page shows first";
        EXPECT_EQ(subjects(shown->list->visibleItems()), numbered(count, 1)) << c.what;
        EXPECT_EQ(shown->table->numberOfRows(), count) << c.what;
        EXPECT_TRUE(shown->list->itemsLoaded()) << c.what;

        // Once loaded, a load is a reload: only the whole list, with a message sent since.
        server().clearRecords();
        // The new message takes the next number, so it must appear at the top of the reloaded
        // list.
        server().addMessage({{"sender", c.toUser ? kOther : kEmail},
                             {"recipients", {c.toUser ? kEmail : kOther}},
                             {"subject", "m" + std::to_string(count + 1)}});
        ++stored[c.endpoint];
        shown->list->load();
        settle(*shown);
        const auto reloads = server().requests(c.endpoint);
        // A single request without a limit: the first page is not fetched again once the list has
        // been loaded.
        ASSERT_EQ(reloads.size(), 1u) << c.what;
        EXPECT_FALSE(reloads[0].hasQueryParameter("limit")) << c.what;
        EXPECT_EQ(subjects(shown->list->visibleItems()), numbered(count + 1, 1)) << c.what;
    }
}

TEST_F(MessageListTest, AnAccountWithoutMessagesIsRefusedBeforeAnyRequest) {
    server().updateClientInfo(kEmail, {{"can_use_messages", false}});
    for (auto prototype : std::vector<kit::Ref<VNTRemoteListLoadBaseOperation>>{
             kit::make<VNTInboxMessagesOperation>(), kit::make<VNTSentMessagesOperation>()}) {
        auto shown = show(prototype);
        kit::Ref<kit::Error> failure;
        shown->list->load();
        settle(*shown);
        EXPECT_FALSE(shown->list->itemsLoaded());
        // The sum covers both lists, so the refusal must come before either one is asked for.
        EXPECT_EQ(server().requestCount(Endpoint::Inbox) + server().requestCount(Endpoint::Sent), 0u);

        // The list's load above shows only that nothing was loaded. To read the reason, a copy of
        // the prototype is set up by hand and put on the same queue, and its error is inspected
        // directly.
        auto load = std::dynamic_pointer_cast<VNTRemoteListLoadOperation>(prototype->copy());
        load->setupAPI();
        shown->queue->addOperation(load);
        settle(*shown);
        ASSERT_TRUE(innermost(load->error()));
        EXPECT_EQ(innermost(load->error())->code(), 1200);
    }
}

TEST_F(MessageListTest, AFailedFirstPageFailsTheWholeLoad) {
    addMessages(3, true);
    // Only the first request fails. A second one would have been answered normally, so the count
    // of 1 below shows that the load stopped by itself.
    server().failNext(1, 500, R"({"error":"list is resting"})", Endpoint::Inbox);
    auto shown = show(kit::make<VNTInboxMessagesOperation>());
    shown->list->load();
    settle(*shown);
    EXPECT_EQ(server().requestCount(Endpoint::Inbox), 1u) << "the whole list is not asked for";
    EXPECT_FALSE(shown->list->itemsLoaded());
    EXPECT_TRUE(subjects(shown->list->visibleItems()).empty());
}

TEST_F(MessageListTest, TheLoadsCarryTheMessagesStatusUnlessTheyHaveOne) {
    auto load = kit::make<VNTInboxMessagesOperation>();
    // Besides giving the load its status text, setupAPI() creates its two requests, the first page
    // and the whole list, as the count at the end of this block shows.
    load->setupAPI();
    ASSERT_TRUE(load->message());
    EXPECT_EQ(load->message()->tokenID(), "MessagesLoad");
    EXPECT_EQ(load->message()->string(), "Downloading messages");
    EXPECT_EQ(load->message()->stringForNumberOfTokens(3), "Downloading messages");
    EXPECT_EQ(load->operations().size(), 2u);

    auto own = VNTStringToken::tokenWithID("Mine", "Fetching", "Fetching");
    auto told = kit::make<VNTSentMessagesOperation>();
    // Set before setupAPI(), which must fill in the default text only where there is none.
    told->setMessage(own);
    told->setupAPI();
    EXPECT_EQ(told->message(), own);

    // A copy keeps the class it was told; a list class left unset asks for nothing.
    auto plain = kit::make<VNTMessageListOperation>();
    plain->setupAPI();
    // Without a load class setupAPI() returns normally and leaves the operation with no requests.
    EXPECT_TRUE(plain->operations().empty());
    plain->setLoadClass(&VNTMessageList::newWithLimit<VNTInbox>);
    auto copy = std::dynamic_pointer_cast<VNTMessageListOperation>(plain->copy());
    ASSERT_TRUE(copy);
    EXPECT_EQ(copy->loadClass(), plain->loadClass());
}

TEST_F(MessageListTest, TheSharedStoragesKeepEachListForEveryView) {
    addMessages(2, true);
    addMessages(3, false);
    auto inbox = VNTInboxMessagesSharedStorage::shared();
    auto sent = VNTSentMessagesSharedStorage::shared();
    // The casts bring both pointers to their common base type so that they can be compared; the
    // two lists must not share one storage.
    ASSERT_NE(std::static_pointer_cast<VNTRemoteListSharedStorage>(inbox),
              std::static_pointer_cast<VNTRemoteListSharedStorage>(sent));
    EXPECT_EQ(inbox, VNTInboxMessagesSharedStorage::shared());
    for (const auto& storage : std::vector<kit::Ref<VNTRemoteListSharedStorage>>{inbox, sent}) {
        // Earlier tests in the same process may have left items behind, so each storage starts
        // unset. It is loaded through its own remote list, whose queue has to be run here.
        storage->setItems(std::nullopt);
        storage->load();
        storage->remoteList()->operationQueue()->runLoopUntilFinished();
        drainMainRunLoop();
    }
    EXPECT_EQ(subjects(inbox->items()), (Strings{"m2", "m1"}));
    EXPECT_EQ(subjects(sent->items()), (Strings{"m3", "m2", "m1"}));

    // A view bound to the inbox storage shows its messages before its own load answers.
    auto shown = show(kit::make<VNTInboxMessagesOperation>());
    shown->list->setCacheWithStorage(inbox);
    shown->list->load();
    // Read before settle(), so these two messages can come only from the storage bound above.
    EXPECT_EQ(subjects(shown->list->visibleItems()), (Strings{"m2", "m1"}));
    settle(*shown);
    EXPECT_EQ(server().requests(Endpoint::Inbox).back().hasQueryParameter("limit"), false) << "a reload";
    // Leaves the shared storages unset again, so later tests don't start with these messages.
    inbox->setItems(std::nullopt);
    sent->setItems(std::nullopt);
}

// The reply as the list request reads it.
TEST(MessageListReplyTest, RepliesBecomeMessagesInTheServersOrder) {
    struct Case {
        const char* what;
        nlohmann::json reply;
        Strings ids;
        Strings dictionaryIds;
    };
    const nlohmann::json a = {{"id", "A"}, {"subject", "a"}};
    const nlohmann::json b = {{"id", "B"}, {"subject", "b"}};
    const nlohmann::json c = {{"id", "C"}, {"subject", "c"}};
    // Elements that are not objects are skipped without failing the reply, even an array with a
    // valid message inside. A message without an ID stays in the list with an empty ID but is left
    // out of the dictionary. A repeated ID is listed twice but has a single dictionary entry.
    const std::vector<Case> cases = {
        {"in order", {{"messages", {a, b, c}}}, {"A", "B", "C"}, {"A", "B", "C"}},
        {"a null between two", {{"messages", {a, nullptr, b}}}, {"A", "B"}, {"A", "B"}},
        {"elements that are no objects", {{"messages", {7, a, "B", nlohmann::json::array({b}), b}}}, {"A", "B"},
         {"A", "B"}},
        {"no messages key", nlohmann::json::object(), {}, {}},
        {"no id: listed, not by ID", {{"messages", {{{"subject", "x"}}, a}}}, {"", "A"}, {"A"}},
        {"the same ID twice", {{"messages", {a, {{"id", "A"}, {"subject", "again"}}}}}, {"A", "A"}, {"A"}},
    };
    for (const auto& c : cases) {
        auto list = VNTMessageList::newWithLimit<VNTInbox>(0);
        // Unset means no answer yet, while an answer without messages must give a list of size 0.
        // The check after the reply relies on this difference.
        EXPECT_FALSE(list->remoteListItems()) << c.what << ": none before the answer";
        list->successfulWithResponse(c.reply);
        Strings ids;
        for (const auto& message : list->result()) ids.push_back(message->ID());
        EXPECT_EQ(ids, c.ids) << c.what;
        Strings byID;
        for (const auto& [id, message] : list->dictionary()) byID.push_back(id);
        EXPECT_EQ(byID, c.dictionaryIds) << c.what;
        ASSERT_TRUE(list->remoteListItems()) << c.what << ": an empty list, not none";
        EXPECT_EQ(list->remoteListItems()->size(), c.ids.size()) << c.what;
    }
    auto twice = VNTMessageList::newWithLimit<VNTSent>(0);
    twice->successfulWithResponse(nlohmann::json{{"messages", {a, {{"id", "A"}, {"subject", "again"}}}}});
    EXPECT_EQ(twice->dictionary().at("A")->subject(), "again") << "the later message wins";
}

TEST(MessageListReplyTest, TheLoadHandsTheMessagesOverNewestFirst) {
    auto load = kit::make<VNTInboxMessagesOperation>();
    load->setupAPI();
    auto requests = load->operations();
    ASSERT_EQ(requests.size(), 2u);
    // Index 1 is the request for the whole list; index 0 is the first page, which gets no answer
    // here.
    auto whole = std::dynamic_pointer_cast<VNTMessageList>(requests[1]);
    ASSERT_TRUE(whole);
    whole->successfulWithResponse(nlohmann::json{{"messages", {{{"id", "A"}}, {{"id", "B"}}, {{"id", "C"}}}}});
    Strings ids;
    for (const auto& item : load->items().value_or(VNTRemoteListItemArray{})) ids.push_back(item->remoteItemID());
    // The server's order A, B, C is turned round by the load, not by the list request, whose own
    // result keeps the order of the reply as the test above shows.
    EXPECT_EQ(ids, (Strings{"C", "B", "A"}));
}

}  // namespace
