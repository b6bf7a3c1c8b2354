#pragma once

#include "Common/API/ComposeOptions/VNTComposeOptionsController.h"
#include "appkit/StoryboardScene.h"
#include "appkit/View.h"

// The controls every desktop compose options panel draws, as its scene makes them.
namespace DesktopScene {

// Makes the expiry button with its date picker popover, the download-limit switch with its
// count field and value label, the privacy and copy-to-myself switches and the four error
// buttons, puts them into the view and connects them to the panel. Objects without a view
// (the popover with its picker) are kept by the scene.
void addComposeOptionsControls(VNTComposeOptionsController& panel, const kit::Ref<kit::View>& view,
                               const kit::Ref<kit::StoryboardScene>& scene);

}  // namespace DesktopScene
