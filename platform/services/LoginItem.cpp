/*
 * Registers a program for start at login by writing a desktop entry, and unregisters it by
 * deleting that file. The file is the only record of the state: isEnabled looks for it, and the
 * object keeps no flag. Both go through entryPath, whose empty result makes isEnabled answer false
 * and setEnabled fail. The name and the command pass through keyValue and execArgument before they
 * enter the text that desktopEntry builds.
 */
#include "services/LoginItem.h"

#include <cerrno>
#include <cstdlib>
#include <fstream>
#include <system_error>

#include "foundation/POSIXError.h"

namespace kit {

namespace {

constexpr long kFileWriteUnknownError = 512;

Ref<Error> writeError(const std::string& description, const std::filesystem::path& path, int posixCode,
                      const char* action) {
    Error::UserInfo info = {{kLocalizedDescriptionKey, description}, {kFilePathErrorKey, path.string()}};
    if (posixCode != 0) {
        info[kUnderlyingErrorKey] = makePOSIXError(posixCode, action, path.string());
    }
    return Error::make(kCocoaErrorDomain, kFileWriteUnknownError, std::move(info));
}

// The identifier becomes a file name: it may not reach outside the autostart folder.
bool validIdentifier(const std::string& identifier) {
    // Refusing a leading dot rules out ".." and hidden files. A slash is not among the allowed
    // characters below, so "a/b" fails too.
    if (identifier.empty() || identifier.front() == '.' || identifier.front() == '-') {
        return false;
    }
    for (char c : identifier) {
        bool allowed = (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9') || c == '.' ||
                       c == '-' || c == '_';
        if (!allowed) {
            return false;
        }
    }
    return true;
}

std::filesystem::path configHome() {
    const char* config = std::getenv("XDG_CONFIG_HOME");
    // A relative value counts as unset, so the folder does not depend on the working directory.
    // When neither variable is usable, the empty path tells entryPath to give up.
    if (config && config[0] == '/') {
        return config;
    }
    const char* home = std::getenv("HOME");
    if (home && home[0] == '/') {
        return std::filesystem::path(home) / ".config";
    }
    return {};
}

// One argument of the Exec key: quoted when it holds a reserved character, with the
// characters that stay special inside quotes escaped, then "%" doubled and the backslashes
// escaped once more for the string value of the key file.
std::string execArgument(const std::string& argument) {
    const std::string reserved = " \t\n\"'\\><~|&;$*?#()`";
    // For the argument a$b, the first loop and the quotes give "a\$b", and the second loop doubles
    // the backslash, so the file holds "a\\$b". The argument 100% has no reserved character and
    // becomes 100%% without quotes. An empty argument is quoted, or it would vanish from the line.
    bool quote = argument.empty() || argument.find_first_of(reserved) != std::string::npos;
    std::string quoted;
    for (char c : argument) {
        if (quote && (c == '"' || c == '`' || c == '$' || c == '\\')) {
            quoted += '\\';
        }
        quoted += c;
    }
    if (quote) {
        quoted = '"' + quoted + '"';
    }
    std::string value;
    for (char c : quoted) {
        if (c == '%') {
            value += "%%";
        } else if (c == '\\') {
            value += "\\\\";
        } else if (c == '\n') {
            value += "\\n";
        } else {
            value += c;
        }
    }
    return value;
}

// A plain string value of a key file: one line, control characters left out.
std::string keyValue(const std::string& text) {
    std::string value;
    for (char c : text) {
        // The cast below keeps bytes from 0x80 up, as in UTF-8 names; as a signed char they would
        // be negative and dropped.
        if (c == '\\') {
            value += "\\\\";
        } else if (static_cast<unsigned char>(c) >= 0x20) {
            value += c;
        }
    }
    return value;
}

}  // namespace

LoginItem::LoginItem(std::string identifier, std::string name, std::vector<std::string> command)
    : identifier_(std::move(identifier)), name_(std::move(name)), command_(std::move(command)) {}

std::filesystem::path LoginItem::entryPath() const {
    std::filesystem::path config = configHome();
    if (config.empty() || !validIdentifier(identifier_)) {
        return {};
    }
    return config / "autostart" / (identifier_ + ".desktop");
}

bool LoginItem::isEnabled() const {
    std::error_code ec;
    auto path = entryPath();
    return !path.empty() && std::filesystem::is_regular_file(path, ec);
}

std::string LoginItem::desktopEntry() const {
    std::string exec;
    for (const auto& argument : command_) {
        // execArgument gives at least a pair of quotes, so exec is empty only before the first
        // argument.
        exec += (exec.empty() ? "" : " ") + execArgument(argument);
    }
    return "[Desktop Entry]\n"
           "Type=Application\n"
           "Name=" + keyValue(name_) + "\n"
           "Exec=" + exec + "\n"
           "NoDisplay=true\n"
           "X-GNOME-Autostart-enabled=true\n";
}

bool LoginItem::setEnabled(bool enabled, Ref<Error>* error) const {
    auto path = entryPath();
    if (path.empty() || (enabled && command_.empty())) {
        if (error) {
            *error = writeError("The login item has no valid identifier, folder or command.", path, EINVAL, "register");
        }
        return false;
    }
    std::error_code ec;
    if (!enabled) {
        // A missing file makes remove answer false but sets no code, so only ec decides about
        // failure.
        std::filesystem::remove(path, ec);
        if (ec) {
            if (error) {
                *error = writeError("The login item could not be removed.", path, ec.value(), "remove");
            }
            return false;
        }
        return true;
    }
    std::filesystem::create_directories(path.parent_path(), ec);
    if (ec) {
        if (error) {
            *error = writeError("The login item could not be added.", path.parent_path(), ec.value(), "create");
        }
        return false;
    }
    // Written beside the entry and renamed over it, so a session never reads half an entry.
    auto partial = path;
    // In the same folder as the entry, so the rename stays within one file system.
    partial += ".partial";
    {
        std::ofstream out(partial, std::ios::binary | std::ios::trunc);
        out << desktopEntry();
        // Closing flushes the buffer, so that a write that fails late, as on a full disk, shows in
        // the stream before the rename.
        out.close();
        if (!out) {
            std::filesystem::remove(partial, ec);
            if (error) {
                *error = writeError("The login item could not be added.", partial, EIO, "write");
            }
            return false;
        }
    }
    std::filesystem::rename(partial, path, ec);
    if (ec) {
        // A second code, so that the cleanup does not overwrite the rename's failure in ec, which
        // the error reports.
        std::error_code ignored;
        std::filesystem::remove(partial, ignored);
        if (error) {
            *error = writeError("The login item could not be added.", path, ec.value(), "write");
        }
        return false;
    }
    return true;
}

}  // namespace kit
