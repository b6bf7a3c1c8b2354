#pragma once

#include <filesystem>
#include <string>
#include <vector>

#include "foundation/Error.h"

namespace kit {

// A program started when the user logs in, registered as an XDG autostart entry:
// $XDG_CONFIG_HOME/autostart/<identifier>.desktop (~/.config when the variable is unset).
class LoginItem {
public:
    // identifier names the entry's file; command is the program and its arguments.
    LoginItem(std::string identifier, std::string name, std::vector<std::string> command);

    // Writes the entry (enabled) or removes it (disabled). Removing a missing entry succeeds.
    bool setEnabled(bool enabled, Ref<Error>* error = nullptr) const;
    bool isEnabled() const;
    // Where the entry lies; empty when the identifier cannot name a file or no folder is known.
    std::filesystem::path entryPath() const;

    const std::string& identifier() const { return identifier_; }

private:
    std::string desktopEntry() const;

    std::string identifier_;
    std::string name_;
    std::vector<std::string> command_;
};

}  // namespace kit
