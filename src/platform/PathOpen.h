#pragma once

#include <string>

struct stat;

// Path-based access that also works for paths longer than PATH_MAX: such a
// path is opened piece by piece, each piece relative to the folder opened
// before it. Symbolic links in the path are followed, as the system would.

// Opens path with the given open flags; returns the descriptor, or -1 with
// errno set.
int OpenPath(const std::string& strPath, int nFlags);

// stat of path (following a final symbolic link); false with errno set on
// failure.
bool StatPath(const std::string& strPath, struct stat& st);
