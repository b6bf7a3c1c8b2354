#pragma once

#include "Common/API/ComposeOptions/VNTComposeOptionsTokenizer.h"

// The summary words of a message's options: those of every compose, then the word of the
// download authorization level when the options carry one of the five levels.
class VNTMessageOptionsTokenizer : public VNTComposeOptionsTokenizer {
public:
    std::vector<std::string> tokensForOptions(const kit::Ref<VNTComposeOptionsProtocol>& options) const override;
};
