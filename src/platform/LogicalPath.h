#pragma once

#include <string>
#include <string_view>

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

// strPath taken from the logical folder strBase the way a shell's cd takes
// it: a relative path is joined to strBase, then "." and ".." and doubled
// separators are taken out by the name alone ("/a/link/.." is "/a", wherever
// the link points), and symbolic links are never resolved. The result is
// absolute, without a trailing separator except for the root "/".
std::string ResolveLogicalPath(const std::string& strBase, const std::string& strPath);

// The path of the entry strName in the folder strFolder: the folder, "/"
// and the name ("/" and the name below the root).
std::string JoinLogicalPath(const std::string& strFolder, std::string_view strName);

// The folder holding an absolute path, by the name alone: the path cut
// before its last name; the root is its own parent.
std::string GetLogicalParent(const std::string& strPath);
