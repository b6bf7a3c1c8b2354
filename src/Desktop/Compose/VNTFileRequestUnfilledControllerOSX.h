#pragma once

#include <string>

#include "Common/API/FileRequest/VNTFileRequestUnfilledController.h"

// The desktop's sheet of the fields a file request still misses: after taking the user to
// the field, the sheet closes. Its buttons send "highlightRecipientsAction:" and
// "highlightSubjectAction:". Main thread only.
class VNTFileRequestUnfilledControllerOSX : public VNTFileRequestUnfilledController {
public:
    static constexpr const char* kSceneIdentifier = "FileRequestUnfilled";

    // A sheet with its title and its two buttons, as the scene of the identifier makes it.
    static kit::Ref<VNTFileRequestUnfilledControllerOSX> unfilledSheet();
    // Registers that scene in the storyboard of the bundle.
    static void registerScene(const std::string& bundleKey, const std::string& storyboardName);

    void highlightRecipientsAction(const kit::Ref<kit::Object>& sender) override;
    void highlightSubjectAction(const kit::Ref<kit::Object>& sender) override;

protected:
    // Registers the two actions.
    void setup() override;

private:
    // Takes this controller away from the controller that presented it, which ends the sheet.
    void dismiss();
};
