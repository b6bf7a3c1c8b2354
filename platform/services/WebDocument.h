#pragma once

#include <functional>
#include <optional>
#include <string>
#include <vector>

#include "foundation/Object.h"
#include "foundation/URL.h"
#include "services/WebElement.h"

namespace kit {

// A loaded page as a tree of elements, read from its HTML with the forgiving rules browsers
// follow for everyday pages: unclosed void elements, tags closed out of order, unknown
// entities left as written, script and style contents kept as raw text. Scripts never run.
class WebDocument : public Object {
public:
    // How deep elements nest at most below the root; deeper ones are added at this depth.
    static constexpr std::size_t kMaximumDepth = 512;

    explicit WebDocument(Ref<WebElement> root) : root_(std::move(root)) {}
    // The tree of the markup; any text makes a document.
    static Ref<WebDocument> documentWithHTML(const std::string& html);
    // A document whose body is the text itself (a page that is not HTML).
    static Ref<WebDocument> documentWithText(const std::string& text);

    // The root element, holding the page's top elements.
    const Ref<WebElement>& documentElement() const { return root_; }
    // The first element with that id; none.
    Ref<WebElement> getElementById(const std::string& identifier) const;
    // The elements with that name attribute, in page order.
    std::vector<Ref<WebElement>> getElementsByName(const std::string& name) const;
    std::vector<Ref<WebElement>> getElementsByTagName(const std::string& tagName) const;
    std::string title() const;
    // The page's readable text.
    std::string text() const { return root_->innerText(); }
    // The address the page was loaded from (document.URL); none for markup of no address.
    const std::optional<kit::URL>& URL() const { return url_; }
    void setURL(std::optional<kit::URL> url) { url_ = std::move(url); }

private:
    std::vector<Ref<WebElement>> elementsWhere(const std::function<bool(const WebElement&)>& accepts) const;

    Ref<WebElement> root_;
    std::optional<kit::URL> url_;
};

}  // namespace kit
