#pragma once

#include <map>
#include <mutex>
#include <string>
#include <vector>

#include "foundation/Object.h"

namespace kit {

// The services a usage-analytics and crash-reporting client can run.
enum class AnalyticsService { Analytics, Crashes };

// A usage-analytics and crash-reporting client that keeps what it is asked in memory and
// sends nothing anywhere: the start with the program's app secret and services, and the
// events tracked once started. Hosts and tests read it back. Safe from any thread.
class AnalyticsClient : public Object {
public:
    struct Event {
        std::string name;
        std::map<std::string, std::string> properties;
    };

    static Ref<AnalyticsClient> shared();

    // Starts the services with the app secret; a later start changes nothing. An empty
    // secret starts nothing.
    void start(const std::string& appSecret, std::vector<AnalyticsService> services);
    bool isStarted() const;
    std::string appSecret() const;
    std::vector<AnalyticsService> services() const;

    // Recorded only while the analytics service runs.
    void trackEvent(std::string name, std::map<std::string, std::string> properties = {});
    std::vector<Event> events() const;

    // Back to a client that never started (tests start over with it).
    void reset();

private:
    mutable std::mutex mutex_;
    bool started_ = false;
    std::string appSecret_;
    std::vector<AnalyticsService> services_;
    std::vector<Event> events_;
};

}  // namespace kit
