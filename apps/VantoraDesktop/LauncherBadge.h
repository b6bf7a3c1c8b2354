#pragma once

#include "appkit/DockTile.h"
#include "foundation/Object.h"
#include "services/ApplicationService.h"

// Shows the Dock tile's badge (the count of running uploads and sends) on the client's
// entry in the desktop's dock, through the instance's launcher-entry signal. Main thread.
class LauncherBadge : public kit::Object {
public:
    LauncherBadge(const kit::ApplicationService& service, kit::Ref<kit::DockTile> tile)
        : service_(service), tile_(std::move(tile)) {}
    ~LauncherBadge() override;

    // Starts following the tile.
    void start();

    void observeValueForKeyPath(const std::string& key, kit::Object* object, const kit::KeyValueChange& change,
                                void* context) override;

private:
    const kit::ApplicationService& service_;
    kit::Ref<kit::DockTile> tile_;
};
