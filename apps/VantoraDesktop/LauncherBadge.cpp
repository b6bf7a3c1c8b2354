/*
 * Observes the dock tile's badge label and sends its number on as the launcher count.
 */
#include "LauncherBadge.h"

#include <cstdlib>

#include "HostSupport/DesktopClientBus.h"

LauncherBadge::~LauncherBadge() { tile_->removeObserver(this, "badgeLabel"); }

void LauncherBadge::start() { tile_->addObserver(shared_from_this(), "badgeLabel"); }

void LauncherBadge::observeValueForKeyPath(const std::string&, kit::Object*, const kit::KeyValueChange&, void*) {
    // The badge is a count, or empty for none.
    const auto count = std::strtoll(tile_->badgeLabel().c_str(), nullptr, 10);
    // An empty label parses to 0, so clearing the badge sends 0.
    service_.setLauncherCount(std::string(DesktopClientBus::kBusName) + ".desktop", count);
}
