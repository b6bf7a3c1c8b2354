/*
 * Stores the text as UTF-16 code units beside a list of attribute runs whose lengths add up to the
 * text's length. Range edits clamp the range, split runs at both its ends, change or swap whole
 * runs, and then normalize. This leaves no empty runs and no equal neighbours, so the defaulted
 * comparison does not depend on how a text was built. Lookups add up run lengths from the start,
 * so their cost grows with the number of runs.
 */
#include "appkit/AttributedString.h"

#include <algorithm>

#include "appkit/HTMLImporter.h"
#include "appkit/UTF16.h"

namespace kit {

AttributedString::AttributedString(const std::string& text, const Attributes& attributes)
    : text_(UTF16::fromUTF8(text)) {
    // An empty text has no run, so attributes given with it are dropped.
    if (!text_.empty()) {
        runs_.push_back({text_.size(), attributes});
    }
}

std::optional<AttributedString> AttributedString::fromHTML(const std::string& html) {
    return HTMLImporter::import(html);
}

std::string AttributedString::string() const { return UTF16::toUTF8(text_); }

Range AttributedString::clamp(Range range) const {
    std::uint64_t location = std::min<std::uint64_t>(range.location, length());
    // Limits the length to what is left after the location, which avoids overflow from adding a
    // huge length to it. In a text of 10 units, {8, 5} becomes {8, 2} and {12, 3} becomes {10, 0}.
    std::uint64_t length = std::min<std::uint64_t>(range.length, this->length() - location);
    return {location, length};
}

Attributes AttributedString::attributesAtIndex(std::uint64_t index, Range* effectiveRange) const {
    std::uint64_t start = 0;
    for (const auto& run : runs_) {
        if (index < start + run.length) {
            if (effectiveRange) {
                *effectiveRange = {start, run.length};
            }
            return run.attributes;
        }
        start += run.length;
    }
    // A position at or past the end has no attributes and reports an empty range at the end.
    if (effectiveRange) {
        *effectiveRange = {length(), 0};
    }
    return {};
}

std::optional<AttributeValue> AttributedString::attributeAtIndex(const std::string& name, std::uint64_t index,
                                                                 Range* longestEffectiveRange,
                                                                 std::optional<Range> rangeLimit) const {
    // The limit cuts only the reported range; the value is looked up at the index even when that
    // lies outside the limit.
    Range limit = clamp(rangeLimit.value_or(fullRange()));
    auto valueIn = [&](const Run& run) -> std::optional<AttributeValue> {
        auto it = run.attributes.find(name);
        return it == run.attributes.end() ? std::nullopt : std::optional<AttributeValue>(it->second);
    };
    std::optional<AttributeValue> value;
    // The run count stands for "not found", which is what an index at or past the end leaves here.
    std::size_t found = runs_.size();
    std::uint64_t start = 0;
    std::vector<std::uint64_t> starts;
    for (std::size_t i = 0; i < runs_.size(); ++i) {
        starts.push_back(start);
        if (found == runs_.size() && index < start + runs_[i].length) {
            found = i;
            value = valueIn(runs_[i]);
        }
        start += runs_[i].length;
    }
    if (longestEffectiveRange) {
        if (found == runs_.size()) {
            *longestEffectiveRange = {length(), 0};
        } else {
            std::size_t first = found;
            // Neighbouring runs can differ in other attributes and still share this one, so the
            // range grows over them in both directions. Take runs of 3, 4 and 5 units with the
            // same link on the first two: index 5 lies in the second, and the range becomes {0,
            // 7}. With a limit of {2, 10} it is cut to {2, 5}.
            while (first > 0 && valueIn(runs_[first - 1]) == value) {
                --first;
            }
            std::size_t last = found;
            while (last + 1 < runs_.size() && valueIn(runs_[last + 1]) == value) {
                ++last;
            }
            std::uint64_t from = std::max(starts[first], limit.location);
            // When the index lies outside the limit the two can fail to overlap, and the unsigned
            // subtraction would wrap without this test.
            std::uint64_t to = std::min(starts[last] + runs_[last].length, limit.location + limit.length);
            *longestEffectiveRange = {from, to > from ? to - from : 0};
        }
    }
    return value;
}

void AttributedString::enumerateAttribute(
    const std::string& name, Range range,
    const std::function<void(const std::optional<AttributeValue>&, Range, bool& stop)>& f) const {
    Range limit = clamp(range);
    std::uint64_t position = limit.location;
    bool stop = false;
    while (position < limit.location + limit.length && !stop) {
        Range effective;
        auto value = attributeAtIndex(name, position, &effective, limit);
        // An empty range would not move the position forward, and the loop would not end.
        if (effective.length == 0) {
            break;
        }
        f(value, effective, stop);
        // Continues behind the whole reported range, so each stretch of equal value is passed to
        // the function once.
        position = effective.location + effective.length;
    }
}

void AttributedString::splitAt(std::uint64_t position) {
    std::uint64_t start = 0;
    for (std::size_t i = 0; i < runs_.size(); ++i) {
        // Both comparisons are strict, so a position already on a boundary changes nothing and no
        // empty run appears. A run of 10 starting at 5, split at 8, becomes runs of 3 and 7.
        if (position > start && position < start + runs_[i].length) {
            // The tail is measured first because the next step shortens the run it is computed
            // from.
            Run tail{start + runs_[i].length - position, runs_[i].attributes};
            runs_[i].length = position - start;
            runs_.insert(runs_.begin() + std::ptrdiff_t(i) + 1, std::move(tail));
            return;
        }
        start += runs_[i].length;
    }
}

// Restores the run rules after an edit: empty runs go, and neighbours with equal attributes become
// one.
void AttributedString::normalize() {
    std::vector<Run> merged;
    for (auto& run : runs_) {
        if (run.length == 0) {
            continue;
        }
        if (!merged.empty() && merged.back().attributes == run.attributes) {
            merged.back().length += run.length;
        } else {
            merged.push_back(std::move(run));
        }
    }
    runs_ = std::move(merged);
}

template <class F>
void AttributedString::editRuns(Range range, F&& edit) {
    Range r = clamp(range);
    if (r.length == 0) {
        return;
    }
    // Splitting changes no text positions, so the second split can use the original end.
    // Afterwards each run lies wholly inside or wholly outside the range.
    splitAt(r.location);
    splitAt(r.location + r.length);
    std::uint64_t start = 0;
    for (auto& run : runs_) {
        if (start >= r.location && start + run.length <= r.location + r.length) {
            edit(run.attributes);
        }
        start += run.length;
    }
    // The edit may have made neighbours equal, and the splits may have been needless, so the
    // pieces are joined again.
    normalize();
}

void AttributedString::addAttribute(const std::string& name, const AttributeValue& value, Range range) {
    editRuns(range, [&](Attributes& a) { a.insert_or_assign(name, value); });
}

void AttributedString::addAttributes(const Attributes& attributes, Range range) {
    editRuns(range, [&](Attributes& a) {
        for (const auto& [name, value] : attributes) {
            a.insert_or_assign(name, value);
        }
    });
}

void AttributedString::setAttributes(const Attributes& attributes, Range range) {
    // Replaces the whole set, so attributes not named here are lost; an empty set clears the
    // range.
    editRuns(range, [&](Attributes& a) { a = attributes; });
}

void AttributedString::removeAttribute(const std::string& name, Range range) {
    editRuns(range, [&](Attributes& a) { a.erase(name); });
}

void AttributedString::replaceCharacters(Range range, const std::string& text) {
    Range r = clamp(range);
    // Plain text takes the attributes of the first replaced character, or of the one before.
    Attributes attributes;
    // An insertion at the very start has no character before it and gets no attributes.
    if (r.length > 0) {
        attributes = attributesAtIndex(r.location);
    } else if (r.location > 0) {
        attributes = attributesAtIndex(r.location - 1);
    }
    replaceCharacters(r, AttributedString(text, attributes));
}

void AttributedString::replaceCharacters(Range range, const AttributedString& text) {
    Range r = clamp(range);
    splitAt(r.location);
    splitAt(r.location + r.length);
    std::vector<Run> before, after;
    std::uint64_t start = 0;
    for (auto& run : runs_) {
        // Runs inside the range match neither branch and are dropped. For a pure insertion at 5, a
        // run ending at 5 stays before and one starting at 5 goes after.
        if (start + run.length <= r.location) {
            before.push_back(run);
        } else if (start >= r.location + r.length) {
            after.push_back(run);
        }
        start += run.length;
    }
    // The characters and the runs must be replaced over the same clamped range, or the run lengths
    // would no longer add up to the text's length.
    text_.replace(std::size_t(r.location), std::size_t(r.length), text.text_);
    runs_ = std::move(before);
    runs_.insert(runs_.end(), text.runs_.begin(), text.runs_.end());
    runs_.insert(runs_.end(), after.begin(), after.end());
    // The inserted runs may carry the same attributes as their new neighbours.
    normalize();
}

void AttributedString::append(const AttributedString& text) {
    // Only the run at the end can merge, so building a text run by run stays linear.
    text_ += text.text_;
    for (const auto& run : text.runs_) {
        if (!runs_.empty() && runs_.back().attributes == run.attributes) {
            runs_.back().length += run.length;
        } else {
            runs_.push_back(run);
        }
    }
}

// A position past the end is clamped, so the text is then appended.
void AttributedString::insert(const AttributedString& text, std::uint64_t at) { replaceCharacters({at, 0}, text); }

// The empty replacement brings no characters and no runs, so the runs on either side close up.
void AttributedString::deleteCharacters(Range range) { replaceCharacters(range, AttributedString()); }

AttributedString AttributedString::substring(Range range) const {
    Range r = clamp(range);
    AttributedString result;
    // The clamp keeps the location within the text; substr throws when it starts beyond the end.
    result.text_ = text_.substr(std::size_t(r.location), std::size_t(r.length));
    std::uint64_t start = 0;
    for (const auto& run : runs_) {
        std::uint64_t from = std::max(start, r.location);
        std::uint64_t to = std::min(start + run.length, r.location + r.length);
        // Keeps the overlap of the run with the range. For the range {4, 6}, a run covering 0 to 5
        // gives 1 unit, and one covering 10 to 12 gives none.
        if (to > from) {
            result.runs_.push_back({to - from, run.attributes});
        }
        start += run.length;
    }
    result.normalize();
    return result;
}

}  // namespace kit
