#pragma once

#include "services/ComposeSessionHandler.h"

// The Mail extension's part in one compose window: the panel's controller, a fresh one from
// the storyboard "Compose" for every call. Main thread only.
class ComposeSessionHandler : public kit::ComposeSessionHandler {
public:
    static constexpr const char* kComposeStoryboardName = "Compose";
    static constexpr const char* kCommonBundleName = "CommonBundleOSX";

    // Loads the "CommonBundleOSX" resource bundle when it is there, then answers the
    // storyboard's initial controller.
    kit::Ref<kit::ExtensionViewController> viewControllerForSession(const kit::Ref<kit::ComposeSession>& session) override;
};
