#pragma once

#include <string>

// The name of the installed package that owns strPath (an absolute path,
// as the package installed it), without its ":ARCH", as the package
// manager's query tool says (dpkg-query --search, run without a shell);
// empty when no package owns it or the tool is missing or fails. Tests
// name a stand-in for the tool.
std::string FindOwningPackage(const std::string& strPath,
                              const std::string& strQueryTool = "dpkg-query");
