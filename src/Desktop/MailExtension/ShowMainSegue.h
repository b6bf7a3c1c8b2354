#pragma once

#include "Desktop/MailExtension/ShowViewSegue.h"

// Shows the main view in the compose panel.
class ShowMainSegue : public ShowViewSegue {
public:
    using ShowViewSegue::ShowViewSegue;
};
