#pragma once

#include <QMetaObject>
#include <atomic>
#include <memory>

#include "appkit/PasteboardBackend.h"

class QMimeData;

namespace kit::qt {

// The desktop clipboard as a pasteboard's backend: what the program writes goes onto the
// clipboard, and what another program copies comes back on the next read. The clipboard is
// Qt's, so it is read on the main thread only; writes from other threads reach it through the
// main thread's queue.
class QtClipboardBackend : public PasteboardBackend, public std::enable_shared_from_this<QtClipboardBackend> {
public:
    QtClipboardBackend();
    ~QtClipboardBackend() override;

    void publish(const std::vector<Ref<PasteboardItem>>& items) override;
    std::optional<std::vector<Ref<PasteboardItem>>> takeExternalChange() override;

private:
    void setOnClipboard(QMimeData* mime);

    QMetaObject::Connection changed_;
    // The clipboard changed since the program last wrote or read it.
    std::atomic<bool> dirty_{true};
    bool publishing_ = false;  // main thread: our own write's change notice
};

}  // namespace kit::qt
