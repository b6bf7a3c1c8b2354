/*
 * Holds the page tree's nodes: attributes, an ordered mix of child elements and text runs, and the
 * live value of form controls. Parents own their children through children_, while parent_ is a
 * weak link back, so the two form no ownership cycle. Reading text goes through collectText and
 * then collapsedWhiteSpace.
 */
#include "services/WebElement.h"

namespace kit {

namespace {

bool isSpace(char c) {
    return c == ' ' || c == '\t' || c == '\n' || c == '\r' || c == '\f';
}

// A blank is written only once a later character follows, which trims both ends: "  a \n b " gives
// "a b". The no-break space is not in isSpace and is kept.
std::string collapsedWhiteSpace(const std::string& text) {
    std::string collapsed;
    bool pendingSpace = false;
    for (char c : text) {
        if (isSpace(c)) {
            pendingSpace = !collapsed.empty();
            continue;
        }
        if (pendingSpace) {
            collapsed += ' ';
            pendingSpace = false;
        }
        collapsed += c;
    }
    return collapsed;
}

}  // namespace

std::optional<std::string> WebElement::attribute(const std::string& name) const {
    auto it = attributes_.find(name);
    return it == attributes_.end() ? std::nullopt : std::optional<std::string>(it->second);
}

void WebElement::setAttribute(const std::string& name, std::string value) {
    attributes_[name] = std::move(value);
}

void WebElement::appendChild(const Ref<WebElement>& element) {
    element->parent_ = sharedAs<WebElement>();
    children_.push_back({element, {}});
}

// Joins text to a preceding run, so two runs are never made side by side here.
void WebElement::appendText(const std::string& text) {
    if (!children_.empty() && !children_.back().element) {
        children_.back().text += text;
    } else {
        children_.push_back({nullptr, text});
    }
}

void WebElement::collectText(std::string& into) const {
    if (tagName_ == "script" || tagName_ == "style") {
        return;
    }
    for (const auto& child : children_) {
        if (child.element) {
            // The blanks keep neighbouring elements apart: cells "a" and "b" read "a b", not "ab".
            // innerText collapses the surplus.
            into += ' ';
            child.element->collectText(into);
            into += ' ';
        } else {
            into += child.text;
        }
    }
}

std::string WebElement::innerText() const {
    std::string text;
    collectText(text);
    return collapsedWhiteSpace(text);
}

std::string WebElement::value() const {
    // A set value wins over markup and children, even when it is the empty string.
    if (value_) {
        return *value_;
    }
    if (tagName_ == "textarea") {
        std::string text;
        for (const auto& child : children_) {
            if (!child.element) text += child.text;
        }
        return text;
    }
    if (tagName_ == "input" || tagName_ == "option" || tagName_ == "button") {
        return attribute("value").value_or("");
    }
    return {};
}

void WebElement::setValue(std::string value) {
    value_ = std::move(value);
}

void WebElement::setInnerText(std::string text) {
    // Others may still hold a removed child, which must no longer report this element as its
    // parent.
    for (auto& child : children_) {
        if (child.element) child.element->parent_.reset();
    }
    children_.clear();
    children_.push_back({nullptr, std::move(text)});
}

void WebElement::enumerate(const std::function<void(const Ref<WebElement>&, bool& stop)>& block) {
    std::vector<Ref<WebElement>> pending{sharedAs<WebElement>()};
    bool stop = false;
    while (!pending.empty() && !stop) {
        auto element = pending.back();
        pending.pop_back();
        block(element, stop);
        // Children are pushed in reverse so the first is popped first. They are read after the
        // block ran, so changes it makes to this element's children are seen.
        for (auto it = element->children_.rbegin(); it != element->children_.rend(); ++it) {
            if (it->element) pending.push_back(it->element);
        }
    }
}

}  // namespace kit
