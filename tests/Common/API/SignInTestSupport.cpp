/*
 * Gives the sign-in tests their serializers, a bounded wait on the run loop and a way to read and
 * end the client's reachability watch.
 */
#include "SignInTestSupport.h"

#include "Common/API/JSON/Serializer/VNTApiJsonSerializer.h"
#include "Common/API/JSON/Serializer/VNTFeaturesJsonSerializer.h"
#include "Common/API/VNTApiFormat.h"
#include "Common/API/VNTFeatures.h"
#include "Common/API/VNTLogout.h"
#include "Common/Client/VNTClient.h"
#include "foundation/Clock.h"
#include "foundation/RunLoop.h"

namespace {

// Request and response each get an instance of their own, so they share no serializer state.
template <class Serializer>
VNTApiSerializerTable::Entry entryOf() {
    return {{kApiRequestSerializer, kit::make<Serializer>()}, {kApiResponsSerializer, kit::make<Serializer>()}};
}

}  // namespace

void installSignInSerializers() {
    VNTFeatures::serializers().setEntry(kVNTApiFormatTypeJSON, entryOf<VNTFeaturesJsonSerializer>());
    VNTLogout::serializers().setEntry(kVNTApiFormatTypeJSON, entryOf<VNTApiJsonSerializer>());
}

bool runMainUntil(const std::function<bool()>& condition, std::chrono::seconds bound) {
    return kit::RunLoop::current()->runUntil(condition, kit::Clock::now() + bound);
}

// The local reference keeps the monitor alive, so its host and port can still be read after the
// client has stopped watching.
std::string takeWatchedServer() {
    auto monitor = VNTClient::sharedInstance()->reachabilityMonitor();
    if (!monitor || !monitor->isMonitoring()) {
        return {};
    }
    VNTClient::sharedInstance()->stopMonitoringNetworkReachability();
    return monitor->host() + ":" + std::to_string(monitor->port());
}
