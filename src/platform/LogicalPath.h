#pragma once

#include <string>
#include <string_view>

// A folder named on a command line made absolute and logical, as a shell's
// pwd shows it, whether it is given absolute or relative: a relative path
// is joined to the logical working folder ($PWD when it names the working
// folder, else the real one); "." and doubled or trailing separators are
// taken out, and three or more leading separators stand for one, as the
// system reads them. A ".." goes up by the name alone only where that names
// the folder the system reaches through the path (the same device and
// inode); where a link in front of it makes them differ, the path is the
// one the system reaches, links resolved, and where the system cannot
// reach it the ".." stays, so that the path names what the system would
// name. Other symbolic links are never resolved, and the bytes of the
// names are kept as they are, valid UTF-8 or not. The two pseudo paths
// stay as given; a network path ("//server[/share[/dir]]") is cleaned up by
// its names alone (NormaliseNetworkPath).
std::string MakeLogicalAbsolutePath(const std::string& strPath);

// A network path by its names alone: "//server/share/dir" without doubled
// or trailing separators, "." taken out, ".." going up a name but never
// above the server ("//srv//share/" is "//srv/share", "//srv/share/.." the
// server "//srv").
std::string NormaliseNetworkPath(const std::string& strPath);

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
