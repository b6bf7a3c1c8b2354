#pragma once

#include <cstdint>

namespace kit {

// The settings of a session. The request timeout is an idle timeout, as on the platform: a
// task fails as timed out when no byte moves either way for that long; there is no limit on
// the whole exchange, so a large upload may take as long as it needs.
class URLSessionConfiguration {
public:
    static constexpr double kStandardTimeoutIntervalForRequest = 60.0;
    // Large enough for the longest lists a server answers.
    static constexpr std::uint64_t kStandardMaximumResponseSize = 64 * 1024 * 1024;

    // A configuration with the process-wide default timeout.
    static URLSessionConfiguration defaultSessionConfiguration();

    // Seconds; a request's own shorter timeout wins.
    double timeoutIntervalForRequest() const { return timeoutIntervalForRequest_; }
    void setTimeoutIntervalForRequest(double seconds) { timeoutIntervalForRequest_ = seconds; }

    // The largest answer body, in bytes after decompression, that a task accepts; a larger
    // answer fails the task with kURLErrorDataLengthExceedsMaximum.
    std::uint64_t maximumResponseSize() const { return maximumResponseSize_; }
    void setMaximumResponseSize(std::uint64_t bytes) { maximumResponseSize_ = bytes; }

    // The timeout of every default configuration made from now on, for the whole process.
    static void setDefaultTimeoutIntervalForRequest(double seconds);
    static double defaultTimeoutIntervalForRequest();

private:
    double timeoutIntervalForRequest_ = kStandardTimeoutIntervalForRequest;
    std::uint64_t maximumResponseSize_ = kStandardMaximumResponseSize;
};

}  // namespace kit
