#pragma once

#include <string>

#include "Common/API/Attachment/VNTAttachmentsList.h"
#include "appkit/NibAwakening.h"

// The desktop's attachments list of a compose window: the Delete key in its table removes
// the selected attachments and selects the next row.
class VNTAttachmentsListOSX : public VNTAttachmentsList, public kit::NibAwakening {
public:
    static constexpr const char* kSceneIdentifier = "MessageAttachments";

    // Registers the scene of a compose window's attachments list in the storyboard of the
    // bundle: a VNTAttachmentsListController showing a list of this class in its table,
    // uploading attachments and removing rows without deleting anything on the server.
    static void registerScene(const std::string& bundleKey, const std::string& storyboardName);

    // Gives the list's table (a VNTTableView) the Delete-key block; the block holds the list
    // weakly, since the list holds its table.
    void awakeFromNib() override;
};
