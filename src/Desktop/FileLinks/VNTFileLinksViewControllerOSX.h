#pragma once

#include <string>

#include "Common/API/FileLink/VNTFileLinksViewController.h"
#include "Desktop/FileLinks/VNTFileLinkOptionsWindowController.h"
#include "Desktop/FileLinks/VNTRemoteFileLinksOSX.h"
#include "Utilities/ui/VNTTableRowConfiguration.h"
#include "Utilities/ui/VNTTableView.h"

// The file-link list view of the desktop: the table takes files dragged in from other
// applications and lets links be dragged out to other applications as copies; a double
// click on a link, or its row menu's "Show Options", opens the link's options window (one
// window, made on first use, serves every link in turn). Notifications are shown only when
// the user turned them on, and an error the error view already shows is not shown again.
// Main thread only.
class VNTFileLinksViewControllerOSX : public VNTFileLinksViewController {
public:
    static constexpr const char* kSceneIdentifier = "VNTFileLinksViewControllerOSX";

    using VNTFileLinksViewController::VNTFileLinksViewController;

    // The table as the client's table; none when the outlet is another kind.
    kit::Ref<VNTTableView> tableView() const;
    // The list as the desktop's file-link list.
    kit::Ref<VNTRemoteFileLinksOSX> fileLinksOSX() const;
    bool hasAwokenFromNib() const { return hasAwokenFromNib_; }
    void setHasAwokenFromNib(bool awoken) { hasAwokenFromNib_ = awoken; }
    const kit::Ref<VNTTableRowConfiguration>& rowConfiguration() const { return rowConfiguration_; }
    void setRowConfiguration(kit::Ref<VNTTableRowConfiguration> configuration) {
        rowConfiguration_ = std::move(configuration);
    }

    // The inherited loading, then the drag types and operations, the double click and the
    // list's options block (both holding this controller weakly).
    void viewDidLoad() override;

    // Removes the selected links and selects the next row.
    void deleteAction(const kit::Ref<kit::Object>& sender);
    // Only while the "showNotifications" preference is on.
    void showNotification(const std::string& title, const std::string& message) override;
    // YES without showing it again when the error view already shows this very error and it
    // holds no authentication error; otherwise as inherited.
    bool presentOperationError(const kit::Ref<VNTTargetOperation>& operation) override;

    // The options window, made from this controller's storyboard on first use, then kept.
    kit::Ref<VNTFileLinkOptionsWindowController> fileLinkOptionsWindowController();
    // Shows the link's options in the options window, with this list as the one the edit
    // goes to; nothing for a link that exists only locally (its URL is a file URL).
    void showOptionsForFileLink(const kit::Ref<VNTFileLink>& link);

    // Registers the file-link list view (its table, error view and list with the file-link
    // tasks and the shared file-link storage as cache) and the options window in the
    // storyboard of the bundle.
    static void registerScene(const std::string& bundleKey, const std::string& storyboardName);

protected:
    // Registers "delete:".
    void setup() override;

private:
    kit::Ref<VNTFileLinkOptionsWindowController> fileLinkOptionsWindowController_;
    bool hasAwokenFromNib_ = false;
    kit::Ref<VNTTableRowConfiguration> rowConfiguration_;
};
