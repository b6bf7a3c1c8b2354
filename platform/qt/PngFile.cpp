/*
 * Encodes the picture in memory and hands the finished bytes to an atomic file write.
 */
#include "qt/PngFile.h"

#include <QBuffer>
#include <QByteArray>
#include <QDir>
#include <QFileInfo>
#include <QPixmap>

#include "foundation/FileContents.h"

namespace kit::qt {

bool PngFile::write(const QPixmap& picture, const std::string& path) {
    // Encoding comes before any file work, so a picture that cannot be encoded leaves the disk
    // untouched.
    QByteArray bytes;
    QBuffer buffer(&bytes);
    if (!buffer.open(QIODevice::WriteOnly) || !picture.save(&buffer, "PNG")) {
        return false;
    }
    const QFileInfo info(QString::fromStdString(path));
    QDir().mkpath(info.absolutePath());
    return writeFileContentsAtomically(info.absoluteFilePath().toStdString(),
                                       std::string_view(bytes.constData(), static_cast<std::size_t>(bytes.size())));
}

}  // namespace kit::qt
