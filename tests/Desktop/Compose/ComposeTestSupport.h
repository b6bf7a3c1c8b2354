#pragma once

#include <functional>
#include <string>
#include <vector>

#include <nlohmann/json.hpp>

#include "Common/API/Attachment/VNTAttachment.h"
#include "Framework/RemoteList/VNTRemoteList.h"
#include "Utilities/ui/VNTTableView.h"
#include "foundation/Bundle.h"

namespace vnt::testing {

// Tells every controller of a new client info, as the API queue does when it has loaded one.
void announceClientInfo(const nlohmann::json& clientInfo);

// A table of list rows that show the item's name, as a list's interface file makes it.
kit::Ref<VNTTableView> makeAttachmentsTable();
// The names the table's rows show, in order.
std::vector<std::string> rowTitles(const kit::Ref<kit::TableView>& table);
// An attachment that is on the server already.
kit::Ref<VNTAttachment> serverAttachment(const std::string& attachmentId, const std::string& name);
// The names of a list's items, all of them, in order.
std::vector<std::string> itemNames(const kit::Ref<VNTRemoteList>& list);

// Spins the main run loop until the condition holds; false if it never does (a hang guard,
// not a timing check).
bool pumpUntil(const std::function<bool()>& condition);
// Waits until the load of the account's uploads that a compose window starts has ended, so no
// request is still running on a worker when the test program exits.
void settleSharedAttachments();

// The resource bundle "TargetBundleOSX", loaded as the programs load it, with the storyboard
// "MessageRecents" registered in it; made once per test program.
kit::Ref<kit::Bundle> targetBundleOSX();

}  // namespace vnt::testing
