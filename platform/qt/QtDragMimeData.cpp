/*
 * Answers Qt's requests for a drag's data in two stages: the constructor asks the items just for
 * their type names, which is enough for formats, while retrieveData fetches the contents through
 * value, which remembers each answer. items_ and answers_ run in parallel by index, and the
 * constructor fixes their length. The writers are raw pointers to the session's items, so session_
 * has to hold the session for as long as they are used.
 */
#include "qt/QtDragMimeData.h"

#include <algorithm>

#include "appkit/Pasteboard.h"

namespace kit::qt {
namespace {

const QString kUriList = QStringLiteral("text/uri-list");
const QString kPlainText = QStringLiteral("text/plain");
const QString kHTML = QStringLiteral("text/html");

QVariant asRequested(const QString& text, QMetaType type) {
    // Text readers ask for a QString; other requests, such as the byte array behind data(), get
    // UTF-8 bytes.
    if (type.id() == QMetaType::QString) {
        return text;
    }
    return text.toUtf8();
}

}  // namespace

bool QtDragMimeData::Item::offers(const char* type) const {
    return std::find(types.begin(), types.end(), type) != types.end();
}

QtDragMimeData::QtDragMimeData(Ref<DraggingSession> session) : session_(std::move(session)) {
    auto pasteboard = Pasteboard::pasteboardWithName(kPasteboardNameDrag);
    for (const auto& object : session_->items()) {
        if (auto* writer = dynamic_cast<PasteboardWriting*>(object.get())) {
            items_.push_back({writer, writer->writableTypesForPasteboard(pasteboard)});
        }
    }
    answers_.resize(items_.size());
}

QStringList QtDragMimeData::formats() const {
    bool urls = false;
    bool text = false;
    bool html = false;
    for (const auto& item : items_) {
        urls = urls || item.offers(kPasteboardTypeFileURL) || item.offers(kPasteboardTypeURL);
        // A URL can also be read as text, so an item offering nothing but a URL yields both
        // text/uri-list and text/plain, matching the fallback in retrieveData.
        text = text || item.offers(kPasteboardTypeString) || item.offers(kPasteboardTypeURL);
        html = html || item.offers(kPasteboardTypeHTML);
    }
    QStringList result;
    if (urls) {
        result << kUriList;
    }
    if (text) {
        result << kPlainText;
    }
    if (html) {
        result << kHTML;
    }
    return result;
}

bool QtDragMimeData::hasFormat(const QString& mimeType) const { return formats().contains(mimeType); }

std::optional<std::string> QtDragMimeData::value(std::size_t index, const char* type) const {
    auto& answers = answers_[index];
    if (auto known = answers.find(type); known != answers.end()) {
        return known->second;
    }
    std::optional<std::string> answer;
    if (items_[index].offers(type)) {
        if (auto value = items_[index].writer->pasteboardPropertyListForType(type)) {
            if (auto* text = std::get_if<std::string>(&*value)) {
                answer = *text;
            }
        }
    }
    // A missing or non-string value is remembered too, so an item that gave nothing is not asked
    // again for that type.
    answers.emplace(type, answer);
    return answer;
}

QVariant QtDragMimeData::retrieveData(const QString& mimeType, QMetaType type) const {
    QStringList parts;
    for (std::size_t index = 0; index < items_.size(); ++index) {
        std::optional<std::string> part;
        if (mimeType == kUriList) {
            part = value(index, kPasteboardTypeFileURL);
            if (!part) {
                part = value(index, kPasteboardTypeURL);
            }
        } else if (mimeType == kPlainText) {
            part = value(index, kPasteboardTypeString);
            if (!part) {
                part = value(index, kPasteboardTypeURL);
            }
        } else if (mimeType == kHTML) {
            part = value(index, kPasteboardTypeHTML);
        }
        // Items without a value are skipped and leave no blank line: "a", nothing and "b" give
        // "a\nb" as plain text and "a\r\nb\r\n" as a URL list.
        if (part) {
            parts << QString::fromStdString(*part);
        }
    }
    if (parts.isEmpty()) {
        return {};
    }
    if (mimeType == kUriList) {
        // The list's own form: one URL per line, each line ended by CR LF.
        return asRequested(parts.join(QStringLiteral("\r\n")) + QStringLiteral("\r\n"), type);
    }
    return asRequested(parts.join(QStringLiteral("\n")), type);
}

}  // namespace kit::qt
