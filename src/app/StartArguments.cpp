#include "app/StartArguments.h"

#include "platform/LogicalPath.h"

#include <cstdlib>
#include <string_view>
#include <sys/stat.h>

const char* const kStartUsage = "usage: tormaven [FOLDER]\n"
                                "       tormaven /Uninstall\n";

namespace {

constexpr std::string_view kDelRegSwitch = "/DelReg=";
constexpr size_t kDelRegLength = kDelRegSwitch.size();

bool IsExistingPath(const std::string& strArg) {
    struct stat st;
    return ::lstat(strArg.c_str(), &st) == 0;
}

} // namespace

CStartArguments ReadStartArguments(const std::vector<std::string>& args) {
    CStartArguments start;
    bool bDelReg = false;
    bool bOptionsEnded = false;
    for (size_t i = 1; i < args.size(); ++i) {
        const std::string& strArg = args[i];
        if (!bOptionsEnded && strArg == "--") {
            bOptionsEnded = true;
            continue;
        }
        if (!bOptionsEnded && strArg.starts_with("--")) {
            start.strError = "tormaven: unknown option " + strArg + "\n";
            break;
        }
        if (!bOptionsEnded && !IsExistingPath(strArg)) {
            if (strArg == "/Uninstall") {
                start.bUninstall = true;
                continue;
            }
            if (strArg.starts_with(kDelRegSwitch)) {
                if (!bDelReg) {
                    start.nDelReg = std::atoi(strArg.c_str() + kDelRegLength);
                    bDelReg = true;
                }
                continue;
            }
        }
        if (strArg.empty()) {
            continue;
        }
        if (!start.strFolder.empty()) {
            start.strError = "tormaven: one folder only, not also " + strArg + "\n";
            break;
        }
        start.strFolder = MakeLogicalAbsolutePath(strArg);
    }
    return start;
}
