/*
 * Answers each question by looking up the panel and its views at the moment of the call. Nothing
 * is cached, so a change in the panel shows in the next read, and a missing view gives the neutral
 * answer.
 */
#include "Common/API/ComposeOptions/VNTComposeOptions.h"

#include "foundation/StringValue.h"
#include "Utilities/ui/NSButton+VantoraUtils.h"

kit::Ref<VNTComposeOptions> VNTComposeOptions::composeOptionsWithController(
    const kit::Ref<VNTComposeOptionsController>& compose) {
    auto options = kit::make<VNTComposeOptions>();
    options->setCompose(compose);
    return options;
}

std::optional<VNTComposeOptionsProtocol::Date> VNTComposeOptions::expirationDate() const {
    auto panel = compose();
    auto control = panel ? panel->expirationDatePicker() : nullptr;
    auto picker = control ? control->picker() : nullptr;
    if (!picker) {
        return std::nullopt;
    }
    return picker->dateValue();
}

bool VNTComposeOptions::expiresAfterEnabled() const {
    auto panel = compose();
    if (!panel) {
        return false;
    }
    bool on = false;
    // The count field's enabled state matters only in a panel without the switch; otherwise the
    // switch alone decides.
    if (auto button = panel->expiresAfterSwitch()) {
        on = VantoraUtils::isOn(button);
    } else if (auto field = panel->expiresAfterTextField()) {
        on = field->isEnabled();
    }
    // A limit without a count would go out as 0 downloads, below the least one allowed.
    return on && expiresAfterNumberOfDownloads() > 0;
}

std::uint64_t VNTComposeOptions::expiresAfterNumberOfDownloads() const {
    auto panel = compose();
    auto label = panel ? panel->expiresAfterValueLabel() : nullptr;
    if (!label) {
        return 0;
    }
    const std::int64_t count = kit::stringLongLongValue(label->stringValue());
    // Zero and negative counts must stop here: clamping would raise them to the formatter's
    // minimum of 1 and turn a missing count into a limit of one download.
    if (count <= 0) {
        return 0;
    }
    // With a maximum of 50, a label showing 80 yields 50.
    return static_cast<std::uint64_t>(panel->downloadCountFormatter()->clamped(count));
}

bool VNTComposeOptions::privateMessage() const {
    auto panel = compose();
    return panel && VantoraUtils::isOn(panel->privateSwitch());
}

bool VNTComposeOptions::bccMyself() const {
    auto panel = compose();
    return panel && VantoraUtils::isOn(panel->bccMyselfSwitch());
}
