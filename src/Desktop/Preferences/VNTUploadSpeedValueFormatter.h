#pragma once

#include <cstdint>
#include <limits>
#include <string>

#include "foundation/Formatter.h"

// The formatter of the upload-speed field, in KiB per second. While the user types, only a
// text that reads entirely as one integer (a leading sign allowed) may stand, or no text at
// all. A finished text is taken when its integer is at least the preferences' minimum
// speed and fits the formatter's maximum; values are std::uint64_t.
class VNTUploadSpeedValueFormatter : public kit::Formatter {
public:
    // Bounds the pane gives the formatter; minimum is shown to the user, the preferences'
    // own minimum decides.
    std::uint64_t minimum() const { return minimum_; }
    void setMinimum(std::uint64_t minimum) { minimum_ = minimum; }
    std::uint64_t maximum() const { return maximum_; }
    void setMaximum(std::uint64_t maximum) { maximum_ = maximum; }

    std::string stringForObjectValue(const Value& value) const override;
    bool getObjectValue(Value* value, const std::string& text, std::string* errorDescription) const override;
    bool isPartialStringValid(const std::string& partialString, std::string* newEditingString,
                              std::string* errorDescription) const override;

private:
    std::uint64_t minimum_ = 0;
    std::uint64_t maximum_ = std::numeric_limits<std::uint64_t>::max();
};
