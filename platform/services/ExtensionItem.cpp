/*
 * Each accessor locks the item's mutex and copies the list out or moves a new one in.
 */
#include "services/ExtensionItem.h"

namespace kit {

std::vector<Ref<ItemProvider>> ExtensionItem::attachments() const {
    std::lock_guard lock(mutex_);
    return attachments_;
}

void ExtensionItem::setAttachments(std::vector<Ref<ItemProvider>> attachments) {
    std::lock_guard lock(mutex_);
    attachments_ = std::move(attachments);
}

}  // namespace kit
