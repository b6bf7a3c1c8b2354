#pragma once

#include <chrono>
#include <filesystem>
#include <functional>
#include <string>

#include "DesktopAppDelegate.h"
#include "appkit/Window.h"

// Walks through the desktop client's windows on the screen and saves a PNG of each into a
// folder, once in a light and once in a dark theme: the sign-in window, then (once signed in
// through the given step) the main window on each of its tabs, New Message, Request Files,
// the options of a file link it uploads for the purpose, every preferences pane, the
// application menu, the menu of a file-link row (by a right click and by its More button),
// the menu-bar panel, the main window again once the panel has closed, and an alert; then,
// signed out, the sign-in window of the returning user. On a real display each picture is
// read from the screen and checked: a window outside the screen or drawn in a single colour
// fails the tour. Main thread, with the Qt presenter running.
class ScreenshotTour {
public:
    ScreenshotTour(std::filesystem::path folder, kit::Ref<DesktopAppDelegate> delegate, std::chrono::seconds timeout)
        : folder_(std::move(folder)), delegate_(std::move(delegate)), timeout_(timeout) {}

    // Takes the pictures; `signIn` signs in through the sign-in window and answers whether
    // that worked (without it only the sign-in window is taken). Answers the exit status:
    // 0 when every picture was written.
    int run(const std::function<bool()>& signIn);

private:
    void takeSignedInWindows(const std::string& theme);
    void takeMainWindowTabs(const std::string& theme);
    // Presses the button and takes the window it opens, then closes it.
    void takeWindowOpenedBy(const kit::Ref<kit::Button>& button, const std::string& name);
    void takeLinkOptions(const std::string& theme);
    void takePreferences(const std::string& theme);
    void takeMenus(const std::string& theme);
    // Takes the pop-up menu that opens, then closes it.
    void takeMenu(const std::string& name);
    void takeMenuBarPanel(const std::string& theme);
    void takeAlert(const std::string& theme);
    // Signs out as the person does (the application menu) and takes the sign-in window that
    // follows, with the server and the e-mail address remembered.
    void takeReturningSignIn();
    // Uploads small files into the file-link list, so that the list and the link options
    // have links to show, more than the list shows without scrolling.
    bool uploadSampleFile();

    bool waitFor(const std::function<bool()>& condition) const;
    // Waits until no task of the main view runs (lists loaded, uploads done).
    void settle() const;
    void take(const kit::Ref<kit::Window>& window, const std::string& name);
    // Prints the picture's path, or counts the problem with it as a failure.
    void report(const std::string& name, const std::string& path, const std::string& problem);

    std::filesystem::path folder_;
    kit::Ref<DesktopAppDelegate> delegate_;
    std::chrono::seconds timeout_;
    int failures_ = 0;
};
