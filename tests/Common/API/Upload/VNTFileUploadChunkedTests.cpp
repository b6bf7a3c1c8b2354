#include <gtest/gtest.h>

#include <sys/resource.h>

#include <csignal>
#include <cstdlib>
#include <mutex>
#include <vector>

#include "Common/API/Upload/VNTFileUpload.h"
#include "Common/Target/Preferences/VNTPreferences.h"
#include "UploadServerTest.h"
#include "UploadTestFile.h"
#include "Utilities/NSError+VantoraUtils.h"

namespace {

using testserver::Endpoint;

constexpr std::uint64_t kPart = 104857600;

class ChunkedUploadTest : public UploadServerTest {
protected:
    // The attachment the server keeps for the upload's result.
    std::optional<testserver::StoredAttachment> stored(const kit::Ref<VNTFileUploadChunked>& upload) {
        return server().attachment(upload->result());
    }
    // Records the completed counts of the upload's progress, on whatever thread they come.
    void recordProgress(const kit::Ref<VNTFileUploadChunked>& upload) {
        upload->setOperationProgress([this](const kit::Ref<kit::Progress>& progress) {
            std::lock_guard lock(progressMutex_);
            progress_.emplace_back(progress->completedUnitCount(), progress->totalUnitCount());
        });
    }
    std::vector<std::pair<std::int64_t, std::int64_t>> progress() {
        std::lock_guard lock(progressMutex_);
        return progress_;
    }

private:
    std::mutex progressMutex_;
    std::vector<std::pair<std::int64_t, std::int64_t>> progress_;
};

TEST_F(ChunkedUploadTest, AFileOfOnePartGoesAsOneRequestWithoutPartParameters) {
    UploadTestFile file(filePath("Movie.mov"), kPart);
    auto upload = chunkedUpload(file.path());
    recordProgress(upload);
    runToEnd(upload);

    ASSERT_EQ(upload->error(), nullptr) << upload->error()->localizedDescription();
    const auto attachment = stored(upload);
    ASSERT_TRUE(attachment);
    EXPECT_EQ(attachment->sha256, file.sha256());
    EXPECT_EQ(attachment->size, kPart);
    EXPECT_EQ(attachment->category, "message");
    EXPECT_EQ(attachment->contentType, "video/quicktime");

    const auto requests = server().requests(Endpoint::Upload);
    ASSERT_EQ(requests.size(), 1u);
    EXPECT_EQ(requests[0].method, "POST");
    EXPECT_EQ(requests[0].queryParameter("filename"), "Movie.mov");
    EXPECT_FALSE(requests[0].hasQueryParameter("chunks"));
    EXPECT_FALSE(requests[0].hasQueryParameter("chunk"));
    EXPECT_FALSE(requests[0].hasQueryParameter("api_key")) << "the key travels in the header only";
    EXPECT_EQ(requests[0].headerKeyLabel, server().keyLabel(account()->token()));
    EXPECT_EQ(requests[0].header("Accept"), "application/json; charset=utf-8");
    EXPECT_EQ(requests[0].header("Content-Length"), std::to_string(kPart));
    EXPECT_EQ(server().requestCount(Endpoint::ChunkCheck), 0u);

    ASSERT_FALSE(progress().empty());
    EXPECT_EQ(progress().back().first, static_cast<std::int64_t>(kPart));
    EXPECT_EQ(progress().back().second, static_cast<std::int64_t>(kPart));
}

TEST_F(ChunkedUploadTest, OneByteMoreGivesAWholePartAndAPartOfOneByte) {
    UploadTestFile file(filePath("Movie.mov"), kPart + 1);
    auto upload = chunkedUpload(file.path(), "link");
    runToEnd(upload);

    ASSERT_EQ(upload->error(), nullptr) << upload->error()->localizedDescription();
    const auto attachment = stored(upload);
    ASSERT_TRUE(attachment);
    EXPECT_EQ(attachment->sha256, file.sha256());
    EXPECT_EQ(attachment->category, "link");

    const auto uploads = server().uploads();
    ASSERT_EQ(uploads.size(), 2u);
    for (int i = 0; i < 2; ++i) {
        EXPECT_EQ(uploads[i].filename, "Movie.mov");
        EXPECT_EQ(uploads[i].chunks, 2);
        EXPECT_EQ(uploads[i].chunk, i);
        EXPECT_TRUE(uploads[i].complete);
    }
    EXPECT_EQ(uploads[0].bytesReceived, kPart);
    EXPECT_EQ(uploads[1].bytesReceived, 1u);
    // Each part is checked first, without the key in its query (it goes in the header too).
    const auto checks = server().requests(Endpoint::ChunkCheck);
    ASSERT_EQ(checks.size(), 2u);
    EXPECT_EQ(checks[1].queryParameter("filename"), "Movie.mov");
    EXPECT_EQ(checks[1].queryParameter("chunks"), "2");
    EXPECT_EQ(checks[1].queryParameter("chunk"), "1");
    EXPECT_EQ(checks[1].method, "GET");
}

// The connection drops during the third part; started again, the upload checks every part,
// sends only the third, and the server assembles exactly the original bytes.
TEST_F(ChunkedUploadTest, AnInterruptedUploadResumesWithThePartsTheServerLacks) {
    UploadTestFile file(filePath("Big.iso"), 2 * kPart + 4096);
    server().dropConnectionDuringUpload("Big.iso", 2, 1000);
    auto first = chunkedUpload(file.path());
    runToEnd(first);
    ASSERT_TRUE(first->error()) << "the cut part fails the upload";
    EXPECT_EQ(first->result(), "");
    EXPECT_TRUE(server().hasPart(kEmail, "Big.iso", 3, 0));
    EXPECT_TRUE(server().hasPart(kEmail, "Big.iso", 3, 1));
    EXPECT_FALSE(server().hasPart(kEmail, "Big.iso", 3, 2));
    server().clearRecords();

    auto second = chunkedUpload(file.path());
    recordProgress(second);
    runToEnd(second);
    ASSERT_EQ(second->error(), nullptr) << second->error()->localizedDescription();
    EXPECT_EQ(server().requestCount(Endpoint::ChunkCheck), 3u);
    const auto uploads = server().uploads();
    ASSERT_EQ(uploads.size(), 1u);
    EXPECT_EQ(uploads[0].chunk, 2);
    const auto attachment = stored(second);
    ASSERT_TRUE(attachment);
    EXPECT_EQ(attachment->sha256, file.sha256());
    EXPECT_EQ(attachment->size, file.size());

    // The progress jumps by the parts the server held, then runs over the last one.
    const auto seen = progress();
    ASSERT_GE(seen.size(), 3u);
    EXPECT_EQ(seen[0].first, static_cast<std::int64_t>(kPart));
    EXPECT_EQ(seen[1].first, static_cast<std::int64_t>(2 * kPart));
    EXPECT_EQ(seen.back().first, static_cast<std::int64_t>(file.size()));
    for (size_t i = 1; i < seen.size(); ++i) EXPECT_GE(seen[i].first, seen[i - 1].first);
    for (const auto& [completed, total] : seen) EXPECT_EQ(total, static_cast<std::int64_t>(file.size()));
}

// Every part already on the server: the upload still ends with the id of an attachment that
// holds the file, never with success and no id.
TEST_F(ChunkedUploadTest, AFileWhosePartsAreAllOnTheServerStillEndsWithItsAttachment) {
    UploadTestFile file(filePath("Movie.mov"), kPart + 1);
    auto first = chunkedUpload(file.path());
    runToEnd(first);
    ASSERT_EQ(first->error(), nullptr);
    server().clearRecords();

    auto again = chunkedUpload(file.path());
    runToEnd(again);
    ASSERT_EQ(again->error(), nullptr) << again->error()->localizedDescription();
    ASSERT_FALSE(again->result().empty());
    const auto attachment = stored(again);
    ASSERT_TRUE(attachment);
    EXPECT_EQ(attachment->sha256, file.sha256());
    // The last part went again first; this server took it as the start of a new round, so
    // the checks then found the first part missing and it was sent too.
    const auto uploads = server().uploads();
    ASSERT_EQ(uploads.size(), 2u);
    EXPECT_EQ(uploads[0].chunk, 1);
    EXPECT_EQ(uploads[1].chunk, 0);
    EXPECT_EQ(server().requestCount(Endpoint::ChunkCheck), 4u);
}

// A server answer without an attachment object leaves a single upload without id; the
// upload the features start fails then, with an error of its own.
TEST_F(ChunkedUploadTest, AnUploadThatEndsWithoutAnIdFails) {
    UploadTestFile file(filePath("notes.txt"), 5000);
    server().failNext(1, 200, "{}", Endpoint::Upload);
    auto upload = chunkedUpload(file.path());
    runToEnd(upload);
    ASSERT_TRUE(upload->error());
    EXPECT_EQ(upload->error()->domain(), VNTErrorDomain);
    EXPECT_EQ(upload->error()->code(), 101);
    EXPECT_EQ(VantoraUtils::what(upload->error()), "notes.txt could not be uploaded");
    EXPECT_EQ(upload->result(), "");
}

TEST_F(ChunkedUploadTest, ARefusedPartStopsTheUploadWithTheServersText) {
    UploadTestFile file(filePath("Movie.mov"), kPart + 1);
    server().failNext(1, 507, R"({"error":"Quota exceeded"})", Endpoint::Upload);
    auto upload = chunkedUpload(file.path());
    runToEnd(upload);
    ASSERT_TRUE(upload->error());
    EXPECT_EQ(upload->error()->domain(), VNTHttpErrorDomain);
    EXPECT_EQ(upload->error()->code(), 507);
    EXPECT_EQ(upload->error()->localizedFailureReason(), "Quota exceeded");
    EXPECT_EQ(server().requestCount(Endpoint::Upload), 1u) << "the part after a failed one is not sent";
}

// A 401 during an upload signs the account out (user name and key forgotten, file saved);
// a 403 forgets the key.
TEST_F(ChunkedUploadTest, AnAuthenticationRefusalDuringAnUploadHasTheAccountEffects) {
    for (int status : {401, 403}) {
        SCOPED_TRACE(status);
        signIn();
        UploadTestFile file(filePath("notes.txt"), 5000);
        server().failNext(1, status, R"({"error":"Not allowed"})", Endpoint::Upload);
        auto upload = chunkedUpload(file.path());
        runToEnd(upload);
        ASSERT_TRUE(upload->error());
        EXPECT_TRUE(VantoraUtils::containsAuthError(upload->error()));
        account()->load();
        EXPECT_EQ(account()->token(), "");
        EXPECT_EQ(account()->username(), status == 401 ? "" : kEmail);
        EXPECT_EQ(account()->serverPath(), server().baseURL());
    }
}

TEST_F(ChunkedUploadTest, AnUploadCancelledBeforeItsStartEndsWithTheCancellation) {
    UploadTestFile file(filePath("notes.txt"), 5000);
    auto upload = chunkedUpload(file.path());
    upload->cancel();
    runToEnd(upload);
    ASSERT_TRUE(upload->error());
    EXPECT_EQ(upload->error()->code(), kit::kURLErrorCancelled);
    EXPECT_EQ(server().requestCount(Endpoint::Upload), 0u);
}

// With the speed limited the body is read slowly, so the cancel reaches the running transfer.
TEST_F(ChunkedUploadTest, CancellingDuringTheTransferFailsWithTheCancellation) {
    VNTPreferences::shared()->setLimitUploadSpeed(true);
    VNTPreferences::shared()->setRequestedUploadSpeed(32);
    UploadTestFile file(filePath("notes.txt"), 1000000);
    auto upload = chunkedUpload(file.path());
    kit::WeakRef<VNTFileUploadChunked> weak = upload;
    upload->setOperationProgress([weak](const kit::Ref<kit::Progress>& progress) {
        if (progress->completedUnitCount() > 0) {
            if (auto running = weak.lock()) running->cancel();
        }
    });
    runToEnd(upload);
    ASSERT_TRUE(upload->error());
    EXPECT_EQ(upload->error()->code(), kit::kURLErrorCancelled);
    EXPECT_EQ(upload->result(), "");
    EXPECT_EQ(server().attachments(kEmail).size(), 0u);
}

// A throttled body still arrives whole.
TEST_F(ChunkedUploadTest, AThrottledUploadArrivesWhole) {
    VNTPreferences::shared()->setLimitUploadSpeed(true);
    VNTPreferences::shared()->setRequestedUploadSpeed(32);
    UploadTestFile file(filePath("notes.txt"), 40000);
    file.write(100, "some text in the middle");
    auto upload = chunkedUpload(file.path());
    runToEnd(upload);
    ASSERT_EQ(upload->error(), nullptr);
    const auto attachment = stored(upload);
    ASSERT_TRUE(attachment);
    EXPECT_EQ(attachment->sha256, file.sha256());
}

TEST_F(ChunkedUploadTest, AMissingFileFailsWithTheFileSystemsError) {
    auto upload = chunkedUpload(filePath("gone.txt"));
    runToEnd(upload);
    ASSERT_TRUE(upload->error());
    EXPECT_EQ(upload->error()->domain(), kit::kPOSIXErrorDomain);
    EXPECT_EQ(server().requestCount(Endpoint::Upload), 0u);
}

TEST_F(ChunkedUploadTest, WithoutATemporaryFolderNothingIsSent) {
    UploadTestFile file(filePath("notes.txt"), 5000);
    const std::string saved = std::getenv("TMPDIR");
    ::setenv("TMPDIR", (home_.root() / "no" / "such" / "folder").c_str(), 1);
    auto upload = chunkedUpload(file.path());
    runToEnd(upload);
    ::setenv("TMPDIR", saved.c_str(), 1);
    ASSERT_TRUE(upload->error());
    EXPECT_EQ(upload->error()->domain(), kit::kPOSIXErrorDomain);
    EXPECT_EQ(server().requestCount(Endpoint::Upload), 0u);
    EXPECT_EQ(server().requestCount(Endpoint::ChunkCheck), 0u);
}

// A part that cannot be written whole (here the file-size limit of the process stops the
// copy halfway) fails the upload before any part is sent.
TEST_F(ChunkedUploadTest, APartThatCannotBeCutFailsTheUploadBeforeAnythingIsSent) {
    UploadTestFile file(filePath("Movie.mov"), kPart + 1);
    const auto previous = std::signal(SIGXFSZ, SIG_IGN);
    rlimit saved{};
    ::getrlimit(RLIMIT_FSIZE, &saved);
    rlimit limited = saved;
    limited.rlim_cur = 50 * 1024 * 1024;
    ::setrlimit(RLIMIT_FSIZE, &limited);
    auto upload = chunkedUpload(file.path());
    runToEnd(upload);
    ::setrlimit(RLIMIT_FSIZE, &saved);
    std::signal(SIGXFSZ, previous);

    ASSERT_TRUE(upload->error());
    EXPECT_EQ(upload->error()->domain(), kit::kPOSIXErrorDomain);
    EXPECT_EQ(upload->error()->code(), EFBIG);
    EXPECT_EQ(server().requestCount(Endpoint::Upload), 0u);
    EXPECT_EQ(server().requestCount(Endpoint::ChunkCheck), 0u);
}

}  // namespace
