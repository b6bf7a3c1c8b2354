#pragma once

#include <string>

namespace kit {

// The desktop's token for bringing a window of the application forward (xdg-activation's
// token on Wayland, the startup notification's id on X11), which comes with the request of
// another program that asks for it (a second start, a launcher, a click on a notice). The
// presenter takes it when it next activates a window. Main thread only.
class ActivationToken {
public:
    static void set(std::string token);
    // The token, once: taking it clears it. Empty when none came.
    static std::string take();
};

}  // namespace kit
