/*
 * Installs a clipboard backend on the general pasteboard at construction and takes it away again
 * at destruction.
 */
#include "qt/QtClipboard.h"

#include "appkit/Pasteboard.h"
#include "qt/QtClipboardBackend.h"

namespace kit::qt {

QtClipboard::QtClipboard() { Pasteboard::generalPasteboard()->setBackend(std::make_shared<QtClipboardBackend>()); }

QtClipboard::~QtClipboard() { Pasteboard::generalPasteboard()->setBackend(nullptr); }

}  // namespace kit::qt
