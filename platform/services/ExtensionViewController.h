#pragma once

#include "appkit/ViewController.h"

namespace kit {

// The view controller a mail extension hands to the mail program for the panel beside a
// compose window. The mail program shows its view in the panel's window.
class ExtensionViewController : public ViewController {
public:
    using ViewController::ViewController;
};

}  // namespace kit
