#pragma once

#include <optional>
#include <string>

#include "appkit/Color.h"
#include "appkit/Font.h"
#include "appkit/TextStorage.h"
#include "appkit/TextViewDelegate.h"
#include "appkit/View.h"
#include "foundation/Range.h"

namespace kit {

inline constexpr const char* kTextDidChangeNotification = "NSTextDidChangeNotification";

// An editable (or read-only) text area over a text storage, with a selection. It also is
// the field editor that a window lends the text field being edited. Tests type into it
// with insertText, as the keyboard would.
class TextView : public View {
public:
    using View::View;
    // The view shows its storage's text anew as it is edited.
    void postInit() override;

    Ref<TextStorage> textStorage() const { return storage_; }
    std::string string() const { return storage_->string(); }
    void setString(const std::string& text);

    Range selectedRange() const { return selectedRange_; }
    void setSelectedRange(Range range);
    void selectAll(const Ref<Object>& sender = nullptr);
    // Replaces the selection by the text, as typing does, and tells the delegate.
    void insertText(const std::string& text);
    // Asks that the range be scrolled into view; the last request is kept.
    void scrollRangeToVisible(Range range) { lastScrolledRange_ = range; }
    const std::optional<Range>& lastScrolledRange() const { return lastScrolledRange_; }

    bool isEditable() const { return editable_; }
    void setEditable(bool value) { editable_ = value; }
    bool isSelectable() const { return selectable_; }
    void setSelectable(bool value) { selectable_ = value; }
    bool isFieldEditor() const { return fieldEditor_; }
    void setFieldEditor(bool value) { fieldEditor_ = value; }
    bool isRichText() const { return richText_; }
    void setRichText(bool value) { richText_ = value; }
    const Font& font() const { return font_; }
    void setFont(const Font& font) { font_ = font; setNeedsDisplay(true); }
    const std::optional<Color>& textColor() const { return textColor_; }
    void setTextColor(std::optional<Color> color) { textColor_ = std::move(color); setNeedsDisplay(true); }
    Ref<TextViewDelegate> delegate() const { return delegate_.lock(); }
    void setDelegate(const Ref<TextViewDelegate>& delegate) { delegate_ = delegate; }

    bool acceptsFirstResponder() const override { return editable_ || selectable_; }
    // While a presenter runs, a text view (not a field editor) is edited in the presenter's
    // editor (FieldEditorHost) from becoming first responder until it resigns.
    bool becomeFirstResponder() override;
    bool resignFirstResponder() override;
    void drawRect(const Rect& dirtyRect) override;

private:
    Ref<TextStorage> storage_ = make<TextStorage>();
    Range selectedRange_;
    std::optional<Range> lastScrolledRange_;
    bool editable_ = true;
    bool selectable_ = true;
    bool fieldEditor_ = false;
    bool richText_ = true;
    Font font_;
    std::optional<Color> textColor_;
    std::weak_ptr<TextViewDelegate> delegate_;
};

}  // namespace kit
