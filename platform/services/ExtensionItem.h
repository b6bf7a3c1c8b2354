#pragma once

#include <mutex>
#include <vector>

#include "foundation/ItemProvider.h"
#include "foundation/Object.h"

namespace kit {

// One item that a host hands to an extension (or an extension hands back): the shared
// things as item providers, in the order the user chose them.
class ExtensionItem : public Object {
public:
    std::vector<Ref<ItemProvider>> attachments() const;
    void setAttachments(std::vector<Ref<ItemProvider>> attachments);

private:
    mutable std::mutex mutex_;
    std::vector<Ref<ItemProvider>> attachments_;
};

}  // namespace kit
