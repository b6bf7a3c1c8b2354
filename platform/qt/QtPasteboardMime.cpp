/*
 * Converts between the model's pasteboard items, which each carry their own types, and a
 * QMimeData, which holds one value per type for the whole transfer. In fill, the URLs of all items
 * go into one list, but text and HTML come from the first item alone. The way back, items, makes
 * one item per valid URL, or a single text item when there is none, and adds HTML to the first.
 * Neither direction keeps any state.
 */
#include "qt/QtPasteboardMime.h"

#include <QList>
#include <QMimeData>
#include <QUrl>

#include "appkit/Pasteboard.h"

namespace kit::qt {
namespace {

QString qString(const std::string& text) { return QString::fromStdString(text); }

}  // namespace

void QtPasteboardMime::fill(QMimeData& mime, const std::vector<Ref<PasteboardItem>>& items) {
    QList<QUrl> urls;
    for (const auto& item : items) {
        // The file URL is preferred, so an item that carries both kinds adds one entry here.
        auto url = item->stringForType(kPasteboardTypeFileURL);
        if (!url) {
            url = item->stringForType(kPasteboardTypeURL);
        }
        if (url) {
            urls.append(QUrl(qString(*url)));
        }
        for (const auto& path : item->propertyListForType(kFilenamesPboardType).value_or(std::vector<std::string>{})) {
            auto fileURL = QUrl::fromLocalFile(qString(path));
            if (!urls.contains(fileURL)) {
                urls.append(fileURL);
            }
        }
    }
    if (!urls.isEmpty()) {
        mime.setUrls(urls);
    }
    if (items.empty()) {
        return;
    }
    // setUrls also sets a text of the URLs; the item's own text, when it has one, wins.
    if (auto text = items.front()->stringForType(kPasteboardTypeString)) {
        mime.setText(qString(*text));
    }
    if (auto html = items.front()->stringForType(kPasteboardTypeHTML)) {
        mime.setHtml(qString(*html));
    }
}

std::vector<Ref<PasteboardItem>> QtPasteboardMime::items(const QMimeData& mime) {
    std::vector<Ref<PasteboardItem>> result;
    std::vector<std::string> paths;
    for (const auto& url : mime.urls()) {
        if (!url.isValid()) {
            continue;
        }
        auto item = make<PasteboardItem>();
        auto absolute = url.toString(QUrl::FullyEncoded).toStdString();
        if (url.isLocalFile()) {
            auto path = url.toLocalFile().toStdString();
            // Rebuilt from the path, so the string has the form that the model's own URL type
            // gives to file URLs.
            absolute = URL::fileURLWithPath(path).absoluteString();
            item->setString(absolute, kPasteboardTypeFileURL);
            item->setString(absolute, kPasteboardTypeURL);
            item->setString(path, kPasteboardTypeString);
            paths.push_back(path);
        } else {
            item->setString(absolute, kPasteboardTypeURL);
            item->setString(absolute, kPasteboardTypeString);
        }
        result.push_back(item);
    }
    // Text is read only when no URL gave an item, since those items already carry a string of
    // their own.
    if (result.empty() && mime.hasText()) {
        auto item = make<PasteboardItem>();
        item->setString(mime.text().toStdString(), kPasteboardTypeString);
        result.push_back(item);
    }
    if (!paths.empty()) {
        // The first item carries the paths of all files: two files give two items, and the first
        // lists both. A path was stored only along with an item, so front() exists.
        result.front()->setPropertyList(paths, kFilenamesPboardType);
    }
    if (mime.hasHtml()) {
        // HTML that comes with neither a URL nor text still needs an item to carry it.
        if (result.empty()) {
            result.push_back(make<PasteboardItem>());
        }
        result.front()->setString(mime.html().toStdString(), kPasteboardTypeHTML);
    }
    return result;
}

}  // namespace kit::qt
