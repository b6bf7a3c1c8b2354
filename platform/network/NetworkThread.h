#pragma once

#include <curl/curl.h>

#include <memory>
#include <mutex>
#include <unordered_map>
#include <vector>

namespace kit {

class Transfer;

// The one thread that drives every HTTP exchange of the process through a libcurl multi
// handle. Other threads talk to it only by commands, which wake it up; transfers' callbacks
// run on it and must not block.
class NetworkThread {
public:
    static NetworkThread& shared();

    void start(std::shared_ptr<Transfer> transfer);
    void cancel(std::shared_ptr<Transfer> transfer);
    void resumeBody(std::shared_ptr<Transfer> transfer);

private:
    enum class Command { Start, Cancel, ResumeBody };

    NetworkThread();
    void post(Command command, std::shared_ptr<Transfer> transfer);
    void run();
    void runCommands();
    void collectFinished();
    void abortStalled();
    void detach(CURL* handle);

    std::mutex mutex_;
    std::vector<std::pair<Command, std::shared_ptr<Transfer>>> commands_;
    CURLM* multi_;
    // Network thread only: the exchanges in the multi handle.
    std::unordered_map<CURL*, std::shared_ptr<Transfer>> running_;
};

}  // namespace kit
