#pragma once

#include <vector>

#include "appkit/PasteboardItem.h"

class QMimeData;

namespace kit::qt {

// Turns pasteboard items into Qt's MIME data and back, for the clipboard and for drag and
// drop: text is text/plain, HTML text/html, URLs, file URLs and the file-name list of a
// drag are text/uri-list. Types Qt has no MIME type for stay in the program.
class QtPasteboardMime {
public:
    // Fills the MIME data from the items (the first item's text and HTML, every item's URL).
    static void fill(QMimeData& mime, const std::vector<Ref<PasteboardItem>>& items);
    // One item per URL (with its URL type, its file-URL type and its text, and the first
    // also with the list of local file paths), else one item with the text; the HTML goes
    // on the first item.
    static std::vector<Ref<PasteboardItem>> items(const QMimeData& mime);
};

}  // namespace kit::qt
