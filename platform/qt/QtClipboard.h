#pragma once

namespace kit::qt {

// The desktop clipboard behind the general pasteboard while the presenter runs; destroyed,
// it leaves the pasteboard with its own items.
class QtClipboard {
public:
    QtClipboard();
    ~QtClipboard();
    QtClipboard(const QtClipboard&) = delete;
    QtClipboard& operator=(const QtClipboard&) = delete;
};

}  // namespace kit::qt
