#pragma once

#include <mutex>
#include <optional>
#include <string>

#include "appkit/LayoutManager.h"
#include "appkit/Menu.h"
#include "appkit/TextContainer.h"
#include "appkit/TextField.h"
#include "appkit/TextStorage.h"
#include "foundation/URL.h"

// A read-only text field whose text may hold links: runs that carry a link value under the
// chosen attribute name. Over each visible link the pointer becomes the pointing hand, a
// click on a link opens it with the workspace, and, when allowed, a context menu copies the
// link. Like the platform's text fields its coordinates run top down, as the text layout's
// do. Main thread only.
class DSClickableURLTextField : public kit::TextField {
public:
    using kit::TextField::TextField;
    void postInit() override;
    void awakeFromNib() override;

    // The attribute that marks link runs; the platform's link attribute by default.
    std::string hyperlinkAttribute() const;
    void setHyperlinkAttribute(std::string name);
    bool canCopyURLs() const { return canCopyURLs_; }
    void setCanCopyURLs(bool value) { canCopyURLs_ = value; }

    bool isFlipped() const override { return true; }

    // Keeps the hit-testing copy of the text up to date and has the cursor rectangles made
    // again.
    void setAttributedStringValue(const kit::AttributedString& text) override;
    // A text without attributes, so without links.
    void setStringValue(const std::string& text) override;

    // A pointing-hand rectangle over the visible part of each link.
    void resetCursorRects() override;
    // The link under the mouse; none (also for a link value that is not a URL).
    std::optional<kit::URL> urlAtMouse(const kit::Ref<kit::Event>& event);
    // A "Copy URL" menu over a link when copying is allowed; no menu otherwise.
    kit::Ref<kit::Menu> menuForEvent(const kit::Ref<kit::Event>& event) override;
    // Puts the menu item's URL on the general pasteboard as a URL and as text.
    void copyURL(const kit::Ref<kit::Object>& sender);
    // The field takes no selection: the press goes nowhere.
    void mouseDown(const kit::Ref<kit::Event>& event) override;
    // Opens the link under the mouse.
    void mouseUp(const kit::Ref<kit::Event>& event) override;

    // The text system that hit testing uses; made on the first cursor pass with a text.
    kit::Ref<kit::TextStorage> URLStorage() const { return URLStorage_; }
    kit::Ref<kit::LayoutManager> URLManager() const { return URLManager_; }
    kit::Ref<kit::TextContainer> URLContainer() const { return URLContainer_; }

private:
    void setUpLinkField();
    // The cell's drawing rectangle for the bounds; a zero rectangle without a cell.
    kit::Rect textRect() const;
    void makeTextSystem();
    // The rectangles of the character range, in the field's coordinates, within the text
    // rectangle.
    std::vector<kit::Rect> linkRects(kit::Range characters, const kit::Rect& text) const;

    mutable std::mutex attributeMutex_;
    std::string hyperlinkAttribute_;
    bool canCopyURLs_ = false;
    kit::Ref<kit::TextStorage> URLStorage_;
    kit::Ref<kit::LayoutManager> URLManager_;
    kit::Ref<kit::TextContainer> URLContainer_;
    // The last context menu, held while it may be open: the menu system keeps it weakly.
    kit::Ref<kit::Menu> contextMenu_;
};
