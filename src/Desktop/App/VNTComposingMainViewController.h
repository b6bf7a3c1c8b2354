#pragma once

#include "Desktop/Main/VNTMainViewController.h"

// The main view as its interface file makes it: New Message (button and menu) and Request
// Files open the compose windows through the segues its scene declares.
class VNTComposingMainViewController : public VNTMainViewController {
public:
    using VNTMainViewController::VNTMainViewController;

    void composeMessage() override;
    void showFileRequest() override;
};
