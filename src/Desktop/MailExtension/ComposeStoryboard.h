#pragma once

#include <string>

// The interface file of the Mail extension's compose panel: the storyboard "Compose", whose
// initial controller (a ComposeSessionViewController) embeds a ComposeTargetViewController
// with the segues "ShowMain" to the main view, "ShowAuth" to the sign-in view and
// "showPref" to the preferences window, together with the scenes those segues lead to.
class ComposeStoryboard {
public:
    static constexpr const char* kName = "Compose";

    // Registers the storyboard "Compose" and the storyboard "Preferences" in the bundle.
    static void registerStoryboard(const std::string& bundleKey);
};
