#pragma once

#include <string>

#include "Utilities/VNTStringToken.h"

// The status tokens of list operations. Load and reload share one token ID, so the status
// line groups them; each is made once per process and shared. The per-file tokens are new
// on every call.
namespace RemoteList {

kit::Ref<VNTStringToken> remoteListLoadToken();
kit::Ref<VNTStringToken> remoteListReloadToken();
kit::Ref<VNTStringToken> remoteListUploadTokenForFileName(const std::string& fileName);
kit::Ref<VNTStringToken> remoteListUpdateTokenForFileName(const std::string& fileName);
kit::Ref<VNTStringToken> remoteListRemoveTokenForFileName(const std::string& fileName);

}  // namespace RemoteList
