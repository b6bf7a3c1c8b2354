/*
 * Keeps the process-wide default timeout in one atomic number, read when a default configuration
 * is made and copied into it, so a later change reaches new configurations and leaves existing
 * ones as they are.
 */
#include "network/URLSessionConfiguration.h"

#include <atomic>

namespace kit {
namespace {

std::atomic<double>& processDefault() {
    // Built on the first call, so even code running during static initialization finds it ready.
    static std::atomic<double> seconds{URLSessionConfiguration::kStandardTimeoutIntervalForRequest};
    return seconds;
}

}  // namespace

URLSessionConfiguration URLSessionConfiguration::defaultSessionConfiguration() {
    URLSessionConfiguration configuration;
    configuration.setTimeoutIntervalForRequest(processDefault().load());
    return configuration;
}

void URLSessionConfiguration::setDefaultTimeoutIntervalForRequest(double seconds) { processDefault() = seconds; }

double URLSessionConfiguration::defaultTimeoutIntervalForRequest() { return processDefault().load(); }

}  // namespace kit
