/*
 * Lowercases a file extension and asks the shared workspace for its icon, through one instance
 * created on first use.
 */
#include "Common/Utilities/VNTThumbnails.h"

#include <algorithm>
#include <cctype>
#include <mutex>

#include "services/Workspace.h"

kit::Ref<VNTThumbnails> VNTThumbnails::shared() {
    static std::once_flag once;
    static kit::Ref<VNTThumbnails> instance;
    std::call_once(once, [] { instance = kit::make<VNTThumbnails>(); });
    return instance;
}

kit::Ref<kit::Image> VNTThumbnails::iconForFileExtension(const std::string& extension) const {
    std::string lowered = extension;
    // std::tolower is undefined for negative values other than EOF, hence the unsigned char
    // parameter.
    std::transform(lowered.begin(), lowered.end(), lowered.begin(),
                   [](unsigned char c) { return static_cast<char>(std::tolower(c)); });
    return kit::Workspace::sharedWorkspace()->iconForFileType(lowered);
}
