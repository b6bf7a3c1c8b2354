/*
 * Moves the one main view between the main window and the menu-bar panel, and switches between the
 * main and sign-in windows. The scenes must be registered before the launch, since the controllers
 * are instantiated from them. A click on the status item lends the view to the panel; the panel's
 * closing or showMainWindow brings it back, and mainWindowLentToPanel_ remembers in between
 * whether the main window was on screen. The window controllers are members that may be null, so
 * the methods check them before use.
 */
#include "DesktopAppDelegate.h"

#include <utility>

#include "Common/API/VNTAccount.h"
#include "Common/Target/Preferences/VNTPreferences.h"
#include "Desktop/App/VNTMainViewScene.h"
#include "Desktop/Main/VNTMainViewController.h"
#include "Desktop/MenuBar/VNTMainPanelScene.h"
#include "Desktop/Preferences/VNTPreferencesWindowController.h"
#include "HostSupport/ApplicationName.h"
#include "Utilities/ui/NSApplication+VantoraUtils.h"
#include "VantoraDesktop/StatusImages.h"
#include "appkit/Application.h"
#include "appkit/Menu.h"
#include "appkit/Storyboard.h"
#include "appkit/Window.h"
#include "services/Task.h"
#include "services/UserNotificationCenter.h"

namespace {

// The loaded test comes before window(), so that a mere question about visibility does not ask an
// unloaded controller for its window.
bool isOnScreen(const kit::Ref<kit::WindowController>& controller) {
    return controller && controller->isWindowLoaded() && controller->window()->isVisible();
}

}  // namespace

// The name must match the action of the Preferences menu item, which finds this handler by that
// string.
void DesktopAppDelegate::postInit() {
    VNTAppDelegate::postInit();
    registerAction("showPreferences:", [this](const kit::Ref<kit::Object>& sender) { showPreferences(sender); });
}

void DesktopAppDelegate::registerMainStoryboard(const std::string& bundleKey) {
    // The factory makes only the controller; its window and the main view come from the loader set
    // below. The loader answers null when the main view's scene is missing or has another type.
    const auto factory = [](const kit::Ref<kit::StoryboardScene>& scene) -> kit::Ref<kit::Object> {
        auto controller = kit::make<VNTMainWindowController>(kit::fromInterfaceFile);
        kit::Ref<kit::Storyboard> board = scene->storyboard();
        controller->setWindowLoader([board](kit::WindowController&) -> kit::Ref<kit::Window> {
            auto content = std::dynamic_pointer_cast<VNTMainViewController>(
                board->instantiateControllerWithIdentifier(VNTMainViewScene::kSceneIdentifier));
            if (!content) {
                return nullptr;
            }
            auto window = kit::make<kit::Window>(kit::Rect{0, 0, 360, 420});
            window->setTitle(ApplicationName::kName);
            window->setContentViewController(content);
            // Made smaller than its design, the lists and the buttons would not fit.
            window->setContentMinSize(window->frame().size);
            return window;
        });
        return controller;
    };
    // The main window's loader instantiates the main view from this same storyboard, so both
    // scenes are registered under one bundle key and storyboard name.
    kit::Storyboard::registerScene(bundleKey, kMainStoryboardName, kMainWindowScene, factory);
    VNTMainViewScene::registerScene(bundleKey, kMainStoryboardName);
    VNTAuthenticationWindowController::registerScene(bundleKey, kMainStoryboardName);
    VNTPreferencesWindowController::registerStoryboard(bundleKey);
    VNTMainPanelScene::registerScene(bundleKey, kMainStoryboardName);
    StatusImages::registerImages();
}

void DesktopAppDelegate::installMainMenu() {
    auto menu = kit::make<kit::Menu>(ApplicationName::kName);
    menu->addItemWithTitle("Reload File Links", "onReloadFileLinks:", "r");
    menu->addItemWithTitle("Email Support", "emailSupport:", "");
    menu->addItemWithTitle("Email Support with Logs", "emailSupportWithLogs:", "");
    auto enable = menu->addItemWithTitle("Enable Verbose Logging", "enableVerboseLogging:", "");
    auto disable = menu->addItemWithTitle("Disable Verbose Logging", "disableVerboseLogging:", "");
    menu->addItemWithTitle("Preferences…", "showPreferences:", ",");
    // To the key window, which closes when its delegate allows it.
    menu->addItemWithTitle("Close Window", "performClose:", "w");
    menu->addItemWithTitle("Sign Out", "logOut:", "");
    menu->addItemWithTitle("Quit Vantora", "quit:", "q");
    setEnableVerboseLoggingMenuItem(enable);
    setDisableVerboseLoggingMenuItem(disable);
    kit::Application::shared()->setMainMenu(menu);
}

// Answers null once the new process is started and this one told to terminate. When the launch
// fails, the error goes back to the caller and terminate is not called.
kit::Ref<kit::Error> DesktopAppDelegate::relaunch() {
    if (relaunchHandOver_) {
        relaunchHandOver_();
    }
    kit::Ref<kit::Error> failure;
    if (!kit::Task::launchedTask(VantoraUtils::relaunchExecutable(), relaunchArguments_, &failure)) {
        return failure;
    }
    kit::Application::shared()->terminate();
    return nullptr;
}

// A controller that could not be made leaves the member null, so the next use of the action tries
// again.
void DesktopAppDelegate::showPreferences(const kit::Ref<kit::Object>&) {
    if (!preferencesWindowController_) {
        auto board = kit::Storyboard::storyboardWithName(VNTPreferencesWindowController::kStoryboardName);
        preferencesWindowController_ =
            board ? std::dynamic_pointer_cast<kit::WindowController>(board->instantiateInitialController()) : nullptr;
    }
    if (preferencesWindowController_) {
        preferencesWindowController_->showWindow();
    }
}

void DesktopAppDelegate::applicationDidFinishLaunching(const kit::Notification& notification) {
    VNTAppDelegate::applicationDidFinishLaunching(notification);
    // Set before the panel is made, so clicks on notices are handled even when the panel's scene
    // is missing and the method returns early.
    kit::UserNotificationCenter::defaultUserNotificationCenter()->setDelegate(
        std::dynamic_pointer_cast<kit::UserNotificationCenterDelegate>(shared_from_this()));
    menuBarPanelController_ = instantiate<VNTMainPanelWindowController>(VNTMainPanelScene::kSceneIdentifier);
    if (!menuBarPanelController_) {
        return;
    }
    // Called for its effect, not its result: the window is loaded before the status item is asked
    // for below.
    menuBarPanelController_->window();
    // The delegate owns the panel controller, so callbacks with a strong reference would form a
    // cycle and keep both alive.
    auto weakSelf = std::weak_ptr<DesktopAppDelegate>(sharedAs<DesktopAppDelegate>());
    menuBarPanelController_->setDidOrderOut([weakSelf] {
        if (auto self = weakSelf.lock()) {
            self->panelDidOrderOut();
        }
    });
    if (auto item = menuBarPanelController_->statusItemView()) {
        item->setToolTip(ApplicationName::kName);
        item->setClick([weakSelf] {
            if (auto self = weakSelf.lock()) {
                self->statusItemClicked();
            }
        });
        item->setUploadFiles([weakSelf](const std::vector<kit::URL>& urls) {
            if (auto self = weakSelf.lock()) {
                self->uploadFilesWithURLs(urls);
            }
        });
    }
    // The panel controller adds and removes the item on later changes of the preference.
    if (VNTPreferences::shared()->availability() & VNTPreferences::kAvailabilityMenuBar) {
        menuBarPanelController_->addIconToMenubar();
    }
}

void DesktopAppDelegate::statusItemClicked() {
    auto panel = menuBarPanelController_;
    if (!panel) {
        return;
    }
    // Hiding is all a second click does; giving the view back is left to panelDidOrderOut.
    if (panel->isVisible()) {
        panel->setIsVisible(false);
        return;
    }
    auto main = mainController();
    if (!main || !VNTAccount::shared()->authenticated()) {
        bringWindowForward();
        return;
    }
    // Skipped when the panel already holds the view, because a second loan would overwrite the
    // remembered state of the main window.
    if (panel->mainController() != main) {
        // One view has one place: the main window closes while the panel shows it.
        mainWindowLentToPanel_ = isOnScreen(mainWindowController_);
        // The flag has to be taken before this close, after which the window would no longer count
        // as on screen.
        mainWindowController_->close();
        panel->setMainController(main);
    }
    panel->setIsVisible(true);
}

// The first controller in the list with a visible window wins. With both the main window and the
// panel open, for example, the main window comes forward and the panel is left alone.
void DesktopAppDelegate::bringWindowForward() {
    kit::Application::shared()->activateIgnoringOtherApps(true);
    for (const kit::Ref<kit::WindowController>& controller :
         {kit::Ref<kit::WindowController>(authWindowController_), kit::Ref<kit::WindowController>(mainWindowController_),
          kit::Ref<kit::WindowController>(menuBarPanelController_)}) {
        if (isOnScreen(controller)) {
            controller->showWindow();
            return;
        }
    }
    showDefaultWindow(false);
}

void DesktopAppDelegate::userNotificationCenterDidActivateNotification(const kit::Ref<kit::UserNotificationCenter>&,
                                                                       const kit::Ref<kit::UserNotification>&) {
    bringWindowForward();
}

// Answers null when the storyboard is missing or the scene's controller is not a T, so callers
// test the result.
template <class T>
kit::Ref<T> DesktopAppDelegate::instantiate(const char* identifier) const {
    auto board = mainStoryboard();
    return board ? std::dynamic_pointer_cast<T>(board->instantiateControllerWithIdentifier(identifier)) : nullptr;
}

// Asks the main window's controller even while the view is lent out. The panel counts as holding
// the view when its own mainController() is this same object.
kit::Ref<VNTMainViewController> DesktopAppDelegate::mainController() const {
    return mainWindowController_ ? mainWindowController_->mainController() : nullptr;
}

// The panel goes first: its closing can put the main window back on screen through
// panelDidOrderOut, and the close that follows then takes that window down too.
void DesktopAppDelegate::closeAllWindows() {
    if (menuBarPanelController_) {
        menuBarPanelController_->setIsVisible(false);
    }
    if (mainWindowController_) {
        mainWindowController_->close();
    }
    if (authWindowController_) {
        authWindowController_->close();
        authWindowController_.reset();
    }
}

void DesktopAppDelegate::showMainWindow(bool) {
    // Kept until the next sign-in: this may run inside the sign-in window's own completion.
    if (authWindowController_) {
        authWindowController_->close();
    }
    if (!mainWindowController_) {
        mainWindowController_ = instantiate<VNTMainWindowController>(kMainWindowScene);
    }
    // Hiding the panel may already have returned the view through its callback; the explicit call
    // covers the case where it has not, and otherwise does nothing.
    if (menuBarPanelController_ && mainController() && menuBarPanelController_->mainController() == mainController()) {
        menuBarPanelController_->setIsVisible(false);
        takeMainViewBackFromPanel();
    }
    if (mainWindowController_) {
        mainWindowController_->showWindow();
    }
    // Files that other programs handed over before the user signed in are uploaded now
    // that the main window has its file-link list (kept queued while it has none).
    if (!filesToUploadAfterLaunch().empty() && mainController()) {
        uploadFilesWithURLs(takeFilesToUploadAfterLaunch());
    }
}

// Does nothing unless the panel holds the main view, so it may be called more than once. The local
// reference keeps the view alive while it changes places.
void DesktopAppDelegate::takeMainViewBackFromPanel() {
    auto main = mainController();
    if (!menuBarPanelController_ || !main || menuBarPanelController_->mainController() != main) {
        return;
    }
    mainWindowController_->setMainController(main);
    menuBarPanelController_->setMainController(nullptr);
}

void DesktopAppDelegate::panelDidOrderOut() {
    // The flag is cleared before the early return, so a finished loan cannot make the main window
    // reappear after a later closing of the panel.
    const bool wasOnScreen = std::exchange(mainWindowLentToPanel_, false);
    // A non-null main view also proves that mainWindowController_ exists, which the lines below
    // rely on.
    if (!mainController() || menuBarPanelController_->mainController() != mainController()) {
        return;
    }
    takeMainViewBackFromPanel();
    if (wasOnScreen) {
        mainWindowController_->window()->orderFront();
    }
}

bool DesktopAppDelegate::applicationShouldHandleReopen(const kit::Ref<kit::Application>& application,
                                                       bool hasVisibleWindows) {
    const bool handle = VNTAppDelegate::applicationShouldHandleReopen(application, hasVisibleWindows);
    // When the base declines the reopening, no window is brought forward here.
    if (handle) {
        bringWindowForward();
    }
    return handle;
}

// Each call replaces the sign-in controller, so a new sign-in does not start from the fields or
// errors of the last one. If the scene cannot be made, the main window is already closed and no
// sign-in window appears.
void DesktopAppDelegate::showAuthWindow(bool) {
    if (mainWindowController_) {
        mainWindowController_->close();
    }
    if (authWindowController_) {
        authWindowController_->close();
    }
    authWindowController_ = instantiate<VNTAuthenticationWindowController>(VNTAuthenticationWindowController::kSceneIdentifier);
    if (!authWindowController_) {
        return;
    }
    auto weakSelf = std::weak_ptr<DesktopAppDelegate>(sharedAs<DesktopAppDelegate>());
    authWindowController_->window();
    // Completion leads to showMainWindow, which closes this window but keeps its controller, since
    // the controller may still be running this callback.
    authWindowController_->setUserAccountVerificationCompleted([weakSelf] {
        if (auto self = weakSelf.lock()) {
            self->showMainWindow(false);
        }
    });
    authWindowController_->showWindow();
}
