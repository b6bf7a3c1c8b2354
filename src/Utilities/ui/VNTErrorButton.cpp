#include "Utilities/ui/VNTErrorButton.h"

#include <string>
#include <utility>

#include "appkit/Accessibility.h"
#include "appkit/Image.h"
#include "appkit/Nib.h"
#include "appkit/Window.h"
#include "Utilities/NSBundle+VantoraUtils.h"
#include "Utilities/NSError+VantoraUtils.h"
#include "Utilities/ui/VNTErrorPopover.h"

namespace {

// The title and the details the popover shows for the error: what failed and why, or the
// word "Error" and what failed when no reason is known.
std::pair<std::string, std::string> textsOf(const kit::Ref<kit::Error>& error) {
    auto why = VantoraUtils::whyRecursive(error);
    auto what = VantoraUtils::whatRecursive(error);
    if (why && !why->empty()) {
        return {what.value_or("Error"), *why};
    }
    return {"Error", what.value_or("")};
}

}  // namespace

void VNTErrorButton::setPresentingError(const kit::Ref<kit::Error>& error) {
    if (error == presentingError_) {
        return;
    }
    presentingError_ = error;
    // Resting the pointer on the sign tells what the press would show; screen readers name
    // the sign, which shows only a picture, by the same text.
    std::string tip;
    if (error) {
        const auto [title, details] = textsOf(error);
        tip = title.empty() || details.empty() ? title + details : title + ": " + details;
    }
    setToolTip(tip);
    kit::Accessibility::setLabel(sharedAs<kit::View>(), tip);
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

    const auto [titleText, detailsText] = textsOf(presentingError_);
    if (auto title = titleLabel()) {
        title->setStringValue(titleText);
    }
    if (auto details = detailsLabel()) {
        details->setStringValue(detailsText);
    }

    shown->setBehavior(kit::PopoverBehavior::Transient);
    shown->showRelativeToRect(bounds(), sharedAs<kit::View>(), kit::kRectEdgeMaxY);
    if (auto ok = okButton(); ok && ok->window()) {
        ok->window()->setDefaultButtonCell(ok->buttonCell());
        ok->window()->makeFirstResponder(nullptr);
    }
}
