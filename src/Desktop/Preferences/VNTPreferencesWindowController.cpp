/*
 * Switches the content of one window between panes. Selecting a toolbar item instantiates the
 * storyboard scene with the same identifier, or reuses the one kept in panes_, and makes it the
 * window's content; loading the window takes the same path for the first pane. registerStoryboard
 * has to run first, because its factory attaches the toolbar, the item targets and the window
 * loader on which the selection and the save on closing depend.
 */
#include "Desktop/Preferences/VNTPreferencesWindowController.h"

#include <algorithm>

#include "Common/Target/Preferences/VNTPreferences.h"
#include "Desktop/Preferences/VNTPreferencesAccountViewController.h"
#include "Desktop/Preferences/VNTPreferencesGeneralViewController.h"
#include "Desktop/Preferences/VNTPreferencesNetworkViewController.h"
#include "appkit/Storyboard.h"
#include "appkit/Window.h"

void VNTPreferencesWindowController::postInit() {
    kit::WindowController::postInit();
    // The name must match the action string that registerStoryboard gives the items. A sender that
    // is not a toolbar item is ignored.
    registerAction("selectToolbarItem:", [this](const kit::Ref<kit::Object>& sender) {
        if (auto item = std::dynamic_pointer_cast<kit::ToolbarItem>(sender)) {
            selectToolbarItem(item->itemIdentifier());
        }
    });
}

void VNTPreferencesWindowController::selectToolbarItem(const std::string& itemIdentifier) {
    auto board = storyboard();
    if (!toolbar_ || !board) {
        return;
    }
    const auto& items = toolbar_->items();
    // Checked before panes_ is touched, so an unknown identifier neither adds an entry nor
    // instantiates a scene. "PreferencesWindow", for example, is a registered scene but no toolbar
    // item, and stops here.
    if (std::none_of(items.begin(), items.end(), [&](const kit::Ref<kit::ToolbarItem>& item) {
            return item->itemIdentifier() == itemIdentifier;
        })) {
        return;
    }
    // operator[] adds an empty entry on the first selection and the reference fills it in place.
    // If no view controller comes out, the entry is erased again, so panes_ holds finished panes
    // only.
    auto& pane = panes_[itemIdentifier];
    if (!pane) {
        auto made = board->instantiateControllerWithIdentifier(itemIdentifier);
        pane = std::dynamic_pointer_cast<kit::ViewController>(made);
    }
    if (!pane) {
        panes_.erase(itemIdentifier);
        return;
    }
    // Reached only with a pane in hand, so a failed instantiation leaves the selection, title and
    // content untouched.
    toolbar_->setSelectedItemIdentifier(itemIdentifier);
    if (auto shown = window()) {
        shown->setTitle(pane->title());
        shown->setContentViewController(pane);
    }
}

kit::Ref<kit::ViewController> VNTPreferencesWindowController::paneForItem(const std::string& itemIdentifier) const {
    // find() rather than operator[], so asking for a pane neither creates it nor leaves an empty
    // entry.
    auto pane = panes_.find(itemIdentifier);
    return pane == panes_.end() ? nullptr : pane->second;
}

void VNTPreferencesWindowController::windowDidLoad() {
    kit::WindowController::windowDidLoad();
    selectToolbarItem(kGeneralItemIdentifier);
}

void VNTPreferencesWindowController::windowWillClose(const kit::Notification&) {
    VNTPreferences::shared()->save();
}

void VNTPreferencesWindowController::registerStoryboard(const std::string& bundleKey) {
    const auto factory = [](const kit::Ref<kit::StoryboardScene>& scene) -> kit::Ref<kit::Object> {
        auto controller = kit::make<VNTPreferencesWindowController>(kit::fromInterfaceFile);
        auto toolbar = kit::make<kit::Toolbar>("PreferencesToolbar");
        // One string serves as item identifier, label and scene identifier, which lets
        // selectToolbarItem pass it straight to the storyboard.
        for (const char* identifier : {VNTPreferencesAccountViewController::kSceneIdentifier,
                                       VNTPreferencesGeneralViewController::kSceneIdentifier,
                                       VNTPreferencesNetworkViewController::kSceneIdentifier}) {
            auto item = scene->keep(kit::make<kit::ToolbarItem>(identifier));
            item->setLabel(identifier);
            item->setTarget(controller);
            item->setAction("selectToolbarItem:");
            // Inserting at the current size appends: Account lands at 0, General at 1 and Network
            // at 2.
            toolbar->insertItem(item, toolbar->items().size());
        }
        controller->setToolbar(toolbar);
        // The controller comes in as an argument; a strong reference captured by a loader that the
        // controller stores would keep the controller alive through itself.
        controller->setWindowLoader([](kit::WindowController& c) {
            auto window = kit::make<kit::Window>(kit::Rect{0, 0, 420, 190},
                                                 kit::kWindowStyleMaskTitled | kit::kWindowStyleMaskClosable);
            // Being the window's delegate is what brings windowWillClose, and with it the save, to
            // the controller.
            window->setDelegate(std::dynamic_pointer_cast<kit::WindowDelegate>(c.shared_from_this()));
            window->setToolbar(static_cast<VNTPreferencesWindowController&>(c).toolbar());
            return window;
        });
        return controller;
    };
    kit::Storyboard::registerScene(bundleKey, kStoryboardName, kSceneIdentifier, factory);
    kit::Storyboard::setInitialScene(bundleKey, kStoryboardName, kSceneIdentifier);
    // The panes go under the same storyboard name as the window, because selectToolbarItem looks
    // for them in the window's own storyboard.
    VNTPreferencesAccountViewController::registerScene(bundleKey, kStoryboardName);
    VNTPreferencesGeneralViewController::registerScene(bundleKey, kStoryboardName);
    VNTPreferencesNetworkViewController::registerScene(bundleKey, kStoryboardName);
}
