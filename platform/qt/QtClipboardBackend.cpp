#include "qt/QtClipboardBackend.h"

#include <QClipboard>
#include <QGuiApplication>
#include <QMimeData>
#include <QThread>

#include "qt/QtPasteboardMime.h"

namespace kit::qt {
namespace {

bool onMainThread() { return qApp && QThread::currentThread() == qApp->thread(); }

}  // namespace

QtClipboardBackend::QtClipboardBackend() {
    changed_ = QObject::connect(QGuiApplication::clipboard(), &QClipboard::dataChanged, [this] {
        if (!publishing_) {
            dirty_ = true;
        }
    });
}

QtClipboardBackend::~QtClipboardBackend() { QObject::disconnect(changed_); }

void QtClipboardBackend::publish(const std::vector<Ref<PasteboardItem>>& items) {
    auto* mime = new QMimeData();
    QtPasteboardMime::fill(*mime, items);
    if (onMainThread()) {
        setOnClipboard(mime);
        return;
    }
    mime->moveToThread(qApp->thread());
    // The program's items are the newest from now on: a read before the main thread puts
    // them on the clipboard must not take the clipboard's older data back in, nor the
    // clipboard's notice of this very write (which would trade the items' own types for
    // what the clipboard carries).
    dirty_ = false;
    // The backend may be gone when the queue gets to it; the clipboard is not.
    QMetaObject::invokeMethod(
        qApp,
        [self = weak_from_this(), mime] {
            if (auto clipboard = self.lock()) {
                clipboard->setOnClipboard(mime);
            } else {
                QGuiApplication::clipboard()->setMimeData(mime);
            }
        },
        Qt::QueuedConnection);
}

void QtClipboardBackend::setOnClipboard(QMimeData* mime) {
    publishing_ = true;
    QGuiApplication::clipboard()->setMimeData(mime);  // the clipboard takes the data
    publishing_ = false;
    dirty_ = false;
}

std::optional<std::vector<Ref<PasteboardItem>>> QtClipboardBackend::takeExternalChange() {
    if (!onMainThread() || !dirty_.exchange(false)) {
        return std::nullopt;
    }
    const QMimeData* mime = QGuiApplication::clipboard()->mimeData();
    if (!mime) {
        return std::vector<Ref<PasteboardItem>>{};
    }
    return QtPasteboardMime::items(*mime);
}

}  // namespace kit::qt
