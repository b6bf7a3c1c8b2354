#include "foundation/JSONDescription.h"

#include <cctype>
#include <vector>

namespace kit {

namespace {

bool isPlainWord(const std::string& text) {
    if (text.empty()) {
        return false;
    }
    for (unsigned char c : text) {
        if (!std::isalnum(c) && c != '_' && c != '.' && c != '$' && c != '/') {
            return false;
        }
    }
    return true;
}

std::string quotedIfNeeded(const std::string& text) {
    if (isPlainWord(text)) {
        return text;
    }
    std::string quoted = "\"";
    for (char c : text) {
        switch (c) {
            case '"':
                quoted += "\\\"";
                break;
            case '\\':
                quoted += "\\\\";
                break;
            case '\n':
                quoted += "\\n";
                break;
            default:
                quoted += c;
        }
    }
    return quoted + "\"";
}

// A value that is not an array or an object, as it stands inside a collection or alone.
std::string describeScalar(const nlohmann::json& value, bool nested) {
    switch (value.type()) {
        case nlohmann::json::value_t::null:
            return "<null>";
        case nlohmann::json::value_t::boolean:
            return value.get<bool>() ? "1" : "0";
        case nlohmann::json::value_t::string:
            return nested ? quotedIfNeeded(value.get<std::string>()) : value.get<std::string>();
        default:
            return value.dump();
    }
}

// Writes collections into one text with a stack of its own: deep values neither deepen the
// call stack nor copy the text once per level, and the text stops at the limit.
class CollectionWriter {
public:
    explicit CollectionWriter(std::size_t limit) : limit_(limit) {}

    std::string write(const nlohmann::json& root) {
        enter(root, 0);
        while (!open_.empty()) {
            if (text_.size() > limit_) {
                cut();
                break;
            }
            Frame& frame = open_.back();
            if (frame.next == frame.collection->end()) {
                indent(frame.level);
                text_ += frame.collection->is_array() ? ")" : "}";
                open_.pop_back();
                separate();
                continue;
            }
            const auto element = frame.next++;
            const int level = frame.level + 1;
            indent(level);
            if (frame.collection->is_object()) {
                text_ += quotedIfNeeded(element.key()) + " = ";
            }
            if (element->is_structured()) {
                enter(*element, level);
            } else {
                text_ += describeScalar(*element, true);
                separate();
            }
        }
        return std::move(text_);
    }

private:
    struct Frame {
        const nlohmann::json* collection;
        nlohmann::json::const_iterator next;
        int level;
    };

    void enter(const nlohmann::json& collection, int level) {
        text_ += collection.is_array() ? "(\n" : "{\n";
        open_.push_back({&collection, collection.begin(), level});
    }

    // What follows an element that is complete: the separator of the collection it is in.
    void separate() {
        if (open_.empty()) {
            return;
        }
        const Frame& frame = open_.back();
        if (frame.collection->is_object()) {
            text_ += ";\n";
        } else {
            text_ += frame.next == frame.collection->end() ? "\n" : ",\n";
        }
    }

    void indent(int level) { text_.append(static_cast<std::size_t>(level) * 4, ' '); }

    // Ends the text at the limit, on a character boundary, with an ellipsis.
    void cut() {
        std::size_t end = limit_;
        while (end > 0 && (static_cast<unsigned char>(text_[end]) & 0xC0) == 0x80) {
            --end;
        }
        text_.resize(end);
        text_ += "\u2026";
    }

    std::size_t limit_;
    std::string text_;
    std::vector<Frame> open_;
};

}  // namespace

std::string descriptionOfJSON(const nlohmann::json& value) {
    if (!value.is_structured()) {
        return describeScalar(value, false);
    }
    return CollectionWriter(kMaximumJSONDescriptionLength).write(value);
}

}  // namespace kit
