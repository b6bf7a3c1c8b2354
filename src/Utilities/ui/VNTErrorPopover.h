#pragma once

#include <string>

#include "appkit/Popover.h"
#include "foundation/Bundle.h"

// The popover of a VNTErrorButton, made by the nib "ErrorButton": a title, a text and an OK
// button that closes it ("performClose:", which this popover answers). registerNib puts
// the nib into a bundle; the error button loads it from the resource bundle
// "UtilsBundleOSX" of the main bundle. Main thread only.
class VNTErrorPopover : public kit::Popover {
public:
    static constexpr const char* kNibName = "ErrorButton";
    static constexpr const char* kBundleName = "UtilsBundleOSX";

    void postInit() override;

    // Registers the nib in the bundle; loading it with a VNTErrorButton as owner fills the
    // button's popover, titleLabel, detailsLabel and okButton.
    static void registerNib(const kit::Ref<kit::Bundle>& bundle);
};
