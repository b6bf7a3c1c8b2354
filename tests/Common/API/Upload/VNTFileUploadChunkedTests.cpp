#include <gtest/gtest.h>

#include <fcntl.h>
#include <sys/stat.h>

#include <cstdlib>
#include <filesystem>
#include <mutex>
#include <string>
#include <vector>

#include "Common/API/Upload/VNTFileChunkUpload.h"
#include "Common/API/Upload/VNTFileUpload.h"
#include "Common/API/Upload/VNTUploadPartRecord.h"
#include "Common/Target/Preferences/VNTPreferences.h"
#include "UploadServerTest.h"
#include "UploadTestFile.h"
#include "Utilities/NSError+VantoraUtils.h"
#include "Utilities/NSURL+VantoraUtils.h"

namespace {

namespace fs = std::filesystem;
using testserver::Endpoint;

constexpr std::uint64_t kPart = 104857600;

// Points TMPDIR elsewhere for the scope.
class ScopedTemporaryFolderVariable {
public:
    explicit ScopedTemporaryFolderVariable(const fs::path& folder) : saved_(std::getenv("TMPDIR")) {
        ::setenv("TMPDIR", folder.c_str(), 1);
    }
    ~ScopedTemporaryFolderVariable() { ::setenv("TMPDIR", saved_.c_str(), 1); }

private:
    std::string saved_;
};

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

// The parts are streamed from their byte ranges of the file: no temporary folder is needed,
// so one that cannot be made stops nothing.
TEST_F(ChunkedUploadTest, APartedFileIsSentFromItsByteRangesWithoutATemporaryFolder) {
    UploadTestFile file(filePath("Movie.mov"), kPart + 1);
    ScopedTemporaryFolderVariable missing(home_.root() / "no" / "such" / "folder");
    auto upload = chunkedUpload(file.path());
    runToEnd(upload);
    ASSERT_EQ(upload->error(), nullptr) << upload->error()->localizedDescription();
    const auto attachment = stored(upload);
    ASSERT_TRUE(attachment);
    EXPECT_EQ(attachment->sha256, file.sha256());
    EXPECT_FALSE(fs::exists(home_.root() / "no")) << "nothing was written aside";
}

// The file changes while it is sent (here as soon as the server has its first request):
// whatever went up, the upload fails and says why.
TEST_F(ChunkedUploadTest, AFileThatChangesWhileItIsSentFails) {
    for (const std::uint64_t size : {std::uint64_t{5000}, kPart + 1}) {
        SCOPED_TRACE(size);
        const auto name = "changing-" + std::to_string(size) + ".bin";
        UploadTestFile file(filePath(name), size);
        server().clearRecords();  // counts only this size's requests
        server().setRequestObserver([&file](const testserver::RecordedRequest& request) {
            if (request.endpoint == Endpoint::Upload) file.write(1, "changed meanwhile");
        });
        auto upload = chunkedUpload(file.path());
        runToEnd(upload);
        server().setRequestObserver(nullptr);
        ASSERT_TRUE(upload->error());
        EXPECT_EQ(upload->error()->code(), 101);
        EXPECT_EQ(upload->error()->localizedFailureReason(), "The file changed while it was being uploaded.");
        EXPECT_EQ(server().requestCount(Endpoint::Upload), 1u) << "nothing is sent after the change";
    }
}

TEST_F(ChunkedUploadTest, AnAttachmentWhoseSizeIsNotTheFilesFails) {
    UploadTestFile file(filePath("notes.txt"), 5000);
    server().failNext(1, 200, R"({"attachment":{"id":"a1","filename":"notes.txt","size":4096}})", Endpoint::Upload);
    auto upload = chunkedUpload(file.path());
    runToEnd(upload);
    ASSERT_TRUE(upload->error());
    EXPECT_EQ(upload->error()->code(), 101);
    EXPECT_EQ(upload->error()->localizedFailureReason(), "The server holds 4096 bytes of a file of 5000 bytes.");
    EXPECT_EQ(upload->result(), "");
}

// A name with characters that a query reserves reaches the server unchanged in every
// request, so the check finds the part that the broken upload left and only the rest is sent.
TEST_F(ChunkedUploadTest, ANameWithReservedCharactersResumesWithThePartsTheServerHolds) {
    const std::string name = "Q3 report + notes&a=b#c%d;e.txt";
    UploadTestFile file(filePath(name), kPart + 1);
    // Cut on a reused connection, a request goes once more on a fresh one: the cut hits that too.
    server().dropConnectionDuringUpload(name, 1, 0);
    server().dropConnectionDuringUpload(name, 1, 0);
    auto first = chunkedUpload(file.path());
    runToEnd(first);
    ASSERT_TRUE(first->error());
    server().clearFaults();
    for (const auto& request : server().requests()) {
        if (request.endpoint == Endpoint::Upload || request.endpoint == Endpoint::ChunkCheck) {
            EXPECT_EQ(request.queryParameter("filename"), name) << request.query;
        }
    }
    ASSERT_TRUE(server().hasPart(kEmail, name, 2, 0));
    server().clearRecords();

    auto second = chunkedUpload(file.path());
    runToEnd(second);
    ASSERT_EQ(second->error(), nullptr) << second->error()->localizedDescription();
    const auto uploads = server().uploads();
    ASSERT_EQ(uploads.size(), 1u) << "the held part is not sent again";
    EXPECT_EQ(uploads[0].chunk, 1);
    const auto attachment = stored(second);
    ASSERT_TRUE(attachment);
    EXPECT_EQ(attachment->filename, name);
    EXPECT_EQ(attachment->sha256, file.sha256());
}

// Cancelled while the server answers the last part's check: that part is not sent and the
// upload ends as cancelled, not as a success.
TEST_F(ChunkedUploadTest, ACancelDuringAPartsCheckSendsNothingMore) {
    UploadTestFile file(filePath("Movie.mov"), kPart + 1);
    auto upload = chunkedUpload(file.path());
    kit::WeakRef<VNTFileUploadChunked> weak = upload;
    server().setRequestObserver([weak](const testserver::RecordedRequest& request) {
        if (request.endpoint == Endpoint::ChunkCheck && request.queryParameter("chunk") == "1") {
            if (auto running = weak.lock()) running->cancel();
        }
    });
    runToEnd(upload);
    server().setRequestObserver(nullptr);
    ASSERT_TRUE(upload->error());
    EXPECT_EQ(upload->error()->code(), kit::kURLErrorCancelled);
    EXPECT_EQ(upload->result(), "");
    const auto uploads = server().uploads();
    ASSERT_EQ(uploads.size(), 1u);
    EXPECT_EQ(uploads[0].chunk, 0);
    EXPECT_EQ(server().attachments(kEmail).size(), 0u);
}

// A cancel before the start reads and writes nothing: not even a temporary folder is asked for.
TEST_F(ChunkedUploadTest, AnUploadCancelledBeforeItsStartTouchesNoFile) {
    UploadTestFile file(filePath("Movie.mov"), kPart + 1);
    ScopedTemporaryFolderVariable missing(home_.root() / "no" / "such" / "folder");
    auto upload = chunkedUpload(file.path());
    upload->cancel();
    runToEnd(upload);
    ASSERT_TRUE(upload->error());
    EXPECT_EQ(upload->error()->code(), kit::kURLErrorCancelled);
    EXPECT_EQ(server().requestCount(Endpoint::ChunkCheck), 0u);
    EXPECT_EQ(server().requestCount(Endpoint::Upload), 0u);
}


// The server may answer a part that does not complete the file in any way the API allows:
// with its place only, or with the attachment it is building (with or without the bytes it
// holds so far as size, or marked as not yet assembled). Only the answer to the upload's last
// request is the file. Each case has a file of three parts.
class ChunkedUploadPartAnswersTest : public ChunkedUploadTest,
                                     public testing::WithParamInterface<testserver::PartAnswers> {
protected:
    static constexpr std::uint64_t kThreeParts = 2 * kPart + 4096;

    void SetUp() override {
        ChunkedUploadTest::SetUp();
        server().answerPartsWith(GetParam());
    }
    static fs::path recordFolder() { return fs::path(VantoraUtils::cachesDirectory().path()) / "upload_parts"; }
    static bool hasRecords() { return fs::exists(recordFolder()) && !fs::is_empty(recordFolder()); }
};

INSTANTIATE_TEST_SUITE_P(EveryWayOfAnsweringParts, ChunkedUploadPartAnswersTest,
                         testing::Values(testserver::PartAnswers::PlaceOnly, testserver::PartAnswers::BuildingWithSize,
                                         testserver::PartAnswers::BuildingWithoutSize,
                                         testserver::PartAnswers::BuildingNotAssembled));

// Every part goes once, in order, and the upload ends with the assembled file; its record of
// sent parts is gone, since nothing is left to resume.
TEST_P(ChunkedUploadPartAnswersTest, AFileOfThreePartsEndsWithTheAssembledFile) {
    UploadTestFile file(filePath("Big.iso"), kThreeParts);
    auto upload = chunkedUpload(file.path());
    runToEnd(upload);
    ASSERT_EQ(upload->error(), nullptr) << upload->error()->localizedDescription();
    const auto attachment = stored(upload);
    ASSERT_TRUE(attachment) << "the result is the assembled file: " << upload->result();
    EXPECT_EQ(attachment->sha256, file.sha256());
    const auto uploads = server().uploads();
    ASSERT_EQ(uploads.size(), 3u);
    for (int i = 0; i < 3; ++i) EXPECT_EQ(uploads[i].chunk, i);
    EXPECT_FALSE(hasRecords());
}

// The connection drops during the third part; started again, the upload checks every part,
// sends only the third, and the server assembles exactly the original bytes.
TEST_P(ChunkedUploadPartAnswersTest, AnInterruptedUploadResumesWithThePartsTheServerLacks) {
    UploadTestFile file(filePath("Big.iso"), kThreeParts);
    // Cut on a reused connection, a request goes once more on a fresh one: the cut hits that too.
    server().dropConnectionDuringUpload("Big.iso", 2, 1000);
    server().dropConnectionDuringUpload("Big.iso", 2, 1000);
    auto first = chunkedUpload(file.path());
    runToEnd(first);
    server().clearFaults();
    ASSERT_TRUE(first->error()) << "the cut part fails the upload";
    EXPECT_EQ(first->error()->domain(), kit::kURLErrorDomain) << first->error()->localizedDescription();
    EXPECT_EQ(first->result(), "");
    EXPECT_TRUE(server().hasPart(kEmail, "Big.iso", 3, 0));
    EXPECT_TRUE(server().hasPart(kEmail, "Big.iso", 3, 1));
    EXPECT_FALSE(server().hasPart(kEmail, "Big.iso", 3, 2));
    EXPECT_TRUE(hasRecords()) << "kept for the resume";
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
    EXPECT_FALSE(hasRecords());

    // The progress jumps by the parts the server held, then runs over the last one.
    const auto seen = progress();
    ASSERT_GE(seen.size(), 3u);
    EXPECT_EQ(seen[0].first, static_cast<std::int64_t>(kPart));
    EXPECT_EQ(seen[1].first, static_cast<std::int64_t>(2 * kPart));
    EXPECT_EQ(seen.back().first, static_cast<std::int64_t>(file.size()));
    for (size_t i = 1; i < seen.size(); ++i) EXPECT_GE(seen[i].first, seen[i - 1].first);
    for (const auto& [completed, total] : seen) EXPECT_EQ(total, static_cast<std::int64_t>(file.size()));
}

// Every part is on the server as this client sent it (a run that lost the last answer): the
// last part goes again first. This server takes it as the start of a new round, so the checks
// then find the other parts missing and they go too; the upload ends with the id of the
// attachment that holds the file, never with one still being built.
TEST_P(ChunkedUploadPartAnswersTest, AFileWhosePartsAreAllOnTheServerStillEndsWithItsAttachment) {
    UploadTestFile file(filePath("Movie.mov"), kThreeParts);
    auto first = chunkedUpload(file.path());
    runToEnd(first);
    ASSERT_EQ(first->error(), nullptr);
    const auto version = VNTUploadPartRecord::versionOfFile(kit::URL::fileURLWithPath(file.path().string()), nullptr);
    ASSERT_TRUE(version);
    auto record = VNTUploadPartRecord::forFile("Movie.mov", 3, *version);
    for (std::uint64_t i = 0; i < 3; ++i) {
        record.setSentDigest(i, file.sha256(i * kPart, std::min(kPart, file.size() - i * kPart)));
    }
    server().clearRecords();

    auto again = chunkedUpload(file.path());
    runToEnd(again);
    ASSERT_EQ(again->error(), nullptr) << again->error()->localizedDescription();
    const auto attachment = stored(again);
    ASSERT_TRUE(attachment) << "the result is the assembled file: " << again->result();
    EXPECT_EQ(attachment->sha256, file.sha256());
    const auto uploads = server().uploads();
    ASSERT_EQ(uploads.size(), 3u);
    EXPECT_EQ(uploads[0].chunk, 2);
    EXPECT_EQ(uploads[1].chunk, 0);
    EXPECT_EQ(uploads[2].chunk, 1);
    EXPECT_EQ(server().requestCount(Endpoint::ChunkCheck), 6u);
}

// A server that joins a file when its last part arrives and lists no parts once it has joined
// them holds every part of a file, unjoined: the last part came first. The upload finds every
// part held as this client sent it and sends the last one again, which brings the assembled
// file; the upload ends there. Nothing is checked or sent after it (every part would be sent
// again and joined into a second attachment), and the progress never goes back.
TEST_F(ChunkedUploadTest, WhenTheLastPartSentAgainBringsTheAssembledFileTheUploadEnds) {
    server().assemblePartsWith(testserver::PartAssembly::OnLastPartThenUnlisted);
    constexpr std::uint64_t kThreeParts = 2 * kPart + 4096;
    UploadTestFile file(filePath("Movie.mov"), kThreeParts);
    const auto url = kit::URL::fileURLWithPath(file.path().string());
    const auto version = VNTUploadPartRecord::versionOfFile(url, nullptr);
    ASSERT_TRUE(version);
    auto record = VNTUploadPartRecord::forFile("Movie.mov", 3, *version);
    for (const std::uint64_t index : {2, 0, 1}) {
        const kit::Range range{index * kPart, std::min(kPart, file.size() - index * kPart)};
        auto part = VNTFileChunkUpload::newWithFileURLFunc([url] { return url; }, "Movie.mov", "message",
                                                           {{"chunks", "3"}, {"chunk", std::to_string(index)}}, range);
        runToEnd(part);
        ASSERT_EQ(part->error(), nullptr) << part->error()->localizedDescription();
        record.setSentDigest(index, file.sha256(range.location, range.length));
    }
    for (int index = 0; index < 3; ++index) ASSERT_TRUE(server().hasPart(kEmail, "Movie.mov", 3, index));
    ASSERT_TRUE(server().attachments(kEmail).empty()) << "held, not joined";
    server().clearRecords();

    auto upload = chunkedUpload(file.path());
    recordProgress(upload);
    runToEnd(upload);
    ASSERT_EQ(upload->error(), nullptr) << upload->error()->localizedDescription();
    const auto attachment = stored(upload);
    ASSERT_TRUE(attachment) << upload->result();
    EXPECT_EQ(attachment->sha256, file.sha256());
    EXPECT_EQ(server().attachments(kEmail).size(), 1u) << "one attachment for the file";
    const auto uploads = server().uploads();
    ASSERT_EQ(uploads.size(), 1u);
    EXPECT_EQ(uploads[0].chunk, 2);
    EXPECT_EQ(server().requestCount(Endpoint::ChunkCheck), 3u);

    const auto seen = progress();
    ASSERT_FALSE(seen.empty());
    for (size_t i = 1; i < seen.size(); ++i) EXPECT_GE(seen[i].first, seen[i - 1].first) << "at report " << i;
    EXPECT_EQ(seen.back().first, static_cast<std::int64_t>(file.size()));
}

// An upload breaks after its first part; the user then edits the file, keeping its name and
// size (and in one case even its modification time). The part the server holds came from
// the other version, so every part is sent again and the server joins the edited file alone.
TEST_P(ChunkedUploadPartAnswersTest, AnEditedFileOfTheSameNameIsSentWholeAgain) {
    for (const bool keepTime : {false, true}) {
        SCOPED_TRACE(keepTime ? "modification time kept" : "modification time changed");
        const std::string name = keepTime ? "Kept.iso" : "Edited.iso";
        UploadTestFile file(filePath(name), kThreeParts);
        // Cut on a reused connection, a request goes once more on a fresh one: the cut hits that too.
        server().dropConnectionDuringUpload(name, 1, 100);
        server().dropConnectionDuringUpload(name, 1, 100);
        auto first = chunkedUpload(file.path());
        runToEnd(first);
        ASSERT_TRUE(first->error());
        server().clearFaults();
        ASSERT_TRUE(server().hasPart(kEmail, name, 3, 0));

        struct stat before {};
        ::stat(file.path().c_str(), &before);
        file.write(10, "edited after the break");
        if (keepTime) {
            const timespec times[2] = {before.st_atim, before.st_mtim};
            ::utimensat(AT_FDCWD, file.path().c_str(), times, 0);
        }
        server().clearRecords();

        auto second = chunkedUpload(file.path());
        runToEnd(second);
        ASSERT_EQ(second->error(), nullptr) << second->error()->localizedDescription();
        const auto uploads = server().uploads();
        ASSERT_EQ(uploads.size(), 3u);
        for (int i = 0; i < 3; ++i) EXPECT_EQ(uploads[i].chunk, i);
        const auto attachment = stored(second);
        ASSERT_TRUE(attachment);
        EXPECT_EQ(attachment->sha256, file.sha256()) << "never joined from two versions";
    }
}

}  // namespace
