/*
 * Each button action runs its stored block; the test before it matters because calling an empty
 * std::function throws.
 */
#include "Common/API/FileRequest/VNTFileRequestUnfilledController.h"

void VNTFileRequestUnfilledController::highlightRecipientsAction(const kit::Ref<kit::Object>&) {
    if (highlightRecipients_) {
        highlightRecipients_();
    }
}

void VNTFileRequestUnfilledController::highlightSubjectAction(const kit::Ref<kit::Object>&) {
    if (highlightSubject_) {
        highlightSubject_();
    }
}
