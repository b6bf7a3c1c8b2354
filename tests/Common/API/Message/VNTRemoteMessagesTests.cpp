/*
 * Tests how received messages are shown in a list: first the filling of single rows, then the
 * whole path from the view controller to a test server. On that path a prototype operation names
 * the list to load, the remote list holds the prototype, and the controller's appearance starts
 * the loading through its operation queue. The outcome is read back from the remote list and its
 * table once the queue and the main run loop have been worked off.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "../ApiTestSupport.h"
#include "Common/API/Message/VNTInbox.h"
#include "Common/API/Message/VNTMessageListOperation.h"
#include "Common/API/Message/VNTMessageListCell.h"
#include "Common/API/Message/VNTMessageSerializers.h"
#include "Common/API/Message/VNTMessagesViewController.h"
#include "Common/API/Message/VNTRemoteMessages.h"
#include "Framework/VNTTargetOperationQueue.h"
#include "Utilities/NSDateFormatter+VantoraUtils.h"
#include "appkit/TableColumn.h"
#include "appkit/TableView.h"

namespace {

using Strings = std::vector<std::string>;

// A cell with all its labels attached, as the interface would supply it. The sender label starts
// with a text so that clearing it for reuse can be seen.
struct Row {
    kit::Ref<VNTMessageListCell> cell = kit::make<VNTMessageListCell>();
    kit::Ref<kit::TextField> title = kit::TextField::labelWithString("");
    kit::Ref<kit::TextField> subtitle = kit::TextField::labelWithString("");
    kit::Ref<kit::TextField> sender = kit::TextField::labelWithString("old sender");
    kit::Ref<kit::TextField> date = kit::TextField::labelWithString("");
    Row() {
        cell->setTitleLabel(title);
        cell->setSubtitleLabel(subtitle);
        cell->setSenderLabel(sender);
        cell->setDateLabel(date);
    }
};

TEST(RemoteMessagesRowTest, RowsShowSenderSubjectAndDay) {
    const auto sent = VNTMessage::messageWithDictionary({{"id", "1"},
                                                         {"sender", "ann@example.com"},
                                                         {"subject", "Quarterly"},
                                                         {"created_at", "2020-05-01T10:20:30.000+02:00"}});
    const auto undated =
        VNTMessage::messageWithDictionary({{"id", "2"}, {"sender", "bob@example.com"}, {"subject", "No day"}});
    struct Case {
        const char* what;
        kit::Ref<VNTMessage> message;
        std::string date;
    };
    const std::vector<Case> cases = {
        {"dated", sent, VantoraUtils::mediumDateFormatter()->stringFromDate(*sent->created_at())},
        {"without created_at", undated, ""},
    };
    auto list = kit::make<VNTRemoteMessages>();
    for (const auto& c : cases) {
        Row row;
        // Cells are reused, so a message without a creation time has to overwrite the day left by
        // an earlier row instead of leaving it alone.
        row.date->setStringValue("stale");
        list->updateCell(row.cell, c.message);
        EXPECT_EQ(row.title->stringValue(), c.message->sender()) << c.what;
        EXPECT_EQ(row.subtitle->stringValue(), c.message->subject()) << c.what;
        EXPECT_EQ(row.date->stringValue(), c.date) << c.what;
    }

    Row reused;
    list->updateCell(reused.cell, sent);
    reused.cell->prepareForReuse();
    EXPECT_EQ(reused.sender->stringValue(), "");
    EXPECT_EQ(reused.date->stringValue(), "");
}

class RemoteMessagesTest : public ApiServerTest {
protected:
    // The base class set-up is not called by itself once overridden, so it has to run first here.
    void SetUp() override {
        ApiServerTest::SetUp();
        VNTInstallMessageSerializers();
        startServer();
        signIn();
    }
};

TEST_F(RemoteMessagesTest, TheMessagesViewLoadsTheListItsSegueChoseNewestOnTop) {
    // Added oldest first, so the expected newest-first order differs from the order of insertion.
    for (const char* subject : {"m1", "m2", "m3"}) {
        server().addMessage({{"sender", "bob@example.com"}, {"recipients", {kEmail}}, {"subject", subject}});
    }
    // Made as the interface makes it: a plain list operation whose class the segue sets.
    auto prototype = kit::make<VNTMessageListOperation>();
    // The load class is a function pointer: newWithLimit instantiated for VNTInbox decides which
    // list is fetched, while the operation itself stays generic.
    prototype->setLoadClass(&VNTMessageList::newWithLimit<VNTInbox>);
    auto list = kit::make<VNTRemoteMessages>();
    auto table = kit::make<kit::TableView>(kit::Rect{0, 0, 300, 0});
    table->addTableColumn(kit::make<kit::TableColumn>("name"));
    list->setTableView(table);
    list->setLoadOperation(prototype);
    auto controller = kit::make<VNTMessagesViewController>();
    auto queue = kit::make<VNTTargetOperationQueue>();
    controller->setOperationQueue(queue);
    controller->setRemoteList(list);
    controller->setTableView(table);
    // All connections are set before this call, in the order in which a nib is loaded: outlets
    // first, then awakeFromNib.
    controller->awakeFromNib();
    controller->loadViewIfNeeded();
    EXPECT_EQ(controller->remoteMessages(), list);

    // Appearing starts the load. The queue is run to its end and the main run loop drained before
    // anything is read, since the results would otherwise not be there yet.
    controller->viewWillAppear(false);
    queue->runLoopUntilFinished();
    drainMainRunLoop();

    Strings subjects;
    // Without a loaded list value_or gives an empty array, so a failed load shows as a mismatch
    // below and not as access to an empty optional.
    for (const auto& item : list->visibleItems().value_or(VNTRemoteListItemArray{})) {
        subjects.push_back(std::dynamic_pointer_cast<VNTMessage>(item)->subject());
    }
    EXPECT_EQ(subjects, (Strings{"m3", "m2", "m1"}));
    EXPECT_EQ(table->numberOfRows(), 3);
    // One appearance makes exactly two inbox requests; a change in how the list is loaded will
    // show here first.
    EXPECT_EQ(server().requestCount(testserver::Endpoint::Inbox), 2u);
}

}  // namespace
