#include "Utilities/ui/VNTErrorButton.h"

#include <algorithm>
#include <cmath>
#include <string>
#include <utility>

#include "appkit/Accessibility.h"
#include "appkit/Image.h"
#include "appkit/Nib.h"
#include "appkit/UTF16.h"
#include "appkit/ViewController.h"
#include "appkit/Window.h"
#include "Utilities/NSBundle+VantoraUtils.h"
#include "Utilities/NSError+VantoraUtils.h"
#include "Utilities/ui/VNTErrorPopover.h"

namespace {

// The popover's margins and the room between its labels.
constexpr double kPopoverSideMargin = 16;
constexpr double kPopoverTopMargin = 14;
constexpr double kDetailsBottom = 44;
constexpr double kLabelGap = 6;

// The height a wrapping label of the width needs for the text: its lines, counted with a
// glyph of 0.6 of the font's size, a little wider than the screen's fonts draw on average,
// and a tenth more for the words that wrap early, each line 1.3 of the size high.
double wrappedHeight(const std::string& text, double width, double pointSize) {
    const double perLine = std::max(1.0, std::floor(width / (0.6 * pointSize)));
    double lines = 0;
    std::size_t start = 0;
    while (start <= text.size()) {
        const std::size_t end = std::min(text.find('\n', start), text.size());
        const double glyphs = double(kit::UTF16::fromUTF8(text.substr(start, end - start)).size());
        lines += std::max(1.0, std::ceil(glyphs * 1.1 / perLine));
        start = end + 1;
    }
    return lines * std::ceil(1.3 * pointSize) + 2;
}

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

void VNTErrorButton::layOutPopover(const std::string& titleText, const std::string& detailsText) {
    auto shown = popover();
    auto content = shown ? shown->contentViewController() : nullptr;
    auto title = titleLabel();
    auto details = detailsLabel();
    if (!content || !title || !details) {
        return;
    }
    // The popover grows to its texts, the title above the details above OK.
    auto view = content->view();
    const double width = view->frame().width() - 2 * kPopoverSideMargin;
    const double detailsHeight =
        std::max(details->frame().height(), wrappedHeight(detailsText, width, details->font().pointSize));
    const double titleHeight =
        std::max(title->frame().height(), wrappedHeight(titleText, width, title->font().pointSize));
    details->setFrame({kPopoverSideMargin, kDetailsBottom, width, detailsHeight});
    title->setFrame({kPopoverSideMargin, kDetailsBottom + detailsHeight + kLabelGap, width, titleHeight});
    view->setFrameSize({view->frame().width(), title->frame().maxY() + kPopoverTopMargin});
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

    layOutPopover(titleText, detailsText);
    shown->setBehavior(kit::PopoverBehavior::Transient);
    shown->showRelativeToRect(bounds(), sharedAs<kit::View>(), kit::kRectEdgeMaxY);
    if (auto ok = okButton(); ok && ok->window()) {
        ok->window()->setDefaultButtonCell(ok->buttonCell());
        ok->window()->makeFirstResponder(nullptr);
    }
}
