/*
 * Checks the stages that a list's items pass through when they are written, and the small lookups
 * and sources around them. A write enters at the first stage, which may keep, reverse, observe or
 * redirect it before handing it to the next; a read is answered by a stage's own copy or by a
 * stage further on. Items are optional throughout, and having none differs from having an empty
 * array. The tests chain real stages, with a recording one where the number or content of the
 * writes matters.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "Framework/RemoteList/VNTRemoteListItemsSourceLast.h"
#include "Framework/RemoteList/VNTRemoteListStorageImpl.h"
#include "Framework/RemoteList/VNTRemoteListStorageItemsObserver.h"
#include "Framework/RemoteList/VNTRemoteListStorageItemsStorage.h"
#include "Framework/RemoteList/VNTRemoteListStorageProxy.h"
#include "Framework/RemoteList/VNTRemoteListStorageReverseItems.h"
#include "Framework/RemoteList/VNTRemoteListStorageSwitch.h"

namespace {

// A plain item with a fixed ID and name, enough to follow it through the stages.
class Item : public VNTRemoteListItem {
public:
    Item(std::string id, std::string name) : id_(std::move(id)), name_(std::move(name)) {}
    std::string remoteItemID() const override { return id_; }
    std::string remoteItemName() const override { return name_; }
    std::uint64_t remoteItemSize() const override { return 0; }

private:
    std::string id_;
    std::string name_;
};

// An item made without a name takes its ID as the name, so item("b") is named "b".
kit::Ref<VNTRemoteListItem> item(const std::string& id, const std::string& name = "") {
    return std::make_shared<Item>(id, name.empty() ? id : name);
}

// Having no items and having an empty array both give an empty vector, so tests that must tell
// them apart look at the optional itself.
std::vector<std::string> ids(const VNTRemoteListItems& items) {
    std::vector<std::string> result;
    if (items) {
        for (const auto& i : *items) result.push_back(i->remoteItemID());
    }
    return result;
}

// Makes new items at each call, which is why the tests compare IDs and not the items themselves.
VNTRemoteListItems abc() { return VNTRemoteListItemArray{item("a"), item("b"), item("c")}; }

// A stage that records every write it receives.
class RecordingStage : public VNTRemoteListStorageImpl {
public:
    void setItems(VNTRemoteListItems items) override {
        // The copy is recorded before the items are moved on to the base class; in the other order
        // the record would hold a moved-from value.
        writes.push_back(items);
        VNTRemoteListStorageImpl::setItems(std::move(items));
    }
    std::vector<VNTRemoteListItems> writes;
};

TEST(RemoteListStorageTest, StagesWithoutNextOrMembersAnswerNoneAndDropWrites) {
    // With nothing behind it a plain chain stage has nowhere to put a write, so reading gives none
    // and no error.
    auto chain = VNTRemoteListStorageChain::newStorageWithNext(nullptr);
    chain->setItems(abc());
    EXPECT_FALSE(chain->items());

    auto emptySwitch = VNTRemoteListStorageSwitch::newSwitch({});
    emptySwitch->setItems(abc());
    EXPECT_FALSE(emptySwitch->items());

    // This stage holds its own copy, so it answers even without a next stage.
    auto keeper = VNTRemoteListStorageItemsStorage::newStorageWithNext(nullptr);
    keeper->setItems(abc());
    EXPECT_EQ(ids(keeper->items()), (std::vector<std::string>{"a", "b", "c"}));

    auto impl = kit::make<VNTRemoteListStorageImpl>();
    impl->setItems(abc());
    // Writing none is a real write that removes the stored items, not one to be ignored.
    impl->setItems(std::nullopt);
    EXPECT_FALSE(impl->items()) << "none clears";
}

TEST(RemoteListStorageTest, ItemsStorageKeepsItsCopyAndPassesTheWriteOn) {
    auto last = kit::make<RecordingStage>();
    auto keeper = VNTRemoteListStorageItemsStorage::newStorageWithNext(last);
    keeper->setItems(abc());
    // Writing "x" directly to the next stage makes the two differ, so the read below can only come
    // from the keeper's own copy. The recorder then counts two writes: the one passed on and this
    // one.
    last->setItems(VNTRemoteListItemArray{item("x")});
    EXPECT_EQ(ids(keeper->items()), (std::vector<std::string>{"a", "b", "c"}));
    ASSERT_EQ(last->writes.size(), 2u);
    EXPECT_EQ(ids(last->writes[0]), (std::vector<std::string>{"a", "b", "c"}));
}

TEST(RemoteListStorageTest, AReversingStageWritesAndThereforeReadsReversed) {
    auto last = kit::make<VNTRemoteListStorageImpl>();
    // The order is turned on writing only, and a read returns what the next stage holds. Writing
    // a, b, c and reading back therefore gives c, b, a; the stage does not undo its own reversal.
    auto reverse = VNTRemoteListStorageReverseItems::newStorageWithNext(last);
    reverse->setItems(abc());
    EXPECT_EQ(ids(last->items()), (std::vector<std::string>{"c", "b", "a"}));
    EXPECT_EQ(ids(reverse->items()), (std::vector<std::string>{"c", "b", "a"}));
    // None has no order to reverse and must arrive at the next stage as none.
    reverse->setItems(std::nullopt);
    EXPECT_FALSE(last->items());
}

// The name filter reads the all-items stage that the switch wrote just before it.
TEST(RemoteListStorageTest, ASwitchWritesItsMembersInOrderAndReadsTheFirst) {
    auto all = kit::make<VNTRemoteListStorageImpl>();
    VNTRemoteListItems seenByLater;
    auto later = kit::make<VNTRemoteListStorageImpl>();
    auto reader = VNTRemoteListStorageItemsObserver::newStorageWithNext(later);
    // Runs while the second member is being written and looks at the first one. If the switch
    // wrote its members in the other order, this would still see none.
    reader->setItemsChanged([&](const VNTRemoteListItems&, const VNTRemoteListItems&) { seenByLater = all->items(); });
    auto storageSwitch = VNTRemoteListStorageSwitch::newSwitch({all, reader});
    storageSwitch->setItems(abc());
    EXPECT_EQ(ids(seenByLater), (std::vector<std::string>{"a", "b", "c"}));
    // Both members hold the same IDs here, so this compares the switch with its first member by
    // content.
    EXPECT_EQ(ids(storageSwitch->items()), ids(all->items()));
    EXPECT_EQ(ids(later->items()), (std::vector<std::string>{"a", "b", "c"}));
}

TEST(RemoteListStorageTest, TheObserverSeesNoneBeforeTheFirstWriteThenThePreviousItems) {
    auto last = kit::make<VNTRemoteListStorageImpl>();
    auto observer = VNTRemoteListStorageItemsObserver::newStorageWithNext(last);
    // Keeps copies of both arguments, so they can be examined after later writes have replaced the
    // stored items.
    std::vector<std::pair<VNTRemoteListItems, VNTRemoteListItems>> calls;
    observer->setItemsChanged([&](const VNTRemoteListItems& previous, const VNTRemoteListItems& items) {
        // The next stage already has the new items when the block runs.
        EXPECT_EQ(ids(last->items()), ids(items));
        calls.emplace_back(previous, items);
    });
    observer->setItems(abc());
    observer->setItems(VNTRemoteListItemArray{item("d")});
    ASSERT_EQ(calls.size(), 2u);
    // Nothing was stored before the first write, so the previous value is none and not an empty
    // array.
    EXPECT_FALSE(calls[0].first);
    EXPECT_EQ(ids(calls[1].first), (std::vector<std::string>{"a", "b", "c"}));
    EXPECT_EQ(ids(calls[1].second), (std::vector<std::string>{"d"}));
}

TEST(RemoteListStorageTest, AProxyTakesTheWritesAndANewProxyReplaysTheLastItems) {
    auto next = kit::make<RecordingStage>();
    auto proxy = VNTRemoteListStorageProxy::storageProxy(nullptr, next);
    proxy->setItems(abc());
    EXPECT_EQ(next->writes.size(), 1u) << "without a proxy the stage is transparent";

    auto filter = kit::make<RecordingStage>();
    // Setting a proxy is enough to send it the last items; a filter put in later therefore has
    // something to work on without a new load.
    proxy->setProxy(filter);
    ASSERT_EQ(filter->writes.size(), 1u);
    EXPECT_EQ(ids(filter->writes[0]), (std::vector<std::string>{"a", "b", "c"}));
    proxy->setItems(VNTRemoteListItemArray{item("d")});
    EXPECT_EQ(filter->writes.size(), 2u);
    EXPECT_EQ(next->writes.size(), 1u) << "the next stage receives nothing while a proxy is set";
    // The item "d" went to the proxy alone, so the next stage still holds a, b, c from the first
    // write, and that is what a read returns.
    EXPECT_EQ(ids(proxy->items()), (std::vector<std::string>{"a", "b", "c"})) << "reads come from next";

    // Taking the proxy away replays the last items to the next stage, which had missed "d". That
    // makes its second write and brings it up to date.
    proxy->setProxy(nullptr);
    ASSERT_EQ(next->writes.size(), 2u);
    EXPECT_EQ(ids(next->writes[1]), (std::vector<std::string>{"d"}));
}

TEST(RemoteListItemTest, LookupsByIDFindTheFirstMatch) {
    // The ID "a" occurs twice with different names, so the name shows which of the two a lookup
    // returned.
    const VNTRemoteListItemArray items{item("a", "first"), item("b"), item("a", "second")};
    EXPECT_EQ(VNTRemoteListItem::indexOfRemoteListItemWithID(items, "a"), 0u);
    EXPECT_EQ(VNTRemoteListItem::remoteListItemWithID(items, "a")->remoteItemName(), "first");
    EXPECT_EQ(VNTRemoteListItem::indexOfRemoteListItemWithID(items, "b"), 1u);
    EXPECT_FALSE(VNTRemoteListItem::indexOfRemoteListItemWithID(items, "z"));
    EXPECT_FALSE(VNTRemoteListItem::containsRemoteListItemWithID(items, "z"));
    EXPECT_EQ(VNTRemoteListItem::remoteListItemWithID(items, "z"), nullptr);
    EXPECT_FALSE(VNTRemoteListItem::containsRemoteListItemWithID({}, "a"));
}

// The items are public so that a test can change the answer after the combined source has been
// built, which shows that the combined source asks again at each call.
class FixedSource : public VNTRemoteListItemsSource {
public:
    explicit FixedSource(VNTRemoteListItems items) : items_(std::move(items)) {}
    VNTRemoteListItems remoteListItems() const override { return items_; }
    VNTRemoteListItems items_;
};

TEST(RemoteListItemsSourceLastTest, TheLastSourceWithItemsWins) {
    EXPECT_FALSE(VNTRemoteListItemsSourceLast::newWithItemsSources({})->remoteListItems());

    auto shortAnswer = std::make_shared<FixedSource>(VNTRemoteListItemArray{item("a")});
    // The later source has no answer yet, so the earlier one is used and gives "a".
    auto fullAnswer = std::make_shared<FixedSource>(std::nullopt);
    auto source = VNTRemoteListItemsSourceLast::newWithItemsSources({shortAnswer, fullAnswer});
    EXPECT_EQ(ids(source->remoteListItems()), (std::vector<std::string>{"a"}));
    // An empty array in the later source now wins over "a" in the earlier one, because the choice
    // depends on having an answer and not on its length.
    fullAnswer->items_ = VNTRemoteListItemArray{};
    EXPECT_TRUE(source->remoteListItems());
    EXPECT_TRUE(source->remoteListItems()->empty()) << "an empty answer is an answer";

    // With both sources at none the result is none, the same as for a combined source without
    // members.
    shortAnswer->items_ = std::nullopt;
    fullAnswer->items_ = std::nullopt;
    EXPECT_FALSE(source->remoteListItems());
}

}  // namespace
