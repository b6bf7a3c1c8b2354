/*
 * Decides whether a message may be sent by reading the view's fields at each call.
 */
#include "Common/API/Compose/VNTComposer.h"

bool VNTComposer::canCompose() const {
    auto view = compose();
    if (!view || view->toEmails().empty()) {
        return false;
    }
    auto subject = view->subjectTextField();
    return subject && !subject->stringValue().empty();
}
