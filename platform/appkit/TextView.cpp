/*
 * Keeps a selection over a text storage and redraws when the storage reports an edit. Typing goes
 * through insertText, which asks the delegate first and posts the change notice afterwards;
 * setString goes straight to the storage and does neither.
 */
#include "appkit/TextView.h"

#include <algorithm>

#include "appkit/FieldEditorHost.h"
#include "appkit/GraphicsContext.h"
#include "foundation/NotificationCenter.h"

namespace kit {

void TextView::postInit() {
    View::postInit();
    // Weak, because the view owns the storage and the storage owns this listener; a strong
    // reference would form a cycle and keep the view alive.
    WeakRef<View> weakSelf = std::static_pointer_cast<View>(shared_from_this());
    storage_->addListener([weakSelf] {
        if (auto self = weakSelf.lock()) {
            self->setNeedsDisplay(true);
        }
    });
}

void TextView::setString(const std::string& text) {
    storage_->setAttributedString(AttributedString(text));
    selectedRange_ = {storage_->length(), 0};
}

void TextView::setSelectedRange(Range range) {
    std::uint64_t length = storage_->length();
    // Clamps the start first, then the length to what remains: with a text of length 5, {3, 10}
    // becomes {3, 2} and {9, 4} becomes {5, 0}.
    range.location = std::min(range.location, length);
    range.length = std::min(range.length, length - range.location);
    selectedRange_ = range;
    setNeedsDisplay(true);
}

void TextView::selectAll(const Ref<Object>& sender) { setSelectedRange({0, storage_->length()}); }

void TextView::insertText(const std::string& text) {
    if (!editable_) {
        return;
    }
    auto self = std::static_pointer_cast<TextView>(shared_from_this());
    if (auto d = delegate(); d && !d->textViewShouldChangeText(self, selectedRange_, text)) {
        return;
    }
    storage_->replaceCharacters(selectedRange_, text);
    // The caret lands after the inserted text, measured as AttributedString counts it: "ab" typed
    // over {2, 3} leaves {4, 0}.
    selectedRange_ = {selectedRange_.location + AttributedString(text).length(), 0};
    NotificationCenter::defaultCenter().post(kTextDidChangeNotification, self);
    if (auto d = delegate()) {
        d->textDidChange(Notification{kTextDidChangeNotification, self, {}});
    }
}

bool TextView::becomeFirstResponder() {
    // A field editor stays out of this, because the TextField being edited hands itself to the
    // host.
    if (auto* host = FieldEditorHost::current(); host && !fieldEditor_) {
        host->beginEditing(std::static_pointer_cast<View>(shared_from_this()));
    }
    return true;
}

bool TextView::resignFirstResponder() {
    if (auto* host = FieldEditorHost::current(); host && !fieldEditor_) {
        host->endEditing(std::static_pointer_cast<View>(shared_from_this()));
    }
    return true;
}

void TextView::drawRect(const Rect& dirtyRect) {
    if (auto context = GraphicsContext::current()) {
        context->setFillColor(textColor_);
        context->drawText(string(), bounds());
    }
}

}  // namespace kit
