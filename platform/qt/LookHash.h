/*
 * Folds values one after another into a single number, with an overload for each kind of value
 * that breaks it down to numbers, strings or addresses and ends in the same mixing step. The add
 * calls return the hash itself so that they can be chained. Order counts, so two hashes are
 * comparable only when their values were added in the same sequence.
 */
#pragma once

#include <cstddef>
#include <functional>
#include <optional>
#include <string>
#include <type_traits>
#include <variant>

#include "appkit/AnimationValue.h"
#include "appkit/AttributedString.h"
#include "appkit/Color.h"
#include "appkit/Font.h"

namespace kit::qt {

// A running hash of what a view shows (its values, colours, texts, images by identity), so
// that a frame can tell whether it would paint the view differently from the last time
// without keeping copies of everything.
class LookHash {
public:
    LookHash& add(double value) { return mix(std::hash<double>()(value)); }
    LookHash& add(bool value) { return mix(value ? 0x2545f491u : 0x4f6cdd1du); }
    // Other integer types must be cast to long by the caller, since they would convert equally
    // well to double, bool or long and the call would be ambiguous.
    LookHash& add(long value) { return mix(std::hash<long>()(value)); }
    // Only the address counts, so a change inside the object goes unnoticed. A string literal
    // would also land here rather than in the string overload.
    LookHash& add(const void* pointer) { return mix(std::hash<const void*>()(pointer)); }
    LookHash& add(const std::string& text) { return mix(std::hash<std::string>()(text)); }
    LookHash& add(const std::u16string& text) { return mix(std::hash<std::u16string>()(text)); }
    LookHash& add(const Font& font) { return add(font.name).add(font.pointSize).add(font.bold).add(font.italic); }
    LookHash& add(const Color& color) {
        return add(color.name()).add(color.redComponent()).add(color.greenComponent()).add(color.blueComponent()).add(
            color.alphaComponent());
    }
    // A missing colour still mixes something in, so that its absence leaves a trace in the
    // sequence.
    LookHash& add(const std::optional<Color>& color) { return color ? add(*color) : add(false); }
    // The text with every run of attributes.
    LookHash& add(const AttributedString& text) {
        add(text.utf16());
        for (std::uint64_t at = 0; at < text.length();) {
            Range run;
            for (const auto& [name, value] : text.attributesAtIndex(at, &run)) {
                add(name);
                std::visit([this](const auto& v) { addAttribute(v); }, value);
            }
            // The run's end is mixed in so that a moved boundary shows: bold over 0 to 3 and bold
            // over 0 to 4 differ even with the same text and attributes.
            add(long(run.location + run.length));
            // Moving on by at least one keeps an empty run from looping forever.
            at = std::max(run.location + run.length, at + 1);
        }
        return *this;
    }
    LookHash& add(const AnimationValue& value) {
        std::visit(
            [this](const auto& v) {
                using T = std::decay_t<decltype(v)>;
                if constexpr (std::is_same_v<T, double> || std::is_same_v<T, Color>) {
                    add(v);
                } else if constexpr (std::is_same_v<T, Transform>) {
                    add(v.translationX).add(v.translationY).add(v.rotation).add(v.scaleX).add(v.scaleY);
                } else if constexpr (std::is_same_v<T, Point>) {
                    add(v.x).add(v.y);
                } else if constexpr (std::is_same_v<T, Size>) {
                    add(v.width).add(v.height);
                } else if constexpr (std::is_same_v<T, Rect>) {
                    add(v.minX()).add(v.minY()).add(v.width()).add(v.height());
                }
            },
            value);
        // The index separates types that hold the same numbers, such as a point (1, 2) and a size
        // (1, 2).
        return add(long(value.index()));
    }
    std::size_t value() const { return value_; }

private:
    template <class T>
    void addAttribute(const T& value) {
        if constexpr (std::is_same_v<T, URL>) {
            add(value.absoluteString());
        } else if constexpr (std::is_same_v<T, Ref<Object>>) {
            // Objects count by identity, not by content.
            add(static_cast<const void*>(value.get()));
        } else {
            add(value);
        }
    }
    LookHash& mix(std::size_t v) {
        // The shifts of the current value make the result depend on order, and the added constant
        // makes even a 0 change a fresh hash.
        value_ ^= v + 0x9e3779b97f4a7c15ull + (value_ << 6) + (value_ >> 2);
        return *this;
    }
    std::size_t value_ = 0;
};

}  // namespace kit::qt
