#pragma once

#include <string>
#include <vector>

// The install manifest: the file that an installation writes into the
// program's folder (named after the program, "tormaven.manifest"), one line
// per path it put in place, relative to the installation's prefix:
//
//     PATH<TAB>SHA-256     a file
//     PATH<TAB>link        a symbolic link
//     PATH<TAB>folder      a folder the first installation made ("." is the
//                          prefix itself)
//
// The prefix is the folder that holds the program's folder at its place in
// an installation (TORMAVEN_PROGRAM_DIR, "lib/tormaven"); a program's
// folder found elsewhere stands for the prefix itself. Lines that are empty
// or start with "#" are comments. A path that is absolute or holds a ".."
// component is refused, so nothing outside the prefix is ever named. The
// uninstaller removes only what the manifest lists and what still belongs
// to this installation: a path in the program's folder is removed; any
// other path is removed only when it is a file whose content still has the
// SHA-256 recorded, or a symbolic link whose target lies in the program's
// folder. Anything else listed is left alone.

// The prefix of the installation whose program's folder is strFolder; empty
// for the root.
std::string GetInstallPrefix(const std::string& strFolder);

// The manifest's name in the program's folder for the program base name B.
std::string GetInstallManifestName(const std::string& strBaseName);

// The full paths of the files and links to remove, in the manifest's
// order; empty when there is no manifest.
std::vector<std::string> ReadInstallManifest(const std::string& strFolder,
                                             const std::string& strManifestPath);

// The full paths of the folders the installation made, deepest first (a
// folder before the one that holds it); the uninstaller removes each one
// that is empty by then.
std::vector<std::string> ReadInstallManifestFolders(const std::string& strFolder,
                                                    const std::string& strManifestPath);
