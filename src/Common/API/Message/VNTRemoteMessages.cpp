/*
 * Fills list rows from messages: updateCell sends messages to updateCellWithMessage and leaves
 * other items to the base.
 */
#include "Common/API/Message/VNTRemoteMessages.h"

#include "Common/API/Message/VNTMessageListCell.h"
#include "Utilities/NSDateFormatter+VantoraUtils.h"

void VNTRemoteMessages::postInit() {
    VNTCommonRemoteList::postInit();
    setItemsReversed(false);
}

void VNTRemoteMessages::updateCell(const kit::Ref<VNTRemoteListCell>& cell, const Item& item) {
    if (auto message = std::dynamic_pointer_cast<VNTMessage>(item)) {
        updateCellWithMessage(cell, message);
    } else {
        VNTCommonRemoteList::updateCell(cell, item);
    }
}

void VNTRemoteMessages::updateCellWithMessage(const kit::Ref<VNTRemoteListCell>& cell,
                                              const kit::Ref<VNTMessage>& message) {
    // The base fills the row first, so the subject set below replaces any subtitle it wrote.
    VNTCommonRemoteList::updateCell(cell, message);
    if (!cell || !message) {
        return;
    }
    if (auto subtitle = cell->subtitleLabel()) {
        subtitle->setStringValue(message->subject());
    }
    auto messageCell = std::dynamic_pointer_cast<VNTMessageListCell>(cell);
    // A cell of another class has no date label and is left as the base filled it. A message
    // without a creation time gets an empty text, so no earlier date stays in the row.
    if (auto date = messageCell ? messageCell->dateLabel() : nullptr) {
        const auto sent = message->created_at();
        date->setStringValue(sent ? VantoraUtils::mediumDateFormatter()->stringFromDate(*sent) : std::string());
    }
}
