/*
 * Blanks the message row's own two texts before reuse, skipping a label that is gone.
 */
#include "Common/API/Message/VNTMessageListCell.h"

void VNTMessageListCell::prepareForReuse() {
    VNTRemoteListCell::prepareForReuse();
    if (auto sender = senderLabel()) {
        sender->setStringValue("");
    }
    if (auto date = dateLabel()) {
        date->setStringValue("");
    }
}
