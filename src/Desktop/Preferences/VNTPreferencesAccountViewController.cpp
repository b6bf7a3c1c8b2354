/*
 * Shows the account's server address and user name, with a borderless button that opens the
 * server. registerScene stores a factory; the controller it makes builds its views in code through
 * a view loader, which hands the labels and the button to the outlets, and viewDidLoad then fills
 * them. The button reaches openServerURL through the action name registered in postInit.
 */
#include "Desktop/Preferences/VNTPreferencesAccountViewController.h"

#include "Common/API/VNTAccount.h"
#include "Desktop/Preferences/VNTServerPathValueTransformer.h"
#include "appkit/AttributedString.h"
#include "appkit/Storyboard.h"
#include "foundation/URL.h"
#include "services/Workspace.h"

void VNTPreferencesAccountViewController::postInit() {
    kit::ViewController::postInit();
    // The view loader gives the button this same string; the two must match for a press to arrive
    // here.
    registerAction("openServerURL:", [this](const kit::Ref<kit::Object>& sender) { openServerURL(sender); });
}

void VNTPreferencesAccountViewController::viewDidLoad() {
    kit::ViewController::viewDidLoad();
    auto account = VNTAccount::shared();
    const std::string server = account->serverPath();
    if (auto label = serverLabel()) {
        label->setStringValue(server);
    }
    if (auto label = usernameLabel()) {
        label->setStringValue(account->username());
    }
    if (auto button = serverButton()) {
        auto host = VNTServerPathValueTransformer().transformedValue(server);
        // The transformer returns a std::any. The pointer form of any_cast gives null instead of
        // throwing when no string is inside, and the button then gets an empty title and is
        // disabled.
        const auto* name = std::any_cast<std::string>(&host);
        // Drawn as the link it is: a press opens the server in the browser.
        kit::AttributedString title(name ? *name : std::string());
        // An address that does not parse as a URL leaves the title as plain text without the link
        // attribute.
        if (auto url = kit::URL::URLWithString(server); url && name) {
            title.addAttribute(kit::kLinkAttributeName, *url, title.fullRange());
        }
        button->setAttributedTitle(title);
        button->setEnabled(name != nullptr);
    }
}

void VNTPreferencesAccountViewController::openServerURL(const kit::Ref<kit::Object>&) {
    // The address is read again at the press, not kept from viewDidLoad, so the account's present
    // server is the one opened. An address that does not parse opens nothing.
    if (auto url = kit::URL::URLWithString(VNTAccount::shared()->serverPath())) {
        kit::Workspace::sharedWorkspace()->openURL(*url);
    }
}

void VNTPreferencesAccountViewController::registerScene(const std::string& bundleKey,
                                                        const std::string& storyboardName) {
    const auto factory = [](const kit::Ref<kit::StoryboardScene>&) -> kit::Ref<kit::Object> {
        auto controller = kit::make<VNTPreferencesAccountViewController>(kit::fromInterfaceFile);
        controller->setTitle("Account");
        // The loader receives the controller as an argument. Capturing the shared pointer instead
        // would let the controller own a function that owns the controller, and neither would be
        // freed.
        controller->setViewLoader([](kit::ViewController& c) {
            auto& pane = static_cast<VNTPreferencesAccountViewController&>(c);
            auto view = kit::make<kit::View>(kit::Rect{0, 0, 420, 130});
            auto serverTitle = kit::TextField::labelWithString("Server:");
            serverTitle->setFrame({20, 90, 100, 20});
            auto server = kit::TextField::labelWithString("");
            server->setFrame({130, 90, 270, 20});
            server->setSelectable(true);
            auto usernameTitle = kit::TextField::labelWithString("User name:");
            usernameTitle->setFrame({20, 60, 100, 20});
            auto username = kit::TextField::labelWithString("");
            username->setFrame({130, 60, 270, 20});
            username->setSelectable(true);
            auto link = kit::Button::buttonWithTitle("", pane.shared_from_this(), "openServerURL:");
            link->setBordered(false);
            link->setFrame({130, 20, 270, 24});
            // The parent view keeps these controls alive; the outlets set below are weak and would
            // be empty once the loader's locals are gone.
            for (const auto& subview :
                 std::vector<kit::Ref<kit::View>>{serverTitle, server, usernameTitle, username, link}) {
                view->addSubview(subview);
            }
            pane.setServerLabel(server);
            pane.setUsernameLabel(username);
            pane.setServerButton(link);
            return view;
        });
        return controller;
    };
    kit::Storyboard::registerScene(bundleKey, storyboardName, kSceneIdentifier, factory);
}
