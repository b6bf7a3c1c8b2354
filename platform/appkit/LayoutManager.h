#pragma once

#include <functional>
#include <vector>

#include "appkit/Rect.h"
#include "appkit/TextContainer.h"
#include "appkit/TextStorage.h"
#include "foundation/Range.h"

namespace kit {

// Lays a text storage out in a text container, headless and predictable: one glyph per
// UTF-16 unit, each half as wide as its font's size, lines 1.2 times the size high, broken
// at line breaks and wherever the next glyph would pass the container's width (less the
// padding at each end). Container coordinates count y downwards from the top.
class LayoutManager : public Object {
public:
    // Set by TextStorage::addLayoutManager; the storage holds its managers, a manager holds
    // its storage weakly.
    Ref<TextStorage> textStorage() const { return storage_.lock(); }
    void setTextStorage(const Ref<TextStorage>& storage) { storage_ = storage; }
    void addTextContainer(const Ref<TextContainer>& container) { container_ = container; }
    Ref<TextContainer> textContainer() const { return container_; }

    std::uint64_t numberOfGlyphs() const;
    Range glyphRangeForCharacterRange(Range range) const;
    std::uint64_t characterIndexForGlyphAtIndex(std::uint64_t glyph) const { return glyph; }
    // The glyph nearest to the point.
    std::uint64_t glyphIndexForPoint(Point point) const;
    // One rectangle per line the glyphs run over.
    std::vector<Rect> rectsForGlyphRange(Range range) const;
    Rect boundingRectForGlyphRange(Range range) const;
    void enumerateEnclosingRectsForGlyphRange(Range range, const std::function<void(const Rect&, bool& stop)>& f) const;
    Rect usedRect() const;

private:
    struct Glyph {
        Rect rect;
        std::size_t line;
    };
    std::vector<Glyph> layout() const;

    WeakRef<TextStorage> storage_;
    Ref<TextContainer> container_ = make<TextContainer>();
};

}  // namespace kit
