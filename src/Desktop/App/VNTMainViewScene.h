#pragma once

#include <string>

// The interface file of the main view, shared by the desktop application's storyboard and
// the Mail extension's: the server link, the buttons, the spinner and status line, and the
// file-link list embedded in its area; the view's tasks and its lists' run on a target queue
// of its own.
class VNTMainViewScene {
public:
    static constexpr const char* kSceneIdentifier = "MainView";

    // Registers the main view and the file-link list it embeds in the storyboard.
    static void registerScene(const std::string& bundleKey, const std::string& storyboardName);
};
