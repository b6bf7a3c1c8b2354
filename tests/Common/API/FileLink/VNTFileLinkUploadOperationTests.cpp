/*
 * Follows uploads to a shared link from the file on disk to the row, the pasteboard and the
 * notice. The list copies a prototype operation for each upload; the copy sends the file as an
 * attachment, then creates a link for it, and the server's link takes the placeholder's row. The
 * tests watch this from both ends, through the server's stored attachments and links and through
 * the list's rows and errors. Failures are ordered from the server in advance, and a retry is
 * started through the error's recovery, as the user would start it. settle() separates the steps,
 * while pasteboard checks wait on their own.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <condition_variable>
#include <filesystem>
#include <functional>
#include <mutex>
#include <string>
#include <vector>

#include "../../../Framework/RemoteList/FakeListServer.h"
#include "FileLinkListServerTest.h"
#include "appkit/Pasteboard.h"
#include "Common/API/FileLink/VNTFileLinkUploadOperation.h"
#include "Common/API/FileLink/VNTRemoteListItemOperation+VNTFileLink.h"
#include "Common/API/NSDate+VNTFileLinksView.h"
#include "Utilities/NSError+VantoraUtils.h"
#include "Utilities/ui/VNTViewController.h"

namespace {

using testserver::Endpoint;
using Strings = std::vector<std::string>;

// A view controller that records the notices it is asked to show.
class NoticeRecorder : public VNTViewController {
public:
    void showNotification(const std::string& title, const std::string& message) override {
        // Joined into one string, so that a test can compare title and message at once.
        notices.push_back(title + "|" + message);
    }
    Strings notices;
};

class FileLinkUploadTest : public FileLinkListServerTest {
protected:
    void SetUp() override {
        // Must come first: prototype() below goes through the list, which the base fixture
        // provides.
        FileLinkListServerTest::SetUp();
        controller = kit::make<NoticeRecorder>();
        // Set on the prototype, from which the copies made for the single uploads take it over.
        prototype()->setViewController(controller);
        // The pasteboard outlives a test, and a link left there would satisfy the waits for text
        // at once.
        kit::Pasteboard::generalPasteboard()->clearContents();
    }

    kit::Ref<VNTFileLinkUploadOperation> prototype() const {
        return std::dynamic_pointer_cast<VNTFileLinkUploadOperation>(list->uploadOperation());
    }
    static std::optional<std::string> pasteboardText() {
        return kit::Pasteboard::generalPasteboard()->stringForType(kit::kPasteboardTypeString);
    }
    // The "link" objects of the create bodies the server received.
    std::vector<nlohmann::json> createdLinks() {
        std::vector<nlohmann::json> result;
        for (const auto& body : bodies(Endpoint::LinkCreate)) {
            // A body without a "link" object adds a null, so the number of results still equals
            // the number of create requests.
            result.push_back(nlohmann::json::parse(body, nullptr, false).value("link", nlohmann::json()));
        }
        return result;
    }

    // The operations hold the controller weakly, so this reference keeps it alive during a test.
    kit::Ref<NoticeRecorder> controller;
};

TEST_F(FileLinkUploadTest, AnUploadedFileBecomesALinkThatIsCopiedAndAnnounced) {
    const auto file = makeFile("Report.pdf", "%PDF-1.4 the report");
    const auto placeholder = std::dynamic_pointer_cast<VNTFileLink>(list->uploadFileAtURL(file));
    ASSERT_TRUE(placeholder);
    EXPECT_EQ(placeholder->name(), "Report.pdf");
    ASSERT_TRUE(placeholder->url());
    EXPECT_TRUE(placeholder->url()->isFileURL());
    // Checked before settle(), so the row is there before the upload has been waited for.
    EXPECT_EQ(rowTitles(), Strings{"Report.pdf"}) << "the row shows at once";
    settle();

    // The file went up as an attachment of the category "link", then the link was made for it.
    const auto attachments = server().attachments(kEmail);
    ASSERT_EQ(attachments.size(), 1u);
    EXPECT_EQ(attachments[0].category, "link");
    EXPECT_EQ(attachments[0].filename, "Report.pdf");
    const auto sent = createdLinks();
    ASSERT_EQ(sent.size(), 1u);
    // The link refers to the attachment by the id the server gave it, which is why the upload has
    // to end before the create request can be built.
    EXPECT_EQ(sent[0]["attachment"], attachments[0].id);
    // Flags travel as the text "true", not as JSON booleans, so the comparison is with a string.
    EXPECT_EQ(sent[0]["download_receipt"], "true");
    EXPECT_EQ(sent[0]["require_authentication"], "true");
    EXPECT_TRUE(sent[0]["expires_at"].is_string());

    // The row stands for the server's link.
    const auto stored = server().fileLinks(kEmail);
    ASSERT_EQ(stored.size(), 1u);
    const auto link = listed(stored[0]["id"]);
    ASSERT_TRUE(link);
    // The row now holds another object under another id, and the placeholder's id must no longer
    // be found; otherwise the file would be listed twice.
    EXPECT_NE(link, placeholder);
    EXPECT_FALSE(listed(placeholder->fileLinkId()));
    EXPECT_EQ(rowTitles(), Strings{"Report.pdf"});
    ASSERT_TRUE(link->url());
    EXPECT_FALSE(link->url()->isFileURL());

    // The copying may end after settle() returns, so the text is waited for separately.
    ASSERT_TRUE(vnt::testing::pumpUntil([] { return pasteboardText().has_value(); }));
    EXPECT_EQ(pasteboardText(), stored[0]["url"].get<std::string>());
    EXPECT_EQ(controller->notices,
              Strings{"Upload finished|Report.pdf has been uploaded successfully,\nthe link has been copied to the "
                      "clipboard"});
}

TEST_F(FileLinkUploadTest, LoadedAndUploadedLinksStayNewestFirstAcrossReloads) {
    addServerLink("first.txt");
    addServerLink("second.txt");
    loadList();
    EXPECT_EQ(rowTitles(), (Strings{"second.txt", "first.txt"}));
    for (const char* name : {"third.txt", "fourth.txt"}) {
        list->uploadFileAtURL(makeFile(name));
        // Each upload ends before the next begins, which makes "fourth.txt" surely the newest.
        settle();
    }
    const Strings newestFirst{"fourth.txt", "third.txt", "second.txt", "first.txt"};
    EXPECT_EQ(rowTitles(), newestFirst);
    // The rows placed by the uploads must already stand in the order the server uses, or they
    // would jump at the next load.
    loadList();
    EXPECT_EQ(rowTitles(), newestFirst) << "after a reload";
}

// The server makes its answer to the load's whole list before the upload's link exists, and
// that answer arrives after the upload has ended: the uploaded link stays in the list.
TEST_F(FileLinkUploadTest, AFileUploadedWhileTheListLoadsStaysThoughTheLoadAnswersFromBefore) {
    std::mutex mutex;
    std::condition_variable releasing;
    bool held = false;
    bool released = false;
    // The observer blocks whoever handles the request, so it must not be the thread that runs this
    // test. The flags are shared between the two sides and are read and written under the mutex.
    server().setRequestObserver([&](const testserver::RecordedRequest& request) {
        // The first page asks with a limit; the whole list is held back once it is answered.
        if (request.endpoint != Endpoint::LinkList || request.hasQueryParameter("limit")) {
            return;
        }
        std::unique_lock lock(mutex);
        held = true;
        // Waiting gives the mutex back, so the test can read "held" in the meantime. Once
        // "released" is set the wait returns at once, and later requests for the whole list pass
        // without a stop.
        releasing.wait(lock, [&] { return released; });
    });
    const auto release = [&] {
        {
            // The flag changes under the mutex, so the change cannot fall between the waiter's
            // test of it and its going to sleep, where the wake-up would be lost.
            std::lock_guard lock(mutex);
            released = true;
        }
        releasing.notify_all();
    };
    // However the test ends, the held answer goes and the observer with it.
    struct ReleaseAtEnd {
        // A failed ASSERT leaves the test early, while the observer still refers to the local
        // variables. This object is declared after them and so is destroyed before them.
        std::function<void()> end;
        ~ReleaseAtEnd() { end(); }
    } releaseAtEnd{[&] {
        release();
        server().setRequestObserver(nullptr);
    }};

    list->load();
    // Going on before the request is held would let the load finish first, and the overlap under
    // test would not happen.
    ASSERT_TRUE(vnt::testing::pumpUntil([&] {
        std::lock_guard lock(mutex);
        return held;
    })) << "the load did not ask for the whole list";
    list->uploadFileAtURL(makeFile("plan.txt"));
    // Waits for the upload alone, since the load is still held. The upload has ended here when the
    // server stores one link and the list shows it under its server id.
    ASSERT_TRUE(vnt::testing::pumpUntil([&] {
        const auto stored = server().fileLinks(kEmail);
        return stored.size() == 1 && listed(stored[0]["id"]);
    })) << "the upload did not end while the load waited";
    // Now the answer from before the upload arrives; it does not contain "plan.txt", so taking it
    // as the whole truth would drop the row.
    release();
    settle();

    EXPECT_EQ(rowTitles(), Strings{"plan.txt"});
    EXPECT_TRUE(listed(server().fileLinks(kEmail).at(0)["id"])) << "the load's older answer lost the uploaded link";
    EXPECT_TRUE(list->itemsLoaded());
}

TEST_F(FileLinkUploadTest, AFolderGoesUpAsTheZipOfItsContentsUnderItsName) {
    makeFile("Reports/a.txt", "alpha");
    makeFile("Reports/b.txt", "beta");
    const auto folder = kit::URL::fileURLWithPath(filePath("Reports").string());
    const auto placeholder = list->uploadFileAtURL(folder);
    ASSERT_TRUE(placeholder);
    // The placeholder already bears the name of the zip, so the row's title does not change when
    // the link takes its place.
    EXPECT_EQ(placeholder->remoteItemName(), "Reports.zip");
    settle();

    const auto attachments = server().attachments(kEmail);
    ASSERT_EQ(attachments.size(), 1u);
    EXPECT_EQ(attachments[0].filename, "Reports.zip");
    const auto stored = server().fileLinks(kEmail);
    ASSERT_EQ(stored.size(), 1u);
    EXPECT_EQ(stored[0]["filename"], "Reports.zip");
    EXPECT_EQ(rowTitles(), Strings{"Reports.zip"});
    ASSERT_EQ(controller->notices.size(), 1u);
    EXPECT_TRUE(controller->notices[0].starts_with("Upload finished|Reports.zip has been uploaded"))
        << controller->notices[0];
}

TEST_F(FileLinkUploadTest, AnAccountWithoutFileLinksFailsTheUploadBeforeAnyByteIsSent) {
    // Has to be in place before the upload starts, because the refusal comes from this client info
    // and not from an answer of the server.
    loadClientInfo({{"can_use_filelinks", false}});
    const auto placeholder = list->uploadFileAtURL(makeFile("a.txt", "abc"));
    settle();
    EXPECT_TRUE(server().attachments(kEmail).empty());
    EXPECT_EQ(server().requestCount(Endpoint::LinkCreate), 0u);
    const auto error = list->itemOperation()->lastErrorForItem(placeholder);
    ASSERT_TRUE(error);
    bool refused = false;
    // The refusal may be wrapped in other errors, so the whole chain of underlying errors is
    // searched for code 1100.
    for (auto e = error; e; e = e->underlyingError()) refused = refused || e->code() == 1100;
    EXPECT_TRUE(refused) << VantoraUtils::whatNearestOrDefault(error);
    EXPECT_EQ(rowTitles(), Strings{"a.txt"}) << "the failed row stays";
    EXPECT_TRUE(controller->notices.empty());
}

TEST_F(FileLinkUploadTest, ARetryAfterAFailedCreateMakesExactlyOneLinkAndAnnouncesIt) {
    // The failure is tied to the create request, so the attachment still gets through: the server
    // then has one attachment and no link.
    server().failNext(1, 500, R"({"error":"busy"})", Endpoint::LinkCreate);
    const auto placeholder = list->uploadFileAtURL(makeFile("retry.txt", "again"));
    settle();
    EXPECT_TRUE(server().fileLinks(kEmail).empty());
    ASSERT_EQ(server().attachments(kEmail).size(), 1u);
    const auto failed = list->itemOperation()->lastFailedOperationForItem(placeholder);
    ASSERT_TRUE(failed);
    ASSERT_TRUE(failed->error());
    EXPECT_TRUE(controller->notices.empty());

    // The retry copy carries the view controller and builds its own requests.
    VantoraUtils::recoveryErrorRecursive(failed->error());
    settle();
    const auto links = server().fileLinks(kEmail);
    ASSERT_EQ(links.size(), 1u);
    // The refused request was recorded too, so two create bodies are expected for the one link.
    EXPECT_EQ(createdLinks().size(), 2u);
    EXPECT_TRUE(listed(links[0]["id"]));
    EXPECT_EQ(rowTitles(), Strings{"retry.txt"});
    EXPECT_EQ(controller->notices.size(), 1u);
}

// The user removes the row of a failed upload, which takes the upload's own folder with it,
// then presses Retry on the error: the file or folder the user gave is sent again.
TEST_F(FileLinkUploadTest, ARetryAfterTheFailedRowWasRemovedSendsWhatTheUserGaveAgain) {
    struct Case {
        const char* given;
        const char* sent;
    };
    makeFile("Reports/a.txt", "alpha");
    makeFile("Notes.txt", "notes");
    for (const auto& c : {Case{"Notes.txt", "Notes.txt"}, Case{"Reports", "Reports.zip"}}) {
        SCOPED_TRACE(c.given);
        // This time the attachment upload itself fails, so the retry has to send the contents
        // again.
        server().failNext(1, 500, R"({"error":"busy"})", Endpoint::Upload);
        const auto placeholder = list->uploadFileAtURL(kit::URL::fileURLWithPath(filePath(c.given).string()));
        settle();
        // This reference keeps the failed operation and its error within reach after the row is
        // removed below.
        const auto failed = list->itemOperation()->lastFailedOperationForItem(placeholder);
        ASSERT_TRUE(failed && failed->error());
        list->removeItem(placeholder);
        settle();
        ASSERT_TRUE(rowTitles().empty());

        VantoraUtils::recoveryErrorRecursive(failed->error());
        settle();
        EXPECT_FALSE(list->itemOperation()->lastErrorForItem(placeholder))
            << VantoraUtils::whatNearestOrDefault(list->itemOperation()->lastErrorForItem(placeholder));
        // For the folder, the name with ".zip" shows that it was packed anew and that the retry
        // did not depend on the first zip.
        const auto links = server().fileLinks(kEmail);
        ASSERT_EQ(links.size(), 1u);
        EXPECT_EQ(links[0]["filename"], c.sent);
        EXPECT_EQ(rowTitles(), Strings{c.sent});
        // Clears the list and the server for the next case, which again expects exactly one link.
        list->removeItem(listed(links[0]["id"]));
        settle();
    }
}

// The same, but the user's file or folder itself has gone meanwhile: the retry fails with an
// error that names it, and sends nothing.
TEST_F(FileLinkUploadTest, ARetryOfWhatHasGoneFailsNamingIt) {
    makeFile("Gone.txt", "soon gone");
    makeFile("Gone folder/a.txt", "alpha");
    for (const std::string given : {"Gone.txt", "Gone folder"}) {
        SCOPED_TRACE(given);
        const auto path = filePath(given);
        server().failNext(1, 500, R"({"error":"busy"})", Endpoint::Upload);
        const auto placeholder = list->uploadFileAtURL(kit::URL::fileURLWithPath(path.string()));
        settle();
        const auto failed = list->itemOperation()->lastFailedOperationForItem(placeholder);
        ASSERT_TRUE(failed && failed->error());
        list->removeItem(placeholder);
        settle();
        // Deleted after the first attempt has failed, so that attempt still had the file or folder
        // to work with.
        std::filesystem::remove_all(path);
        // Counted after the failed attempt, which was a request as well; the retry must not add to
        // it.
        const auto uploads = server().requestCount(Endpoint::Upload);

        VantoraUtils::recoveryErrorRecursive(failed->error());
        settle();
        const auto error = list->itemOperation()->lastErrorForItem(placeholder);
        ASSERT_TRUE(error);
        // What an error view shows of it.
        const auto shown = VantoraUtils::whatNearestOrDefault(error) + "\n" + VantoraUtils::whyNearest(error).value_or("");
        // The first line names the item as it would be sent, the second the path the user gave.
        // For the folder that is "Uploading Gone folder.zip", followed by the path of "Gone
        // folder" in curly quotes.
        EXPECT_EQ(shown, std::string("Uploading ") + (given == "Gone.txt" ? "Gone.txt" : "Gone folder.zip") +
                             "\n\u201c" + path.string() + "\u201d is no longer there.");
        EXPECT_EQ(server().requestCount(Endpoint::Upload), uploads);
        EXPECT_EQ(rowTitles().size(), 1u) << "the retried row shows its error";
        list->removeItem(placeholder);
        settle();
    }
}

TEST_F(FileLinkUploadTest, CopiesCarryTheViewControllerAndGetFreshRequests) {
    const auto file = makeFile("c.txt", "c");
    auto first = std::dynamic_pointer_cast<VNTFileLinkUploadOperation>(prototype()->copy());
    // The file has to be known before setupAPI(), which builds the two requests for it.
    first->setLocalURL(file);
    first->setupAPI();
    EXPECT_EQ(first->viewController(), controller);
    ASSERT_EQ(first->operations().size(), 2u);
    EXPECT_EQ(first->operations()[0], first->upload());
    EXPECT_EQ(first->operations()[1], first->create());
    // All the weight lies on sending the file; creating the link adds none.
    EXPECT_EQ(first->operationsWeights(), (std::vector<double>{1.0, 0.0}));
    EXPECT_EQ(first->source(), first->create());
    const auto item = VNTFileLinkItem::fileLink(*first);
    // Without this, the comparison with the retry's item below would also hold for two nulls.
    ASSERT_TRUE(item);

    auto second = std::dynamic_pointer_cast<VNTFileLinkUploadOperation>(first->copyForRetry());
    EXPECT_EQ(second->viewController(), controller);
    EXPECT_EQ(VNTFileLinkItem::fileLink(*second), item) << "a retry keeps its placeholder";
    ASSERT_EQ(second->operations().size(), 2u);
    // The retry gets new request objects, and its list and source must refer to those and not to
    // the ones of the first attempt.
    EXPECT_NE(second->upload(), first->upload());
    EXPECT_NE(second->create(), first->create());
    EXPECT_EQ(second->operations()[0], second->upload());
    EXPECT_EQ(second->source(), second->create());

    // Drops the last strong reference. If an operation held the controller strongly, it would
    // still be found.
    controller.reset();
    EXPECT_FALSE(second->viewController()) << "held weakly";
}

TEST_F(FileLinkUploadTest, TwoUploadsAtOnceMakeTwoLinksAndEachCopiesItsOwn) {
    list->uploadFilesAtURLs({makeFile("one.txt", "1"), makeFile("two.txt", "22")});
    settle();
    const auto links = server().fileLinks(kEmail);
    ASSERT_EQ(links.size(), 2u);
    EXPECT_EQ(createdLinks().size(), 2u);
    EXPECT_EQ(controller->notices.size(), 2u);
    ASSERT_TRUE(vnt::testing::pumpUntil([] { return pasteboardText().has_value(); }));
    const auto copied = *pasteboardText();
    // The order in which two simultaneous uploads end is not fixed, and the later copy replaces
    // the earlier one. Either link's URL is therefore right, and for the same reason the titles
    // are sorted before they are compared.
    EXPECT_TRUE(copied == links[0]["url"] || copied == links[1]["url"]) << copied;
    Strings titles = rowTitles();
    std::sort(titles.begin(), titles.end());
    EXPECT_EQ(titles, (Strings{"one.txt", "two.txt"}));
}

}  // namespace
