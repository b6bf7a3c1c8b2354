/*
 * Runs uploads against a test server and compares what the client object holds afterwards with
 * what the server recorded. A test writes a file, builds an upload over its URL, and drives it
 * with runToEnd, or with enqueue followed by waitUntilCompleted when several must overlap. The
 * results are read after that, with error() checked before result(). The server's request list
 * then shows paths, headers and repeated requests that the client object does not reveal.
 */
#include <gtest/gtest.h>

#include "Common/API/Upload/VNTAvailableChunks.h"
#include "Common/API/Upload/VNTFileChunkUpload.h"
#include "Common/API/Upload/VNTFileUpload.h"
#include "Common/API/VNTClientInfo.h"
#include "Common/Target/Preferences/VNTPreferences.h"
#include "UploadServerTest.h"
#include "UploadTestFile.h"

namespace {

using testserver::Endpoint;

class FileUploadTest : public UploadServerTest {
protected:
    // The upload takes a function that returns the URL. The lambda holds its own copy of the URL,
    // so it stays valid after this helper has returned. "message" turns up in the request path as
    // /api/v1/message/attachments/upload.
    kit::Ref<VNTFileUpload> singleUpload(const std::filesystem::path& path) {
        const auto url = kit::URL::fileURLWithPath(path.string());
        return VNTFileUpload::newWithFileURLFunc([url] { return url; }, "message");
    }
};

// The requested speed counts in units of 1024 bytes: 100 gives 102400, 32 gives exactly 32768, and
// 5 would give 5120 and is raised to 32768. With the limit off the answer is 0 whatever speed is
// stored, and VNTInputStream takes a rate of 0 as no throttle.
TEST_F(FileUploadTest, TheByteRateFollowsTheSpeedLimitWithAFloorOf32KiB) {
    struct Case {
        bool limit;
        std::uint64_t requested;
        std::int64_t byterate;
    };
    for (const auto& c : {Case{false, 100, 0}, Case{true, 5, 32768}, Case{true, 32, 32768}, Case{true, 100, 102400}}) {
        SCOPED_TRACE(c.requested);
        // uploadByterate() is static and reads both values from the shared preferences, so they
        // have to be set before the call.
        VNTPreferences::shared()->setLimitUploadSpeed(c.limit);
        VNTPreferences::shared()->setRequestedUploadSpeed(c.requested);
        EXPECT_EQ(VNTFileUpload::uploadByterate(), c.byterate);
    }
}

TEST_F(FileUploadTest, AFileWithoutAKnownTypeGoesAsOctetStream) {
    UploadTestFile file(filePath("data.zzqx"), 100);
    auto upload = singleUpload(file.path());
    EXPECT_EQ(upload->mimeTypeForFileAtPath(file.path().string()), "application/octet-stream");
    // A path without a file gives no type at all, even with an extension that is known: the next
    // line gets application/pdf for a .pdf that exists.
    EXPECT_EQ(upload->mimeTypeForFileAtPath(filePath("none.pdf").string()), std::nullopt);
    EXPECT_EQ(upload->mimeTypeForFileAtPath(UploadTestFile(filePath("a.pdf"), 1).path().string()), "application/pdf");
    runToEnd(upload);
    ASSERT_EQ(upload->error(), nullptr);
    EXPECT_EQ(upload->fileSize(), 100u);
    const auto requests = server().requests(Endpoint::Upload);
    // The assertion stops the test here, because requests[0] on an empty list would be undefined
    // behaviour.
    ASSERT_EQ(requests.size(), 1u);
    EXPECT_EQ(requests[0].header("Content-Type"), "application/octet-stream");
    EXPECT_EQ(requests[0].path, "/api/v1/message/attachments/upload");
}

// The single upload keeps what the server said: an answer without an attachment leaves its
// result empty (the upload the features start turns that into a failure).
TEST_F(FileUploadTest, AnAnswerWithoutAttachmentLeavesTheResultEmpty) {
    UploadTestFile file(filePath("a.txt"), 100);
    // The next upload request gets status 200 with an empty JSON object, so for HTTP it succeeds
    // and error() stays null although there is no attachment to report.
    server().failNext(1, 200, "{}", Endpoint::Upload);
    auto upload = singleUpload(file.path());
    runToEnd(upload);
    EXPECT_EQ(upload->error(), nullptr);
    EXPECT_EQ(upload->result(), "");
}

TEST_F(FileUploadTest, WaitsForAQueuedClientInfoRequestOnly) {
    UploadTestFile file(filePath("a.txt"), 1);
    auto upload = singleUpload(file.path());
    // dependsOn() is asked directly, without queueing or running anything: a client info request
    // holds the upload back, a request for the parts list does not.
    EXPECT_TRUE(upload->dependsOn(VNTClientInfo::clientInfo()));
    EXPECT_FALSE(upload->dependsOn(VNTAvailableChunks::newWithFileName("a.txt")));
}

// A copy sends the same file afresh, as its own request.
TEST_F(FileUploadTest, ACopyUploadsTheSameFileAgain) {
    UploadTestFile file(filePath("a.txt"), 3000);
    auto original = singleUpload(file.path());
    runToEnd(original);
    ASSERT_EQ(original->error(), nullptr);
    auto copy = std::dynamic_pointer_cast<VNTFileUpload>(original->copy());
    ASSERT_TRUE(copy);
    // The original has already finished with a result, so an empty one here shows that copy()
    // takes over the file and not the outcome.
    EXPECT_EQ(copy->result(), "");
    runToEnd(copy);
    ASSERT_EQ(copy->error(), nullptr);
    EXPECT_FALSE(copy->result().empty());
    // A different result means the server made a second attachment; together with the two counted
    // requests this rules out an answer reused from the first upload.
    EXPECT_NE(copy->result(), original->result());
    EXPECT_EQ(server().requestCount(Endpoint::Upload), 2u);
}

TEST_F(FileUploadTest, ACopyOfTheChunkedUploadHasItsOwnProgress) {
    UploadTestFile file(filePath("a.txt"), 3000);
    auto original = chunkedUpload(file.path(), "link");
    // The copy is taken before either upload has run, and only the copy is sent. It must therefore
    // carry the category by itself, which is checked in the object and again in the attachment on
    // the server.
    auto copy = std::dynamic_pointer_cast<VNTFileUploadChunked>(original->copy());
    ASSERT_TRUE(copy);
    EXPECT_NE(copy->progress(), original->progress());
    EXPECT_EQ(copy->category(), "link");
    runToEnd(copy);
    ASSERT_EQ(copy->error(), nullptr);
    EXPECT_EQ(server().attachment(copy->result())->category, "link");
}

// The parts list request carries the key in its header only.
TEST_F(FileUploadTest, TheServerListsThePartsItHolds) {
    UploadTestFile file(filePath("Big.iso"), 3000);
    // The 3000 bytes make three parts of 1000. Part numbers start at 0, so chunk 1 is the range
    // that starts at 1000 and is 1000 long, bytes 1000 to 1999.
    auto part = VNTFileChunkUpload::newWithFileURLFunc(
        [url = kit::URL::fileURLWithPath(file.path().string())] { return url; }, "Big.iso", "message",
        {{"chunks", "3"}, {"chunk", "1"}}, kit::Range{1000, 1000});
    runToEnd(part);
    ASSERT_EQ(part->error(), nullptr);
    EXPECT_EQ(part->result(), "") << "the server answers with the attachment only when the file is whole";

    auto chunks = VNTAvailableChunks::newWithFileURL(kit::URL::fileURLWithPath(file.path().string()));
    runToEnd(chunks);
    ASSERT_EQ(chunks->error(), nullptr);
    EXPECT_EQ(chunks->chunks(), nlohmann::json::array({1}));
    const auto requests = server().requests(Endpoint::AvailableChunks);
    ASSERT_EQ(requests.size(), 1u);
    // The key must not appear in the URL. The server keeps a label for the key it saw in the
    // header, and that label is compared with the one for the account's token.
    EXPECT_FALSE(requests[0].hasQueryParameter("api_key"));
    EXPECT_EQ(requests[0].queryParameter("name"), "Big.iso");
    EXPECT_EQ(requests[0].headerKeyLabel, server().keyLabel(account()->token()));

    // The server holds one part, number 1. That is too few for a file of three parts and enough
    // when the expected count is 1.
    EXPECT_FALSE(VNTAvailableChunks::fileReady(kit::URL::fileURLWithPath(file.path().string()), 3));
    EXPECT_TRUE(VNTAvailableChunks::fileReady(kit::URL::fileURLWithPath(file.path().string()), 1));
}

// Servers close kept-alive connections after some requests; a request that goes out on a
// connection the server has just closed goes again on a fresh one, its body from the start
// (a part's digest with it). Here every connection carries one request: each upload after the
// first wave finds its reused connection closed.
TEST_F(FileUploadTest, UploadsAtOnceSurviveConnectionsTheServerCloses) {
    server().closeConnectionsAfter(1);
    constexpr int kWaves = 6;
    constexpr int kAtOnce = 4;
    std::vector<std::unique_ptr<UploadTestFile>> files;
    std::vector<kit::Ref<VNTFileUpload>> uploads;
    for (int wave = 0; wave < kWaves; ++wave) {
        const auto first = uploads.size();
        for (int i = 0; i < kAtOnce; ++i) {
            const auto name = "file-" + std::to_string(uploads.size()) + ".txt";
            // uploads.size() is the index the new upload is about to get, so files[i] and
            // uploads[i] belong together. Sizes run from 3000 to 5300 bytes, which keeps the range
            // 1000 to 1999 inside every file. The unique_ptr lets the vector grow without moving
            // the file objects.
            files.push_back(std::make_unique<UploadTestFile>(filePath(name), 3000 + 100 * uploads.size()));
            const auto url = kit::URL::fileURLWithPath(files.back()->path().string());
            // Every other one a part, whose digest must be that of its bytes sent once.
            uploads.push_back(i % 2 == 0 ? singleUpload(files.back()->path())
                                         : VNTFileChunkUpload::newWithFileURLFunc(
                                               [url] { return url; }, name, "message",
                                               {{"chunks", "3"}, {"chunk", "1"}}, kit::Range{1000, 1000}));
            uploads.back()->enqueue();
        }
        // The whole wave has to finish before the next one starts; otherwise later uploads could
        // open connections of their own instead of meeting ones already used.
        for (auto i = first; i < uploads.size(); ++i) {
            uploads[i]->waitUntilCompleted();
        }
    }
    for (std::size_t i = 0; i < uploads.size(); ++i) {
        SCOPED_TRACE(files[i]->path().filename().string());
        ASSERT_EQ(uploads[i]->error(), nullptr) << uploads[i]->error()->localizedDescription();
        // The parity of the overall index matches that of the inner loop only because kAtOnce is
        // even: upload 5 is number 1 of the second wave, odd in both. An odd kAtOnce would check
        // parts as whole files.
        if (i % 2 == 0) {
            const auto attachment = server().attachment(uploads[i]->result());
            ASSERT_TRUE(attachment);
            EXPECT_EQ(attachment->sha256, files[i]->sha256());
        } else {
            // A single part brings no attachment back, so the server is asked whether it holds
            // part 1 of 3, and the digest is compared with that of bytes 1000 to 1999. Bytes
            // hashed twice after a resend would change it.
            EXPECT_TRUE(server().hasPart(kEmail, files[i]->path().filename().string(), 3, 1));
            EXPECT_EQ(uploads[i]->sentDigest(), files[i]->sha256(1000, 1000));
        }
    }
    // A request recorded with status 0 counts as dropped. Without at least one, the uploads could
    // all pass without a resend ever having happened.
    std::size_t dropped = 0;
    for (const auto& request : server().requests(Endpoint::Upload)) {
        dropped += request.status == 0 ? 1 : 0;
    }
    EXPECT_GT(dropped, 0u) << "no upload went out on a connection the server had closed";
}

}  // namespace
