#pragma once

#include <mutex>
#include <string>
#include <vector>

#include "foundation/Object.h"

namespace kit {

// A system sound by name. Playing is recorded (the process keeps the names of the sounds it
// played, in order); nothing is heard.
class Sound : public Object {
public:
    explicit Sound(std::string name) : name_(std::move(name)) {}

    static Ref<Sound> soundNamed(const std::string& name);
    const std::string& name() const { return name_; }
    bool play();
    bool isPlaying() const { return false; }

    static std::vector<std::string> playedSounds();
    static void clearPlayedSounds();

private:
    std::string name_;
};

}  // namespace kit
