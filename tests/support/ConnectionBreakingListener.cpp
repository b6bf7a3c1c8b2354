/*
 * Takes connections one at a time on a thread of its own, so a client that sends nothing delays
 * the next by up to two seconds. Both waits have a limit, so the destructor, which sets stopping_
 * and joins, gets the thread back.
 */
#include "ConnectionBreakingListener.h"

#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>

namespace {

constexpr int kPollMilliseconds = 50;
constexpr int kFirstBytesWaitMilliseconds = 2000;

}  // namespace

ConnectionBreakingListener::ConnectionBreakingListener() {
    if (socket_.isListening()) {
        thread_ = std::thread([this] { acceptLoop(); });
    }
}

ConnectionBreakingListener::~ConnectionBreakingListener() {
    stopping_ = true;
    if (thread_.joinable()) {
        thread_.join();
    }
}

void ConnectionBreakingListener::acceptLoop() {
    while (!stopping_ && socket_.isListening()) {
        pollfd waiting{socket_.descriptor(), POLLIN, 0};
        if (::poll(&waiting, 1, kPollMilliseconds) <= 0) {
            continue;
        }
        int connection = ::accept4(socket_.descriptor(), nullptr, nullptr, SOCK_CLOEXEC);
        if (connection < 0) {
            continue;
        }
        ++accepted_;
        pollfd reading{connection, POLLIN, 0};
        if (::poll(&reading, 1, kFirstBytesWaitMilliseconds) > 0) {
            char first[4096];
            [[maybe_unused]] auto received = ::recv(connection, first, sizeof(first), 0);
        }
        ::close(connection);
        // refuseAfter_ starts at -1, which the count never equals, so by default the port stays
        // open.
        if (accepted_ == refuseAfter_) {
            socket_.close();
            return;
        }
    }
}
