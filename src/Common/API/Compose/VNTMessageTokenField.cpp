/*
 * Keeps one index beside the field's tokens and selects through it, on request and when the focus
 * returns.
 */
#include "Common/API/Compose/VNTMessageTokenField.h"

#include "Utilities/ui/NSTokenField+VantoraUtils.h"

void VNTMessageTokenField::selectTokenAtIndex(std::uint64_t index) {
    selectedTokenIndex_ = index;
    VantoraUtils::selectTokenAtIndex(sharedAs<kit::TokenField>(), long(index));
}

void VNTMessageTokenField::selectText(const kit::Ref<kit::Object>& sender) {
    // Removing tokens does not adjust the index, so it may lie past the end.
    if (selectedTokenIndex_ >= objectValue().size()) {
        kit::TokenField::selectText(sender);
        return;
    }
    auto self = sharedAs<kit::TokenField>();
    VantoraUtils::selectTokenAtIndex(self, long(selectedTokenIndex_));
    VantoraUtils::scrollToTokenAtIndex(self, long(selectedTokenIndex_));
}
