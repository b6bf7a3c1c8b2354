#pragma once

#include <string>

namespace kit {

// A typeface by name, size and traits; only what the interface compares and lays out.
struct Font {
    std::string name = "system";
    double pointSize = 13;
    bool bold = false;
    bool italic = false;

    static Font systemFontOfSize(double size) { return {"system", size, false, false}; }
    static Font boldSystemFontOfSize(double size) { return {"system", size, true, false}; }

    friend bool operator==(const Font&, const Font&) = default;
};

}  // namespace kit
