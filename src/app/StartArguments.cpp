/*
 * Turns the argument list into a CStartArguments in two passes. The first looks only for --help or
 * --version, so a wrong argument in front of one of them does not keep the text from being shown.
 * The second takes the arguments in order and stops at the first error, leaving in the result what
 * was read before it. Nothing is printed or started here.
 */
#include "app/StartArguments.h"

#include "platform/LogicalPath.h"

#include <cstdlib>
#include <string_view>
#include <sys/stat.h>

const char* const kStartUsage = "usage: tormaven [FOLDER]\n"
                                "       tormaven /Uninstall\n"
                                "       tormaven --help | --version\n";

// The first three lines repeat kStartUsage word for word, so a change to the usage belongs in
// both.
const char* const kStartHelp =
    "usage: tormaven [FOLDER]\n"
    "       tormaven /Uninstall\n"
    "       tormaven --help | --version\n"
    "Shows how much disk space a folder and each of its sub-folders take.\n"
    "\n"
    "  FOLDER        calculate this folder at once: a path, absolute or relative,\n"
    "                a share or a folder of one (//SERVER/SHARE[/DIR]) or a\n"
    "                server alone (//SERVER); after -- every argument is the folder;\n"
    "                a saved scan (*.tmscan, or an ncdu export) is opened instead\n"
    "  /Uninstall    remove the program, its settings and the files its\n"
    "                installation put in place, after asking\n"
    "  /DelReg=N     with N other than 0, delete the settings when the program\n"
    "                ends instead of writing them\n"
    "  --help        print this help and end\n"
    "  --version     print the version and end\n"
    "\n"
    "An argument that names an existing file or folder is always that path.\n"
    "The options of the Option menu are kept in\n"
    "${XDG_CONFIG_HOME:-~/.config}/Tormaven/Tormaven.conf, written when the\n"
    "program ends: by File > Exit, at logout, or on SIGTERM or SIGHUP (a second\n"
    "signal ends it at once). See tormaven(1) and Help (F1).\n"
    "\n"
    "Exit status: 0, or 2 for arguments it does not know (the usage goes to\n"
    "standard error), 1 without a display.\n";

namespace {

constexpr std::string_view kDelRegSwitch = "/DelReg=";
constexpr size_t kDelRegLength = kDelRegSwitch.size();

// Uses lstat, so a symbolic link whose target is missing still counts as an existing path.
bool IsExistingPath(const std::string& strArg) {
    struct stat st;
    return ::lstat(strArg.c_str(), &st) == 0;
}

} // namespace

CStartArguments ReadStartArguments(const std::vector<std::string>& args) {
    CStartArguments start;
    // Stops at "--": in "-- --help" the second word is a folder's name. Index 0, the program path,
    // is skipped, and an empty list leaves the defaults.
    for (size_t i = 1; i < args.size() && args[i] != "--"; ++i) {
        if (args[i] == "--help" || args[i] == "--version") {
            start.bHelp = args[i] == "--help";
            start.bVersion = !start.bHelp;
            return start;
        }
    }
    bool bDelReg = false;
    bool bOptionsEnded = false;
    for (size_t i = 1; i < args.size(); ++i) {
        const std::string& strArg = args[i];
        if (!bOptionsEnded && strArg == "--") {
            bOptionsEnded = true;
            continue;
        }
        // Comes before the test for an existing path, so a folder named "--x" has to be given
        // after "--" or as "./--x".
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
                    // Reads on from behind the 8 characters of the switch: "/DelReg=12" gives 12.
                    // The flag, not the number, marks the switch as seen, so a first "/DelReg=0"
                    // also wins over later ones.
                    start.nDelReg = std::atoi(strArg.c_str() + kDelRegLength);
                    bDelReg = true;
                }
                continue;
            }
        }
        // An empty argument is no folder, not even after "--", and does not count as a second one.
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
