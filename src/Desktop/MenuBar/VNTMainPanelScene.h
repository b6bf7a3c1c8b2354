#pragma once

#include <string>

// The desktop application's interface file of the menu-bar panel: the panel controller with
// its borderless panel, the background view with the arrow and the container of the main
// view below it, and a reachability dot in a corner of the status item's view (so that the
// item shows whether the server can be reached).
class VNTMainPanelScene {
public:
    static constexpr const char* kSceneIdentifier = "MenuBarPanel";
    // The main view's size, which the container takes.
    static constexpr double kContentWidth = 360;
    static constexpr double kContentHeight = 420;
    // The dot's side, in the status item view's top right corner.
    static constexpr double kDotSize = 7;

    static void registerScene(const std::string& bundleKey, const std::string& storyboardName);
};
