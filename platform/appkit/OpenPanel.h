/*
 * Extends the save panel with three independent flags: whether files can be chosen, whether
 * folders can, and whether several can be chosen at once. A new panel starts with files only, one
 * at a time, and setting one flag leaves the others alone.
 */
#pragma once

#include "appkit/SavePanel.h"

namespace kit {

// The file chooser to open files or folders.
class OpenPanel : public SavePanel {
public:
    static Ref<OpenPanel> openPanel() { return make<OpenPanel>(); }

    bool canChooseFiles() const { return canChooseFiles_; }
    void setCanChooseFiles(bool value) { canChooseFiles_ = value; }
    bool canChooseDirectories() const { return canChooseDirectories_; }
    void setCanChooseDirectories(bool value) { canChooseDirectories_ = value; }
    bool allowsMultipleSelection() const { return allowsMultipleSelection_; }
    void setAllowsMultipleSelection(bool value) { allowsMultipleSelection_ = value; }

private:
    bool canChooseFiles_ = true;
    bool canChooseDirectories_ = false;
    bool allowsMultipleSelection_ = false;
};

}  // namespace kit
