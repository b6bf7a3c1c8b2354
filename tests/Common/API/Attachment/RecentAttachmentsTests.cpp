/*
 * Drives a picker of recent uploads and a compose window's attachments list against a fake list
 * server, and checks that what is ticked in the one becomes the content of the other. The fixture
 * fills the server, loads the picker and waits with settle(), so a test starts from a known row
 * order. Both lists put their work on the same queue, so one settle() covers the loads, uploads
 * and removals of either. Tests tell the picker what is attached through reloadWithAttached(),
 * tick rows with click() and apply the result with done(). The last tests put view controllers
 * over the lists and look at request counts and recorded errors.
 */
#include <gtest/gtest.h>

#include <set>
#include <string>
#include <vector>

#include "../../../Framework/RemoteList/FakeListServer.h"
#include "AttachmentListServerTest.h"
#include "appkit/SearchField.h"
#include "appkit/Window.h"
#include "Common/API/Attachment/VNTAttachmentRemoveOperation.h"
#include "Common/API/Attachment/VNTAttachmentUploadOperation.h"
#include "Common/API/Attachment/VNTAttachmentsList.h"
#include "Common/API/Attachment/VNTAttachmentsListController.h"
#include "Common/API/Attachment/VNTAttachmentsLoadOperation.h"
#include "Common/API/Attachment/VNTRecentAttachments.h"
#include "Common/API/Attachment/VNTRecentAttachmentsController.h"
#include "Common/API/Attachment/VNTRemoteAttachmentsCacheStorage.h"

using testserver::Endpoint;
using Strings = std::vector<std::string>;
using Attachments = VNTRecentAttachments::Attachments;

namespace {

// Keeps the order of the attachments, so a test that compares names also checks the order in which
// the picker hands them out.
Strings namesOf(const Attachments& attachments) {
    Strings names;
    for (const auto& attachment : attachments) names.push_back(attachment->name());
    return names;
}

// Drops order and duplicates, which makes the result comparable with the picker's own set of
// selected ids.
std::set<std::string> idsOf(const Attachments& attachments) {
    std::set<std::string> ids;
    for (const auto& attachment : attachments) ids.insert(attachment->attachmentId());
    return ids;
}

// Builds an attachment the server knows nothing about. The caller picks the id, so it can also
// make a second object with the id of a listed attachment, as the duplicate tests do.
kit::Ref<VNTAttachment> localAttachment(const std::string& attachmentId, const std::string& name) {
    auto attachment = kit::make<VNTAttachment>();
    attachment->setAttachmentId(attachmentId);
    attachment->setName(name);
    return attachment;
}

// A picker over the account's uploads "a.txt" to "d.txt" (shown newest first), made as the
// interface file makes it, and a compose window's attachments list.
class RecentAttachmentsTest : public AttachmentListServerTest {
protected:
    // The base set-up runs first because the server and the queue used below come from it. The
    // assertion at the picker's rows fixes the starting order d, c, b, a that the expected values
    // of the tests are derived from.
    void SetUp() override {
        AttachmentListServerTest::SetUp();
        for (const auto* name : {"a.txt", "b.txt", "c.txt", "d.txt"}) addServerAttachment(name);
        picker = makePicker(table);
        picker->load();
        settle();
        ASSERT_EQ(vnt::testing::rowTitles(table), (Strings{"d.txt", "c.txt", "b.txt", "a.txt"}));

        // This list gets a remove operation but no load or upload operation. A test that uploads
        // into it has to set the upload operation itself, before the first file goes in.
        attachments->setOperationQueue(queue);
        attachments->setTableView(vnt::testing::makeListTable());
        attachments->setRemoveOperation(kit::make<VNTAttachmentRemoveOperation>());
    }
    // Sets the table, the queue, the operations and the filter before awakeFromNib(), the order in
    // which a loaded interface file does it. The caller starts the load, so a test can also take a
    // picker that has not loaded yet.
    kit::Ref<VNTRecentAttachments> makePicker(const kit::Ref<kit::TableView>& pickerTable) {
        auto list = kit::make<VNTRecentAttachments>();
        list->setTableView(pickerTable);
        list->setOperationQueue(queue);
        list->setLoadOperation(kit::make<VNTAttachmentsLoadOperation>());
        list->setUploadOperation(kit::make<VNTAttachmentUploadOperation>());
        list->setFilterByName(kit::make<VNTRemoteListFilterByName>());
        list->awakeFromNib();
        return list;
    }
    // Returns the very object the picker holds, so its id is the server's. The result is null when
    // no item has that name, when the list has no items at all, or when the item is not a
    // VNTAttachment.
    kit::Ref<VNTAttachment> listed(const std::string& name) const {
        for (const auto& item : picker->allItems().value_or(VNTRemoteListItemArray{})) {
            if (item->remoteItemName() == name) return std::dynamic_pointer_cast<VNTAttachment>(item);
        }
        return nullptr;
    }
    // The check boxes of the shown rows, by title.
    std::set<std::string> tickedRows() const {
        std::set<std::string> ticked;
        for (long row = 0; row < table->numberOfRows(); ++row) {
            auto cell = vnt::testing::rowCell(table, row);
            // Reads the state from the row's cell and not from the picker's set of ids, so a
            // selection that changed without its row being redrawn makes the test fail. Rows
            // without a cell are passed over.
            if (cell && cell->checkbox()->state() == kit::kControlStateValueOn) ticked.insert(cell->titleLabel()->stringValue());
        }
        return ticked;
    }
    // Clicks the check box of the row showing the name.
    void click(const std::string& name) {
        for (long row = 0; row < table->numberOfRows(); ++row) {
            auto cell = vnt::testing::rowCell(table, row);
            if (cell->titleLabel()->stringValue() != name) continue;
            auto checkbox = cell->checkbox();
            // A real check box changes its state before it sends its action, so the state is
            // flipped first and the action reads the new value.
            checkbox->setState(checkbox->state() == kit::kControlStateValueOn ? kit::kControlStateValueOff
                                                                                : kit::kControlStateValueOn);
            // A failed assertion in this helper returns from click() alone. The test is marked as
            // failed but goes on with its next line.
            ASSERT_TRUE(picker->performAction("checkboxAction:", checkbox));
            return;
        }
        FAIL() << "no row " << name;
    }
    // What the compose window does on Done.
    void done() {
        // Removal comes before appending, and the whole selection is appended, including files
        // that are attached already. That does not double them, since the attachments list holds
        // an id once. The settle() at the end is needed because removals run through the queue.
        const auto unselected = picker->unselectedAttachments();
        attachments->removeItems(VNTRemoteListItemArray(unselected.begin(), unselected.end()));
        const auto selected = picker->selectedAttachments();
        attachments->appendItems(VNTRemoteListItemArray(selected.begin(), selected.end()));
        settle();
    }
    Strings attachedNames() const { return vnt::testing::itemNames(attachments->allItems()); }

    // Kept by the fixture as well as handed to the picker, so the helpers can read the rows as the
    // user would see them.
    kit::Ref<kit::TableView> table = vnt::testing::makeListTable();
    kit::Ref<VNTRecentAttachments> picker;
    kit::Ref<VNTAttachmentsList> attachments = kit::make<VNTAttachmentsList>();
};

// With a and b attached, clicking a unticks it and clicking c ticks it. The selection is then c
// and b in the picker's order, and the one unselected file is a; d was never attached, so it is
// not reported. Done removes a, leaving b, and appends c and b, of which b is dropped as present,
// so the list reads b, c.
TEST_F(RecentAttachmentsTest, ThePickerTicksWhatIsAttachedAndDoneMakesTheAttachmentsListFollowIt) {
    // The two lists do not know each other, so a test has to tell both of them what is attached.
    attachments->appendItems({listed("a.txt"), listed("b.txt")});
    picker->reloadWithAttached({listed("a.txt"), listed("b.txt")});
    EXPECT_EQ(tickedRows(), (std::set<std::string>{"a.txt", "b.txt"}));
    // The ticks equal the attached files at this point, so nothing counts as changed, although the
    // selection is not empty.
    EXPECT_FALSE(picker->attachmentsSelectionChanged());

    click("a.txt");
    click("c.txt");
    EXPECT_TRUE(picker->attachmentsSelectionChanged());
    EXPECT_EQ(namesOf(picker->selectedAttachments()), (Strings{"c.txt", "b.txt"})) << "in list order";
    EXPECT_EQ(namesOf(picker->unselectedAttachments()), (Strings{"a.txt"}));
    done();
    EXPECT_EQ(attachedNames(), (Strings{"b.txt", "c.txt"})) << "a.txt left, c.txt joined at the end, b.txt stayed once";
}

// An attached file the picker's list does not hold: while the list may lack some of the
// server's uploads (a load failed or runs), it stays unless the user unticks it; once the list
// holds the server's whole list, it is gone from the server and leaves on Done.
TEST_F(RecentAttachmentsTest, AnUnlistedAttachmentLeavesOnDoneOnlyOnceTheWholeListLoaded) {
    // The id matches none of the server's uploads, so no load can bring this file into the
    // picker's list.
    const auto unlisted = localAttachment("older-id", "older.txt");
    attachments->appendItems({listed("b.txt"), unlisted});
    picker->reloadWithAttached({listed("b.txt"), unlisted});

    // One list request fails, and the load further down gets a normal answer again.
    server().failNext(1, 500, R"({"error":"busy"})", Endpoint::AttachmentList);
    picker->load();
    settle();
    EXPECT_TRUE(picker->unselectedAttachments().empty());
    EXPECT_FALSE(picker->attachmentsSelectionChanged());
    done();
    EXPECT_EQ(attachedNames(), (Strings{"b.txt", "older.txt"})) << "after a failed load";

    picker->load();
    // Checked before settle(), while the result of the load has not arrived. A list being loaded
    // counts as possibly incomplete, just like one whose load failed.
    EXPECT_TRUE(picker->unselectedAttachments().empty()) << "while a load runs";
    settle();
    // The list now holds a to d completely, and older.txt is not among them, so it is reported as
    // unselected without the user having touched it.
    EXPECT_EQ(namesOf(picker->unselectedAttachments()), (Strings{"older.txt"}));
    done();
    EXPECT_EQ(attachedNames(), (Strings{"b.txt"})) << "after the whole list loaded";
}

// Unticking removes an attached file whatever the list holds.
TEST_F(RecentAttachmentsTest, UntickingRemovesAnAttachedFile) {
    attachments->appendItems({listed("b.txt"), listed("c.txt")});
    picker->reloadWithAttached({listed("b.txt"), listed("c.txt")});
    // The failed load leaves the picker unsure of its completeness, the state in which unlisted
    // files are kept. An untick must count even then.
    server().failNext(1, 500, R"({"error":"busy"})", Endpoint::AttachmentList);
    picker->load();
    settle();
    click("b.txt");
    EXPECT_EQ(namesOf(picker->unselectedAttachments()), (Strings{"b.txt"}));
    done();
    EXPECT_EQ(attachedNames(), (Strings{"c.txt"}));
}

// New uploads take the top rows in the order given, new1 above new2, while in the attached files
// they follow a.txt, which was there before. Rows and attached files therefore have different
// orders, and the test checks both.
TEST_F(RecentAttachmentsTest, InsertedUploadsGoOnTopInTheirOrderAndBecomeTheSelection) {
    picker->reloadWithAttached({listed("a.txt")});
    const auto first = localAttachment("u1", "new1.txt");
    const auto second = localAttachment("u2", "new2.txt");
    picker->insertUploads({first, second});
    EXPECT_EQ(vnt::testing::rowTitles(table), (Strings{"new1.txt", "new2.txt", "d.txt", "c.txt", "b.txt", "a.txt"}));
    EXPECT_EQ(namesOf(picker->attached()), (Strings{"a.txt", "new1.txt", "new2.txt"}));
    // The selected ids must cover the file attached earlier as well as the two new ones, otherwise
    // Done would drop a.txt.
    EXPECT_EQ(*picker->selectedAttachmentsIDs(), idsOf(picker->attached()));
    EXPECT_EQ(tickedRows(), (std::set<std::string>{"a.txt", "new1.txt", "new2.txt"}));

    // Uploads that the list shows already get no second row.
    picker->insertUploads({localAttachment("u1", "new1.txt"), listed("d.txt")});
    EXPECT_EQ(vnt::testing::rowTitles(table), (Strings{"new1.txt", "new2.txt", "d.txt", "c.txt", "b.txt", "a.txt"}));
    // The first upload is a new object with the known id u1, so duplicates are found by id and not
    // by object. The file d.txt has a row already and gets no second one, but it still joins the
    // attached files.
    EXPECT_EQ(namesOf(picker->attached()), (Strings{"a.txt", "new1.txt", "new2.txt", "d.txt"}));
}

TEST_F(RecentAttachmentsTest, AFileUploadedIntoThePickerIsTickedWhileItRunsAndUnderItsNewId) {
    // The suspended queue keeps the upload from starting, so the state with the placeholder can be
    // checked for as long as needed.
    queue->setSuspended(true);
    auto placeholder = picker->uploadFileAtURL(makeFile("fresh.txt", "fresh"));
    ASSERT_TRUE(placeholder);
    // Until the server has given an id, the selection holds the placeholder's local one, and that
    // is what ticks the row.
    EXPECT_EQ(*picker->selectedAttachmentsIDs(), (std::set<std::string>{placeholder->remoteItemID()}));
    EXPECT_EQ(tickedRows(), (std::set<std::string>{"fresh.txt"}));
    queue->setSuspended(false);
    settle();

    const auto uploaded = listed("fresh.txt");
    ASSERT_TRUE(uploaded);
    ASSERT_TRUE(server().attachment(uploaded->attachmentId())) << "the row holds the server's attachment";
    // The placeholder's id has to be replaced and not just joined by the new one. With both in the
    // set this comparison would fail, and the selection would name an item that no longer exists.
    EXPECT_EQ(*picker->selectedAttachmentsIDs(), (std::set<std::string>{uploaded->attachmentId()}));
    EXPECT_EQ(tickedRows(), (std::set<std::string>{"fresh.txt"}));
    EXPECT_EQ(namesOf(picker->selectedAttachments()), (Strings{"fresh.txt"}));
}

TEST_F(RecentAttachmentsTest, FilteringByNameIgnoresCaseAndKeepsTheTicks) {
    for (const auto* name : {"report.pdf", "Annual REPORT.txt", "photo.png"}) addServerAttachment(name);
    picker->load();
    settle();
    // One ticked file will be hidden by the filter along with the other, so the check at the end
    // shows that ticks survive while their rows are away.
    picker->reloadWithAttached({listed("photo.png"), listed("a.txt")});
    auto field = kit::make<kit::SearchField>();

    field->setStringValue("rep");
    ASSERT_TRUE(picker->performAction("filterByNameChanged:", field));
    EXPECT_EQ(vnt::testing::rowTitles(table), (Strings{"Annual REPORT.txt", "report.pdf"}));

    field->setStringValue("");
    picker->performAction("filterByNameChanged:", field);
    // Four uploads come from the set-up and three from this test.
    EXPECT_EQ(table->numberOfRows(), 7);
    EXPECT_EQ(tickedRows(), (std::set<std::string>{"photo.png", "a.txt"}));
}

TEST_F(RecentAttachmentsTest, TheAttachmentsListHoldsEachAttachmentOnceAndOnlyForItsWindow) {
    // Taken before the first change, so the comparison at the end would notice an attachment that
    // leaked into the storage other windows share.
    const auto shared = VNTRemoteAttachmentsCacheStorage::shared()->items();
    const auto b = listed("b.txt");
    attachments->appendItem(b);
    // This is another object with the same id as b, so it shows that the list compares ids and not
    // objects.
    attachments->appendItem(localAttachment(b->attachmentId(), "b.txt"));  // as a shown message adds it
    // Inserting an attachment that is present neither adds a row nor moves the existing one.
    attachments->insertItemAtIndex(b, 0);
    attachments->appendItem(listed("c.txt"));
    EXPECT_EQ(attachedNames(), (Strings{"b.txt", "c.txt"}));
    EXPECT_EQ(VNTRemoteAttachmentsCacheStorage::shared()->items(), shared) << "the shared storage stays as it was";
}

TEST_F(RecentAttachmentsTest, ThePickerControllerLoadsWhenShownOrAddedAndTellsDone) {
    auto controller = kit::make<VNTRecentAttachmentsController>();
    auto fresh = makePicker(vnt::testing::makeListTable());
    controller->setRemoteList(fresh);
    int selections = 0;
    // Counts list requests on the server, the one sign of a load that does not depend on what the
    // list reports about itself. The fixture's picker has loaded already, so the checks compare
    // with the count taken next.
    const auto requests = [&] { return server().requestCount(Endpoint::AttachmentList); };
    const auto before = requests();

    controller->didMoveToParentViewController(nullptr);
    settle();
    EXPECT_EQ(requests(), before) << "no parent, no load";

    auto window = kit::make<kit::Window>();
    // Gives the controller's view a window, so that viewDidMoveToWindow() below is called in the
    // state it reports.
    window->setContentView(controller->view());
    controller->viewDidMoveToWindow();
    settle();
    EXPECT_EQ(requests(), before + 1);
    EXPECT_TRUE(fresh->itemsLoaded());
    controller->viewDidMoveToWindow();
    settle();
    EXPECT_EQ(requests(), before + 1) << "a loaded list does not load on showing";

    controller->didMoveToParentViewController(kit::make<VNTTargetViewController>());
    settle();
    EXPECT_EQ(requests(), before + 2) << "a new parent loads in any case";

    // The attachment comes from the fixture's picker, and the controller passes it on to the list
    // set with setRemoteList().
    controller->updateSelectedAttachments({listed("a.txt")});
    EXPECT_EQ(namesOf(fresh->attached()), (Strings{"a.txt"}));

    ASSERT_TRUE(controller->performAction("doneAction:", nullptr)) << "without a callback nothing happens";
    controller->setDidSelect([&] { ++selections; });
    controller->performAction("doneAction:", nullptr);
    EXPECT_EQ(selections, 1);
}

// Records presentations instead of showing alerts.
class RecordingAttachmentsListController : public VNTAttachmentsListController {
public:
    // Returning false follows the platform's meaning of presentError: no recovery from the error
    // took place.
    bool presentError(const kit::Ref<kit::Error>& error) override {
        presented.push_back(error);
        return false;
    }
    std::vector<kit::Ref<kit::Error>> presented;
};

// Records for the parent, so that an error passed up from the child controller is noticed as well
// as one the child presents itself.
class RecordingParentController : public VNTTargetViewController {
public:
    bool presentError(const kit::Ref<kit::Error>& error) override {
        presented.push_back(error);
        return false;
    }
    std::vector<kit::Ref<kit::Error>> presented;
};

TEST_F(RecentAttachmentsTest, AFailedUploadIntoTheAttachmentsListShowsInItsRowOnly) {
    // The client info blocks the extension, so the file is refused on this side and no answer of
    // the server is needed for the failure.
    loadClientInfo({{"blocked_extensions", "exe"}});
    auto parent = kit::make<RecordingParentController>();
    auto controller = kit::make<RecordingAttachmentsListController>();
    parent->addChildTargetViewController(controller);
    auto listTable = vnt::testing::makeListTable();
    attachments->setTableView(listTable);
    // The upload gets the recording controller as its target, so an alert raised by the failed
    // operation would show up in one of the two recorders.
    auto upload = kit::make<VNTAttachmentUploadOperation>();
    upload->setTargetController(controller);
    attachments->setUploadOperation(upload);
    controller->setRemoteList(attachments);
    controller->setTableView(listTable);
    controller->awakeFromNib();

    auto item = attachments->uploadFileAtURL(makeFile("tool.exe"));
    settle();
    // No request went out, which shows that the refusal came before any data was sent.
    EXPECT_EQ(server().requestCount(Endpoint::Upload), 0u);
    // The error is kept per item. The row's cell shows it from there, while both controllers must
    // stay without a presentation.
    EXPECT_TRUE(attachments->itemOperation()->lastErrorForItem(item));
    auto cell = vnt::testing::rowCell(listTable, 0);
    ASSERT_TRUE(cell);
    EXPECT_TRUE(cell->presentingError());
    EXPECT_TRUE(controller->presented.empty());
    EXPECT_TRUE(parent->presented.empty());
}

}  // namespace
