#pragma once

#include <cstdint>
#include <functional>
#include <optional>

#include "Desktop/Main/VNTMainViewController.h"
#include "Desktop/MenuBar/VNTMainPanelViewController.h"
#include "Desktop/MenuBar/VNTStatusItemView.h"
#include "Common/Target/Preferences/VNTPreferences.h"
#include "appkit/StatusItem.h"
#include "appkit/WindowController.h"
#include "appkit/WindowDelegate.h"

// The menu-bar panel of the desktop application: a borderless panel that opens below the
// status item with an arrow pointing up at it, holds the main view, and closes when it
// loses key status. The status item exists while the menu-bar bit of the availability
// preference is set; the controller adds or removes it on each change of that bit (adding
// it at start is the application's job). Main thread only, but for the delayed order-out
// after a close, which waits on a global queue.
class VNTMainPanelWindowController : public kit::WindowController, public kit::WindowDelegate {
public:
    static constexpr double kStatusItemLength = 24;
    static constexpr long kPanelWindowLevel = 101;
    static constexpr double kOpenDuration = 0.1;
    // Shift-click opens slowly.
    static constexpr double kSlowOpenDuration = 1.0;
    static constexpr double kCloseFadeDuration = 0.2;
    static constexpr double kOrderOutDelay = 0.4;
    // The modifier bits compared for a slow open: all device-independent ones but Option.
    static constexpr std::uint64_t kSlowOpenModifierMask = 0xfff70000;

    using kit::WindowController::WindowController;
    // Follows the availability preference and makes the status item's view.
    void postInit() override;
    // Stops following the preference and takes the status item out of the menu bar.
    ~VNTMainPanelWindowController() override;

    // Mouse moves accepted, a level above the menu bar, transparent around the background;
    // the controller is the window's delegate.
    void windowDidLoad() override;

    bool isVisible() const { return isVisible_; }
    // Opens or closes the panel, only when the value changes.
    void setIsVisible(bool visible);
    void toggleVisibility() { setIsVisible(!isVisible_); }

    kit::Ref<VNTStatusItemView> statusItemView() const { return statusItemView_; }
    void setStatusItemView(const kit::Ref<VNTStatusItemView>& view) { statusItemView_ = view; }
    kit::Ref<kit::StatusItem> statusItem() const { return statusItem_; }
    void setStatusItem(const kit::Ref<kit::StatusItem>& item) { statusItem_ = item; }
    kit::Ref<VNTMainPanelViewController> panelViewController();

    kit::Ref<VNTMainViewController> mainController() const { return mainController_; }
    // Takes the previous main view out, puts the new one into the container view and shows
    // its main-menu button.
    void setMainController(const kit::Ref<VNTMainViewController>& controller);

    void openPanel();
    void closePanel();
    // Run when a closed panel has left the screen (not when it opened again before that): the
    // application takes back what it lent the panel.
    void setDidOrderOut(std::function<void()> block) { didOrderOut_ = std::move(block); }
    // Puts the status item with the item view into the menu bar; nothing while it is there.
    void addIconToMenubar();
    void removeIconFromMenubar();
    // The status item's rectangle moved down by its own height: where the panel's top edge
    // goes. The zero rectangle without an item view.
    kit::Rect statusRectForWindow(const kit::Ref<kit::Window>& window) const;

    // A change of the menu-bar bit adds or removes the status item.
    void observeValueForKeyPath(const std::string& key, kit::Object* object, const kit::KeyValueChange& change,
                                void* context) override;

    // The arrow follows the status item's centre.
    void windowDidResize(const kit::Notification& notification) override;
    void windowWillClose(const kit::Notification& notification) override;
    void windowDidResignKey(const kit::Notification& notification) override;

private:
    bool isVisible_ = false;
    kit::Ref<VNTStatusItemView> statusItemView_;
    kit::Ref<kit::StatusItem> statusItem_;
    kit::Ref<VNTMainViewController> mainController_;
    kit::WeakRef<VNTPreferences> observedPreferences_;
    // The availability before the change being announced.
    std::uint64_t availabilityBeforeChange_ = 0;
    // Counts opens, so that the order-out of an earlier close leaves a re-opened panel alone.
    std::uint64_t openCount_ = 0;
    std::function<void()> didOrderOut_;
};
