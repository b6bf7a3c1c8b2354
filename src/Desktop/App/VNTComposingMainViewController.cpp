/*
 * Opens the compose windows by performing the two show segues its scene declares, with the
 * controller itself as sender.
 */
#include "Desktop/App/VNTComposingMainViewController.h"

#include "Desktop/App/VNTMainViewScene.h"

void VNTComposingMainViewController::composeMessage() {
    performSegueWithIdentifier(VNTMainViewScene::kComposeMessageSegue, shared_from_this());
}

void VNTComposingMainViewController::showFileRequest() {
    performSegueWithIdentifier(VNTMainViewScene::kRequestFilesSegue, shared_from_this());
}
