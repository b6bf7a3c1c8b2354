/*
 * Turns a model image into a pixmap in two stages, each with its own cache: one shared Decoder
 * holds full-size pixels for images that carry data, and Qt's pixmap cache holds the scaled and
 * tinted results. Images without data skip the decoder and are resolved as a file type's icon or
 * by name. Drawing goes through the same pixmap lookup and then fits the result to the exact
 * rectangle.
 */
#include "qt/ImageCache.h"

#include <QApplication>
#include <QIcon>
#include <QMimeDatabase>
#include <QMimeType>
#include <QPixmapCache>
#include <QStyle>
#include <cstdint>
#include <iterator>
#include <map>

#include "services/Workspace.h"

namespace kit::qt {
namespace {

struct Decoded {
    std::weak_ptr<Image> image;  // the entry is dropped when its image is gone
    std::size_t dataBytes = 0;    // the image's data when decoded: new data decodes again
    QImage pixels;
    std::uint64_t lastUse = 0;
    std::uint64_t serial = 0;  // names these pixels in the cache of scaled pixmaps
};

// Entries are keyed by address and do not keep their images alive. The byte count must stay the
// sum of the entries' pixel sizes, so whatever replaces or removes pixels adjusts it too.
struct Decoder {
    std::map<const Image*, Decoded> entries;
    std::size_t bytes = 0;
    std::uint64_t uses = 0;
    std::uint64_t decodes = 0;

    void erase(std::map<const Image*, Decoded>::iterator it) {
        bytes -= std::size_t(it->second.pixels.sizeInBytes());
        entries.erase(it);
    }

    // Drops the entries of freed images, then the least recently used ones beyond the budget.
    void trim(const Image* keep) {
        for (auto it = entries.begin(); it != entries.end();) {
            // Erasing invalidates the iterator, so the next one is taken first.
            auto next = std::next(it);
            if (it->second.image.expired()) {
                erase(it);
            }
            it = next;
        }
        // The last entry stays even when it alone exceeds the budget: a single 100 MB image is
        // kept rather than decoded at each draw. With two or more entries at least one is not the
        // kept image, so the search below finds one to erase.
        while (bytes > ImageCache::kBudgetBytes && entries.size() > 1) {
            auto oldest = entries.end();
            for (auto it = entries.begin(); it != entries.end(); ++it) {
                if (it->first != keep && (oldest == entries.end() || it->second.lastUse < oldest->second.lastUse)) {
                    oldest = it;
                }
            }
            erase(oldest);
        }
    }

    // The reference points into the map and holds only until a later trim erases the entry, so use
    // it before decoding another image.
    const Decoded& decoded(const Ref<Image>& image) {
        auto& entry = entries[image.get()];
        entry.lastUse = ++uses;
        // The address alone does not identify an image, since a new one may be allocated where a
        // freed one was; comparing the locked weak pointer tells them apart.
        if (entry.image.lock() != image || entry.dataBytes != image->data().size()) {
            // The old pixels leave the count before they are replaced; a new entry has null
            // pixels, which count as 0 bytes.
            bytes -= std::size_t(entry.pixels.sizeInBytes());
            entry.image = image;
            entry.dataBytes = image->data().size();
            // Data that cannot be decoded leaves a null image of 0 bytes. The entry stays, so the
            // failure is remembered instead of being tried again at each draw.
            entry.pixels = QImage::fromData(image->data().data(), int(image->data().size()));
            // A new serial changes the key of the scaled pixmaps, so those made from the earlier
            // pixels are not found again.
            entry.serial = ++decodes;
            bytes += std::size_t(entry.pixels.sizeInBytes());
            trim(image.get());
        } else if (uses % entries.size() == 0) {
            // Freed images are looked for once every as many draws as there are entries.
            trim(image.get());
        }
        return entries.at(image.get());
    }
};

Decoder& decoder() {
    static Decoder cache;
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
    // The application's own window icon wins; the style's computer icon stands in only when none
    // is set.
    if (name == kImageNameApplicationIcon && !QApplication::windowIcon().isNull()) {
        return QApplication::windowIcon();
    }
    if (auto it = kStandard.find(name); it != kStandard.end()) {
        return QApplication::style()->standardIcon(it->second);
    }
    return QIcon::fromTheme(QString::fromStdString(name));
}

// The desktop's icon for a file type: its icon theme's picture of the type's MIME type, else
// of the type's group ("text-x-generic", ...), else the style's plain document. Looked up
// once per type.
QIcon fileTypeIcon(const std::string& extension) {
    static std::map<std::string, QIcon> icons;
    auto& icon = icons[extension];
    // A new entry starts as a null icon, which is what triggers the lookup.
    if (icon.isNull()) {
        // Matching by extension needs only a name, not an existing file: "txt" is looked up as
        // "file.txt".
        const QMimeType type =
            QMimeDatabase().mimeTypeForFile("file." + QString::fromStdString(extension), QMimeDatabase::MatchExtension);
        icon = QIcon::fromTheme(type.iconName(),
                                QIcon::fromTheme(type.genericIconName(),
                                                 QApplication::style()->standardIcon(QStyle::SP_FileIcon)));
    }
    return icon;
}

}  // namespace

QPixmap ImageCache::pixmap(const Ref<Image>& image, const QSize& size, const QPalette& palette,
                           double devicePixelRatio) {
    if (!image || size.isEmpty()) {
        return {};
    }
    // A scaled picture is made once for what it depends on: the decoded pixels (or the icon's
    // name), the size, the device's pixels and the tint.
    const Decoded* decoded = image->data().empty() ? nullptr : &decoder().decoded(image);
    if (decoded && decoded->pixels.isNull()) {
        return {};
    }
    auto type = decoded ? std::nullopt : Workspace::sharedWorkspace()->fileTypeOfIcon(image);
    const QString source = decoded ? QString::number(decoded->serial)
                           : type  ? QStringLiteral("type:") + QString::fromStdString(*type)
                                   : QStringLiteral("name:") + QString::fromStdString(image->name());
    // Pixels with serial 7 at 16x16, ratio 2 and no tint give "vnt-image:7:16x16@2:0". The "type:"
    // and "name:" prefixes keep an icon named "7" from sharing that key.
    const QString key = QStringLiteral("vnt-image:%1:%2x%3@%4:%5")
                            .arg(source)
                            .arg(size.width())
                            .arg(size.height())
                            .arg(devicePixelRatio)
                            .arg(image->isTemplate() ? palette.color(QPalette::WindowText).rgba() : 0u);
    QPixmap out;
    // Even a hit here has passed through the decoder above, which keeps the image's last use
    // current.
    if (QPixmapCache::find(key, &out)) {
        return out;
    }
    // The scaling is done in device pixels: a 100x50 image fitted into 16x16 at ratio 2 becomes
    // 32x16 pixels, and setting the ratio makes it measure 16x8 when drawn.
    if (decoded) {
        out = QPixmap::fromImage(
            decoded->pixels.scaled(size * devicePixelRatio, Qt::KeepAspectRatio, Qt::SmoothTransformation));
        out.setDevicePixelRatio(devicePixelRatio);
    } else if (type) {
        out = fileTypeIcon(*type).pixmap(size, devicePixelRatio);
    } else {
        out = namedIcon(image->name()).pixmap(size, devicePixelRatio);
    }
    if (image->isTemplate() && !out.isNull()) {
        QPainter tint(&out);
        // This mode keeps the picture's alpha and replaces its colour, so only the shape of a
        // template image survives. The painter ends with this block, before the pixmap goes into
        // the cache.
        tint.setCompositionMode(QPainter::CompositionMode_SourceIn);
        tint.fillRect(out.rect(), palette.color(QPalette::WindowText));
    }
    QPixmapCache::insert(key, out);
    return out;
}

void ImageCache::draw(QPainter& painter, const Ref<Image>& image, const QRectF& rect, const QPalette& palette) {
    const double ratio = painter.device() ? painter.device()->devicePixelRatioF() : 1.0;
    QPixmap pixels = pixmap(image, rect.size().toSize(), palette, ratio);
    if (pixels.isNull()) {
        return;
    }
    QSizeF size = pixels.deviceIndependentSize();
    // The pixmap was made for a rounded size, and an icon may come back smaller than asked, so it
    // is scaled again to the exact rectangle and centred there.
    size.scale(rect.size(), Qt::KeepAspectRatio);
    QRectF target(QPointF(), size);
    target.moveCenter(rect.center());
    painter.drawPixmap(target, pixels, QRectF(pixels.rect()));
}

std::size_t ImageCache::decodedBytes() {
    auto& cache = decoder();
    // Freed images are dropped first so that they do not count; no entry needs protecting here.
    cache.trim(nullptr);
    return cache.bytes;
}

}  // namespace kit::qt
