#pragma once

#include <string>

// Showing a folder in the desktop's file manager.
enum class FolderOpenResult {
    kShown,      // a file manager on the session bus took it
    kXdgOpen,    // xdg-open was started with it
    kOwnHandler, // the desktop would open folders with this program again
    kFailed,     // no file manager answered and xdg-open could not start
};

// Asks org.freedesktop.FileManager1 on the session bus to show the folder
// strPath (bytes; sent as a percent-encoded file URI); when no file manager
// answers, starts xdg-open on the URI, unless `xdg-mime query default
// inode/directory` names strOwnDesktopEntry, which would start another
// copy of this program. Blocks for the bus and xdg-mime: run it off the
// user-interface thread.
FolderOpenResult OpenFolder(const std::string& strPath,
                            const std::string& strOwnDesktopEntry = "tormaven.desktop");
