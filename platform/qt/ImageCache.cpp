#include "qt/ImageCache.h"

#include <QApplication>
#include <QIcon>
#include <QStyle>
#include <map>

namespace kit::qt {
namespace {

struct Decoded {
    std::weak_ptr<Image> image;  // the entry is dropped when its image is gone
    std::size_t bytes = 0;
    QImage pixels;
};

std::map<const Image*, Decoded>& decodedImages() {
    static std::map<const Image*, Decoded> cache;
    return cache;
}

QIcon namedIcon(const std::string& name) {
    static const std::map<std::string, QStyle::StandardPixmap> kStandard = {
        {kImageNameCaution, QStyle::SP_MessageBoxWarning},
        {kImageNameInfo, QStyle::SP_MessageBoxInformation},
        {kImageNameFolder, QStyle::SP_DirIcon},
        {kImageNameStopProgressTemplate, QStyle::SP_BrowserStop},
        {kImageNameApplicationIcon, QStyle::SP_ComputerIcon},
    };
    if (name == kImageNameApplicationIcon && !QApplication::windowIcon().isNull()) {
        return QApplication::windowIcon();
    }
    if (auto it = kStandard.find(name); it != kStandard.end()) {
        return QApplication::style()->standardIcon(it->second);
    }
    return QIcon::fromTheme(QString::fromStdString(name));
}

}  // namespace

QPixmap ImageCache::pixmap(const Ref<Image>& image, const QSize& size, const QPalette& palette) {
    if (!image || size.isEmpty()) {
        return {};
    }
    QPixmap out;
    if (!image->data().empty()) {
        auto& entry = decodedImages()[image.get()];
        if (entry.image.lock() != image || entry.bytes != image->data().size()) {
            entry.image = image;
            entry.bytes = image->data().size();
            entry.pixels = QImage::fromData(image->data().data(), int(image->data().size()));
        }
        if (entry.pixels.isNull()) {
            return {};
        }
        out = QPixmap::fromImage(entry.pixels.scaled(size, Qt::KeepAspectRatio, Qt::SmoothTransformation));
    } else {
        out = namedIcon(image->name()).pixmap(size);
    }
    if (image->isTemplate() && !out.isNull()) {
        QPainter tint(&out);
        tint.setCompositionMode(QPainter::CompositionMode_SourceIn);
        tint.fillRect(out.rect(), palette.color(QPalette::WindowText));
    }
    return out;
}

void ImageCache::draw(QPainter& painter, const Ref<Image>& image, const QRectF& rect, const QPalette& palette) {
    QPixmap pixels = pixmap(image, rect.size().toSize(), palette);
    if (pixels.isNull()) {
        return;
    }
    QSizeF size = pixels.size();
    size.scale(rect.size(), Qt::KeepAspectRatio);
    QRectF target(QPointF(), size);
    target.moveCenter(rect.center());
    painter.drawPixmap(target, pixels, QRectF(pixels.rect()));
}

}  // namespace kit::qt
