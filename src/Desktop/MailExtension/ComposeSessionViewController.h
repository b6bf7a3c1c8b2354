#pragma once

#include "services/ExtensionViewController.h"

// The compose panel's controller that the Mail extension hands to Mail; the storyboard
// "Compose" makes it as its initial controller, holding a ComposeTargetViewController.
class ComposeSessionViewController : public kit::ExtensionViewController {
public:
    static constexpr const char* kSceneIdentifier = "ComposeSession";

    using kit::ExtensionViewController::ExtensionViewController;
};
