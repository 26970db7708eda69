/*
 * Reads the start-up requests from the argument list: the folder comes from the first argument
 * only, while the two switches are searched for in all arguments joined into one string.
 */
#include "app/StartArguments.h"

#include "platform/LogicalPath.h"

#include <cstdlib>

std::string GetStartFolderArgument(const std::vector<std::string>& args) {
    if (args.size() < 2 || args[1].starts_with("/DelReg=") || args[1] == "/Uninstall") {
        return std::string();
    }
    return MakeLogicalAbsolutePath(args[1]);
}

namespace {

// The arguments joined by blanks, as the system's command line shows them.
std::string JoinCommandLine(const std::vector<std::string>& args) {
    std::string strLine;
    for (const std::string& strArg : args) {
        if (!strLine.empty()) {
            strLine += ' ';
        }
        strLine += strArg;
    }
    return strLine;
}

} // namespace

int GetDelRegArgument(const std::vector<std::string>& args) {
    const std::string strLine = JoinCommandLine(args);
    const size_t nPos = strLine.find("/DelReg=");
    if (nPos == std::string::npos) {
        return 0;
    }
    // The 8 skips the length of "/DelReg=". atoi stops at the blank before the next argument, so
    // "/DelReg=1 2" gives 1.
    return std::atoi(strLine.c_str() + nPos + 8);
}

bool HasUninstallArgument(const std::vector<std::string>& args) {
    return JoinCommandLine(args).find("/Uninstall") != std::string::npos;
}
