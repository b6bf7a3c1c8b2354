#include <gtest/gtest.h>

#include <chrono>
#include <condition_variable>
#include <mutex>
#include <string>
#include <vector>

#include "Sha256Digest.h"
#include "SparseFile.h"
#include "foundation/FileInputStream.h"
#include "network/StreamedBody.h"

namespace {

// Takes a body on the test's thread as the network thread does: waits whenever the reader has
// nothing buffered yet.
class BodyTaker {
public:
    explicit BodyTaker(std::shared_ptr<kit::StreamedBody> body) : body_(std::move(body)) {
        // The reader may still tell of bytes after the taker is gone: it holds the state itself.
        body_->start([arrivals = arrivals_] {
            std::lock_guard lock(arrivals->mutex);
            ++arrivals->count;
            arrivals->changed.notify_all();
        });
    }

    // Up to `limit` bytes (all of the body when none is given); the status that ended the take.
    kit::StreamedBody::TakeStatus take(std::string& into, std::size_t limit = std::string::npos) {
        std::vector<char> buffer(64 * 1024);
        for (;;) {
            const std::size_t want = std::min(buffer.size(), limit - std::min(limit, into.size()));
            if (want == 0) {
                return kit::StreamedBody::TakeStatus::Bytes;
            }
            int before;
            {
                std::lock_guard lock(arrivals_->mutex);
                before = arrivals_->count;
            }
            const auto taken = body_->take(buffer.data(), want);
            if (taken.status == kit::StreamedBody::TakeStatus::Bytes) {
                into.append(buffer.data(), taken.count);
            } else if (taken.status == kit::StreamedBody::TakeStatus::NothingYet) {
                std::unique_lock lock(arrivals_->mutex);
                arrivals_->changed.wait_for(lock, std::chrono::milliseconds(100),
                                            [&] { return arrivals_->count != before; });
            } else {
                return taken.status;
            }
        }
    }

private:
    struct Arrivals {
        std::mutex mutex;
        std::condition_variable changed;
        int count = 0;
    };
    std::shared_ptr<kit::StreamedBody> body_;
    std::shared_ptr<Arrivals> arrivals_ = std::make_shared<Arrivals>();
};

std::string digestOf(const std::string& bytes) {
    Sha256Digest digest;
    digest.add(bytes.data(), bytes.size());
    return digest.hex();
}

// A body taken again from its start, halfway or after its end, gives the whole file each time:
// what a request sent again on a fresh connection carries.
TEST(StreamedBodyTest, ARewoundBodyGivesTheWholeFileAgain) {
    SparseFile file(3 * kit::StreamedBody::kDefaultCapacity + 12345);
    auto body = std::make_shared<kit::StreamedBody>(kit::make<kit::FileInputStream>(file.path()));
    BodyTaker taker(body);

    std::string first;
    ASSERT_EQ(taker.take(first, kit::StreamedBody::kDefaultCapacity + 100), kit::StreamedBody::TakeStatus::Bytes);
    body->rewind();
    std::string second;
    ASSERT_EQ(taker.take(second), kit::StreamedBody::TakeStatus::End);
    EXPECT_EQ(second.size(), file.size());
    EXPECT_EQ(digestOf(second), file.sha256());

    body->rewind();
    std::string third;
    ASSERT_EQ(taker.take(third), kit::StreamedBody::TakeStatus::End);
    EXPECT_EQ(digestOf(third), file.sha256());
    body->stop();
}

// A stream without a way back fails the body rather than sending it short.
class ForwardOnlyStream : public kit::InputStream {
public:
    void open() override {}
    void close() override {}
    long read(std::uint8_t* buffer, std::size_t maxLength) override {
        const auto count = std::min<std::size_t>(left_, maxLength);
        std::fill(buffer, buffer + count, 'f');
        left_ -= count;
        return static_cast<long>(count);
    }
    bool hasBytesAvailable() const override { return left_ > 0; }
    kit::StreamStatus streamStatus() const override { return kit::StreamStatus::Open; }
    kit::Ref<kit::Error> streamError() const override { return nullptr; }

private:
    std::size_t left_ = 1000;
};

TEST(StreamedBodyTest, AStreamThatCannotRewindFailsTheBodyTakenAgain) {
    auto body = std::make_shared<kit::StreamedBody>(kit::make<ForwardOnlyStream>());
    BodyTaker taker(body);
    std::string first;
    ASSERT_EQ(taker.take(first), kit::StreamedBody::TakeStatus::End);
    EXPECT_EQ(first.size(), 1000u);
    body->rewind();
    std::string again;
    EXPECT_EQ(taker.take(again), kit::StreamedBody::TakeStatus::Failed);
    EXPECT_TRUE(again.empty());
    ASSERT_TRUE(body->error());
    body->stop();
}

}  // namespace
