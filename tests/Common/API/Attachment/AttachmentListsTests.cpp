/*
 * Exercises the attachment lists against a local server: loading, deleting, uploading files and
 * folders, refusing and retrying. Tests get their list from sharedList() for loads or
 * composeList() for uploads; both show their rows in `table` and work on `queue`. Suspending the
 * queue lets a test see the placeholder before its upload starts, and settle() then runs
 * everything, after which the rows, the server's attachments and the upload folder are compared.
 * The serializer test at the top needs no server.
 */
#include <gtest/gtest.h>

#include <minizip/unzip.h>

#include <filesystem>
#include <fstream>
#include <set>
#include <sstream>
#include <string>
#include <vector>

#include "../../../Framework/RemoteList/FakeListServer.h"
#include "AttachmentListServerTest.h"
#include "Common/API/Attachment/VNTAttachmentDelete.h"
#include "Common/API/Attachment/VNTAttachmentList.h"
#include "Common/API/Attachment/VNTAttachmentListJsonSerializer.h"
#include "Common/API/Attachment/VNTAttachmentUploadOperation.h"
#include "Common/API/Attachment/VNTAttachmentsList.h"
#include "Common/API/Attachment/VNTAttachmentsLoadOperation.h"
#include "Common/API/Attachment/VNTRemoteAttachmentsCacheStorage.h"
#include "Framework/NSURL+PathRemoteList.h"
#include "Utilities/NSError+VantoraUtils.h"

namespace fs = std::filesystem;
using testserver::Endpoint;
using Strings = std::vector<std::string>;

namespace {

std::string contents(const fs::path& path) {
    std::ifstream in(path, std::ios::binary);
    std::stringstream text;
    text << in.rdbuf();
    return text.str();
}

// Answers the entry names with their paths inside the archive. A file that does not open as a zip
// gives the empty set, so a comparison with expected names fails instead of crashing.
std::set<std::string> archiveNames(const fs::path& path) {
    std::set<std::string> names;
    unzFile zip = unzOpen64(path.c_str());
    if (!zip) {
        return names;
    }
    for (int status = unzGoToFirstFile(zip); status == UNZ_OK; status = unzGoToNextFile(zip)) {
        // minizip ends a name with a zero only if it is shorter than the buffer, so names of up to
        // 511 bytes fit.
        char name[512] = {};
        unzGetCurrentFileInfo64(zip, nullptr, name, sizeof(name), nullptr, 0, nullptr, 0);
        names.insert(name);
    }
    unzClose(zip);
    return names;
}

// Everything left in the folder where list uploads keep their copies aside.
std::size_t leftInUploadFolder() {
    const auto folder = fs::path(Path::remoteListUploadTempDirectory().value().path());
    std::error_code error;
    // A folder that was never made counts as empty, and the error_code form keeps the check from
    // throwing.
    if (!fs::exists(folder, error)) return 0;
    // Counts direct entries only: a leftover subfolder is one, whatever it holds.
    return std::size_t(std::distance(fs::directory_iterator(folder), fs::directory_iterator()));
}

TEST(AttachmentListJsonSerializerTest, EachElementOfTheAttachmentsArrayBecomesAnAttachmentInOrder) {
    struct Case {
        const char* name;
        nlohmann::json answer;
        Strings ids;
    };
    // A missing key, a value that is not an array and an answer that is not an object all give an
    // empty list. In "two", the second element has no filename and still becomes an attachment.
    // The braces in "not an array" build the object {"id": "a1"}, because nlohmann reads a list of
    // string-keyed pairs as an object.
    const Case cases[] = {
        {"two", {{"attachments", {{{"id", "a1"}, {"filename", "x.txt"}}, {{"id", "a2"}}}}}, {"a1", "a2"}},
        {"empty array", {{"attachments", nlohmann::json::array()}}, {}},
        {"no key", nlohmann::json::object(), {}},
        {"not an array", {{"attachments", {{"id", "a1"}}}}, {}},
        {"not an object", nlohmann::json::array(), {}},
    };
    VNTAttachmentListJsonSerializer serializer;
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        // any_cast throws on any other type, so the empty cases also prove that the serializer
        // answers with an attachment array.
        const auto result = std::any_cast<VNTAttachmentList::Attachments>(serializer.responseObjectForObject(c.answer, nullptr));
        Strings ids;
        for (const auto& attachment : result) ids.push_back(attachment->attachmentId());
        EXPECT_EQ(ids, c.ids);
    }
}

class AttachmentListsTest : public AttachmentListServerTest {
protected:
    // The account's attachments in the shared storage's table list.
    kit::Ref<VNTRemoteAttachments> sharedList() {
        auto list = kit::make<VNTRemoteAttachments>();
        list->setTableView(table);
        list->setOperationQueue(queue);
        list->setLoadOperation(kit::make<VNTAttachmentsLoadOperation>());
        return list;
    }
    // A compose window's attachments list, uploading attachments.
    kit::Ref<VNTAttachmentsList> composeList() {
        auto list = kit::make<VNTAttachmentsList>();
        list->setTableView(table);
        list->setOperationQueue(queue);
        list->setUploadOperation(kit::make<VNTAttachmentUploadOperation>());
        return list;
    }
    // Gives null when the list has no items yet, when the index is past the end and when the item
    // is not an attachment, so callers assert the result before using it.
    kit::Ref<VNTAttachment> shown(const kit::Ref<VNTRemoteList>& list, std::size_t index) {
        const auto items = list->visibleItems().value_or(VNTRemoteListItemArray{});
        return index < items.size() ? std::dynamic_pointer_cast<VNTAttachment>(items[index]) : nullptr;
    }

    kit::Ref<kit::TableView> table = vnt::testing::makeListTable();
};

TEST_F(AttachmentListsTest, ALoadShowsTheServersAttachmentsNewestFirstAndFillsTheSharedStorage) {
    addServerAttachment("first.txt", "1");
    addServerAttachment("second.pdf", "22");
    // Of another category than the other two, so it must not show: three attachments on the
    // server, two rows in the table.
    server().addAttachment(kEmail, "link", "shared.zip", "333");
    auto list = sharedList();
    list->load();
    settle();

    EXPECT_EQ(server().requestCount(Endpoint::AttachmentList), 1u);
    // The rows run from newest to oldest while the storage holds the oldest first, hence the
    // opposite orders in these two checks.
    EXPECT_EQ(vnt::testing::rowTitles(table), (Strings{"second.pdf", "first.txt"}));
    EXPECT_EQ(names(VNTRemoteAttachmentsCacheStorage::shared()->items()), (Strings{"first.txt", "second.pdf"}));
    ASSERT_TRUE(shown(list, 0));
    // Row 0 is second.pdf, whose contents "22" make 2 bytes.
    EXPECT_EQ(shown(list, 0)->size(), 2u);

    // A reload sends the same one request; an empty answer empties the list.
    for (const auto& attachment : server().attachments(kEmail)) {
        runToEnd(VNTAttachmentDelete::newWithID(attachment.id));
    }
    list->load();
    settle();
    EXPECT_EQ(server().requestCount(Endpoint::AttachmentList), 2u);
    // An empty array, not an absent one: a list that loaded nothing differs from a list without
    // items to show.
    EXPECT_EQ(list->visibleItems(), VNTRemoteListItems(VNTRemoteListItemArray{}));
    EXPECT_EQ(table->numberOfRows(), 0);
}

TEST_F(AttachmentListsTest, AFailedLoadKeepsTheListsItems) {
    addServerAttachment("kept.txt");
    auto list = sharedList();
    list->load();
    settle();
    // Fails just the next list request, so the first load has already filled the row that must
    // survive.
    server().failNext(1, 500, R"({"error":"down"})", Endpoint::AttachmentList);
    list->load();
    settle();
    EXPECT_EQ(vnt::testing::rowTitles(table), (Strings{"kept.txt"}));
    EXPECT_FALSE(list->itemsLoading());
}

TEST_F(AttachmentListsTest, DeletingAnAttachmentSendsItsIdAsOnePathSegment) {
    const auto kept = addServerAttachment("kept.txt");
    const auto gone = addServerAttachment("gone.txt");

    auto remove = VNTAttachmentDelete::newWithID(gone);
    runToEnd(remove);
    EXPECT_FALSE(remove->error());
    EXPECT_EQ(serverNames(), (Strings{"kept.txt"}));

    // The server records the path decoded: an id sent as one segment comes back whole, where
    // an unencoded one would lose its dot segments or turn into a query.
    for (const std::string id : {"no-such-id", "../attachments", "a b?c/d"}) {
        SCOPED_TRACE(id);
        // Clears the earlier requests, so that the single one expected below belongs to this id.
        server().clearRecords();
        auto request = VNTAttachmentDelete::newWithID(id);
        runToEnd(request);
        EXPECT_TRUE(request->error()) << "the server knows no such attachment";
        const auto recorded = server().requests();
        ASSERT_EQ(recorded.size(), 1u);
        EXPECT_EQ(recorded[0].method, "DELETE");
        const auto end = "/attachments/" + id;
        // Guards the subtraction below, which would wrap around for a shorter path. For "a b?c/d"
        // the expected end is 20 characters long: 13 for "/attachments/" and 7 for the id. Only
        // the end is compared, so the server's base path does not matter.
        ASSERT_GE(recorded[0].path.size(), end.size());
        EXPECT_EQ(recorded[0].path.substr(recorded[0].path.size() - end.size()), end);
    }
    EXPECT_EQ(serverNames(), (Strings{"kept.txt"}));
    EXPECT_TRUE(server().attachment(kept));
}

TEST_F(AttachmentListsTest, AnUploadedFileReplacesItsPlaceholderByTheServersAttachment) {
    auto list = composeList();
    const auto file = makeFile("notes.txt", "twelve bytes");
    // Holds the upload back, so that the row can be checked while it is still the placeholder.
    queue->setSuspended(true);
    auto placeholder = std::dynamic_pointer_cast<VNTAttachment>(list->uploadFileAtURL(file));
    ASSERT_TRUE(placeholder);
    EXPECT_EQ(placeholder->name(), "notes.txt");
    EXPECT_EQ(placeholder->size(), 12u);
    EXPECT_EQ(vnt::testing::rowTitles(table), (Strings{"notes.txt"}));
    queue->setSuspended(false);
    settle();

    const auto stored = server().attachments(kEmail);
    ASSERT_EQ(stored.size(), 1u);
    EXPECT_EQ(stored[0].category, "message");
    EXPECT_EQ(contents(stored[0].file), "twelve bytes");
    auto uploaded = shown(list, 0);
    ASSERT_TRUE(uploaded);
    // The server's id on the shown item tells the uploaded attachment from the placeholder, which
    // has the same name.
    EXPECT_EQ(uploaded->attachmentId(), stored[0].id);
    EXPECT_EQ(uploaded->name(), "notes.txt");
    // Still one item: the attachment took the placeholder's place and was not added beside it.
    EXPECT_EQ(list->allItems()->size(), 1u);
    EXPECT_EQ(leftInUploadFolder(), 0u) << "nothing is left aside";
    EXPECT_FALSE(VNTRemoteAttachmentsCacheStorage::shared()->items()) << "a compose list has no shared storage";
}

TEST_F(AttachmentListsTest, AFolderGoesUpAsTheZipOfItsContentsMadeInATemporaryFolder) {
    auto list = composeList();
    makeFile("Reports/summary.txt", "sum");
    // A file one level down, to show that the archive keeps relative paths.
    makeFile("Reports/q1/figures.csv", "1,2");
    const auto folder = kit::URL::fileURLWithPath(filePath("Reports").string());

    queue->setSuspended(true);
    auto placeholder = std::dynamic_pointer_cast<VNTAttachment>(list->uploadFileAtURL(folder));
    ASSERT_TRUE(placeholder);
    EXPECT_EQ(placeholder->name(), "Reports.zip");
    // No archive exists while the queue is suspended, so the placeholder has size 0 and an empty
    // size text, though its name already ends in .zip.
    EXPECT_EQ(placeholder->size(), 0u);
    EXPECT_EQ(placeholder->sizeHuman(), "");
    queue->setSuspended(false);
    settle();

    const auto stored = server().attachments(kEmail);
    ASSERT_EQ(stored.size(), 1u);
    EXPECT_EQ(stored[0].filename, "Reports.zip");
    // Entry names begin below the folder, without "Reports/". Comparing whole sets also rules out
    // extra entries, such as one for q1 itself.
    EXPECT_EQ(archiveNames(stored[0].file), (std::set<std::string>{"summary.txt", "q1/figures.csv"}));
    auto uploaded = shown(list, 0);
    ASSERT_TRUE(uploaded);
    EXPECT_EQ(uploaded->name(), "Reports.zip");
    EXPECT_EQ(uploaded->size(), stored[0].size);
    EXPECT_EQ(leftInUploadFolder(), 0u) << "the archive goes with the upload";
    EXPECT_FALSE(fs::exists(filePath("Reports.zip"))) << "nothing is written beside the user's folder";
    EXPECT_TRUE(fs::exists(filePath("Reports/summary.txt")));
}

TEST_F(AttachmentListsTest, AFolderIsCheckedUnderItsOwnNameBeforeAnythingIsSent) {
    struct Case {
        const char* name;
        nlohmann::json clientInfo;
        bool refused;
    };
    // The name checked is "Reports", which has no extension. A deny-list of "exe" therefore lets
    // it pass, "zip,pdf" refuses it although the archive would end in .zip, and "zip," accepts it
    // because the empty entry after the comma matches a missing extension.
    const Case cases[] = {
        {"deny-list", {{"blocked_extensions", "exe"}, {"limited_extensions", nullptr}}, false},
        {"allow-list without an empty entry", {{"blocked_extensions", nullptr}, {"limited_extensions", "zip,pdf"}}, true},
        {"allow-list with an empty entry", {{"blocked_extensions", nullptr}, {"limited_extensions", "zip,"}}, false},
    };
    makeFile("Reports/summary.txt", "sum");
    const auto folder = kit::URL::fileURLWithPath(filePath("Reports").string());
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        loadClientInfo(c.clientInfo);
        // Replaced before composeList() is called, since the list takes whatever `table` holds
        // then; rows of an earlier case stay out of this one.
        table = vnt::testing::makeListTable();
        auto list = composeList();
        auto placeholder = list->uploadFileAtURL(folder);
        settle();
        EXPECT_EQ(server().requestCount(Endpoint::Upload) > 0, !c.refused);
        const auto error = list->itemOperation()->lastErrorForItem(placeholder);
        EXPECT_EQ(error != nullptr, c.refused);
        EXPECT_EQ(list->allItems()->size(), 1u) << "a refused upload keeps its row with the error";
        EXPECT_EQ(leftInUploadFolder(), 0u);
    }
}

}  // namespace

namespace {

TEST_F(AttachmentListsTest, ARetryOfAFailedUploadSendsTheFileAsItIsNowUnderTheSamePlaceholder) {
    auto list = composeList();
    // Fails a single upload, so the first attempt gets the 500 and the retry goes through.
    server().failNext(1, 500, R"({"error":"busy"})", Endpoint::Upload);
    auto placeholder = list->uploadFileAtURL(makeFile("draft.txt", "first"));
    settle();
    const auto error = list->itemOperation()->lastErrorForItem(placeholder);
    ASSERT_TRUE(error);
    EXPECT_EQ(leftInUploadFolder(), 0u) << "a file is sent from where it lies, never copied aside";

    // The user's file changes meanwhile; the retry, a new upload, sends it as it is now.
    makeFile("draft.txt", "changed");
    // This call alone starts the retry: the test does not touch the list between the failure and
    // the second upload.
    VantoraUtils::recoveryErrorRecursive(error);
    settle();
    const auto stored = server().attachments(kEmail);
    // One attachment, so the failed attempt stored nothing on the server.
    ASSERT_EQ(stored.size(), 1u);
    EXPECT_EQ(contents(stored[0].file), "changed");
    ASSERT_EQ(list->allItems()->size(), 1u);
    auto uploaded = shown(list, 0);
    ASSERT_TRUE(uploaded);
    EXPECT_EQ(uploaded->attachmentId(), stored[0].id);
    // Asked with the old placeholder, the item the error was recorded for, although the row now
    // shows the uploaded attachment.
    EXPECT_FALSE(list->itemOperation()->lastErrorForItem(placeholder)) << "the retry cleared the row's error";
    EXPECT_EQ(leftInUploadFolder(), 0u);
}

TEST_F(AttachmentListsTest, AFolderThatCannotBeArchivedAsideIsNeverArchivedBesideItself) {
    makeFile("Reports/summary.txt", "sum");
    const auto blocker = makeFile("not-a-folder", "x");
    const auto folder = kit::URL::fileURLWithPath(filePath("Reports").string());
    // Used directly, without a list or a queue, so that the path prepareFile answers can be
    // checked by itself.
    auto upload = kit::make<VNTAttachmentUploadOperation>();
    upload->setLocalURL(folder);
    // A temporary folder that cannot be made: below a regular file.
    upload->setOperationTemporaryDirectory(blocker.URLByAppendingPathComponent("aside", true));
    EXPECT_EQ(upload->prepareFile(folder).path(), folder.path()) << "the folder itself, which the upload refuses";
    EXPECT_FALSE(fs::exists(filePath("Reports.zip")));
    // The one entry is summary.txt: no archive was written inside the folder either.
    EXPECT_EQ(std::distance(fs::directory_iterator(filePath("Reports")), fs::directory_iterator()), 1);
}

}  // namespace
