#pragma once

namespace kit {

// The settings of a session. The request timeout is an idle timeout, as on the platform: a
// task fails as timed out when no byte moves either way for that long; there is no limit on
// the whole exchange, so a large upload may take as long as it needs.
class URLSessionConfiguration {
public:
    static constexpr double kStandardTimeoutIntervalForRequest = 60.0;

    // A configuration with the process-wide default timeout.
    static URLSessionConfiguration defaultSessionConfiguration();

    // Seconds; a request's own shorter timeout wins.
    double timeoutIntervalForRequest() const { return timeoutIntervalForRequest_; }
    void setTimeoutIntervalForRequest(double seconds) { timeoutIntervalForRequest_ = seconds; }

    // The timeout of every default configuration made from now on, for the whole process.
    static void setDefaultTimeoutIntervalForRequest(double seconds);
    static double defaultTimeoutIntervalForRequest();

private:
    double timeoutIntervalForRequest_ = kStandardTimeoutIntervalForRequest;
};

}  // namespace kit
