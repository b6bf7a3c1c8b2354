/*
 * Leaves the choice of log folder to Path, passing on an absent result.
 */
#include "Common/Target/Application/VNTShareExtensionApplication.h"

#include "Common/Utilities/NSURL+Path.h"

std::optional<kit::URL> VNTShareExtensionApplication::logsDirectory() const {
    return Path::extensionLogsSharedDirectory();
}
