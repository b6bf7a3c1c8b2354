#pragma once

#include <functional>
#include <map>
#include <optional>
#include <string>
#include <vector>

#include "foundation/Object.h"

namespace kit {

// One element of a loaded page: its tag name (lower case), attributes and children, which
// are elements or runs of text. The "value" of a form control is its live value, which starts
// as the markup gave it and is changed by the user or a script. Main thread only, as the page.
class WebElement : public Object {
public:
    struct Child {
        Ref<WebElement> element;  // none for a run of text
        std::string text;
    };

    explicit WebElement(std::string tagName) : tagName_(std::move(tagName)) {}

    const std::string& tagName() const { return tagName_; }
    std::optional<std::string> attribute(const std::string& name) const;
    void setAttribute(const std::string& name, std::string value);
    const std::map<std::string, std::string>& attributes() const { return attributes_; }
    std::string identifier() const { return attribute("id").value_or(""); }
    std::string name() const { return attribute("name").value_or(""); }

    const std::vector<Child>& children() const { return children_; }
    void appendChild(const Ref<WebElement>& element);
    void appendText(const std::string& text);
    Ref<WebElement> parentElement() const { return parent_.lock(); }

    // The text of the element and its descendants, as the reader sees it: runs of white space
    // become one blank and the ends are trimmed; script and style contents are left out.
    std::string innerText() const;
    // A form control's value ("value" attribute unless changed) or a text area's text; the
    // empty text for other elements unless a value was set.
    std::string value() const;
    void setValue(std::string value);
    // Replaces the children by one run of text.
    void setInnerText(std::string text);

    // This element and its descendants, depth first, each before its own descendants.
    void enumerate(const std::function<void(const Ref<WebElement>&, bool& stop)>& block);

private:
    void collectText(std::string& into) const;

    const std::string tagName_;
    std::map<std::string, std::string> attributes_;
    std::vector<Child> children_;
    WeakRef<WebElement> parent_;
    std::optional<std::string> value_;
};

}  // namespace kit
