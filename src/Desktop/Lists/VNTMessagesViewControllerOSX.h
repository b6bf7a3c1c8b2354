#pragma once

#include <optional>
#include <string>

#include "Common/API/Message/VNTMessagesViewController.h"
#include "Utilities/ui/VNTTableRowConfiguration.h"
#include "Utilities/ui/VNTTableView.h"
#include "foundation/NotificationCenter.h"

// The view of a message list (inbox or sent) in the desktop: a double click on a message,
// or a row's show control, opens it through the segue "VNTMessageShowSegue". Main thread
// only.
class VNTMessagesViewControllerOSX : public VNTMessagesViewController {
public:
    using VNTMessagesViewController::VNTMessagesViewController;

    // The table as the client's table; none when the outlet is another kind.
    kit::Ref<VNTTableView> tableView() const;
    const kit::Ref<VNTTableRowConfiguration>& rowConfiguration() const { return rowConfiguration_; }
    void setRowConfiguration(kit::Ref<VNTTableRowConfiguration> configuration) {
        rowConfiguration_ = std::move(configuration);
    }

    ~VNTMessagesViewControllerOSX() override;

    // The inherited loading, then the double click (holding this controller weakly); while it
    // shows the sent messages, a message sent from a compose window reloads its list.
    void viewDidLoad() override;

    // The message of the row that holds the sender, opened with the sender.
    void showMessageAction(const kit::Ref<kit::Object>& sender);
    // Performs "VNTMessageShowSegue" with the view (when there is one) and the message.
    void showMessage(const kit::Ref<VNTRemoteListItem>& message, const kit::Ref<kit::View>& view);
    // A message opened in a compose view is shown there read-only: its view is loaded, made
    // read-only and filled with the message before it appears.
    void prepareSuperForSegue(const kit::Ref<kit::StoryboardSegue>& segue,
                              const kit::Ref<kit::Object>& sender) override;

    // Registers a message-list view under the identifier, its list with a message-list load
    // (the tab segues choose which list); its show segue leads to the scene `showScene`
    // (a compose view shows the message read-only), none when empty.
    static void registerScene(const std::string& bundleKey, const std::string& storyboardName,
                              const std::string& identifier, const std::string& showScene);

protected:
    // Registers "showMessageAction:".
    void setup() override;

private:
    kit::Ref<VNTTableRowConfiguration> rowConfiguration_;
    std::optional<kit::NotificationCenter::Token> messageSentObservation_;
};
