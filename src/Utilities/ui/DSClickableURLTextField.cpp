/*
 * Keeps a text layout of its own for the field's text, so that a point can be matched to a
 * character and the link it carries. The layout is made on the first cursor pass with a text and
 * follows each later change of the text; until it exists, no link is found under the mouse. The
 * hand cursor, clicks and the context menu all work from the same link rectangles, so they agree
 * on where a link lies.
 */
#include "Utilities/ui/DSClickableURLTextField.h"

#include <limits>

#include "appkit/Cursor.h"
#include "appkit/Event.h"
#include "appkit/MenuItem.h"
#include "appkit/Pasteboard.h"
#include "appkit/Window.h"
#include "services/Workspace.h"

namespace {

constexpr const char* kCopyURLTitle = "Copy URL";
// The inset at the ends of each laid-out line. It shifts the glyphs sideways, so link rectangles
// and hit tests both depend on it.
constexpr double kLineFragmentPadding = 2.0;

// A link value as a URL: a text is parsed, a URL kept; other values are no link to open.
std::optional<kit::URL> asURL(const kit::AttributeValue& value) {
    if (auto* text = std::get_if<std::string>(&value)) {
        return kit::URL::URLWithString(*text);
    }
    if (auto* url = std::get_if<kit::URL>(&value)) {
        return *url;
    }
    return std::nullopt;
}

}  // namespace

void DSClickableURLTextField::postInit() {
    kit::TextField::postInit();
    setUpLinkField();
    canCopyURLs_ = false;
    registerAction("copyURL:", [this](const kit::Ref<kit::Object>& sender) { copyURL(sender); });
}

void DSClickableURLTextField::awakeFromNib() { setUpLinkField(); }

// Runs at creation and again when the field awakes from an interface file, so an attribute name
// chosen between the two is replaced by the default one.
void DSClickableURLTextField::setUpLinkField() {
    setEditable(false);
    setSelectable(false);
    setHyperlinkAttribute(kit::kLinkAttributeName);
}

// Returns a copy made under the lock, so the caller's string does not change when the name is set
// again.
std::string DSClickableURLTextField::hyperlinkAttribute() const {
    std::lock_guard lock(attributeMutex_);
    return hyperlinkAttribute_;
}

void DSClickableURLTextField::setHyperlinkAttribute(std::string name) {
    std::lock_guard lock(attributeMutex_);
    hyperlinkAttribute_ = std::move(name);
}

void DSClickableURLTextField::setAttributedStringValue(const kit::AttributedString& text) {
    // Before the first cursor pass there is no copy to update; makeTextSystem takes the field's
    // current text when it builds one.
    if (URLStorage_) {
        URLStorage_->setAttributedString(text);
    }
    if (auto w = window()) {
        w->invalidateCursorRectsForView(std::static_pointer_cast<kit::View>(shared_from_this()));
    }
    kit::TextField::setAttributedStringValue(text);
}

// Goes through the attributed setter so that the hit-testing copy loses its old links too.
void DSClickableURLTextField::setStringValue(const std::string& text) {
    setAttributedStringValue(kit::AttributedString(text));
}

kit::Rect DSClickableURLTextField::textRect() const {
    auto c = cell();
    return c ? c->drawingRectForBounds(bounds()) : kit::Rect();
}

void DSClickableURLTextField::makeTextSystem() {
    kit::Rect text = textRect();
    constexpr double largest = std::numeric_limits<float>::max();
    auto c = cell();
    // A scrolling cell keeps its text on one line, so the width is left open; otherwise the text
    // wraps at the field's width and the height is left open. A text rectangle of 200 by 17 gives
    // a container 17 high in the first case and 200 wide in the second.
    kit::Size size = c && c->isScrollable() ? kit::Size{largest, text.height()} : kit::Size{text.width(), largest};
    URLContainer_ = kit::make<kit::TextContainer>(size);
    URLContainer_->setLineFragmentPadding(kLineFragmentPadding);
    URLManager_ = kit::make<kit::LayoutManager>();
    URLStorage_ = kit::make<kit::TextStorage>();
    URLStorage_->addLayoutManager(URLManager_);
    URLManager_->addTextContainer(URLContainer_);
    URLStorage_->setAttributedString(attributedStringValue());
}

std::vector<kit::Rect> DSClickableURLTextField::linkRects(kit::Range characters, const kit::Rect& text) const {
    std::vector<kit::Rect> rects;
    for (const auto& rect : URLManager_->rectsForGlyphRange(URLManager_->glyphRangeForCharacterRange(characters))) {
        // Layout rectangles count from the text rectangle's origin, so they are moved before
        // clipping. With a text rectangle from x 2 to 202, a piece at x 190 that is 30 wide moves
        // to 192 and is cut to a width of 10; a piece wholly outside is dropped.
        kit::Rect clipped = rect.offsetBy(text.origin.x, text.origin.y).intersection(text);
        if (!clipped.isEmpty()) {
            rects.push_back(clipped);
        }
    }
    return rects;
}

void DSClickableURLTextField::resetCursorRects() {
    if (attributedStringValue().empty()) {
        kit::TextField::resetCursorRects();
        return;
    }
    if (!URLStorage_) {
        makeTextSystem();
    }
    auto hand = kit::Cursor::pointingHandCursor();
    auto parent = superview();
    // The parent's visible part, in this field's coordinates, keeps the hand from showing over
    // links that are scrolled out of sight.
    kit::Rect visible = parent ? convertRectFromView(parent->visibleRect(), parent) : kit::Rect();
    kit::Rect text = textRect();
    std::string attribute = hyperlinkAttribute();
    const auto& string = URLStorage_->attributedString();
    std::uint64_t length = string.length();
    for (std::uint64_t index = 0; index < length;) {
        kit::Range run;
        auto value = string.attributeAtIndex(attribute, index, &run, kit::Range{index, length - index});
        if (value) {
            for (const auto& rect : linkRects(run, text)) {
                if (rect.intersects(visible)) {
                    addCursorRect(rect.intersection(visible), hand);
                }
            }
        }
        // Steps from run to run instead of by character; an empty run still moves on by one, so
        // the loop ends. Runs of 4, 3 and 3 characters give the indexes 0, 4 and 7, and then 10
        // ends a text of that length.
        index = run.length > 0 ? run.location + run.length : index + 1;
    }
}

std::optional<kit::URL> DSClickableURLTextField::urlAtMouse(const kit::Ref<kit::Event>& event) {
    if (!event || !URLStorage_ || URLStorage_->length() == 0) {
        return std::nullopt;
    }
    kit::Point point = convertPointFromView(event->locationInWindow(), nullptr);
    kit::Rect text = textRect();
    if (!text.contains(point)) {
        return std::nullopt;
    }
    // The layout counts from the text rectangle's origin, not from the field's.
    kit::Point inContainer = point - text.origin;
    std::uint64_t index = URLManager_->characterIndexForGlyphAtIndex(URLManager_->glyphIndexForPoint(inContainer));
    const auto& string = URLStorage_->attributedString();
    kit::Range run;
    auto value =
        string.attributeAtIndex(hyperlinkAttribute(), index, &run, kit::Range{index, string.length() - index});
    if (!value) {
        return std::nullopt;
    }
    // Finding a character for the point is not enough, since a point beside the text can resolve
    // to a nearby glyph. The link counts only when one of its own rectangles holds the point.
    for (const auto& rect : linkRects(run, text)) {
        if (rect.contains(point)) {
            return asURL(*value);
        }
    }
    return std::nullopt;
}

kit::Ref<kit::Menu> DSClickableURLTextField::menuForEvent(const kit::Ref<kit::Event>& event) {
    // The earlier menu is let go first, so it is not kept when this event gives no menu.
    contextMenu_.reset();
    if (!canCopyURLs_) {
        return nullptr;
    }
    auto url = urlAtMouse(event);
    if (!url) {
        return nullptr;
    }
    auto menu = kit::make<kit::Menu>(kCopyURLTitle);
    auto item = kit::make<kit::MenuItem>(kCopyURLTitle, "copyURL:");
    item->setTarget(shared_from_this());
    // The item carries the URL found now, so copyURL need not look at the mouse or the text again
    // once the menu is open.
    item->setRepresentedObject(*url);
    menu->addItem(item);
    contextMenu_ = menu;
    return menu;
}

void DSClickableURLTextField::copyURL(const kit::Ref<kit::Object>& sender) {
    auto item = std::dynamic_pointer_cast<kit::MenuItem>(sender);
    // The pointer form of the cast gives null instead of throwing, so a sender that is no menu
    // item, or one that holds something else, leaves the pasteboard untouched.
    const auto* url = item ? std::any_cast<kit::URL>(&item->representedObject()) : nullptr;
    if (!url) {
        return;
    }
    auto pasteboard = kit::Pasteboard::generalPasteboard();
    // Declaring the types starts new pasteboard contents, so it comes before the two values are
    // stored.
    pasteboard->declareTypes({kit::kPasteboardTypeURL, kit::kPasteboardTypeString});
    pasteboard->setString(url->absoluteString(), kit::kPasteboardTypeURL);
    pasteboard->setString(url->absoluteString(), kit::kPasteboardTypeString);
}

void DSClickableURLTextField::mouseDown(const kit::Ref<kit::Event>&) {}

// The link is looked up where the button is released, and the base class gets the event whether or
// not a link was opened.
void DSClickableURLTextField::mouseUp(const kit::Ref<kit::Event>& event) {
    if (auto url = urlAtMouse(event)) {
        kit::Workspace::sharedWorkspace()->openURL(*url);
    }
    kit::TextField::mouseUp(event);
}
