#pragma once

#include <ctime>
#include <string>

// Moving a folder to the desktop's trash in the freedesktop.org trash
// layout, on the name's bytes: the information file
// (percent-encoded Path, DeletionDate) is made first with O_EXCL, then the
// folder is renamed into the trash's files folder without replacing
// anything. The trash is the home trash ($XDG_DATA_HOME/Trash) when the
// folder lies on the same file system, else the one at the top of the
// folder's own file system: ".Trash/UID" where ".Trash" is a real folder
// with the sticky bit, otherwise ".Trash-UID". Nothing is ever deleted:
// where the folder cannot go to a trash, it stays where it is.

enum class TrashFailure {
    kNone,
    kGone,       // the folder is no longer there, or no longer a folder
    kMountBelow, // a file system is mounted on it or below it
    kReadOnly,   // its file system is mounted read-only
    kNetwork,    // it lies on a network share
    kNoTrash,    // no trash can be made on its file system
    kNotAllowed, // the rights do not allow moving it
    kOther,      // another failure; nErrno tells it
};

struct CTrashResult {
    TrashFailure nFailure = TrashFailure::kNone;
    int nErrno = 0;
    // Where the folder went, and its information file.
    std::string strTrashedPath;
    std::string strInfoPath;
};

// Moves the folder strPath (absolute) to the trash. now is the deletion
// time written into the information file.
CTrashResult MoveToTrash(const std::string& strPath, std::time_t now = std::time(nullptr));

// The home trash: $XDG_DATA_HOME/Trash, or ~/.local/share/Trash when that
// is unset or not absolute.
std::string HomeTrashPath();
