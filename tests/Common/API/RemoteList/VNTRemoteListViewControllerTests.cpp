/*
 * Checks a remote list, its table and its view controller as one unit, first against a test server
 * and then without one. An appearance of the controller starts a load that runs on the queue
 * shared with the list and ends in table updates; once the list is loaded, an appearance only
 * reloads the table. The error view tests add and remove items and look at the view after the
 * queue is empty and the fades are over. The last test fills cells directly and checks the icon
 * chosen from the file name.
 */
#include <gtest/gtest.h>

#include <chrono>
#include <string>
#include <vector>

#include "../../../Framework/RemoteList/FakeListServer.h"
#include "../Attachment/AttachmentListServerTest.h"
#include "Common/API/Attachment/VNTAttachmentRemoveOperation.h"
#include "Common/API/Attachment/VNTAttachmentsLoadOperation.h"
#include "Common/API/RemoteList/VNTCommonRemoteList.h"
#include "Common/API/RemoteList/VNTRemoteListViewController.h"
#include "Common/Utilities/VNTThumbnails.h"
#include "foundation/Clock.h"
#include "ScopedTemporaryHome.h"

namespace {

using testserver::Endpoint;
using namespace std::chrono_literals;

// A list controller over a list of the server's attachments (no shared storage), made as
// an interface file makes it: outlets, then awakeFromNib, then the view.
class RemoteListViewControllerTest : public AttachmentListServerTest {
protected:
    // The base SetUp comes first because the queue is used here. The queue goes to the controller
    // and not to the list, so the first test can check that the controller hands it on.
    void SetUp() override {
        AttachmentListServerTest::SetUp();
        list = kit::make<VNTCommonRemoteList>();
        list->setTableView(table);
        list->setLoadOperation(kit::make<VNTAttachmentsLoadOperation>());
        controller = kit::make<VNTRemoteListViewController>();
        controller->setOperationQueue(queue);
        controller->setRemoteList(list);
        controller->setTableView(table);
        controller->awakeFromNib();
        controller->loadViewIfNeeded();
    }
    std::size_t listRequests() { return server().requestCount(Endpoint::AttachmentList); }
    // Counts the full reloads among the updates the table has recorded and passes over the other
    // kinds. The count covers the table's whole life, so a test compares it before and after a
    // step.
    std::size_t tableReloads() const {
        std::size_t reloads = 0;
        for (const auto& update : table->updates()) {
            reloads += update.kind == kit::TableView::Update::Kind::ReloadData ? 1 : 0;
        }
        return reloads;
    }

    kit::Ref<kit::TableView> table = vnt::testing::makeListTable();
    kit::Ref<VNTCommonRemoteList> list;
    kit::Ref<VNTRemoteListViewController> controller;
};

TEST_F(RemoteListViewControllerTest, TheListRunsOnTheControllersQueueAndLoadsOnAppearanceUntilLoaded) {
    EXPECT_EQ(list->operationQueue(), queue);
    addServerAttachment("a.txt");
    addServerAttachment("b.pdf");

    // Two appearances before the first load ends start two loads.
    controller->viewWillAppear(false);
    controller->viewWillAppear(false);
    settle();
    EXPECT_EQ(listRequests(), 2u);
    // The attachment added last stands in the first row, and the double load leaves no doubled
    // rows.
    EXPECT_EQ(vnt::testing::rowTitles(table), (std::vector<std::string>{"b.pdf", "a.txt"}));

    // Once loaded, an appearance only redraws the table from the items in memory.
    const auto reloads = tableReloads();
    controller->viewWillAppear(false);
    settle();
    EXPECT_EQ(listRequests(), 2u);
    EXPECT_EQ(tableReloads(), reloads + 1);
}

TEST_F(RemoteListViewControllerTest, AFailedLoadKeepsLoadingOnLaterAppearances) {
    // Just the next list request gets the 500. The request of the second appearance is answered
    // normally, so the list ends loaded after two requests.
    server().failNext(1, 500, R"({"error":"down"})", Endpoint::AttachmentList);
    controller->viewWillAppear(false);
    settle();
    EXPECT_FALSE(list->itemsLoaded());
    controller->viewWillAppear(false);
    settle();
    EXPECT_EQ(listRequests(), 2u);
    EXPECT_TRUE(list->itemsLoaded());
}

// The error view steps aside while the list has items; no server needed.
class RemoteListErrorViewTest : public ::testing::Test {
protected:
    void SetUp() override {
        // With the clock set by hand a fade ends when finishAnimations advances it, not after real
        // time has passed.
        kit::Clock::setManual(true);
        makeController();
    }
    void TearDown() override {
        // This must run while the clock is still manual, since it ends the fades by advancing the
        // clock itself.
        finishAnimations();
        kit::Clock::setManual(false);
    }
    // A fresh controller with its list and a layer-backed error view.
    void makeController() {
        // Each call replaces the error view, list and controller, so a case starts without the
        // error or items of the one before. The queue is kept.
        errorView = kit::make<VNTErrorView>(kit::Rect{0, 0, 100, 40});
        errorView->setWantsLayer(true);
        list = kit::make<VNTCommonRemoteList>();
        list->setOperationQueue(queue);
        list->setRemoveOperation(kit::make<VNTAttachmentRemoveOperation>());
        controller = kit::make<VNTRemoteListViewController>();
        controller->setRemoteList(list);
        controller->setErrorView(errorView);
        controller->awakeFromNib();
    }
    // Runs the removals and lets every fade end.
    void finishAnimations() {
        // The order matters: removals still on the queue may yet empty the list and start a fade.
        // After them the clock jumps two seconds, and the run loop then delivers what became due.
        ASSERT_TRUE(vnt::testing::pumpUntil([&] { return queue->operations().empty(); }));
        kit::Clock::advance(2s);
        kit::RunLoop::current()->drain();
    }

    ScopedTemporaryHome home;
    kit::Ref<VNTTargetOperationQueue> queue = kit::make<VNTTargetOperationQueue>();
    kit::Ref<VNTErrorView> errorView;
    kit::Ref<VNTCommonRemoteList> list;
    kit::Ref<VNTRemoteListViewController> controller;
};

TEST_F(RemoteListErrorViewTest, AShownErrorFadesOutWithTheFirstItemAndBackInWithoutItems) {
    struct Case {
        const char* name;
        bool errorShown;
        // The expected isHidden value with items in the list and after the last one is gone. With
        // an error the view goes from visible to hidden and back; without one it stays hidden
        // throughout.
        bool hiddenWithItems, hiddenWithoutItems;
    };
    const Case cases[] = {
        {"error shown", true, true, false},
        {"no error", false, true, true},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        makeController();
        errorView->setPresentingError(c.errorShown ? kit::Error::make("VNTHttpErrorDomain", 500) : nullptr);
        finishAnimations();
        // The starting point with an empty list: the view is visible exactly when it has an error.
        ASSERT_EQ(errorView->isHidden(), !c.errorShown);

        const auto item = vnt::testing::listItem("1", "one.txt");
        list->appendItem(item);
        list->appendItem(vnt::testing::listItem("2", "two.txt"));
        finishAnimations();
        EXPECT_EQ(errorView->isHidden(), c.hiddenWithItems);

        list->removeItems({item});
        finishAnimations();
        EXPECT_EQ(errorView->isHidden(), c.hiddenWithItems) << "one item left changes nothing";

        // Removes whatever is left, here the second item. An absent item array counts as an empty
        // one.
        list->removeItems(list->allItems().value_or(VNTRemoteListItemArray{}));
        finishAnimations();
        EXPECT_EQ(errorView->isHidden(), c.hiddenWithoutItems);
        EXPECT_EQ(errorView->presentingError() != nullptr, c.errorShown) << "the error stays, only its view moves";
    }
}

TEST_F(RemoteListErrorViewTest, AListWhoseControllerIsGoneChangesNoErrorView) {
    errorView->setPresentingError(kit::Error::make("VNTHttpErrorDomain", 500));
    finishAnimations();
    // The fixture still holds the list and the error view, so the append below runs on a living
    // list that has lost its controller.
    controller.reset();
    list->appendItem(vnt::testing::listItem("1"));
    finishAnimations();
    // Had the append still reached the view, it would have faded out as in the test above.
    EXPECT_FALSE(errorView->isHidden());
}

TEST(CommonRemoteListTest, EveryRowShowsTheIconOfItsNamesExtension) {
    struct Case {
        const char* name;
        const char* extension;
    };
    // The extension is what follows the last dot, in lower case: "archive.tar.gz" gives "gz" and
    // "Report.PDF" gives "pdf". A name without a dot, or with just a leading one, has none, and a
    // folder part does not count.
    const Case cases[] = {
        {"report.pdf", "pdf"},
        {"Report.PDF", "pdf"},
        {"archive.tar.gz", "gz"},
        {"README", ""},
        {".profile", ""},
        {"folder/inner.txt", "txt"},
    };
    auto list = kit::make<VNTCommonRemoteList>();
    auto table = vnt::testing::makeListTable();
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        auto cell = std::dynamic_pointer_cast<VNTRemoteListCell>(table->makeViewWithIdentifier(VNTRemoteListCellID, list));
        ASSERT_TRUE(cell);
        // The icon view is kept in a variable of its own so that its image can be read after
        // updateCell has filled the cell.
        auto icon = kit::make<kit::ImageView>();
        cell->setIconImageView(icon);
        list->updateCell(cell, vnt::testing::listItem("id", c.name));
        EXPECT_EQ(icon->image(), VNTThumbnails::shared()->iconForFileExtension(c.extension));
        EXPECT_EQ(cell->titleLabel()->stringValue(), c.name) << "the base filling comes first";
    }
}

}  // namespace
