#pragma once

#include <string>

// The folder where dpkg keeps one "PACKAGE.list" (or "PACKAGE:ARCH.list")
// per installed package, each line a path the package owns.
inline constexpr const char* kDpkgInfoFolder = "/var/lib/dpkg/info";

// The name of the package whose file list in strInfoFolder names
// strPath (an absolute path, as the package installed it), without its
// ":ARCH"; empty when no package owns it or the lists cannot be read.
std::string FindOwningPackage(const std::string& strPath,
                              const std::string& strInfoFolder = kDpkgInfoFolder);
