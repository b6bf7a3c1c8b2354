#pragma once

#include "Framework/RemoteList/VNTRemoteList.h"
#include "Utilities/ui/VNTTableView.h"

// The table of the compose window's lists of files, as their scenes make it.
namespace DesktopScene {

// A table whose rows are list cells with a name, a size, the progress of an upload with its
// cancel button ("cancelUploadAction:" to the list) and an error button. With check boxes,
// each row's box sends "checkboxAction:" to the list. The table reaches the list weakly.
kit::Ref<VNTTableView> makeFilesTable(const kit::Ref<VNTRemoteList>& list, bool withCheckboxes);

}  // namespace DesktopScene
