#pragma once

#include "Common/API/FileLink/VNTFileLinkUpdateJsonSerializer.h"

// The body of the change of the download-confirmation switch: {"send_download_confirmation":...}.
class VNTFileLinkUpdateDownloadConfirmationJsonSerializer : public VNTFileLinkUpdateJsonSerializer {
public:
    VNTFileLinkUpdateDownloadConfirmationJsonSerializer()
        : VNTFileLinkUpdateJsonSerializer("send_download_confirmation") {}
};
