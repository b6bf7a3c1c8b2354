/*
 * Keeps one list of screens for the whole process, with a mutex around each access. Callers
 * receive a copy of the list, so one fetched earlier does not change when setScreens replaces the
 * stored one.
 */
#include "appkit/Screen.h"

#include <mutex>

namespace kit {
namespace {

struct Screens {
    std::mutex mutex;
    // The visible height is 1080 - 25 = 1055; with the origin still at 0, the strip is missing at
    // the maximum-y edge.
    std::vector<Ref<Screen>> list{make<Screen>(Rect{0, 0, 1920, 1080}, Rect{0, 0, 1920, 1055}, 1.0, "Headless")};
};

Screens& screensState() {
    static auto* s = new Screens();  // lives for the whole process
    return *s;
}

}  // namespace

Ref<Screen> Screen::mainScreen() {
    auto& s = screensState();
    std::lock_guard lock(s.mutex);
    return s.list.empty() ? nullptr : s.list.front();
}

std::vector<Ref<Screen>> Screen::screens() {
    auto& s = screensState();
    std::lock_guard lock(s.mutex);
    return s.list;
}

void Screen::setScreens(std::vector<Ref<Screen>> screens) {
    auto& s = screensState();
    std::lock_guard lock(s.mutex);
    s.list = std::move(screens);
}

}  // namespace kit
