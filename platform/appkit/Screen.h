#pragma once

#include <string>
#include <vector>

#include "appkit/Rect.h"
#include "foundation/Object.h"

namespace kit {

// A display. Headless there is one 1920 x 1080 screen at scale 1 with a 25-point menu bar;
// tests and hosts may put other screens in its place.
class Screen : public Object {
public:
    Screen(Rect frame, Rect visibleFrame, double backingScaleFactor, std::string name = {})
        : frame_(frame), visibleFrame_(visibleFrame), scale_(backingScaleFactor), name_(std::move(name)) {}

    // The screen with the menu bar (the first one); none when there are no screens.
    static Ref<Screen> mainScreen();
    static std::vector<Ref<Screen>> screens();
    static void setScreens(std::vector<Ref<Screen>> screens);

    Rect frame() const { return frame_; }
    // The frame without the menu bar and the dock.
    Rect visibleFrame() const { return visibleFrame_; }
    double backingScaleFactor() const { return scale_; }
    const std::string& localizedName() const { return name_; }

private:
    Rect frame_;
    Rect visibleFrame_;
    double scale_;
    std::string name_;
};

}  // namespace kit
