#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

#include "foundation/Object.h"

namespace kit {

// Whole numbers to text and back, with an optional minimum and maximum that a control's
// owner reads to keep a typed number within them. A text is a number only when it holds
// nothing but a decimal integer (an optional sign; white space around it). Main thread only,
// like the controls it serves.
class NumberFormatter : public Object {
public:
    std::optional<std::int64_t> minimum() const { return minimum_; }
    void setMinimum(std::optional<std::int64_t> minimum) { minimum_ = minimum; }
    std::optional<std::int64_t> maximum() const { return maximum_; }
    void setMaximum(std::optional<std::int64_t> maximum) { maximum_ = maximum; }

    // The number the text holds; none for any other text or a number beyond 64 bits.
    std::optional<std::int64_t> numberFromString(std::string_view text) const;
    std::string stringFromNumber(std::int64_t number) const { return std::to_string(number); }
    // The number moved into the bounds; the maximum wins over a minimum above it.
    std::int64_t clamped(std::int64_t number) const;

private:
    std::optional<std::int64_t> minimum_;
    std::optional<std::int64_t> maximum_;
};

}  // namespace kit
