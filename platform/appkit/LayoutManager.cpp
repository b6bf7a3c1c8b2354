/*
 * Places one box per UTF-16 unit of the text and answers geometry questions from those boxes. No
 * positions are cached: a query that needs them runs layout() again, so it follows the current
 * text, fonts and container size. Glyph and character indexes are the same numbers, and ranges are
 * clamped to the text before use. Once the storage is gone, the text counts as empty.
 */
#include "appkit/LayoutManager.h"

#include <algorithm>
#include <limits>

namespace kit {

std::vector<LayoutManager::Glyph> LayoutManager::layout() const {
    std::vector<Glyph> glyphs;
    auto storage = storage_.lock();
    if (!storage) {
        return glyphs;
    }
    const auto& text = storage->attributedString();
    const auto& units = text.utf16();
    double padding = container_->lineFragmentPadding();
    double right = container_->size().width - padding;
    double x = padding;
    double y = 0;
    double lineHeight = 0;
    std::size_t line = 0;
    std::size_t lineStart = 0;
    for (std::size_t i = 0; i < units.size(); ++i) {
        Font font = Font::systemFontOfSize(13);
        if (auto value = text.attributeAtIndex(kFontAttributeName, i)) {
            if (auto f = std::get_if<Font>(&*value)) {
                font = *f;
            }
        }
        double advance = font.pointSize / 2;
        double height = font.pointSize * 1.2;
        // The i > lineStart test keeps at least one glyph on a line, even in a container narrower
        // than a glyph. At 13 points the advance is 6.5; with padding 5 and width 30, right is 25,
        // so glyphs start at 5, 11.5 and 18, and the fourth, which would end at 31, wraps.
        if (x + advance > right && i > lineStart) {
            y += lineHeight;
            x = padding;
            lineHeight = 0;
            ++line;
            lineStart = i;
        }
        lineHeight = std::max(lineHeight, height);
        bool lineBreak = units[i] == u'\n';
        // A line break gets a zero-width box on the line it ends, which keeps glyph indexes in
        // step with the text.
        glyphs.push_back({{x, y, lineBreak ? 0 : advance, height}, line});
        x += lineBreak ? 0 : advance;
        if (lineBreak) {
            y += lineHeight;
            x = padding;
            lineHeight = 0;
            ++line;
            lineStart = i + 1;
        }
    }
    // Glyphs of a line share the line's height.
    for (auto& g : glyphs) {
        // A taller glyph may come later on the line, so heights are settled only after placing: 13
        // and 20 point glyphs on one line both become 24 high.
        double tallest = 0;
        for (const auto& other : glyphs) {
            if (other.line == g.line) {
                tallest = std::max(tallest, other.rect.height());
            }
        }
        g.rect.size.height = tallest;
    }
    return glyphs;
}

std::uint64_t LayoutManager::numberOfGlyphs() const {
    auto storage = storage_.lock();
    return storage ? storage->length() : 0;
}

Range LayoutManager::glyphRangeForCharacterRange(Range range) const {
    std::uint64_t count = numberOfGlyphs();
    std::uint64_t location = std::min(range.location, count);
    // With 10 glyphs, {8, 5} becomes {8, 2} and {12, 3} becomes {10, 0}. Comparing with count -
    // location avoids a sum that could overflow.
    return {location, std::min(range.length, count - location)};
}

std::uint64_t LayoutManager::glyphIndexForPoint(Point point) const {
    auto glyphs = layout();
    if (glyphs.empty()) {
        return 0;
    }
    std::size_t best = 0;
    double bestDistance = std::numeric_limits<double>::max();
    for (std::size_t i = 0; i < glyphs.size(); ++i) {
        const Rect& r = glyphs[i].rect;
        // The far edges are exclusive: a point exactly on a line's bottom edge is 1 away from it
        // and 0 from the line below.
        double dy = point.y < r.minY() ? r.minY() - point.y : point.y >= r.maxY() ? point.y - r.maxY() + 1 : 0;
        double dx = point.x < r.minX() ? r.minX() - point.x : point.x >= r.maxX() ? point.x - r.maxX() + 1 : 0;
        // Lines count first: the nearest line, then the nearest glyph on it.
        double distance = dy * 1e6 + dx;
        if (distance < bestDistance) {
            bestDistance = distance;
            best = i;
        }
    }
    return best;
}

std::vector<Rect> LayoutManager::rectsForGlyphRange(Range range) const {
    auto glyphs = layout();
    Range r = glyphRangeForCharacterRange(range);
    std::vector<Rect> rects;
    // No line has this number, so the first glyph starts a rectangle and rects.back() is never
    // called on an empty list.
    std::size_t currentLine = std::numeric_limits<std::size_t>::max();
    for (std::uint64_t i = r.location; i < r.location + r.length; ++i) {
        const auto& g = glyphs[std::size_t(i)];
        if (g.line != currentLine) {
            rects.push_back(g.rect);
            currentLine = g.line;
        } else {
            rects.back() = rects.back().unionWith(g.rect);
            rects.back().size.height = g.rect.height();
        }
    }
    return rects;
}

Rect LayoutManager::boundingRectForGlyphRange(Range range) const {
    Rect bounds;
    for (const auto& rect : rectsForGlyphRange(range)) {
        bounds = bounds.isEmpty() ? rect : bounds.unionWith(rect);
    }
    return bounds;
}

void LayoutManager::enumerateEnclosingRectsForGlyphRange(Range range,
                                                         const std::function<void(const Rect&, bool& stop)>& f) const {
    bool stop = false;
    for (const auto& rect : rectsForGlyphRange(range)) {
        f(rect, stop);
        if (stop) {
            return;
        }
    }
}

Rect LayoutManager::usedRect() const { return boundingRectForGlyphRange({0, numberOfGlyphs()}); }

}  // namespace kit
