/*
 * Checks that a list's model stays right when loads, uploads, updates, removals and inserts
 * overlap, and that item operations are registered and released correctly. The first part calls
 * the adapter directly: a scenario is a series of steps run on a new adapter, after which the
 * names in its storage are compared. The second part starts from operations, which report to the
 * adapter, to the storage state behind it, to their prototype and to a common root. No queue or
 * server takes part; tests call the enqueue, complete, fail and cancel events themselves, so the
 * order of events is fixed.
 */
#include <gtest/gtest.h>

#include <functional>
#include <optional>
#include <string>
#include <vector>

#include "Framework/RemoteList/VNTRemoteListItemsOperation.h"
#include "Framework/RemoteList/VNTRemoteListOperationsAdapter.h"
#include "Framework/RemoteList/VNTRemoteListOperationsAdapterReversed.h"
#include "Framework/RemoteList/VNTRemoteListStorageImpl.h"
#include "Framework/RemoteList/VNTRemoteListStorageState.h"
#include "Framework/RemoteList/VNTRemoteListUpdateOperation.h"
#include "Framework/RemoteList/VNTRemoteListUploadOperation.h"
#include "RemoteListTestSupport.h"

using kit::Ref;
using vnt::testing::itemIDs;
using vnt::testing::listItem;
using Strings = std::vector<std::string>;

namespace {

using Adapter = VNTRemoteListOperationsAdapter;
using Step = std::function<void(Adapter&)>;

// A load as the adapter sees it: queued, then delivering the server's list as it was when
// the server answered.
class HeldLoad : public VNTRemoteListItemsOperation {
public:
    std::optional<std::string> operationName() const override { return "Load"; }
    // Returns whatever the last step set, so a test decides what the adapter finds when it looks
    // at the operation.
    std::string status() const override { return state; }
    // Queued: the adapter counts it as running from here.
    Step queued() {
        // Calling queued() only makes the step; the adapter hears of the load when the step runs.
        // The step holds a plain pointer to this load, so the load must outlive it.
        return [this](Adapter& m) {
            state = VNTOperation::kStatusWaiting;
            m.changeWithItemsOperation(sharedAs<VNTRemoteListItemsOperation>());
        };
    }
    Step delivers(VNTRemoteListItemArray answer) {
        // The answer is copied into the step, so it stays the list as it was when the scenario was
        // written, whatever happens before delivery.
        return [this, answer](Adapter& m) {
            // The adapter is handed just the operation, so the items and the success status must
            // be in place before the call.
            setItems(answer);
            state = VNTOperation::kStatusSuccess;
            m.changeWithItemsOperation(sharedAs<VNTRemoteListItemsOperation>());
        };
    }
    std::string state;
};

// One run on a fresh adapter: the steps are carried out in order and the stored names are compared
// once, at the end.
struct Scenario {
    const char* name;
    bool reversed;
    std::vector<Step> steps;
    Strings written;  // the model as last written, in model order
};

TEST(RemoteListOperationsAdapterTest, ModelChangesOverlapWithoutLosingOrDoublingItems) {
    // An item made without a name shows its ID as its name, which is why the expected lists can
    // use these short strings.
    const auto a = listItem("a"), b = listItem("b"), c = listItem("c");
    const auto u1 = listItem("u1"), u2 = listItem("u2"), u3 = listItem("u3");
    // The item the server returns for a finished upload. Its ID differs from that of the temporary
    // u1, so the two can be matched only by the success call that names both.
    const auto server = listItem("s");
    // Has the same ID as b but another name, so the result tells which copy is shown.
    const auto bNew = listItem("b", "b renamed");
    const auto x = listItem("x");
    // The scenarios share both loads. That works because they run one after the other and each
    // step sets the status it needs again.
    const auto load = kit::make<HeldLoad>(), later = kit::make<HeldLoad>();
    // The first six scenarios turn on whether a load was already running when the upload
    // succeeded. Such a load may answer with a list from before the upload, so "s" is kept even if
    // the answer lacks it, and is listed once if the answer has it. A load queued after the
    // success is believed: if it answers with just "a", then "s" goes. With overlapping loads, the
    // protection lasts until the older one has answered. Removing "s" ends it at once.
    const std::vector<Scenario> scenarios{
        {"an upload that succeeds while a load runs outlives the load's older answer",
         false,
         {load->queued(), [&](Adapter& m) { m.itemUploadStarted(u1); },
          [&](Adapter& m) { m.itemUploadSuccess(server, u1); }, load->delivers({a})},
         {"a", "s"}},
        {"an upload that succeeds while a load runs is listed once when the load's answer has it",
         false,
         {load->queued(), [&](Adapter& m) { m.itemUploadStarted(u1); },
          [&](Adapter& m) { m.itemUploadSuccess(server, u1); }, load->delivers({a, server})},
         {"a", "s"}},
        {"a load queued after an upload's success answers for the server's list",
         false,
         {[&](Adapter& m) { m.itemUploadStarted(u1); }, [&](Adapter& m) { m.itemUploadSuccess(server, u1); },
          load->queued(), load->delivers({a})},
         {"a"}},
        {"an uploaded item removed before the older answer arrives stays removed",
         false,
         {load->queued(), [&](Adapter& m) { m.itemUploadStarted(u1); },
          [&](Adapter& m) { m.itemUploadSuccess(server, u1); }, [&](Adapter& m) { m.itemRemoveSuccessWithID("s"); },
          load->delivers({a})},
         {"a"}},
        {"overlapping loads: the older one's answer, arriving last, keeps the upload",
         false,
         {load->queued(), [&](Adapter& m) { m.itemUploadStarted(u1); },
          [&](Adapter& m) { m.itemUploadSuccess(server, u1); }, later->queued(), later->delivers({a, server}),
          load->delivers({a})},
         {"a", "s"}},
        {"once the loads that ran during the upload are over, a new load decides",
         false,
         {load->queued(), [&](Adapter& m) { m.itemUploadStarted(u1); },
          [&](Adapter& m) { m.itemUploadSuccess(server, u1); }, load->delivers({a}), later->queued(),
          later->delivers({a})},
         {"a"}},
        {"a load keeps uploads in flight, then failed uploads, after the server's items",
         false,
         {[&](Adapter& m) { m.itemUploadStarted(u1); }, [&](Adapter& m) { m.itemUploadStarted(u2); },
          [&](Adapter& m) { m.itemUploadStarted(u3); }, [&](Adapter& m) { m.itemUploadFailure(u1, nullptr); },
          [&](Adapter& m) {
              // At this point u1 has failed while u2 and u3 are still running. The running uploads
              // follow the server's items in the order they started, and u1 comes last although it
              // was started first.
              m.itemsLoaded(VNTRemoteListItemArray{a, b});
          }},
         {"a", "b", "u2", "u3", "u1"}},
        {"a load without items empties the server part and keeps the uploads",
         false,
         {[&](Adapter& m) {
              // These two items belong to the server part, so the later load without items removes
              // them, while u1, which no server list has confirmed yet, remains.
              m.itemsLoaded(VNTRemoteListItemArray{a, b});
          },
          [&](Adapter& m) { m.itemUploadStarted(u1); }, [&](Adapter& m) { m.itemsLoaded(std::nullopt); }},
         {"u1"}},
        {"a removal hides the item, a failed one shows it again in its place",
         false,
         {[&](Adapter& m) {
              // Starting the removal hides b but keeps its place, so the failure brings it back
              // between a and c and not at the end.
              m.itemsLoaded(VNTRemoteListItemArray{a, b, c});
          },
          [&](Adapter& m) { m.itemRemoveStartedWithID("b"); }, [&](Adapter& m) { m.itemRemoveDiscardWithID("b"); }},
         {"a", "b", "c"}},
        {"a successful removal drops the item for good",
         false,
         {[&](Adapter& m) {
              m.itemsLoaded(VNTRemoteListItemArray{a, b, c});
          },
          [&](Adapter& m) { m.itemRemoveStartedWithID("b"); }, [&](Adapter& m) { m.itemRemoveSuccessWithID("b"); },
          [&](Adapter& m) {
              // This answer no longer lists b, and the adapter must not put it back from what it
              // kept while the removal was running.
              m.itemsLoaded(VNTRemoteListItemArray{a, c});
          }},
         {"a", "c"}},
        {"a failed upload that is then cancelled stays away after a load",
         false,
         {[&](Adapter& m) { m.itemUploadStarted(u1); }, [&](Adapter& m) { m.itemUploadFailure(u1, nullptr); },
          [&](Adapter& m) { m.itemUploadDiscard(u1); }, [&](Adapter& m) { m.itemsLoaded(VNTRemoteListItemArray{a}); }},
         {"a"}},
        {"an upload's server item replaces its temporary item in place",
         false,
         {[&](Adapter& m) { m.itemsLoaded(VNTRemoteListItemArray{a}); }, [&](Adapter& m) { m.itemUploadStarted(u1); },
          [&](Adapter& m) { m.itemUploadStarted(u2); }, [&](Adapter& m) { m.itemUploadSuccess(server, u1); }},
         {"a", "s", "u2"}},
        {"an upload whose server item a load listed already drops its temporary item",
         false,
         {[&](Adapter& m) { m.itemUploadStarted(u1); },
          [&](Adapter& m) {
              // The answer already contains "s" while u1 is still shown as uploading. The success
              // must then drop u1; putting "s" in its place would list the item twice.
              m.itemsLoaded(VNTRemoteListItemArray{a, server});
          },
          [&](Adapter& m) { m.itemUploadSuccess(server, u1); }},
         {"a", "s"}},
        {"an update in flight stays shown over a load's older copy",
         false,
         {[&](Adapter& m) {
              m.itemsLoaded(VNTRemoteListItemArray{a, b});
          },
          [&](Adapter& m) { m.itemUpdateStarted(bNew); },
          [&](Adapter& m) {
              // The answer still has the old name of b because the update has not finished. The
              // new name stays on top of it, while c, which no update touches, is taken from the
              // answer.
              m.itemsLoaded(VNTRemoteListItemArray{a, b, c});
          }},
         {"a", "b renamed", "c"}},
        {"inserting in the middle is placed by the shown item, past a hidden one",
         false,
         {[&](Adapter& m) {
              // With b hidden the list shows a, c, so index 1 means "before c". In the model x
              // therefore lands behind the hidden b. Using 1 as a model index would give a, x, b,
              // c once b returns.
              m.itemsLoaded(VNTRemoteListItemArray{a, b, c});
          },
          [&](Adapter& m) { m.itemRemoveStartedWithID("b"); }, [&](Adapter& m) { m.itemInsert(x, 1); },
          [&](Adapter& m) { m.itemRemoveDiscardWithID("b"); }},
         {"a", "b", "x", "c"}},
        {"inserting at the top of a reversed list appends to the model",
         true,
         {[&](Adapter& m) {
              // The reversed list shows b, a. Index 0 is above b, which in the model is the place
              // after b.
              m.itemsLoaded(VNTRemoteListItemArray{a, b});
          },
          [&](Adapter& m) { m.itemInsert(x, 0); }},
         {"a", "b", "x"}},
        {"inserting at the end of a reversed list puts the item first in the model",
         true,
         {[&](Adapter& m) {
              // The reversed list shows b, a, so index 2 equals the number of items and means
              // below a. In the model that is the place before a.
              m.itemsLoaded(VNTRemoteListItemArray{a, b});
          },
          [&](Adapter& m) { m.itemInsert(x, 2); }},
         {"x", "a", "b"}},
    };
    for (const auto& scenario : scenarios) {
        SCOPED_TRACE(scenario.name);
        // Storage and adapter are new for each scenario, so uploads or hidden items left over from
        // one cannot reach the next.
        auto storage = kit::make<VNTRemoteListStorageImpl>();
        // The two factories return different pointer types, so the reversed one is converted
        // explicitly to give both branches a common type.
        Ref<Adapter> adapter =
            scenario.reversed ? Ref<Adapter>(VNTRemoteListOperationsAdapterReversed::newWithStorage(storage, nullptr))
                              : Adapter::newWithStorage(storage, nullptr);
        for (const auto& step : scenario.steps) step(*adapter);
        std::vector<std::string> written;
        // A storage without items is read as an empty list, so a wrong result shows up as a failed
        // comparison.
        for (const auto& item : storage->items().value_or(VNTRemoteListItemArray{})) {
            written.push_back(item->remoteItemName());
        }
        EXPECT_EQ(written, scenario.written);
    }
}

TEST(RemoteListOperationsAdapterTest, UpdateFailureAfterALoadPutsTheListedItemBack) {
    const auto a = listItem("a"), b = listItem("b");
    const auto storage = kit::make<VNTRemoteListStorageImpl>();
    const auto adapter = Adapter::newWithStorage(storage, nullptr);
    adapter->itemsLoaded(VNTRemoteListItemArray{a, b});
    adapter->itemUpdateStarted(listItem("b", "renamed"));
    // Ends the update as failed and hands back the item as it was before. From here on, no kept
    // copy of b may cover what a load brings.
    adapter->itemUpdateDiscard(b);
    // The third name for the same ID shows where the result came from: "renamed" would be the
    // failed update and "b" the restored item.
    adapter->itemsLoaded(VNTRemoteListItemArray{a, listItem("b", "from server")});
    EXPECT_EQ(vnt::testing::itemNames(storage->items()), (Strings{"a", "from server"}))
        << "a settled update no longer overrides the server";
}

// Item operations as the list enqueues, fails and cancels them, told to the adapter and the
// storage state behind it.
class ItemOperationEventsTest : public ::testing::Test {
protected:
    // Makes the operation from which a test copies its working ones. Its copies report to it and,
    // through the ancestor set here, to the common root, so both can be asked about an item. The
    // adapter is set on the prototype alone, and its copies use it as well.
    template <class Operation>
    Ref<Operation> prototype() {
        auto made = kit::make<Operation>();
        made->setupAsRoot();
        made->setAncestor(root);
        made->setAdapter(adapter);
        return made;
    }
    // Members are initialised in the order they are declared, so storage and state must stay above
    // the adapter that is built from them.
    Ref<VNTRemoteListItemOperation> root = kit::make<VNTRemoteListItemOperation>();
    Ref<VNTRemoteListStorageImpl> storage = kit::make<VNTRemoteListStorageImpl>();
    Ref<VNTRemoteListStorageState> state = kit::make<VNTRemoteListStorageState>();
    Ref<Adapter> adapter = Adapter::newWithStorage(storage, state);
};

TEST_F(ItemOperationEventsTest, TheStorageStateHoldsUploadsFromEnqueueingUntilTheyEnd) {
    auto uploads = prototype<VNTRemoteListUploadOperation>();
    // The copy comes back as a more general operation type, so it is cast before use.
    auto first = std::dynamic_pointer_cast<VNTRemoteListUploadOperation>(uploads->copy());
    first->setItem(listItem("t1"));
    // Enqueueing alone lists the temporary item and registers the upload; the operation has not
    // started to run.
    first->operationEnqueued();
    EXPECT_EQ(state->uploadOperations().size(), 1u);
    EXPECT_EQ(itemIDs(storage->items()), (Strings{"t1"}));

    // The upload is cancelled while still waiting, so no completion will follow. Cancelling must
    // itself clear the storage state, the list and the root's entry, or the item would count as
    // queued for good.
    first->cancel();
    EXPECT_TRUE(state->uploadOperations().empty());
    EXPECT_TRUE(itemIDs(storage->items()).empty());
    EXPECT_FALSE(root->isQueuedOperationForItem(first->item())) << "a waiting upload that is cancelled never ends";

    auto retry = std::dynamic_pointer_cast<VNTRemoteListUploadOperation>(first->copyForRetry());
    retry->operationEnqueued();
    // Compares the operation itself and not just the count, to show that the retry is held and the
    // cancelled upload is not.
    EXPECT_EQ(state->uploadOperations(), (std::vector<Ref<VNTRemoteListItemOperation>>{retry}));
    EXPECT_EQ(retry->ancestor(), uploads) << "a copy of a copy registers with the prototype";
    retry->cancel();
}

TEST_F(ItemOperationEventsTest, AnOperationEndingKeepsTheEntryOfALaterOneForTheSameItem) {
    auto updates = prototype<VNTRemoteListUpdateOperation>();
    const auto item = listItem("a");
    auto earlier = std::dynamic_pointer_cast<VNTRemoteListItemOperation>(updates->copy());
    auto later = std::dynamic_pointer_cast<VNTRemoteListItemOperation>(updates->copy());
    earlier->setItem(item);
    later->setItem(item);
    earlier->operationEnqueued();
    // Both operations are for the same item, so the one enqueued second takes over the item's
    // entry.
    later->operationEnqueued();
    EXPECT_EQ(root->lastQueuedOperationForItem(item), later);

    // An ending operation may clear the entry only if it is its own. Otherwise the item would look
    // idle while the later update is still under way.
    earlier->operationCompleted();
    EXPECT_EQ(root->lastQueuedOperationForItem(item), later);
    EXPECT_EQ(updates->lastQueuedOperationForItem(item), later);
    // Now the operation that holds the entry ends, so the item is released in both the root and
    // the prototype.
    later->operationCompleted();
    EXPECT_FALSE(root->isQueuedOperationForItem(item));
    EXPECT_FALSE(updates->isQueuedOperationForItem(item));
}

TEST_F(ItemOperationEventsTest, ANewOperationForAnItemClearsItsLastFailure) {
    auto updates = prototype<VNTRemoteListUpdateOperation>();
    const auto item = listItem("a");
    auto failed = std::dynamic_pointer_cast<VNTRemoteListItemOperation>(updates->copy());
    failed->setItem(item);
    // operationFailed takes no error, so the operation has to carry it beforehand.
    failed->setError(kit::Error::make("VNTHttpErrorDomain", 500));
    failed->operationFailed();
    EXPECT_EQ(root->lastFailedOperationForItem(item), failed);
    EXPECT_EQ(root->lastErrorForItem(item), failed->error());

    auto next = std::dynamic_pointer_cast<VNTRemoteListItemOperation>(updates->copy());
    next->setItem(item);
    // Enqueueing is enough to clear the old failure, in the root and in the prototype alike; the
    // new operation does not have to succeed first.
    next->operationEnqueued();
    EXPECT_EQ(root->lastErrorForItem(item), nullptr);
    EXPECT_EQ(updates->lastFailedOperationForItem(item), nullptr);
    next->operationCompleted();
}

}  // namespace
