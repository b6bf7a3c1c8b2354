#pragma once

#include <map>
#include <string>

#include "appkit/Toolbar.h"
#include "appkit/ViewController.h"
#include "appkit/WindowController.h"
#include "appkit/WindowDelegate.h"

// The preferences window: a toolbar of panes (Account, General, Network), each the scene of
// the same identifier in the window's storyboard, made once per window and shown when its
// item is selected. The window opens on General and saves the preferences when it closes.
// Main thread only.
class VNTPreferencesWindowController : public kit::WindowController, public kit::WindowDelegate {
public:
    static constexpr const char* kStoryboardName = "Preferences";
    static constexpr const char* kSceneIdentifier = "PreferencesWindow";
    static constexpr const char* kGeneralItemIdentifier = "General";

    using kit::WindowController::WindowController;
    void postInit() override;

    // A hook for the application's menu; does nothing here.
    static void show() {}

    // The toolbar of the window, made with the window by the interface file.
    kit::Ref<kit::Toolbar> toolbar() const { return toolbar_; }
    void setToolbar(const kit::Ref<kit::Toolbar>& toolbar) { toolbar_ = toolbar; }
    // The toolbar's selected item.
    std::string selectedItemIdentifier() const { return toolbar_ ? toolbar_->selectedItemIdentifier() : std::string(); }
    // Selects the toolbar item and shows its pane in the window; an identifier that names no
    // item changes nothing.
    void selectToolbarItem(const std::string& itemIdentifier);
    // The pane made for a toolbar item; none before it was first selected.
    kit::Ref<kit::ViewController> paneForItem(const std::string& itemIdentifier) const;

    // Selects "General".
    void windowDidLoad() override;
    // Saves the shared preferences.
    void windowWillClose(const kit::Notification& notification) override;

    // Registers the window and its three panes as the storyboard "Preferences" of the
    // bundle, with the window as its initial scene.
    static void registerStoryboard(const std::string& bundleKey);

private:
    kit::Ref<kit::Toolbar> toolbar_;
    std::map<std::string, kit::Ref<kit::ViewController>> panes_;
};
