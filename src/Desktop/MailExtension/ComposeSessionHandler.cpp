/*
 * Answers a compose window with a panel controller instantiated afresh from the main bundle's
 * storyboard, after trying to load the common resource bundle. The result is null when the
 * storyboard is not found or its initial controller is of another class.
 */
#include "Desktop/MailExtension/ComposeSessionHandler.h"

#include "Desktop/MailExtension/ComposeSessionViewController.h"
#include "Utilities/NSBundle+VantoraUtils.h"
#include "appkit/Storyboard.h"
#include "foundation/Bundle.h"

kit::Ref<kit::ExtensionViewController> ComposeSessionHandler::viewControllerForSession(
    const kit::Ref<kit::ComposeSession>&) {
    const auto mainBundle = kit::Bundle::mainBundle();
    // A missing bundle is no error: whatever needs its resources finds nothing there.
    VantoraUtils::loadBundleWithName(*mainBundle, kCommonBundleName);
    auto storyboard = kit::Storyboard::storyboardWithName(kComposeStoryboardName, mainBundle);
    if (!storyboard) {
        return nullptr;
    }
    return std::dynamic_pointer_cast<ComposeSessionViewController>(storyboard->instantiateInitialController());
}
