/*
 * Runs the web sign-in window, whose toolbar follows the page loads of the web view. The content
 * view controller reports the start and end of each load through callbacks installed in
 * windowDidLoad(); these drive the spinner and the two buttons. Button presses travel the other
 * way, from the toolbar through registered actions to the content. The features given to setup()
 * supply the addresses that finished pages are compared with, so setup() belongs before the first
 * load ends.
 */
#include "Desktop/Auth/VNTExternalAuthWindowController.h"

#include "Desktop/Auth/VNTExternalAuthViewControllerOSX.h"
#include "appkit/Storyboard.h"
#include "appkit/ToolbarItem.h"
#include "appkit/Window.h"
#include "services/WebView.h"

namespace {

constexpr const char* kSsoAction = "ssoButtonAction:";
constexpr const char* kBackAction = "backButtonAction:";

// A missing address on either side counts as different, so two empty optionals do not match and
// didFinish() leaves the button enabled.
bool sameURL(const std::optional<kit::URL>& page, const std::optional<kit::URL>& known) {
    return page && known && *page == *known;
}

}  // namespace

void VNTExternalAuthWindowController::postInit() {
    kit::WindowController::postInit();
    // The buttons made in registerScene() name their actions by these same constants; a name
    // registered here and a name given to a button must stay equal for a press to arrive.
    registerAction(kSsoAction, [this](const kit::Ref<kit::Object>& sender) { ssoButtonAction(sender); });
    registerAction(kBackAction, [this](const kit::Ref<kit::Object>& sender) { backButtonAction(sender); });
}

kit::Ref<VNTExternalAuthViewControllerOSX> VNTExternalAuthWindowController::viewController() {
    return std::dynamic_pointer_cast<VNTExternalAuthViewControllerOSX>(contentViewController());
}

void VNTExternalAuthWindowController::windowDidLoad() {
    kit::WindowController::windowDidLoad();
    auto content = viewController();
    if (!content) {
        return;
    }
    // The callbacks live in the content, so they hold this controller weakly: a page event that
    // comes after the controller is gone does nothing, and the callbacks do not prolong its life.
    kit::WeakRef<VNTExternalAuthWindowController> weak = sharedAs<VNTExternalAuthWindowController>();
    content->setDidBeginFunc([weak](const std::optional<kit::URL>& url) {
        if (auto self = weak.lock()) self->didBegin(url);
    });
    content->setDidFinishFunc([weak](const std::optional<kit::URL>& url) {
        if (auto self = weak.lock()) self->didFinish(url);
    });
}

void VNTExternalAuthWindowController::setup(const kit::Ref<VNTFeatures>& features) {
    features_ = features;
    if (progressIndicator_) {
        progressIndicator_->setHidden(true);
    }
    if (backButton_) {
        backButton_->setEnabled(false);
    }
    if (ssoButton_) {
        ssoButton_->setEnabled(features && features->apiWebSamlAuth());
    }
}

void VNTExternalAuthWindowController::didBegin(const std::optional<kit::URL>&) {
    if (progressIndicator_) {
        progressIndicator_->setHidden(false);
        progressIndicator_->startAnimation();
    }
}

void VNTExternalAuthWindowController::didFinish(const std::optional<kit::URL>& url) {
    if (progressIndicator_) {
        progressIndicator_->setHidden(true);
        progressIndicator_->stopAnimation();
    }
    if (backButton_) {
        // With the finished page equal to apiWebAuthURL(), sameURL() is true and Back goes off;
        // any other page, or no stored features, turns it on.
        backButton_->setEnabled(!sameURL(url, features_ ? features_->apiWebAuthURL() : std::nullopt));
    }
    if (ssoButton_) {
        ssoButton_->setEnabled(!sameURL(url, features_ ? features_->apiWebSamlLoginURL() : std::nullopt));
    }
}

void VNTExternalAuthWindowController::ssoButtonAction(const kit::Ref<kit::Object>&) {
    if (auto content = viewController()) {
        content->loadSAML();
    }
}

void VNTExternalAuthWindowController::backButtonAction(const kit::Ref<kit::Object>&) {
    if (auto content = viewController()) {
        content->back();
    }
}

void VNTExternalAuthWindowController::registerScene(const std::string& bundleKey, const std::string& storyboardName) {
    const auto factory = [](const kit::Ref<kit::StoryboardScene>& scene) -> kit::Ref<kit::Object> {
        auto controller = kit::make<VNTExternalAuthWindowController>(kit::fromInterfaceFile);
        auto toolbar = kit::make<kit::Toolbar>("ExternalAuthToolbar");
        auto progress = kit::make<kit::ProgressIndicator>(kit::Rect{0, 0, 16, 16});
        progress->setStyle(kit::ProgressIndicatorStyle::Spinning);
        // The controller is the target of both buttons, which is why it is created before the
        // toolbar is filled.
        auto back = kit::Button::buttonWithTitle("Back", controller, kBackAction);
        auto sso = kit::Button::buttonWithTitle("SSO", controller, kSsoAction);
        for (const auto& [identifier, view] : std::vector<std::pair<std::string, kit::Ref<kit::View>>>{
                 {"Progress", progress}, {"Back", back}, {"SSO", sso}}) {
            auto item = scene->keep(kit::make<kit::ToolbarItem>(identifier));
            item->setView(view);
            // Inserting at the current item count appends: the indexes run 0, 1, 2, giving the
            // order Progress, Back, SSO.
            toolbar->insertItem(item, toolbar->items().size());
        }
        controller->setToolbar(toolbar);
        controller->setProgressIndicator(progress);
        controller->setBackButton(back);
        controller->setSsoButton(sso);
        // The loader captures nothing and reaches the toolbar through the controller passed to it.
        // Capturing the controller instead would make it own itself through its stored loader. The
        // toolbar has to be set before the loader runs.
        controller->setWindowLoader([](kit::WindowController& c) {
            auto content = kit::make<VNTExternalAuthViewControllerOSX>(kit::fromInterfaceFile);
            content->setViewLoader([](kit::ViewController& c) {
                auto webView = kit::make<kit::WebView>(kit::Rect{0, 0, 800, 600});
                // One web view serves both as the content's outlet, used for loading pages, and as
                // the view it shows. The cast holds because this loader is given only to a
                // VNTExternalAuthViewControllerOSX.
                static_cast<VNTExternalAuthViewControllerOSX&>(c).setWebView(webView);
                return webView;
            });
            auto window = kit::make<kit::Window>(kit::Rect{0, 0, 800, 600});
            window->setTitle("Sign In");
            window->setContentViewController(content);
            window->setToolbar(static_cast<VNTExternalAuthWindowController&>(c).toolbar());
            return window;
        });
        return controller;
    };
    kit::Storyboard::registerScene(bundleKey, storyboardName, kSceneIdentifier, factory);
}
