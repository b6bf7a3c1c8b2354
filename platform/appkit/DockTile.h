#pragma once

#include <string>

#include "foundation/Object.h"

namespace kit {

// The application's tile in the dock: only its badge text is kept; a change of it is noticed
// under "badgeLabel", so that a presenter can show it.
class DockTile : public Object {
public:
    const std::string& badgeLabel() const { return badgeLabel_; }
    void setBadgeLabel(std::string label) {
        willChangeValueForKey("badgeLabel");
        badgeLabel_ = std::move(label);
        didChangeValueForKey("badgeLabel");
    }

private:
    std::string badgeLabel_;
};

}  // namespace kit
