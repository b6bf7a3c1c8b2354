#pragma once

#include <optional>

#include "Common/Target/Application/VNTCommonApplication.h"
#include "foundation/URL.h"

// The application object of the share extension, with the extension's own logs folder.
class VNTShareExtensionApplication : public VNTCommonApplication {
public:
    // "extension" in the shared logs folder; none outside an application group.
    std::optional<kit::URL> logsDirectory() const;
};
