#pragma once

#include <string>

#include "Common/API/ComposeOptions/VNTComposeOptionsController.h"

// The compose options panel of a file request on the desktop.
class VNTFileRequestComposeOptionsController : public VNTComposeOptionsController {
public:
    static constexpr const char* kSceneIdentifier = "FileRequestComposeOptions";

    // Registers the panel's scene in the storyboard of the bundle; the panel's questions are
    // answered for file requests.
    static void registerScene(const std::string& bundleKey, const std::string& storyboardName);

    // Loads the view of the expiry date picker's popover first: setting the panel up gives
    // the picker its date and bounds, which the popover's picker must already be there to
    // take.
    void viewDidLoad() override;
};
