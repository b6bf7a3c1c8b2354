#pragma once

#include <string>

#include "appkit/Image.h"
#include "foundation/Object.h"

// The desktop's icons of file types, for the rows of the server lists and for dragged file
// links. One shared instance; safe from any thread.
class VNTThumbnails : public kit::Object {
public:
    static kit::Ref<VNTThumbnails> shared();

    // The icon of the file type named by the extension, letter case ignored ("PDF" and
    // "pdf" give the same image).
    kit::Ref<kit::Image> iconForFileExtension(const std::string& extension) const;
};
