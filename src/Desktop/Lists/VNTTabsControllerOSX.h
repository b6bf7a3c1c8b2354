#pragma once

#include <string>

#include "appkit/Button.h"
#include "Utilities/ui/VNTTabViewController.h"

// The tabs of the desktop's lists (file links, inbox, sent): the tab segues put each list's
// scene into the inherited container view. The file-links tab button and the view that
// marks the selected tab are outlets of the interface file. Main thread only.
class VNTTabsControllerOSX : public VNTTabViewController {
public:
    static constexpr const char* kSceneIdentifier = "VNTTabsControllerOSX";

    using VNTTabViewController::VNTTabViewController;

    kit::Ref<kit::Button> fileLinks() const { return fileLinks_; }
    void setFileLinks(kit::Ref<kit::Button> button) { fileLinks_ = std::move(button); }
    kit::Ref<kit::View> selectionView() const { return selectionView_; }
    void setSelectionView(kit::Ref<kit::View> view) { selectionView_ = std::move(view); }

    // The action of a tab's button: performs the segue of the tab that holds the sender.
    void showTab(const kit::Ref<kit::Object>& sender);

    // Segue identifiers of the three tabs.
    static constexpr const char* kFileLinksSegue = "VNTFileLinksSegue";
    static constexpr const char* kInboxSegue = "VNTInboxSegue";
    static constexpr const char* kSentSegue = "VNTSentSegue";
    // Scenes of the message lists.
    static constexpr const char* kInboxScene = "VNTInboxMessagesViewControllerOSX";
    static constexpr const char* kSentScene = "VNTSentMessagesViewControllerOSX";

    // Registers the tabs (file links first and active, inbox, sent) with their segues and
    // the scenes they lead to; a message opened from a list goes to the scene `showScene`
    // (none when empty).
    static void registerScene(const std::string& bundleKey, const std::string& storyboardName,
                              const std::string& showScene);

protected:
    // Registers "showTab:".
    void setup() override;

private:
    kit::Ref<kit::Button> fileLinks_;
    kit::Ref<kit::View> selectionView_;
};
