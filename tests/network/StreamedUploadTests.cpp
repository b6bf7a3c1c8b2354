/*
 * Sends streamed request bodies through HTTPSessionManager to a LocalServer and checks what
 * arrives, how progress is told and how the task ends. uploadRequest wraps a stream in a request:
 * a sparse file, or one of two streams defined here that fail or block on purpose. The /upload
 * route answers with the count, digest and headers it saw, which a test can compare with the
 * source. The /upload-stuck route stops reading so that a cancel lands in mid-transfer; the
 * fixture's mutex, condition variable and stuck flag carry that moment from the handler to the
 * waiting test.
 */
#include <gtest/gtest.h>

#include <cerrno>
#include <condition_variable>
#include <cstring>
#include <mutex>
#include <vector>

#include "LocalServer.h"
#include "ProgressRecorder.h"
#include "RecordedCompletion.h"
#include "Sha256Digest.h"
#include "SparseFile.h"
#include "foundation/FileInputStream.h"
#include "network/HTTPSessionManager.h"
#include "network/NetworkError.h"

using kit::Ref;

namespace {

// A body that gives some bytes and then fails as a broken disk would.
class FailingInputStream : public kit::InputStream {
public:
    explicit FailingInputStream(std::size_t goodBytes) : left_(goodBytes) {}
    void open() override {}
    void close() override {}
    long read(std::uint8_t* buffer, std::size_t maxLength) override {
        if (left_ == 0) {
            // The error is stored before -1 is returned, so streamError() already has it when the
            // caller sees the failure.
            error_ = kit::Error::make(kit::kPOSIXErrorDomain, EIO, {{kit::kLocalizedDescriptionKey, "disk failed"}});
            return -1;
        }
        auto count = std::min(left_, maxLength);
        std::memset(buffer, 'a', count);
        left_ -= count;
        return static_cast<long>(count);
    }
    // Stays true even with nothing left, because the failure comes out only in the next read.
    bool hasBytesAvailable() const override { return true; }
    kit::StreamStatus streamStatus() const override { return kit::StreamStatus::Open; }
    Ref<kit::Error> streamError() const override { return error_; }

private:
    std::size_t left_;
    Ref<kit::Error> error_;
};

// A body whose first read blocks until the test lets it go, as a throttled or slow one does.
class GatedInputStream : public kit::InputStream {
public:
    explicit GatedInputStream(std::size_t size) : left_(size) {}
    void open() override {}
    void close() override {}
    long read(std::uint8_t* buffer, std::size_t maxLength) override {
        std::unique_lock lock(mutex_);
        // The predicate is checked before sleeping, so a letGo() that came earlier is not missed.
        // The gate stays open afterwards, and once left_ is 0 a read returns 0, the end of the
        // body.
        opened_.wait(lock, [this] { return isOpen_; });
        auto count = std::min(left_, maxLength);
        std::memset(buffer, 'g', count);
        left_ -= count;
        return static_cast<long>(count);
    }
    // Must be called before waiting for an upload of this stream to complete, since the first read
    // cannot return until then.
    void letGo() {
        {
            std::lock_guard lock(mutex_);
            isOpen_ = true;
        }
        opened_.notify_all();
    }
    bool hasBytesAvailable() const override { return true; }
    kit::StreamStatus streamStatus() const override { return kit::StreamStatus::Open; }
    Ref<kit::Error> streamError() const override { return nullptr; }

private:
    std::mutex mutex_;
    std::condition_variable opened_;
    bool isOpen_ = false;
    std::size_t left_;
};

class StreamedUploadTest : public testing::Test {
protected:
    void SetUp() override {
        server.routes().Post("/upload", [](const httplib::Request& request, httplib::Response& response,
                                           const httplib::ContentReader& readBody) {
            std::uint64_t count = 0;
            Sha256Digest digest;
            // Counts and hashes each piece as it comes instead of keeping it, so a 256 MiB upload
            // need not be held in the handler's memory.
            readBody([&](const char* bytes, std::size_t length) {
                count += length;
                digest.add(bytes, length);
                return true;
            });
            nlohmann::json answer = {
                {"bytes", count},
                {"sha256", digest.hex()},
                {"contentLength", request.get_header_value("Content-Length")},
                {"contentType", request.get_header_value("Content-Type")},
            };
            response.set_content(answer.dump(), "application/json");
        });
        // Reads the start of the body, then stops reading until the test ends.
        server.routes().Post("/upload-stuck", [this](const httplib::Request&, httplib::Response& response,
                                                     const httplib::ContentReader& readBody) {
            std::uint64_t count = 0;
            readBody([&](const char*, std::size_t length) {
                count += length;
                // Returning false makes httplib stop reading. The count reaches at least 1 MiB by
                // then, and may pass it by part of the last piece.
                return count < 1024 * 1024;
            });
            {
                // Set under the mutex that the test's wait uses, so the change cannot fall between
                // its check of the flag and its sleep.
                std::lock_guard lock(mutex);
                stuck = true;
            }
            changed.notify_all();
            // Keeps the exchange unanswered, so the task cannot complete by itself before the test
            // cancels it.
            server.holdUntilReleased();
            response.set_content("{}", "application/json");
        });
        server.routes().Get("/ping", [](const httplib::Request&, httplib::Response& response) {
            response.set_content(R"({"pong":true})", "application/json");
        });
        ASSERT_TRUE(server.start());
        manager = kit::make<kit::HTTPSessionManager>();
    }

    kit::URLRequest uploadRequest(const std::string& path, Ref<kit::InputStream> body,
                                  std::optional<std::uint64_t> length) {
        auto request = manager->requestSerializer()->requestWithMethod("POST", server.url(path), nullptr);
        request->setValue("application/octet-stream", "Content-Type");
        // With no length the header is left out altogether, which is what makes the body go in
        // chunks.
        if (length) {
            request->setValue(std::to_string(*length), "Content-Length");
        }
        request->setHTTPBodyStream(std::move(body));
        return *request;
    }

    // Before the server, which its handlers use, so that they outlive it.
    std::mutex mutex;
    std::condition_variable changed;
    bool stuck = false;
    LocalServer server;
    Ref<kit::HTTPSessionManager> manager;
};

struct UploadCase {
    std::uint64_t size;
    bool declaresLength;  // without a length the body goes in chunks
};

TEST_F(StreamedUploadTest, FileArrivesWholeAndInOrderWithProgressUpToItsSize) {
    // The large case sends its length; the small one does not, and its 7 bytes past 1 MiB leave an
    // uneven last piece.
    const UploadCase cases[] = {{256ull * 1024 * 1024, true}, {1024 * 1024 + 7, false}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.size);
        SparseFile file(c.size);
        ProgressRecorder reports;
        RecordedCompletion completion;
        auto request = uploadRequest("/upload", kit::make<kit::FileInputStream>(file.path()),
                                     c.declaresLength ? std::optional(c.size) : std::nullopt);
        auto task = manager->uploadTaskWithStreamedRequest(
            request,
            reports.handler(), reports.completion(completion.handler()));
        task->resume();
        ASSERT_TRUE(completion.wait());

        // The text after << is evaluated only when the assertion fails, so a null error is not
        // dereferenced on success.
        ASSERT_EQ(completion->error, nullptr) << completion->error->localizedDescription();
        auto answer = completion.json();
        EXPECT_EQ(answer["bytes"], c.size);
        EXPECT_EQ(answer["sha256"], file.sha256());
        EXPECT_EQ(answer["contentType"], "application/octet-stream");
        // httplib gives an empty string for a header that did not arrive, so the chunked case also
        // proves that no length was sent.
        EXPECT_EQ(answer["contentLength"], c.declaresLength ? std::to_string(c.size) : "");

        auto seen = reports.seen();
        ASSERT_FALSE(seen.empty());
        EXPECT_FALSE(reports.afterCompletion());
        // Each report is a pair of bytes sent and expected total. Pairs sort by the first member,
        // so a sorted list means that the count never went back.
        EXPECT_TRUE(std::is_sorted(seen.begin(), seen.end()));
        // A total of -1 stands for an unknown length. The last report for the small file is
        // therefore (1048583, -1), and for the large one (268435456, 268435456).
        std::int64_t expectedTotal = c.declaresLength ? static_cast<std::int64_t>(c.size) : -1;
        EXPECT_EQ(seen.back(), std::make_pair(static_cast<std::int64_t>(c.size), expectedTotal));
    }
}

TEST_F(StreamedUploadTest, FailingBodyStreamEndsTheTaskWithTheStreamsError) {
    RecordedCompletion completion;
    const std::uint64_t declared = 4 * 1024 * 1024;
    // The stream fails after 300 KiB of a declared 4 MiB, so the body can neither be complete nor
    // pass for an ordinary end.
    auto request = uploadRequest("/upload", kit::make<FailingInputStream>(300 * 1024), declared);
    manager->uploadTaskWithStreamedRequest(request, nullptr, completion.handler())->resume();
    ASSERT_TRUE(completion.wait());

    ASSERT_NE(completion->error, nullptr);
    EXPECT_EQ(completion->error->domain(), kit::kPOSIXErrorDomain);
    EXPECT_EQ(completion->error->code(), EIO);
}

TEST_F(StreamedUploadTest, CancellingMidUploadEndsTheTaskWithTheCancellationError) {
    // Far larger than the 1 MiB or so that the handler takes, so much of the file is still unsent
    // when the task is cancelled.
    SparseFile file(64 * 1024 * 1024);
    RecordedCompletion completion;
    auto request = uploadRequest("/upload-stuck", kit::make<kit::FileInputStream>(file.path()), file.size());
    auto task = manager->uploadTaskWithStreamedRequest(request, nullptr, completion.handler());
    task->resume();
    {
        // Waits until the server has really read part of the body. Cancelling straight after
        // resume() could come before the first byte, and the check for progress above zero would
        // fail.
        std::unique_lock lock(mutex);
        changed.wait(lock, [this] { return stuck; });
    }
    task->cancel();
    ASSERT_TRUE(completion.wait());

    ASSERT_NE(completion->error, nullptr);
    EXPECT_EQ(completion->error->domain(), kit::kURLErrorDomain);
    EXPECT_EQ(completion->error->code(), kit::kURLErrorCancelled);
    EXPECT_GT(task->uploadProgress()->completedUnitCount(), 0);
    EXPECT_LT(task->uploadProgress()->completedUnitCount(), static_cast<std::int64_t>(file.size()));
}

TEST_F(StreamedUploadTest, BodyStreamThatBlocksHoldsUpNoOtherExchange) {
    auto body = kit::make<GatedInputStream>(100 * 1024);
    RecordedCompletion upload;
    manager->uploadTaskWithStreamedRequest(uploadRequest("/upload", body, 100 * 1024), nullptr, upload.handler())
        ->resume();

    RecordedCompletion ping;
    // The ping goes through a manager of its own while the first one's body is blocked, so it
    // would hang here if the two shared a thread that waits in read().
    auto other = kit::make<kit::HTTPSessionManager>();
    auto request = other->requestSerializer()->requestWithMethod("GET", server.url("/ping"), nullptr);
    other->dataTaskWithRequest(*request, nullptr, nullptr, ping.handler())->resume();
    ASSERT_TRUE(ping.wait());
    EXPECT_EQ(ping->error, nullptr);
    // Shows that the upload was still held when the ping was answered; only then is the gate
    // opened.
    EXPECT_EQ(upload->calls, 0);

    body->letGo();
    ASSERT_TRUE(upload.wait());
    EXPECT_EQ(upload->error, nullptr);
    EXPECT_EQ(upload.json()["bytes"], 100 * 1024);
}

}  // namespace
