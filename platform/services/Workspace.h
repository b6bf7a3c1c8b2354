#pragma once

#include <functional>
#include <map>
#include <mutex>
#include <optional>
#include <string>
#include <vector>

#include "appkit/Image.h"
#include "foundation/Object.h"
#include "foundation/URL.h"

namespace kit {

// The desktop's services for files and links. Every request to open something is recorded.
// Opening goes to the URL opener: by default the desktop's handler (xdg-open, started with
// the URL as its one argument) when a desktop session runs, else nothing can open it. Tests
// and hosts put an opener of their own in place.
class Workspace : public Object {
public:
    static Ref<Workspace> sharedWorkspace();

    // Answers whether the URL was handed to something that opens it.
    bool openURL(const URL& url);
    std::vector<URL> openedURLs() const;
    // Shows the files in the desktop's file manager (their folder is opened).
    bool activateFileViewerSelectingURLs(const std::vector<URL>& urls);

    using URLOpener = std::function<bool(const URL& url)>;
    // None goes back to the desktop's handler.
    void setURLOpener(URLOpener opener);
    // The desktop's handler: xdg-open when a desktop session runs and the tool is there.
    static bool openWithDesktop(const URL& url);

    // The icon of a file type, named by extension (letter case ignored); the same image for
    // the same type.
    Ref<Image> iconForFileType(const std::string& extension);
    // The file type (extension in lower case) whose icon the image is, for the screen to draw
    // the desktop's icon of that type; none for other images.
    std::optional<std::string> fileTypeOfIcon(const Ref<Image>& image) const;
    // Gives an existing file a custom icon, kept by the workspace for the file's path;
    // answers NO when there is no file at the path.
    bool setIcon(const Ref<Image>& image, const std::string& path);
    // The custom icon of the file, else the icon of its extension's type.
    Ref<Image> iconForFile(const std::string& path);

private:
    mutable std::mutex mutex_;
    std::vector<URL> opened_;
    URLOpener opener_;
    std::map<std::string, Ref<Image>> icons_;
    std::map<std::string, Ref<Image>> customIcons_;
};

}  // namespace kit
