#pragma once

#include "Common/API/Compose/VNTComposeController.h"

// The compose controller of messages; the desktop message compose window derives from it.
class VNTMessageComposeController : public VNTComposeController {
public:
    using VNTComposeController::VNTComposeController;
};
