#pragma once

#include <map>
#include <string>

#include "foundation/Object.h"

// The sender of the segue that opens a message: the row view (or the control) under
// VNTMessageShowSegueSenderKey and the message under VNTMessageShowSegueMessageKey.
class VNTMessageShowSegueSender : public kit::Object {
public:
    using Values = std::map<std::string, kit::Ref<kit::Object>>;

    explicit VNTMessageShowSegueSender(Values values) : values_(std::move(values)) {}

    // The object under the key; none when the key is missing.
    kit::Ref<kit::Object> objectForKey(const std::string& key) const {
        const auto found = values_.find(key);
        return found == values_.end() ? nullptr : found->second;
    }
    const Values& values() const { return values_; }

private:
    Values values_;
};
