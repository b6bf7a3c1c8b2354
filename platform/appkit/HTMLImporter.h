#pragma once

#include <optional>
#include <string>

#include "appkit/AttributedString.h"

namespace kit {

// Turns an HTML document into attributed text the way a reader sees it: block elements and
// <br> become line breaks, list items get a bullet, runs of white space collapse (except in
// <pre>), character references are decoded, <b>/<strong>, <i>/<em>, <u> and <a href> become
// font, underline and link attributes. The head, scripts, styles and comments are dropped.
// It never loads anything: images, style sheets and frames are ignored.
class HTMLImporter {
public:
    // None when the bytes are not UTF-8.
    static std::optional<AttributedString> import(const std::string& html);
};

}  // namespace kit
