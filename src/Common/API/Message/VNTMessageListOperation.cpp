/*
 * Turns the chosen list class into two requests, one limited to the first page and one without a
 * limit, and hands both to the base load. The class is guarded by the mutex and travels to copies
 * through prepareCopy.
 */
#include "Common/API/Message/VNTMessageListOperation.h"

VNTMessageList::Class VNTMessageListOperation::loadClass() const {
    std::lock_guard lock(mutex_);
    return loadClass_;
}

void VNTMessageListOperation::setLoadClass(VNTMessageList::Class loadClass) {
    std::lock_guard lock(mutex_);
    loadClass_ = loadClass;
}

void VNTMessageListOperation::setupAPI() {
    VNTCommonLoadOperation::setupAPI();
    // Asked through the virtual getter, so a subclass can fix the class whatever was set.
    const auto makeList = loadClass();
    if (!makeList) {
        return;
    }
    auto firstPage = makeList(static_cast<std::int64_t>(kFirstPageLimit));
    auto wholeList = makeList(0);
    // A message set earlier is kept.
    if (!message()) {
        setMessage(VNTStringToken::tokenWithID("MessagesLoad", "Downloading messages", "Downloading messages"));
    }
    setupItemsRequests(firstPage, wholeList);
}

void VNTMessageListOperation::prepareCopy(const VNTTargetOperation& source) {
    VNTCommonLoadOperation::prepareCopy(source);
    if (const auto* load = dynamic_cast<const VNTMessageListOperation*>(&source)) {
        setLoadClass(load->loadClass());
    }
}
