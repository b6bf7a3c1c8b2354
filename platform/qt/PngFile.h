#pragma once

#include <string>

class QPixmap;

namespace kit::qt {

// Saves pictures as PNG files the way a file in a folder others may write to must be saved:
// the bytes go into a new file of an unguessable name made exclusively beside the path,
// which then replaces the path. A link planted at the path is replaced, never followed, so
// no file elsewhere is overwritten. The folder is made when missing.
class PngFile {
public:
    // Answers whether the picture was written.
    static bool write(const QPixmap& picture, const std::string& path);
};

}  // namespace kit::qt
