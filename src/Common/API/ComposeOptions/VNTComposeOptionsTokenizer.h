#pragma once

#include <string>
#include <vector>

#include "Common/API/ComposeOptions/VNTComposeOptionsProtocol.h"
#include "foundation/Object.h"

// Short summary words of a set of options, for the compose view's options line: the expiry
// day, then the download limit, privacy and copy-to-myself when they are on.
class VNTComposeOptionsTokenizer : public kit::Object {
public:
    virtual std::vector<std::string> tokensForOptions(const kit::Ref<VNTComposeOptionsProtocol>& options) const;
};
