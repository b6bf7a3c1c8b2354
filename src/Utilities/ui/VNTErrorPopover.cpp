/*
 * Builds the error popover in code: registerNib stores a builder under the nib's name, and each
 * run of it makes a new popover with its views and hands them to the owner. OK reaches the popover
 * through the action name registered in postInit.
 */
#include "Utilities/ui/VNTErrorPopover.h"

#include "appkit/Nib.h"
#include "appkit/TextField.h"
#include "appkit/ViewController.h"
#include "Utilities/ui/VNTErrorButton.h"

void VNTErrorPopover::postInit() {
    kit::Popover::postInit();
    registerAction("performClose:", [this](const kit::Ref<kit::Object>& sender) { performClose(sender); });
}

void VNTErrorPopover::registerNib(const kit::Ref<kit::Bundle>& bundle) {
    kit::Nib::registerNib(bundle, kNibName, [](const kit::Ref<kit::Object>& owner) -> std::vector<kit::Ref<kit::Object>> {
        auto popover = kit::make<VNTErrorPopover>();
        auto content = kit::make<kit::ViewController>();
        // Heights count from the bottom: OK takes 10 to 36, the details 44 to 74 and the title 78
        // to 96, which leaves 14 at the top.
        auto view = kit::make<kit::View>(kit::Rect{0, 0, 280, 110});
        auto title = kit::TextField::labelWithString("");
        title->setFrame({16, 78, 248, 18});
        auto details = kit::TextField::labelWithString("");
        details->setFrame({16, 44, 248, 30});
        details->setSelectable(true);
        auto ok = kit::Button::buttonWithTitle("OK", popover, "performClose:");
        ok->setFrame({200, 10, 64, 26});
        for (const auto& subview : std::vector<kit::Ref<kit::View>>{title, details, ok}) {
            view->addSubview(subview);
        }
        content->setView(view);
        popover->setContentViewController(content);
        // For an owner of another class no outlets are set, but the objects are still returned.
        if (auto button = std::dynamic_pointer_cast<VNTErrorButton>(owner)) {
            button->setPopover(popover);
            button->setTitleLabel(title);
            button->setDetailsLabel(details);
            button->setOkButton(ok);
        }
        return {popover, content, view, title, details, ok};
    });
}
