#pragma once

#include <string>
#include <vector>

// The install manifest: the file that an installation writes into the
// program's folder (named after the program, "tormaven.manifest"), one line
// per file it put in place:
//
//     PATH<TAB>SHA-256     a file, PATH relative to the program's folder
//     PATH<TAB>link        a symbolic link
//
// Lines that are empty or start with "#" are comments. The uninstaller
// removes only what the manifest lists and what still belongs to this
// installation: a plain name lies in the program's folder and is removed;
// any other path is removed only when it is a file whose content still
// has the SHA-256 recorded, or a symbolic link whose target lies in the
// program's folder. Anything else listed is left alone.

// The manifest's name in the program's folder for the program base name B.
std::string GetInstallManifestName(const std::string& strBaseName);

// The full paths to remove, in the manifest's order; empty when there is
// no manifest.
std::vector<std::string> ReadInstallManifest(const std::string& strFolder,
                                             const std::string& strManifestPath);
