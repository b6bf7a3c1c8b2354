#pragma once

#include <optional>
#include <vector>

#include "appkit/PasteboardItem.h"

namespace kit {

// The system's copy of a pasteboard (the desktop clipboard while a presenter runs). The
// pasteboard hands it its items after each change, and before it answers anything asks it
// for the items another program put there since; without a backend the pasteboard keeps
// its items to itself.
class PasteboardBackend {
public:
    virtual ~PasteboardBackend() = default;
    virtual void publish(const std::vector<Ref<PasteboardItem>>& items) = 0;
    // The system's items when they changed since the last publish or take; none otherwise.
    virtual std::optional<std::vector<Ref<PasteboardItem>>> takeExternalChange() = 0;
};

}  // namespace kit
