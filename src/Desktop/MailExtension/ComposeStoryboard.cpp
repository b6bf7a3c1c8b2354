/*
 * Describes the compose panel's interface in code: factories for the outer session controller and
 * the target controller inside it, and the registration that ties them to their storyboard. The
 * session scene embeds the target, and the target declares the three segues that the extension's
 * delegate performs by name to swap in the main view or the sign-in view, or to open the
 * preferences window. Registration must come before a panel is instantiated, and it covers the
 * scenes those segues lead to as well.
 */
#include "Desktop/MailExtension/ComposeStoryboard.h"

#include "Desktop/App/VNTMainViewScene.h"
#include "Desktop/Auth/VNTAuthenticationViewController.h"
#include "Desktop/MailExtension/ComposeSessionViewController.h"
#include "Desktop/MailExtension/ComposeTargetViewController.h"
#include "Desktop/MailExtension/ShowAuthSegue.h"
#include "Desktop/MailExtension/ShowMainSegue.h"
#include "Desktop/MailExtension/ShowPreferencesSegue.h"
#include "Desktop/MailExtension/ExtensionAppDelegate.h"
#include "Desktop/Preferences/VNTPreferencesWindowController.h"
#include "Utilities/ui/VNTView.h"
#include "appkit/Storyboard.h"

namespace {

// The panel's size before a view is shown in it.
const kit::Rect kPanelFrame{0, 0, 360, 150};

kit::Ref<kit::Object> makeSession(const kit::Ref<kit::StoryboardScene>& scene) {
    auto controller = kit::make<ComposeSessionViewController>(kit::fromInterfaceFile);
    controller->setViewLoader([](kit::ViewController&) { return kit::make<VNTView>(kPanelFrame); });
    // An embed segue is performed by the framework and not by name, so it is given no identifier.
    kit::SegueDeclaration embed;
    embed.kind = kit::SegueKind::Embed;
    embed.destination = ComposeTargetViewController::kSceneIdentifier;
    scene->declareSegue(std::move(embed));
    return controller;
}

kit::Ref<kit::Object> makeTarget(const kit::Ref<kit::StoryboardScene>& scene) {
    auto controller = kit::make<ComposeTargetViewController>(kit::fromInterfaceFile);
    controller->setViewLoader([](kit::ViewController&) { return kit::make<VNTView>(kPanelFrame); });
    kit::SegueDeclaration showMain;
    // The identifier is the delegate's own constant, so that performOnComposeTarget finds this
    // declaration.
    showMain.identifier = ExtensionAppDelegate::kShowMainSegue;
    showMain.segueClass = kit::segueClass<ShowMainSegue>();
    showMain.destination = VNTMainViewScene::kSceneIdentifier;
    scene->declareSegue(std::move(showMain));
    kit::SegueDeclaration showAuth;
    showAuth.identifier = ExtensionAppDelegate::kShowAuthSegue;
    showAuth.segueClass = kit::segueClass<ShowAuthSegue>();
    showAuth.destination = VNTAuthenticationViewController::kSceneIdentifier;
    scene->declareSegue(std::move(showAuth));
    kit::SegueDeclaration showPreferences;
    showPreferences.identifier = ExtensionAppDelegate::kShowPreferencesSegue;
    showPreferences.segueClass = kit::segueClass<ShowPreferencesSegue>();
    showPreferences.destination = VNTPreferencesWindowController::kSceneIdentifier;
    // This destination lies outside the storyboard being described, so its own storyboard has to
    // be named too.
    showPreferences.destinationStoryboard = VNTPreferencesWindowController::kStoryboardName;
    scene->declareSegue(std::move(showPreferences));
    return controller;
}

}  // namespace

void ComposeStoryboard::registerStoryboard(const std::string& bundleKey) {
    kit::Storyboard::registerScene(bundleKey, kName, ComposeSessionViewController::kSceneIdentifier, makeSession);
    // Without this, instantiateInitialController in ComposeSessionHandler would have no scene to
    // start from.
    kit::Storyboard::setInitialScene(bundleKey, kName, ComposeSessionViewController::kSceneIdentifier);
    kit::Storyboard::registerScene(bundleKey, kName, ComposeTargetViewController::kSceneIdentifier, makeTarget);
    VNTMainViewScene::registerScene(bundleKey, kName);
    VNTAuthenticationViewController::registerScenes(bundleKey, kName);
    VNTPreferencesWindowController::registerStoryboard(bundleKey);
}
