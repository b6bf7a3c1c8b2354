#pragma once

#include <optional>

#include "appkit/SavePanel.h"

namespace kit::qt {

// Shows open and save panels as Qt file dialogs while the presenter runs (Qt uses the
// desktop portal's chooser where one runs): what the panel asks for (files or folders, one
// or many, the folder, the name, the allowed extensions, the prompt) goes to the dialog, and
// the chosen files or the cancel come back as the user's answer.
class QtFilePanelPresenter {
public:
    QtFilePanelPresenter();
    // Gives the panels back to the model's own answer (a cancel).
    ~QtFilePanelPresenter();
    QtFilePanelPresenter(const QtFilePanelPresenter&) = delete;
    QtFilePanelPresenter& operator=(const QtFilePanelPresenter&) = delete;

private:
    static std::optional<SavePanel::Answer> show(const Ref<SavePanel>& panel);
};

}  // namespace kit::qt
