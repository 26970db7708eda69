#pragma once

#include <string>
#include <vector>

// The uninstaller, run instead of the main window by "/Uninstall": it asks,
// deletes the settings, writes an sh script into the temporary folder and
// starts it detached at the lowest priority; the script removes the
// program's files once this process has ended (UninstallScript.h), the
// files the installation listed in its manifest (InstallManifest.h), and the
// folders it made, once they are empty.

// When a package of the system's package manager owns the program's file
// (an installation under /usr from a .deb), tells the user to remove the
// package instead (string 30, no owner window) and returns true; nothing
// is asked, deleted or written then.
bool LeaveToPackageManager();

// Asks the question of string 28 (no owner window); true for Yes.
bool ConfirmUninstall();

// Checks that the program's files and its folder can be removed, deletes
// the settings, then writes and starts the script; false when the files
// cannot be removed (the settings are kept then) or when the script could
// not be written or started (the settings are gone then).
bool RunUninstall();

// True when this process may remove each of the paths that exists: the
// folder that holds it can be written and searched, and a sticky folder's
// rule allows it.
bool CanRemoveAll(const std::vector<std::string>& paths);

// Writes the script as T.sh, T being a fresh "TMPxxxxxx" base made in the
// temporary folder with its empty T.TMP; its full path, or empty on
// failure.
std::string WriteUninstallBatch();

// A message box without owner for string nId, whose text carries the
// caption after its first tab (no caption without a tab); the box's result.
int ShowResourceMessage(int nId, unsigned nType);
