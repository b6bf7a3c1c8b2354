/*
 * Creates colours and finds them by name. Components are limited to the range 0 to 1 on
 * construction, whichever constructor is used. A lookup tries the fixed system table first and
 * then the colours registered by the application, which share one process-wide map behind a mutex.
 * A name in neither gives an empty optional.
 */
#include "appkit/Color.h"

#include <algorithm>
#include <map>
#include <mutex>

namespace kit {
namespace {

double clamp01(double v) { return std::clamp(v, 0.0, 1.0); }

// The mutex guards the map, so hold it for each read and write of colors.
struct Registry {
    std::mutex mutex;
    std::map<std::string, Color> colors;
};

// The colours that the application registers.
Registry& registry() {
    // The object is never destroyed, so code that runs during exit can still look colours up.
    static auto* r = new Registry();  // lives for the whole process
    return *r;
}

}  // namespace

// Values out of range are cut off, not rejected: 1.2 becomes 1 and -0.1 becomes 0.
Color::Color(double red, double green, double blue, double alpha)
    : red_(clamp01(red)), green_(clamp01(green)), blue_(clamp01(blue)), alpha_(clamp01(alpha)) {}

Color::Color(double red, double green, double blue, double alpha, std::string name)
    : Color(red, green, blue, alpha) {
    // A constructor that delegates cannot also initialise members, so the name is set in the body.
    name_ = std::move(name);
}

Color Color::white(double white, double alpha) { return {white, white, white, alpha}; }
Color Color::clear() { return {0, 0, 0, 0, "clearColor"}; }
Color Color::black() { return {0, 0, 0, 1, "blackColor"}; }
Color Color::red() { return {1, 0, 0, 1, "redColor"}; }
Color Color::green() { return {0, 1, 0, 1, "greenColor"}; }
Color Color::blue() { return {0, 0, 1, 1, "blueColor"}; }

std::optional<Color> Color::named(const std::string& name) {
    // The system colours, with the values of the light appearance.
    static const std::map<std::string, Color> system = {
        {"clearColor", clear()},
        {"blackColor", black()},
        {"whiteColor", {1, 1, 1, 1, "whiteColor"}},
        {"redColor", red()},
        {"greenColor", green()},
        {"blueColor", blue()},
        {"systemRedColor", {1, 0.231, 0.188, 1, "systemRedColor"}},
        {"systemGreenColor", {0.157, 0.804, 0.255, 1, "systemGreenColor"}},
        {"systemBlueColor", {0, 0.478, 1, 1, "systemBlueColor"}},
        {"controlColor", {1, 1, 1, 1, "controlColor"}},
        {"controlBackgroundColor", {1, 1, 1, 1, "controlBackgroundColor"}},
        {"controlAccentColor", {0, 0.478, 1, 1, "controlAccentColor"}},
        {"windowBackgroundColor", {0.925, 0.925, 0.925, 1, "windowBackgroundColor"}},
        {"labelColor", {0, 0, 0, 0.847, "labelColor"}},
        {"secondaryLabelColor", {0, 0, 0, 0.498, "secondaryLabelColor"}},
        {"tertiaryLabelColor", {0, 0, 0, 0.259, "tertiaryLabelColor"}},
        {"textColor", {0, 0, 0, 1, "textColor"}},
        {"controlTextColor", {0, 0, 0, 0.847, "controlTextColor"}},
        {"disabledControlTextColor", {0, 0, 0, 0.247, "disabledControlTextColor"}},
        {"placeholderTextColor", {0, 0, 0, 0.247, "placeholderTextColor"}},
        {"textBackgroundColor", {1, 1, 1, 1, "textBackgroundColor"}},
        {"linkColor", {0, 0.408, 0.855, 1, "linkColor"}},
        {"separatorColor", {0, 0, 0, 0.098, "separatorColor"}},
        {"gridColor", {0.902, 0.902, 0.902, 1, "gridColor"}},
        {"selectedContentBackgroundColor", {0, 0.392, 0.882, 1, "selectedContentBackgroundColor"}},
        {"unemphasizedSelectedContentBackgroundColor",
         {0.863, 0.863, 0.863, 1, "unemphasizedSelectedContentBackgroundColor"}},
    };
    // The system table never changes once built, so it is read without the lock. Because it comes
    // first, a registered colour cannot replace a system colour of the same name.
    if (auto it = system.find(name); it != system.end()) {
        return it->second;
    }
    auto& reg = registry();
    std::lock_guard lock(reg.mutex);
    if (auto it = reg.colors.find(name); it != reg.colors.end()) {
        // The colour is copied into the result while the lock is still held, so a later
        // registration cannot disturb it.
        return it->second;
    }
    return std::nullopt;
}

void Color::registerNamed(const std::string& name, const Color& color) {
    auto& reg = registry();
    std::lock_guard lock(reg.mutex);
    // The stored colour is rebuilt under the registered name, whatever name it had before.
    // Registering a name again replaces its colour for later lookups.
    reg.colors.insert_or_assign(name, Color(color.red_, color.green_, color.blue_, color.alpha_, name));
}

// The result has no name, since it is no longer the named colour.
Color Color::withAlphaComponent(double alpha) const { return {red_, green_, blue_, alpha}; }

}  // namespace kit
