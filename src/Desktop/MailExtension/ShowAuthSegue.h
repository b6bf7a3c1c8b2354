#pragma once

#include "Desktop/MailExtension/ShowViewSegue.h"

// Shows the sign-in view in the compose panel, whose completed sign-in shows the main
// view. Any other destination is left alone.
class ShowAuthSegue : public ShowViewSegue {
public:
    using ShowViewSegue::ShowViewSegue;

    void perform() override;
};
