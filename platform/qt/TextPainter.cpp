/*
 * Draws attributed text into a rectangle with a QPainter, in one of two ways. Text without
 * attributes goes straight to drawText; anything else is laid out as a QTextDocument, one
 * character format per run, and kept in a static cache under a hash of what shapes the layout. The
 * draw method picks the way, resolves font and alignment for both, fetches or makes the layout,
 * then places and clips it in the rectangle.
 */
#include "qt/TextPainter.h"

#include <QAbstractTextDocumentLayout>
#include <QGuiApplication>
#include <QTextCursor>
#include <QTextDocument>
#include <memory>
#include <unordered_map>

#include "qt/LookHash.h"
#include "qt/ViewPainter.h"

namespace kit::qt {
namespace {

// The natural alignment follows the text's direction: right-to-left text is aligned right.
Qt::Alignment horizontal(TextAlignment alignment, const QString& text) {
    switch (alignment) {
        case TextAlignment::Right:
            return Qt::AlignRight;
        case TextAlignment::Center:
            return Qt::AlignHCenter;
        case TextAlignment::Justified:
            return Qt::AlignJustify;
        case TextAlignment::Natural:
            return text.isRightToLeft() ? Qt::AlignRight : Qt::AlignLeft;
        default:
            return Qt::AlignLeft;
    }
}

// The attributed text laid out as a document, wrapped at the width (none below 0).
std::unique_ptr<QTextDocument> layOut(const AttributedString& text, const QFont& qfont, Qt::Alignment aligned,
                                      bool rightToLeft, const QColor& color, const QPalette& palette, double width) {
    auto document = std::make_unique<QTextDocument>();
    // A QTextDocument has a margin by default, which would push the text off the rectangle's edge
    // and add to the size that draw centres by.
    document->setDocumentMargin(0);
    document->setDefaultFont(qfont);
    QTextOption option(aligned);
    option.setTextDirection(rightToLeft ? Qt::RightToLeft : Qt::LeftToRight);
    option.setWrapMode(width >= 0 ? QTextOption::WordWrap : QTextOption::NoWrap);
    document->setDefaultTextOption(option);
    QTextCursor cursor(document.get());
    for (std::uint64_t at = 0; at < text.length();) {
        Range range;
        auto attributes = text.attributesAtIndex(at, &range);
        QTextCharFormat format;
        // The base font and colour come first and the run's attributes replace them; the link test
        // follows the foreground colour, so a link shows the palette's link colour even where the
        // run names its own.
        format.setFont(qfont);
        format.setForeground(color);
        if (auto it = attributes.find(kFontAttributeName); it != attributes.end()) {
            if (auto* f = std::get_if<Font>(&it->second)) {
                format.setFont(TextPainter::font(*f));
            }
        }
        if (auto it = attributes.find(kForegroundColorAttributeName); it != attributes.end()) {
            if (auto* c = std::get_if<Color>(&it->second)) {
                format.setForeground(ViewPainter::color(*c, palette));
            }
        }
        if (auto it = attributes.find(kBackgroundColorAttributeName); it != attributes.end()) {
            if (auto* c = std::get_if<Color>(&it->second)) {
                format.setBackground(ViewPainter::color(*c, palette));
            }
        }
        if (attributes.count(kLinkAttributeName)) {
            format.setForeground(palette.color(QPalette::Link));
            format.setFontUnderline(true);
        }
        if (attributes.count(kUnderlineStyleAttributeName)) {
            format.setFontUnderline(true);
        }
        // Offsets count UTF-16 units. Each pass must move on: a run of location 0 and length 3
        // answered for index 3 gives end 3, which becomes 4, so the loop ends.
        std::uint64_t end = std::min<std::uint64_t>(text.length(), range.location + range.length);
        if (end <= at) {
            end = at + 1;
        }
        cursor.insertText(QString::fromStdU16String(text.utf16().substr(at, end - at)), format);
        at = end;
    }
    // At a negative width the document is as wide as its longest line, so draw has to place it
    // sideways itself.
    document->setTextWidth(width);
    return document;
}

// Laid-out attributed texts, by everything their layout depends on; dropped all at once
// when there are many (a long list scrolled through), as most are made again at once.
constexpr std::size_t kMostLayouts = 512;

std::unordered_map<std::size_t, std::unique_ptr<QTextDocument>>& layouts() {
    static std::unordered_map<std::size_t, std::unique_ptr<QTextDocument>> cache;  // main thread only
    return cache;
}

}  // namespace

QFont TextPainter::font(const Font& font) {
    // The desktop's font at its size stands for the model's system font at its regular
    // size, as in the editors; other sizes keep their proportion to it.
    QFont f = QGuiApplication::font();
    if (font.name != "system" && !font.name.empty()) {
        f.setFamily(QString::fromStdString(font.name));
    }
    // With a desktop font of 10 points, a model font twice the size of a default Font comes out at
    // 20. The floor of 1 is there because Qt takes no point size of zero or less.
    f.setPointSizeF(std::max(1.0, f.pointSizeF() * font.pointSize / Font().pointSize));
    f.setBold(font.bold);
    f.setItalic(font.italic);
    return f;
}

void TextPainter::draw(QPainter& painter, const AttributedString& text, const QRectF& rect, const Font& baseFont,
                       TextAlignment alignment, const QColor& color, const QPalette& palette, bool wraps) {
    if (text.empty()) {
        return;
    }
    QFont qfont = font(baseFont);
    const QString whole = QString::fromStdU16String(text.utf16());
    const Qt::Alignment aligned = horizontal(alignment, whole);
    Range run;
    auto first = text.attributesAtIndex(0, &run);
    if (first.empty() && run.length >= text.length()) {
        // One plain run: the quick path that most labels take.
        painter.setFont(qfont);
        painter.setPen(color);
        int flags = int(aligned) | (wraps ? Qt::TextWordWrap | Qt::AlignTop : Qt::AlignVCenter);
        QString s = whole;
        if (!wraps) {
            // Line breaks and runs of spaces become single spaces before measuring, so the text
            // stays on one line and the ellipsis falls where the drawn text needs it.
            s = painter.fontMetrics().elidedText(s.simplified(), Qt::ElideRight, int(rect.width()));
        }
        painter.drawText(rect, flags, s);
        return;
    }
    LookHash key;
    // The width counts only when wrapping, so a one-line label keeps its layout while its
    // rectangle resizes. Palette and resolved font belong in the key because the layout's formats
    // hold colours and fonts taken from them.
    key.add(text).add(baseFont).add(long(alignment)).add(long(color.rgba())).add(wraps).add(wraps ? rect.width() : 0.0);
    key.add(long(palette.cacheKey())).add(qfont.key().toStdString());
    auto& cache = layouts();
    auto found = cache.find(key.value());
    if (found == cache.end()) {
        // Emptied before the insertion, so that found refers to an entry that is still there
        // below.
        if (cache.size() >= kMostLayouts) {
            cache.clear();
        }
        found = cache.emplace(key.value(), layOut(text, qfont, aligned, whole.isRightToLeft(), color, palette,
                                                  wraps ? rect.width() : -1))
                    .first;
    }
    QTextDocument& document = *found->second;
    QSizeF size = document.size();
    // Wrapped text starts at the top; a single line is centred, so a document 20 high in a
    // rectangle of 30 gets 5 above it.
    double y = wraps ? rect.top() : rect.top() + (rect.height() - size.height()) / 2;
    double x = rect.left();
    // Wrapped documents already align within their width. Unwrapped, a text 40 wide in a rectangle
    // of 100 starts 60 from the left when right-aligned and 30 when centred.
    if (!wraps && aligned == Qt::AlignRight) {
        x = rect.right() - size.width();
    } else if (!wraps && aligned == Qt::AlignHCenter) {
        x = rect.left() + (rect.width() - size.width()) / 2;
    }
    painter.save();
    painter.setClipRect(rect, Qt::IntersectClip);
    painter.translate(x, y);
    QAbstractTextDocumentLayout::PaintContext context;
    context.palette = palette;
    context.palette.setColor(QPalette::Text, color);
    document.documentLayout()->draw(&painter, context);
    painter.restore();
}

}  // namespace kit::qt
