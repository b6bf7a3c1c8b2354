#pragma once

#include <cstdint>

#include "appkit/TokenField.h"

// A recipient token field that remembers the token selected last, so that coming back into
// the field selects that token again instead of the whole text. Main thread only.
class VNTMessageTokenField : public kit::TokenField {
public:
    using kit::TokenField::TokenField;

    std::uint64_t selectedTokenIndex() const { return selectedTokenIndex_; }
    void setSelectedTokenIndex(std::uint64_t index) { selectedTokenIndex_ = index; }

    // Records the index, then selects that token.
    void selectTokenAtIndex(std::uint64_t index);
    // Taking the focus: selects the recorded token and scrolls to it; a field without a
    // token at that index takes the focus with all its text selected, as any field does.
    void selectText(const kit::Ref<kit::Object>& sender = nullptr);

private:
    std::uint64_t selectedTokenIndex_ = 0;
};
