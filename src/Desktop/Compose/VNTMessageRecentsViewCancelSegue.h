#pragma once

#include "Utilities/ui/VNTStoryboardUnwindSegue.h"

// Cancel in the recent-uploads picker: the sheet closes and the attachments stay as they
// were. It does not perform as its base does.
class VNTMessageRecentsViewCancelSegue : public VNTStoryboardUnwindSegue {
public:
    using VNTStoryboardUnwindSegue::VNTStoryboardUnwindSegue;

    void perform() override;

    // The picker the segue leaves: its source; for a segue made without one (an unwind to a
    // destination), its destination.
    static kit::Ref<kit::Object> pickerOf(const VNTStoryboardUnwindSegue& segue);
    // Runs the closeWindow block of the window controller of the picker's window, when set.
    static void closePickerWindow(const VNTStoryboardUnwindSegue& segue);
};
