#include "Common/API/FileLink/VNTFileLinkDelete.h"

#include "Common/API/NSDictionary+VantoraCommon.h"
#include "Common/API/VNTApi.h"
#include "foundation/CharacterSet.h"
#include "foundation/PercentEncoding.h"

namespace {

// The characters a path segment keeps as they are: letters, digits, "-", "_" and "~". Dots
// are encoded too, so that an id of "." or ".." stays a name.
const kit::CharacterSet& segmentCharacters() {
    static const auto allowed = kit::CharacterSet::withCharacters(
        "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789-_~");
    return allowed;
}

}  // namespace

kit::Ref<VNTFileLinkDelete> VNTFileLinkDelete::newWithID(const std::string& fileLinkId) {
    return kit::make<VNTFileLinkDelete>(
        URLPath("link/" + kit::PercentEncoding::encode(fileLinkId, segmentCharacters())));
}

VNTApiSerializerTable& VNTFileLinkDelete::serializers() {
    static VNTApiSerializerTable table;
    return table;
}

void VNTFileLinkDelete::validateSelf(kit::Ref<kit::Error>* error) {
    VNTApiDeleteOperation::validateSelf(error);
    if (const auto clientInfo = VNTApi::shared()->clientInfo()) {
        VantoraCommon::checkClientInfoCanUseFileLinks(*clientInfo, error);
    }
}
