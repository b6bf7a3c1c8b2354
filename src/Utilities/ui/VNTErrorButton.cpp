#include "Utilities/ui/VNTErrorButton.h"

#include "appkit/Image.h"
#include "appkit/Nib.h"
#include "appkit/Window.h"
#include "Utilities/NSBundle+VantoraUtils.h"
#include "Utilities/NSError+VantoraUtils.h"
#include "Utilities/ui/VNTErrorPopover.h"

void VNTErrorButton::setPresentingError(const kit::Ref<kit::Error>& error) {
    if (error == presentingError_) {
        return;
    }
    presentingError_ = error;
    if (autoShow_) {
        fadeView(sharedAs<kit::View>(), error != nullptr);
    }
}

void VNTErrorButton::awakeFromNib() {
    kit::Button::awakeFromNib();
    if (!image()) {
        // The caution sign alone, without a button's frame around it.
        setImage(kit::Image::imageNamed(kit::kImageNameCaution));
        setBordered(false);
        buttonCell()->setImagePosition(kit::CellImagePosition::ImageOnly);
    }
    if (autoShow_) {
        setHidden(presentingError_ == nullptr);
    }
}

void VNTErrorButton::mouseDown(const kit::Ref<kit::Event>& event) {
    kit::Button::mouseDown(event);
    if (presentingError_) {
        showPopover();
    }
}

void VNTErrorButton::showPopover() {
    // A popover points at a button on screen: a button outside any window opens none.
    if (!window()) {
        return;
    }
    auto bundle = VantoraUtils::loadBundleWithName(*kit::Bundle::mainBundle(), VNTErrorPopover::kBundleName);
    auto previous = popover();
    if (!bundle || !kit::Nib::loadNibNamed(VNTErrorPopover::kNibName, bundle, shared_from_this())) {
        return;
    }
    auto shown = popover();
    if (!shown || shown == previous) {
        return;
    }
    // The press is a click outside the earlier popover, which closes it.
    if (previous) {
        previous->close();
    }

    auto why = VantoraUtils::whyRecursive(presentingError_);
    auto what = VantoraUtils::whatRecursive(presentingError_);
    bool hasWhy = why && !why->empty();
    if (auto title = titleLabel()) {
        title->setStringValue(hasWhy ? what.value_or("Error") : "Error");
    }
    if (auto details = detailsLabel()) {
        details->setStringValue(hasWhy ? *why : what.value_or(""));
    }

    shown->setBehavior(kit::PopoverBehavior::Transient);
    shown->showRelativeToRect(bounds(), sharedAs<kit::View>(), kit::kRectEdgeMaxY);
    if (auto ok = okButton(); ok && ok->window()) {
        ok->window()->setDefaultButtonCell(ok->buttonCell());
        ok->window()->makeFirstResponder(nullptr);
    }
}
