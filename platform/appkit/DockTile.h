#pragma once

#include <string>

#include "foundation/Object.h"

namespace kit {

// The application's tile in the dock: only its badge text is kept.
class DockTile : public Object {
public:
    const std::string& badgeLabel() const { return badgeLabel_; }
    void setBadgeLabel(std::string label) { badgeLabel_ = std::move(label); }

private:
    std::string badgeLabel_;
};

}  // namespace kit
