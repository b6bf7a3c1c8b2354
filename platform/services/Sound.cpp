/*
 * Keeps one process-wide list of played names behind a mutex; playing, reading and clearing go
 * through it from whichever thread calls.
 */
#include "services/Sound.h"

namespace kit {
namespace {

struct Played {
    std::mutex mutex;
    std::vector<std::string> names;
};

Played& played() {
    static auto* p = new Played();  // lives for the whole process
    return *p;
}

}  // namespace

Ref<Sound> Sound::soundNamed(const std::string& name) { return name.empty() ? nullptr : make<Sound>(name); }

bool Sound::play() {
    auto& p = played();
    std::lock_guard lock(p.mutex);
    p.names.push_back(name_);
    return true;
}

std::vector<std::string> Sound::playedSounds() {
    auto& p = played();
    std::lock_guard lock(p.mutex);
    // The copy is made while the lock is held, so callers can walk it freely.
    return p.names;
}

void Sound::clearPlayedSounds() {
    auto& p = played();
    std::lock_guard lock(p.mutex);
    p.names.clear();
}

}  // namespace kit
