#pragma once

#include "appkit/TextField.h"
#include "Framework/RemoteList/VNTRemoteListCell.h"

// The row of a message list: beside the list row's own labels (the sender as title, the
// subject as subtitle), the sender and the date.
class VNTMessageListCell : public VNTRemoteListCell {
public:
    kit::Ref<kit::TextField> senderLabel() const { return senderLabel_.lock(); }
    void setSenderLabel(const kit::Ref<kit::TextField>& label) { senderLabel_ = label; }
    kit::Ref<kit::TextField> dateLabel() const { return dateLabel_.lock(); }
    void setDateLabel(const kit::Ref<kit::TextField>& label) { dateLabel_ = label; }

    // The base, then the sender and the date are emptied.
    void prepareForReuse() override;

private:
    kit::WeakRef<kit::TextField> senderLabel_;
    kit::WeakRef<kit::TextField> dateLabel_;
};
