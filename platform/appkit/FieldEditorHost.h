#pragma once

#include "foundation/Object.h"

namespace kit {

class View;

// What edits text on a real screen: while a presenter runs, it places an editor of its own
// over the text field or text view that became first responder, and takes it away when the
// control resigns. Headless there is none and the model's field editor stands alone.
// Main thread only.
class FieldEditorHost {
public:
    virtual ~FieldEditorHost() = default;

    // The installed host; none headless.
    static FieldEditorHost* current();
    // Installs the host (none removes it); the host stays owned by its maker.
    static void install(FieldEditorHost* host);

    virtual void beginEditing(const Ref<View>& control) = 0;
    virtual void endEditing(const Ref<View>& control) = 0;
};

}  // namespace kit
