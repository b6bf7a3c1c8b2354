#pragma once

#include <string>

// The interface file of the main view, shared by the desktop application's storyboard and
// the Mail extension's: the server link, the buttons, the spinner and status line, and the
// tabs of the lists (file links, inbox, sent) embedded in its area; the view's tasks and its
// lists' run on a target queue of its own. New Message and Request Files show the compose
// windows of the same storyboard, each in a window of its own.
class VNTMainViewScene {
public:
    static constexpr const char* kSceneIdentifier = "MainView";

    static constexpr const char* kComposeMessageSegue = "ComposeMessage";
    static constexpr const char* kRequestFilesSegue = "RequestFiles";

    // Registers in the storyboard the main view, the tabs it embeds with their lists, and the
    // compose windows it opens (a message opened from a list shows in the message one); the
    // recent-uploads storyboard goes into the desktop's resource bundle when there is one.
    static void registerScene(const std::string& bundleKey, const std::string& storyboardName);
};
