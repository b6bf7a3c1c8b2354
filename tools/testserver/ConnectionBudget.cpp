/*
 * Counts requests per connection and refuses those beyond the budget.
 */
#include "testserver/ConnectionBudget.h"

#include "testserver/ConnectionDropper.h"

namespace testserver {

void ConnectionBudget::setRequestsPerConnection(int requests) {
    std::lock_guard lock(mutex_);
    requestsPerConnection_ = requests;
    served_.clear();
}

bool ConnectionBudget::admits(const httplib::Request& request, int serverPort) {
    {
        std::lock_guard lock(mutex_);
        if (requestsPerConnection_ <= 0) return true;
    }
    // Looked up without the lock, as it scans the process's descriptors.
    const auto connection = connectionIdentity(request, serverPort);
    if (!connection) return true;
    std::lock_guard lock(mutex_);
    // With a budget of 2, counts 1 and 2 pass and 3 is refused.
    return ++served_[*connection] <= requestsPerConnection_;
}

}  // namespace testserver
