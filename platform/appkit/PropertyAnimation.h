#pragma once

#include <string>

#include "appkit/Animation.h"

namespace kit {

// An animation of one key path of a layer ("opacity", "transform.scale", "position", ...).
class PropertyAnimation : public Animation {
public:
    explicit PropertyAnimation(std::string keyPath = {}) : keyPath_(std::move(keyPath)) {}

    const std::string& keyPath() const { return keyPath_; }
    void setKeyPath(std::string keyPath) { keyPath_ = std::move(keyPath); }

private:
    std::string keyPath_;
};

}  // namespace kit
