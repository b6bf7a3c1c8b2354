#pragma once

#include <string>

namespace kit {

// The platform's labels of contact values.
inline constexpr const char* kLabelHome = "_$!<Home>!$_";
inline constexpr const char* kLabelWork = "_$!<Work>!$_";
inline constexpr const char* kLabelOther = "_$!<Other>!$_";

// A value of a contact with its label (an e-mail address and "home", say).
struct LabeledValue {
    std::string label;
    std::string value;

    friend bool operator==(const LabeledValue&, const LabeledValue&) = default;
};

}  // namespace kit
