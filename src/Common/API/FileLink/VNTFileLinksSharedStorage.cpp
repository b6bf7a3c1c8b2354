/*
 * Hands out a new, separate file-link load operation on every call.
 */
#include "Common/API/FileLink/VNTFileLinksSharedStorage.h"

#include "Common/API/FileLink/VNTFileLinkLoadOperation.h"

kit::Ref<VNTRemoteListLoadBaseOperation> VNTFileLinksSharedStorage::newLoadOperation() const {
    return kit::make<VNTFileLinkLoadOperation>();
}
