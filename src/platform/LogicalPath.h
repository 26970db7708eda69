#pragma once

#include <string>

// A folder named on a command line made absolute the way a shell's pwd
// shows it: a relative path is joined to the logical working folder ($PWD
// when it names the working folder, else the real one), "." and ".." and
// doubled separators are taken out by the name alone, and symbolic links
// are never resolved. The bytes of the names are kept as they are, valid
// UTF-8 or not. An absolute path only loses its trailing separators; the
// two pseudo paths and network paths ("//server/share") stay as given.
std::string MakeLogicalAbsolutePath(const std::string& strPath);

// The logical working folder: $PWD when it is absolute and names the same
// folder as ".", else the working folder with links resolved.
std::string GetLogicalWorkingFolder();
