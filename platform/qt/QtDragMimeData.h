#pragma once

#include <QMimeData>
#include <map>
#include <optional>
#include <string>
#include <vector>

#include "appkit/DraggingSession.h"
#include "appkit/PasteboardWriting.h"

namespace kit::qt {

// The data of a drag the model started, as Qt's MIME data: each dragged item's file URL
// (else its URL) as text/uri-list, its text (else its URL) as text/plain and its HTML as
// text/html. Values are asked of the items only when a receiver reads that type, so a file
// an item promises (a file link's redirect page) is written only when a receiver takes
// the file URLs, and once per drag however often they are read. Main thread only.
class QtDragMimeData : public QMimeData {
public:
    explicit QtDragMimeData(Ref<DraggingSession> session);

    const Ref<DraggingSession>& session() const { return session_; }

    QStringList formats() const override;
    bool hasFormat(const QString& mimeType) const override;

protected:
    QVariant retrieveData(const QString& mimeType, QMetaType type) const override;

private:
    struct Item {
        PasteboardWriting* writer;
        std::vector<std::string> types;
        bool offers(const char* type) const;
    };
    // The item's value of the type, asked of it the first time only.
    std::optional<std::string> value(std::size_t index, const char* type) const;

    Ref<DraggingSession> session_;
    std::vector<Item> items_;
    // Per item, the values asked of it so far by type.
    mutable std::vector<std::map<std::string, std::optional<std::string>>> answers_;
};

}  // namespace kit::qt
