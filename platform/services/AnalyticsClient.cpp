/*
 * Keeps an analytics client's start data and tracked events behind one mutex, and the readers
 * return copies, so a result stays valid while other threads go on tracking. A start has to come
 * before tracking, because events that arrive earlier are dropped and not held for later.
 */
#include "services/AnalyticsClient.h"

#include <algorithm>

namespace kit {

Ref<AnalyticsClient> AnalyticsClient::shared() {
    static const Ref<AnalyticsClient> client = make<AnalyticsClient>();
    return client;
}

void AnalyticsClient::start(const std::string& appSecret, std::vector<AnalyticsService> services) {
    std::lock_guard lock(mutex_);
    if (started_ || appSecret.empty()) {
        return;
    }
    started_ = true;
    appSecret_ = appSecret;
    services_ = std::move(services);
}

bool AnalyticsClient::isStarted() const {
    std::lock_guard lock(mutex_);
    return started_;
}

std::string AnalyticsClient::appSecret() const {
    std::lock_guard lock(mutex_);
    return appSecret_;
}

std::vector<AnalyticsService> AnalyticsClient::services() const {
    std::lock_guard lock(mutex_);
    return services_;
}

void AnalyticsClient::trackEvent(std::string name, std::map<std::string, std::string> properties) {
    std::lock_guard lock(mutex_);
    // Being started is not enough: after a start with Crashes alone, the search reaches the end of
    // services_ and the event is dropped.
    if (!started_ || std::find(services_.begin(), services_.end(), AnalyticsService::Analytics) == services_.end()) {
        return;
    }
    events_.push_back({std::move(name), std::move(properties)});
}

std::vector<AnalyticsClient::Event> AnalyticsClient::events() const {
    std::lock_guard lock(mutex_);
    return events_;
}

void AnalyticsClient::reset() {
    std::lock_guard lock(mutex_);
    started_ = false;
    appSecret_.clear();
    services_.clear();
    events_.clear();
}

}  // namespace kit
