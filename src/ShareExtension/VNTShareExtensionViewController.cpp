#include "ShareExtension/VNTShareExtensionViewController.h"

#include <cstdlib>
#include <vector>

#include "Utilities/NSItemProvider+VantoraUtils.h"
#include "Utilities/ui/VNTView.h"
#include "appkit/Nib.h"
#include "appkit/Window.h"
#include "foundation/CharacterSet.h"
#include "foundation/PercentEncoding.h"
#include "services/ExtensionItem.h"
#include "services/Workspace.h"

namespace {

constexpr const char* kScheme = "vantora://";
// The platform's code of a request that the user cancelled.
constexpr long kUserCancelledErrorCode = 3072;

// What a path may keep unencoded in the URL. Everything that could end the path, start a
// query or fragment, separate or join parameters ("&", "=", "?", "#", "+", ";"), or stand
// for an escape ("%") is encoded, so the receiver reads back exactly the path that was sent.
const kit::CharacterSet& pathCharacters() {
    static const kit::CharacterSet characters = kit::CharacterSet::withCharacters(
        "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789-._~/:");
    return characters;
}

}  // namespace

void VNTShareExtensionViewController::postInit() {
    VNTTargetViewController::postInit();
    registerAction("send:", [this](const kit::Ref<kit::Object>& sender) { send(sender); });
    registerAction("cancel:", [this](const kit::Ref<kit::Object>& sender) { cancel(sender); });
}

void VNTShareExtensionViewController::loadView() {
    if (!kit::Nib::loadNibNamed(nibName(), nullptr, shared_from_this())) {
        VNTTargetViewController::loadView();
    }
}

void VNTShareExtensionViewController::viewWillAppear(bool animated) {
    VNTTargetViewController::viewWillAppear(animated);
    auto button = sendButton();
    if (!button) {
        return;
    }
    button->setBezelStyle(kit::kBezelStyleRounded);
    if (auto window = view()->window()) {
        window->setDefaultButtonCell(button->buttonCell());
    }
}

kit::Ref<kit::ExtensionContext> VNTShareExtensionViewController::context() const {
    return std::dynamic_pointer_cast<kit::ExtensionContext>(extensionContext());
}

void VNTShareExtensionViewController::send(const kit::Ref<kit::Object>&) {
    auto popup = actionPopup();
    const std::string title = popup ? popup->titleOfSelectedItem() : std::string();
    std::string word;
    if (title == kFileLinkTitle) {
        word = "linkfile";
    } else if (title == kMessageTitle) {
        word = "message";
    } else {
        // The nib offers only the two choices; anything else is a broken build of the
        // extension, which must not guess what the user wanted.
        std::exit(1);
    }
    const std::string prefix = kScheme + word;

    auto request = context();
    kit::Ref<kit::ExtensionItem> firstItem;
    if (request && !request->inputItems().empty()) {
        firstItem = request->inputItems().front();
    }
    auto workspace = kit::Workspace::sharedWorkspace();
    if (auto init = kit::URL::URLWithString(kInitURL)) {
        workspace->openURL(*init);
    }
    if (firstItem) {
        for (const auto& attachment : firstItem->attachments()) {
            kit::Ref<kit::Error> failure;
            if (attachment && !processItemProvider(*attachment, prefix, &failure) && failure) {
                // The sheet stays open: the user may send again or cancel.
                presentError(failure);
                return;
            }
        }
    }
    if (request) {
        request->completeRequestReturningItems({kit::make<kit::ExtensionItem>()});
    }
}

void VNTShareExtensionViewController::cancel(const kit::Ref<kit::Object>&) {
    if (auto request = context()) {
        request->cancelRequestWithError(kit::Error::make(kit::kCocoaErrorDomain, kUserCancelledErrorCode));
    }
}

bool VNTShareExtensionViewController::processItemProvider(const kit::ItemProvider& provider, const std::string& prefix,
                                                          kit::Ref<kit::Error>* error) {
    return VantoraUtils::processFile(provider, error, [prefix](const std::any& item) {
        // An item that is no URL (nor bytes that spell one) names no file to hand over.
        const auto* url = std::any_cast<kit::URL>(&item);
        if (!url) {
            return;
        }
        if (auto target = URLForFile(prefix, url->path())) {
            kit::Workspace::sharedWorkspace()->openURL(*target);
        }
    });
}

std::optional<kit::URL> VNTShareExtensionViewController::URLForFile(const std::string& prefix,
                                                                    const std::string& path) {
    return kit::URL::URLWithString(prefix + kit::PercentEncoding::encode(path, pathCharacters()));
}

void VNTShareExtensionViewController::registerNib(const kit::Ref<kit::Bundle>& bundle) {
    const auto factory = [](const kit::Ref<kit::Object>& owner) -> std::vector<kit::Ref<kit::Object>> {
        auto view = kit::make<VNTView>(kit::Rect{0, 0, 360, 110});
        auto popup = kit::make<kit::PopUpButton>(kit::Rect{20, 60, 320, 26});
        popup->addItemsWithTitles({kFileLinkTitle, kMessageTitle});
        auto send = kit::Button::buttonWithTitle("Send", owner, "send:");
        send->setFrame({250, 16, 90, 30});
        auto cancel = kit::Button::buttonWithTitle("Cancel", owner, "cancel:");
        cancel->setFrame({150, 16, 90, 30});
        cancel->setKeyEquivalent("\x1b");
        for (const auto& subview : std::vector<kit::Ref<kit::View>>{popup, send, cancel}) {
            view->addSubview(subview);
        }
        if (auto controller = std::dynamic_pointer_cast<VNTShareExtensionViewController>(owner)) {
            controller->setView(view);
            controller->setActionPopup(popup);
            controller->setSendButton(send);
        }
        return {view, popup, send, cancel};
    };
    kit::Nib::registerNib(bundle, kNibName, factory);
}
