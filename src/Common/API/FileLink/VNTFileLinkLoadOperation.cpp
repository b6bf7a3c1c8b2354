/*
 * Prepares the limited first page and the unlimited list as two separate requests, then hands
 * both, page first, to the inherited load after its own setup.
 */
#include "Common/API/FileLink/VNTFileLinkLoadOperation.h"

#include "Common/API/FileLink/VNTFileLinkList.h"

void VNTFileLinkLoadOperation::setupAPI() {
    VNTCommonLoadOperation::setupAPI();
    auto firstPage = VNTFileLinkList::newWithLimit(static_cast<std::int64_t>(kFirstPageLimit));
    auto wholeList = VNTFileLinkList::newList();
    setMessage(
        VNTStringToken::tokenWithID("FileLinksLoad", "Downloading file links list", "Downloading file links list"));
    setupItemsRequests(firstPage, wholeList);
}
