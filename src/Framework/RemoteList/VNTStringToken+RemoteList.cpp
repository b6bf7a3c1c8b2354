/*
 * Builds the status tokens that list operations show, each from an ID, a text for one operation
 * and a text for several. The load and reload tokens are kept in statics, while the per-file ones
 * are built from the file name on each call.
 */
#include "Framework/RemoteList/VNTStringToken+RemoteList.h"

#include <mutex>

namespace RemoteList {

namespace {
constexpr const char* kLoadTokenID = "RemoteListLoad";
}  // namespace

kit::Ref<VNTStringToken> remoteListLoadToken() {
    static std::once_flag once;
    static kit::Ref<VNTStringToken> token;
    // call_once lets threads that ask at the same moment get the same token, fully built.
    std::call_once(once,
                   [] { token = VNTStringToken::tokenWithID(kLoadTokenID, "Downloading list", "Downloading list"); });
    return token;
}

kit::Ref<VNTStringToken> remoteListReloadToken() {
    static std::once_flag once;
    static kit::Ref<VNTStringToken> token;
    std::call_once(once,
                   [] { token = VNTStringToken::tokenWithID(kLoadTokenID, "Refreshing list", "Refreshing list"); });
    return token;
}

kit::Ref<VNTStringToken> remoteListUploadTokenForFileName(const std::string& fileName) {
    // For a.txt the single text is "Uploading a.txt"; the other text has a %lu placeholder for the
    // count.
    return VNTStringToken::tokenWithID("RemoteListUpload", "Uploading " + fileName, "Uploading %lu files");
}

kit::Ref<VNTStringToken> remoteListUpdateTokenForFileName(const std::string& fileName) {
    return VNTStringToken::tokenWithID("RemoteListUpdate", "Updating " + fileName, "Updating %lu files");
}

kit::Ref<VNTStringToken> remoteListRemoveTokenForFileName(const std::string& fileName) {
    return VNTStringToken::tokenWithID("RemoteListRemove", "Deleting " + fileName, "Deleting %lu files");
}

}  // namespace RemoteList
