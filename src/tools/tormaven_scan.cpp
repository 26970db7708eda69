// tormaven-scan: runs one calculation without a window and prints the
// root's figures and its children's, one tab-separated line each, with
// tabs, line breaks and backslashes in names escaped. It is the harness of
// the tests and benchmarks. With --export it writes instead the window's
// text export of the folder (Save As Text), with the user's settings and
// the options given, to stdout or with -o to a file. A progress line goes
// to stderr when that is a terminal (not with --quiet); Ctrl+C stops the
// calculation and prints what was totalled.

#include "engine/CDirInfo.h"
#include "engine/CNcduReader.h"
#include "engine/CNcduWriter.h"
#include "engine/CReadAhead.h"
#include "engine/CSavedScan.h"
#include "engine/CScanComparison.h"
#include "engine/CScanFile.h"
#include "engine/CTotalUpThread.h"
#include "engine/CWalkProgress.h"
#include "engine/DirInfoKind.h"
#include "engine/ReadSavedScan.h"
#include "engine/ScanReadProgress.h"
#include "engine/SortOrder.h"
#include "engine/TotalUpMessages.h"
#include "listchart/CCountFormat.h"
#include "listchart/CDecimalFormat.h"
#include "listchart/CExportSettings.h"
#include "listchart/CExportText.h"
#include "listchart/CSizeChangeFormat.h"
#include "listchart/CSizeFormat.h"
#include "listchart/FieldEscape.h"
#include "network/CNetworkLayer.h"
#include "network/NetworkFailure.h"
#include "network/NetworkLayer.h"
#include "platform/CBufferedWriter.h"
#include "platform/CNotSupportedException.h"
#include "platform/CRegistryReader.h"
#include "platform/DescriptorLimit.h"
#include "platform/FileReplace.h"
#include "platform/LogicalPath.h"
#include "platform/RotatingDisk.h"
#include "platform/ServerNames.h"
#include "platform/ShareReader.h"
#include "platform/UsableCpus.h"
#include "res/ResourceLanguage.h"
#include "res/VersionText.h"
#include "tools/CMessageQueue.h"
#include "tools/CProgressLine.h"

#include <algorithm>
#include <atomic>
#include <cerrno>
#include <climits>
#include <csignal>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <ctime>
#include <functional>
#include <memory>
#include <new>
#include <string>
#include <sys/stat.h>
#include <unistd.h>
#include <vector>

namespace {

constexpr int kExitDone = 0;
constexpr int kExitNoFolder = 1;
constexpr int kExitUsage = 2;
constexpr int kExitUnreadFolders = 3;
constexpr int kExitInterrupted = 130;

volatile std::sig_atomic_t g_bInterrupted = 0;

// The first Ctrl+C stops the calculation and prints what was totalled; a
// second one ends the tool at once.
void OnInterrupt(int) {
    if (g_bInterrupted) {
        ::_exit(kExitInterrupted);
    }
    g_bInterrupted = 1;
}

// The saved scans' commands: --save, --save-ncdu, --open, --compare.
struct ScanOptions {
    std::string strSave;
    std::string strSaveNcdu;
    std::string strOpen;
    std::string strCompareOld;
    std::string strCompareNew;
    // A calculation option was given, which a scan file cannot change.
    bool bCalculationOption = false;

    bool Reads() const { return !strOpen.empty() || !strCompareOld.empty(); }
    bool Writes() const { return !strSave.empty() || !strSaveNcdu.empty(); }
    int Count() const {
        return int{!strSave.empty()} + int{!strSaveNcdu.empty()} + int{!strOpen.empty()} +
               int{!strCompareOld.empty()};
    }
};

struct Options {
    std::string strFolder;
    ScanOptions scan;
    bool bExport = false;
    bool bHelp = false;
    bool bVersion = false;
    // --quiet: no progress line, also on a terminal.
    bool bQuiet = false;
    // -o: the export goes to this file instead of stdout.
    std::string strOutput;
    // The options given, applied in their order over the settings: the
    // program's defaults, and with --export the user's settings file.
    std::vector<std::function<void(CExportSettings&)>> overrides;
    // A list option (one that only the export uses) was given.
    bool bListOption = false;
    // --threads: the threads that list folders, 0 for the automatic choice.
    long long nThreads = 0;
    // --verbose: how the calculation listed, on stderr.
    bool bVerbose = false;
    // --user: the login's "[DOMAIN/]USER" for the network's servers.
    std::string strUser;
    bool bUser = false;
};

// The password of --user: from the environment only, never from the
// argument list, where every user of the machine could read it.
constexpr const char* kPasswordVariable = "TORMAVEN_SMB_PASSWORD";

void PrintUsage(FILE* pOut) {
    std::fputs("usage: tormaven-scan FOLDER [--unit N|blocks] [--hard-links once|each]\n"
               "                     [--incl-myself 0|1] [--excl-dirent 0|1] [--sort N]\n"
               "                     [--threads N] [--verbose] [--user [DOMAIN/]USER]\n"
               "       tormaven-scan --export FOLDER [-o FILE] [calculation and list options]\n"
               "       tormaven-scan --save FILE FOLDER [calculation options]\n"
               "       tormaven-scan --save-ncdu FILE FOLDER [calculation options]\n"
               "       tormaven-scan --open FILE [--export [-o FILE]] [options]\n"
               "       tormaven-scan --compare OLD NEW [options]\n"
               "       tormaven-scan --help | --version\n"
               "Calculation options (without --export the defaults are the program's; with it\n"
               "they are the user's settings, Tormaven.conf in the settings folder):\n"
               "  --unit N          allocation unit: -1 cluster size (default), 0 file size,\n"
               "                    or a unit in bytes up to 2147483647        (AllocUnit)\n"
               "  --unit blocks     the blocks the file system reports as used, each folder's\n"
               "                    own in place of its entry space            (DiskBlocks)\n"
               "  --hard-links once|each  a file with several names counts at the first the\n"
               "                    walk meets, or at each (default)           (HardLinksOnce)\n"
               "  --incl-myself     count each folder's own files as an entry \".\" (default 1)\n"
               "                                                               (InclMyself)\n"
               "  --excl-dirent     leave folder-entry space out of allocated sizes (default 1)\n"
               "                                                               (ExclDirEnt)\n"
               "  --sort N          order of the children, 0 to 10 (default 1) (SortOrder)\n"
               "  --threads N       threads that list folders, 1 to 256, or 0 (default): one\n"
               "                    on a physical rotating disk, else 4 per CPU the program\n"
               "                    may use (affinity, cgroup quota), at most 64 or one per\n"
               "                    CPU; as many list at once as there are CPUs, the others\n"
               "                    only while listings wait for the disk\n"
               "  --verbose         tell on stderr how many threads listed and why\n"
               "  --quiet           no progress line (without it, one line on stderr shows\n"
               "                    the folders, files and bytes so far, the time and the\n"
               "                    folder being read, when stderr is a terminal)\n"
               "FOLDER may also be a share or a folder of one, //SERVER/SHARE[/DIR], a server\n"
               "alone, //SERVER (its shares), or '\\\\NETWORK\\\\', the whole network (with the\n"
               "servers of NetServers in the settings file); after -- every argument is the\n"
               "folder. Servers are tried as a guest first, then with the login:\n"
               "  --user [DOMAIN/]USER  the user name; the password is read from the\n"
               "                    environment variable TORMAVEN_SMB_PASSWORD\n"
               "List options (--export only):\n"
               "  --parts N         shown parts, a sum of 1 colour box, 2 file size, 4 allocated\n"
               "                    size, 8 files, 16 folders, 32 name; 1 to 63 (default 59)\n"
               "                                                               (ShownParts)\n"
               "  --show-size 0|1   sizes in the size columns (default 1)      (ShowSize)\n"
               "  --show-percent 0|1  shares in the size columns (default 1)   (ShowPercent)\n"
               "  --full-path 0|1   full paths in the name column (default 0)  (FullPath)\n"
               "  --size-unit N     display unit 0 bytes, 1 KB, 2 MB, 3 each size in its own\n"
               "                    (default 0); the export writes whole bytes whatever it is\n"
               "                                                               (DispSizeUnit)\n"
               "  -o FILE           write the export to FILE, replacing it only once it is\n"
               "                    written whole, instead of to stdout; a FIFO, a socket or\n"
               "                    a character device (/dev/stdout) is written directly\n"
               "Saved scans (FILE, OLD and NEW may be a scan file or an ncdu or gdu export):\n"
               "  --save FILE       write the calculation as a scan file instead of printing it\n"
               "  --save-ncdu FILE  write it as an ncdu export (JSON), listing on one thread\n"
               "  --open FILE       print (or --export) a saved scan as a calculation's output;\n"
               "                    an export's figures follow the calculation options\n"
               "  --compare OLD NEW  each a folder or a scan file: every child of NEW and of\n"
               "                    OLD with both sizes and the change, largest growth first\n"
               "Output: the root's path, file size, allocated size, folder-entry space, files\n"
               "and folders; then per child: name, file size, its share, allocated size, its\n"
               "share, files and folders. Fields are separated by tabs; in the path and the\n"
               "names a backslash is written as \\\\, a tab as \\t, a CR as \\r and an LF as \\n.\n"
               "With --export: the bytes Save As Text writes for the folder: the starting\n"
               "folder line, the heading line and one row per child, CR LF line ends, with\n"
               "paths and names escaped as above.\n"
               "Exit status: 0 done; 1 the folder is missing or cannot be accessed, out of\n"
               "memory, or the output could not be written; 2 bad options; 3 some folders\n"
               "could not be read (their figures are missing; the output is written all the\n"
               "same); 130 interrupted (what was totalled is written).\n"
               "Information: --help prints this help, --version the version; see also\n"
               "tormaven-scan(1).\n",
               pOut);
}

// Whole-string decimal conversion within [nMin, nMax].
bool ParseInt(const std::string& str, long long nMin, long long nMax, long long& nValue) {
    if (str.empty()) {
        return false;
    }
    char* pEnd = nullptr;
    errno = 0;
    nValue = std::strtoll(str.c_str(), &pEnd, 10);
    return errno == 0 && *pEnd == '\0' && nValue >= nMin && nValue <= nMax;
}

// An option with a number: its name, its range, whether only the export
// uses it, and where the number goes.
struct NumberOption {
    const char* pszName;
    long long nMin;
    long long nMax;
    bool bListOption;
    void (*pfnApply)(CExportSettings& settings, long long n);
};

// The most threads --threads takes.
constexpr long long kMaxThreads = 256;

constexpr NumberOption kNumberOptions[] = {
    {"--unit", ALLOC_UNIT_SETTING_CLUSTER, INT_MAX, false,
     [](CExportSettings& s, long long n) {
         s.m_nAllocUnit = static_cast<int>(n);
         s.m_bDiskBlocks = false;
     }},
    {"--incl-myself", 0, 1, false, [](CExportSettings& s, long long n) { s.m_bInclMyself = n; }},
    {"--excl-dirent", 0, 1, false, [](CExportSettings& s, long long n) { s.m_bExclDirEnt = n; }},
    {"--sort", SORT_NATURAL, SORT_NAME_ASC, false,
     [](CExportSettings& s, long long n) { s.m_nSortOrder = static_cast<SortOrder>(n); }},
    {"--parts", 1, LP_ALL, true,
     [](CExportSettings& s, long long n) { s.m_nShownParts = static_cast<unsigned>(n); }},
    {"--show-size", 0, 1, true, [](CExportSettings& s, long long n) { s.m_bShowSize = n; }},
    {"--show-percent", 0, 1, true, [](CExportSettings& s, long long n) { s.m_bShowPercent = n; }},
    {"--full-path", 0, 1, true, [](CExportSettings& s, long long n) { s.m_bFullPath = n; }},
    {"--size-unit", SIZE_UNIT_BYTE, SIZE_UNIT_AUTO, true,
     [](CExportSettings& s, long long n) { s.m_nSizeUnit = static_cast<SizeUnit>(n); }},
};

// The options that take a value, as "--NAME=VALUE" or as the next
// argument.
bool TakesValue(const std::string& strArg) {
    if (strArg == "-o" || strArg == "--user" || strArg == "--threads") {
        return true;
    }
    return std::any_of(std::begin(kNumberOptions), std::end(kNumberOptions),
                       [&](const NumberOption& option) { return strArg == option.pszName; });
}

// One of the saved scans' options at argv[i], with its arguments: true
// when it was one (bBad when it lacked its arguments or came twice). A
// calculation option is noted and left to the caller.
bool ParseScanOption(const std::string& strArg, int argc, char** argv, int& i, ScanOptions& scan,
                     bool& bBad) {
    if (strArg.starts_with("--unit") || strArg.starts_with("--hard-links")) {
        scan.bCalculationOption = true;
        return false;
    }
    auto take = [&](std::string& strValue) {
        if (i + 1 >= argc || argv[i + 1][0] == '\0' || !strValue.empty()) {
            bBad = true;
            return;
        }
        strValue = argv[++i];
    };
    if (strArg == "--save") {
        take(scan.strSave);
    } else if (strArg == "--save-ncdu") {
        take(scan.strSaveNcdu);
    } else if (strArg == "--open") {
        take(scan.strOpen);
    } else if (strArg == "--compare") {
        take(scan.strCompareOld);
        if (!bBad) {
            take(scan.strCompareNew);
        }
    } else {
        return false;
    }
    return true;
}

// The saved scans' commands are one at a time; the writing ones need a
// folder, the reading ones none, and only --open exports.
bool CheckScanOptions(const Options& options) {
    const ScanOptions& scan = options.scan;
    if (scan.Count() != 1) {
        return false;
    }
    if (scan.Writes()) {
        return !options.strFolder.empty() && !options.bExport;
    }
    return options.strFolder.empty() && (options.bExport ? !scan.strOpen.empty() : true);
}

bool ParseOptions(int argc, char** argv, Options& options) {
    // --help and --version are looked for first, wherever they stand
    // before "--", and the first of them is all that is read; the value of
    // an option is no option.
    for (int i = 1; i < argc && std::strcmp(argv[i], "--") != 0; ++i) {
        const std::string strArg = argv[i];
        if (strArg == "--help" || strArg == "--version") {
            options.bHelp = strArg == "--help";
            options.bVersion = !options.bHelp;
            return true;
        }
        if (TakesValue(strArg)) {
            ++i;
        }
    }
    // After "--" every argument is a folder, also one named "--x".
    bool bOptionsEnded = false;
    for (int i = 1; i < argc; ++i) {
        std::string strArg = argv[i];
        if (!bOptionsEnded && strArg == "--") {
            bOptionsEnded = true;
            continue;
        }
        if (!bOptionsEnded && strArg == "--verbose") {
            options.bVerbose = true;
            continue;
        }
        if (!bOptionsEnded && strArg == "--export") {
            options.bExport = true;
            continue;
        }
        if (!bOptionsEnded && strArg == "--quiet") {
            options.bQuiet = true;
            continue;
        }
        if (!bOptionsEnded) {
            bool bBad = false;
            if (ParseScanOption(strArg, argc, argv, i, options.scan, bBad)) {
                if (bBad) {
                    return false;
                }
                continue;
            }
        }
        if (!bOptionsEnded && strArg == "-o") {
            if (i + 1 >= argc || !options.strOutput.empty() || argv[i + 1][0] == '\0') {
                return false;
            }
            options.strOutput = argv[++i];
            continue;
        }
        if (bOptionsEnded || !strArg.starts_with("--")) {
            if (!options.strFolder.empty()) {
                return false;
            }
            options.strFolder = strArg;
            continue;
        }
        std::string strValue;
        size_t nEq = strArg.find('=');
        if (nEq != std::string::npos) {
            strValue = strArg.substr(nEq + 1);
            strArg.resize(nEq);
        } else if (i + 1 < argc) {
            strValue = argv[++i];
        } else {
            return false;
        }
        if (strArg == "--user") {
            if (strValue.empty() || options.bUser) {
                return false;
            }
            options.strUser = strValue;
            options.bUser = true;
            continue;
        }
        // The options with words: the blocks unit, and how hard links count.
        if (strArg == "--unit" && strValue == "blocks") {
            options.overrides.emplace_back([](CExportSettings& s) { s.m_bDiskBlocks = true; });
            continue;
        }
        if (strArg == "--hard-links") {
            if (strValue != "once" && strValue != "each") {
                return false;
            }
            options.overrides.emplace_back(
                [bOnce = strValue == "once"](CExportSettings& s) { s.m_bHardLinksOnce = bOnce; });
            continue;
        }
        if (strArg == "--threads") {
            if (!ParseInt(strValue, 0, kMaxThreads, options.nThreads)) {
                return false;
            }
            continue;
        }
        const NumberOption* pOption = nullptr;
        for (const NumberOption& option : kNumberOptions) {
            if (strArg == option.pszName) {
                pOption = &option;
            }
        }
        long long n = 0;
        if (pOption == nullptr || !ParseInt(strValue, pOption->nMin, pOption->nMax, n)) {
            return false;
        }
        options.bListOption = options.bListOption || pOption->bListOption;
        options.overrides.emplace_back(
            [pfnApply = pOption->pfnApply, n](CExportSettings& s) { pfnApply(s, n); });
    }
    if (!options.bExport && (options.bListOption || !options.strOutput.empty())) {
        return false;
    }
    if (options.scan.Count() != 0) {
        return CheckScanOptions(options);
    }
    return !options.strFolder.empty();
}

std::string SizeText(uint64_t nSize) {
    return CSizeFormat(nSize, SIZE_UNIT_BYTE, false, false).GetText();
}

std::string CountText(uint32_t nCount) {
    return CCountFormat(nCount, false).GetText();
}

std::string ShareText(double dShare) {
    return CDecimalFormat(dShare, false, 4).GetText();
}

void PrintResult(CDirInfo& root) {
    std::string strLine =
        EscapeField(root.GetPath()) + "\t" + SizeText(root.GetTotalSize(false)) + "\t" +
        SizeText(root.GetTotalSize(true)) + "\t" + SizeText(root.GetTotalDirSize()) + "\t" +
        CountText(root.GetTotalFiles()) + "\t" + CountText(root.GetTotalFolders()) + "\n";
    std::fwrite(strLine.data(), 1, strLine.size(), stdout);
    for (int i = 0; i < root.GetChildCount(); ++i) {
        CDirInfo* pChild = root.GetChild(i);
        strLine = EscapeField(pChild->GetName()) + "\t" + SizeText(pChild->GetTotalSize(false)) +
                  "\t" + ShareText(pChild->GetShare(false)) + "\t" +
                  SizeText(pChild->GetTotalSize(true)) + "\t" + ShareText(pChild->GetShare(true)) +
                  "\t" + CountText(pChild->GetTotalFiles()) + "\t" +
                  CountText(pChild->GetTotalFolders()) + "\n";
        std::fwrite(strLine.data(), 1, strLine.size(), stdout);
    }
}

// The progress line, only where someone watches it: on stderr when that is
// a terminal, and not with --quiet; null otherwise.
std::unique_ptr<CProgressLine> MakeProgressLine(const Options& options) {
    if (options.bQuiet || ::isatty(STDERR_FILENO) == 0) {
        return nullptr;
    }
    return std::make_unique<CProgressLine>(STDERR_FILENO);
}

// Shows what a walk or a reader has come to, when the line is due. A
// progress line that finds no memory is left out: the work goes on and
// says so itself if it runs short.
void ShowProgress(CProgressLine& line, const CWalkProgress& progress, CDirInfo* pStart) {
    if (!line.IsDue()) {
        return;
    }
    try {
        CDirInfo* pFolder = progress.GetLastFolder();
        line.Show(progress.GetFolders(), progress.GetFiles(), progress.GetBytes(),
                  (pFolder != nullptr ? pFolder : pStart)->GetPath());
    } catch (const std::bad_alloc&) {
    }
}

// Runs the calculation to its end, or to a stop after Ctrl+C; returns its
// outcome. pLine, when given, shows the progress until then and is erased
// before the outcome is returned.
uintptr_t RunCalculation(CDirInfoThread& calculation, CMessageQueue& queue, CProgressLine* pLine) {
    bool bStopping = false;
    for (;;) {
        if (g_bInterrupted && !bStopping) {
            bStopping = true;
            calculation.StopAndWait();
        }
        // The first line at once, with the start folder, then at most ten a second.
        if (pLine != nullptr) {
            ShowProgress(*pLine, calculation.m_progress, calculation.m_pRoot);
        }
        std::optional<CMessageQueue::CMessage> message = queue.Wait(std::chrono::milliseconds(100));
        if (message && message->nMsg == WM_TOTALUP_FINISHED) {
            if (pLine != nullptr) {
                pLine->Erase();
            }
            return message->wParam;
        }
    }
}

// The export of the root, as the window writes it after a calculation
// with these settings: the options applied to the tree, the children
// sorted, the root's shares brought up to date. false when it could not be
// written (stderr says why).
bool WriteExport(CDirInfoThread& calculation, const CExportSettings& settings,
                 const std::string& strOutput) {
    calculation.SetInclMyself(settings.m_bInclMyself);
    calculation.SetExclDirEnt(settings.m_bExclDirEnt);
    calculation.Sort(settings.m_nSortOrder);
    calculation.UpdateRootShares();
    const std::vector<std::string> lines =
        settings.GetExportText().GetLines(calculation.m_pCurrent);
    if (!strOutput.empty()) {
        const int nError = SaveFileWith(strOutput, lines);
        if (nError != 0) {
            std::fprintf(stderr, "tormaven-scan: cannot write %s: %s\n", strOutput.c_str(),
                         std::strerror(nError));
        }
        return nError == 0;
    }
    for (const std::string& strLine : lines) {
        std::fwrite(strLine.data(), 1, strLine.size(), stdout);
    }
    return true;
}

// Installs the network layer with the login of --user and the servers the
// settings file names.
void PrepareNetwork(const Options& options) {
    CNetworkLayer& layer = InstallNetworkLayer();
    layer.SetNamedServers(
        GoodServerNames(CRegistryReader(kSettingsKeyPath).ReadString("NetServers", "")));
    if (!options.bUser) {
        return;
    }
    CNetworkLogin login;
    const size_t nSlash = options.strUser.find_first_of("/\\");
    if (nSlash != std::string::npos) {
        login.strDomain = options.strUser.substr(0, nSlash);
        login.strUser = options.strUser.substr(nSlash + 1);
    } else {
        login.strUser = options.strUser;
    }
    if (const char* pszPassword = std::getenv(kPasswordVariable)) {
        login.strPassword = pszPassword;
    }
    layer.SetDefaultLogin(login);
}

constexpr const char* kOutOfMemory = "tormaven-scan: out of memory; the figures are partial\n";
constexpr const char* kOutOfMemoryExport = "tormaven-scan: out of memory; nothing was exported\n";

// The poster of the calculation's messages for as long as the queue lives.
struct CPosterScope {
    explicit CPosterScope(CMessageQueue& queue) { SetThreadMessagePoster(&queue); }
    CPosterScope(const CPosterScope&) = delete;
    CPosterScope& operator=(const CPosterScope&) = delete;
    ~CPosterScope() { SetThreadMessagePoster(nullptr); }
};

// How many threads listed the folders, and why as many.
void PrintThreads(const CTotalUpThread& calculation, const std::string& strFolder, bool bNetwork,
                  long long nAsked) {
    std::string strWhy;
    // Whether one thread was what the choice asked for.
    bool bOneAsked = true;
    if (bNetwork) {
        strWhy = "a network folder is listed by one thread";
    } else if (nAsked != 0) {
        strWhy = "--threads " + std::to_string(nAsked);
        bOneAsked = nAsked == 1;
    } else if (IsOnPhysicalRotatingDisk(strFolder)) {
        strWhy = "automatic: one on a physical rotating disk";
    } else {
        const int nCpus = CountUsableCpus();
        strWhy = "automatic: " + std::to_string(CReadAhead::ChooseThreadCount(strFolder)) +
                 " for " + std::to_string(nCpus) + (nCpus == 1 ? " CPU" : " CPUs") +
                 " this process may use, not a rotating disk";
        bOneAsked = false;
    }
    const int nUsed = calculation.GetThreadsUsed();
    if (nUsed <= 1) {
        std::fprintf(stderr,
                     "tormaven-scan: threads: the calculation's own thread listed every folder "
                     "(%s%s)\n",
                     strWhy.c_str(),
                     bOneAsked ? "" : "; too few descriptors, or too narrow a tree, for more");
        return;
    }
    std::fprintf(stderr,
                 "tormaven-scan: threads: %d listed folders, at most %d at once but while "
                 "listings waited for the disk (%s)%s\n",
                 nUsed, calculation.GetThreadsAtOnce(), strWhy.c_str(),
                 calculation.HasPoolGivenWay()
                     ? "; then the calculation's own thread listed the rest alone (a narrow "
                       "tree, or memory ran short)"
                     : "");
}

// Saved scans.

// Ctrl+C stops a calculation of the saved scans' commands as it does the
// tool's own.
void CatchInterrupt() {
    struct sigaction action = {};
    action.sa_handler = OnInterrupt;
    action.sa_flags = SA_RESTART;
    sigemptyset(&action.sa_mask);
    ::sigaction(SIGINT, &action, nullptr);
}

// The info of a calculation with these settings, to save or compare it.
CScanInfo InfoOf(const CExportSettings& settings, const std::string& strFolder, bool bStopped) {
    CScanInfo info;
    info.strStartPath = strFolder;
    info.strHost = CScanFile::HostName();
    info.strProgram = std::string("tormaven-scan ") + GetProgramVersion();
    info.nTime = static_cast<int64_t>(std::time(nullptr));
    info.nAllocUnit = settings.m_nAllocUnit;
    info.bDiskBlocks = settings.m_bDiskBlocks;
    info.bHardLinksOnce = settings.m_bHardLinksOnce;
    info.bInclMyself = settings.m_bInclMyself;
    info.bExclDirEnt = settings.m_bExclDirEnt;
    info.bStopped = bStopped;
    return info;
}

// A folder's calculation for the saved scans' commands, as the tool runs
// one, with pObserver (may be null) following its listings.
struct CFolderRun {
    std::unique_ptr<CTotalUpThread> pCalculation;
    std::string strFolder;
    uintptr_t nOutcome = TOTALUP_DONE;
    // The exit status when there is no calculation.
    int nExit = kExitDone;
};

// Checks the folder and builds its calculation; no calculation (with
// nExit) when it cannot be done (stderr says why).
CFolderRun PrepareFolder(const Options& options, const CExportSettings& settings,
                         const std::string& strArgument) {
    CFolderRun run;
    run.strFolder = MakeLogicalAbsolutePath(strArgument);
    if (run.strFolder == NETWORK_PATH || IsNetworkPath(run.strFolder)) {
        PrepareNetwork(options);
    }
    if (IsNetworkPath(run.strFolder)) {
        const int nError = InstallNetworkLayer().TryFolder(run.strFolder);
        if (nError != 0) {
            std::fprintf(stderr, "tormaven-scan: Failed to access the folder: %s: %s\n",
                         run.strFolder.c_str(), DescribeNetworkFailure(nError).c_str());
            run.nExit = kExitNoFolder;
            return run;
        }
    }
    try {
        run.pCalculation = std::make_unique<CTotalUpThread>(
            GetCurrentThreadId(), run.strFolder, settings.m_bInclMyself, settings.m_bExclDirEnt,
            CalculationAllocUnit(settings.m_nAllocUnit, settings.m_bDiskBlocks));
    } catch (const CNotSupportedException&) {
        std::fprintf(stderr, "tormaven-scan: Failed to access the folder: %s\n",
                     run.strFolder.c_str());
        run.nExit = kExitNoFolder;
        return run;
    }
    run.pCalculation->SetThreadCount(static_cast<int>(options.nThreads));
    run.pCalculation->SetHardLinksOnce(settings.m_bHardLinksOnce);
    return run;
}

// Runs the prepared calculation to its end (or a stop after Ctrl+C), with
// the progress line of a calculation; false when its thread could not
// start.
bool RunFolder(CFolderRun& run, CMessageQueue& queue, const Options& options) {
    CatchInterrupt();
    if (!run.pCalculation->CreateThread()) {
        std::fputs("tormaven-scan: cannot start the calculation thread\n", stderr);
        run.nExit = kExitNoFolder;
        return false;
    }
    const std::unique_ptr<CProgressLine> pLine = MakeProgressLine(options);
    run.nOutcome = RunCalculation(*run.pCalculation, queue, pLine.get());
    run.pCalculation->StopAndWait();
    return true;
}

// The exit status of what a calculation (or a saved one) left, with its
// lines on stderr: out of memory, stopped, or folders left unread.
int FinishStatus(uint32_t nUnreadFolders, bool bOutOfMemory, bool bStopped) {
    if (nUnreadFolders != 0) {
        std::fprintf(stderr, "tormaven-scan: %s %s could not be read; their figures are missing\n",
                     CountText(nUnreadFolders).c_str(), nUnreadFolders == 1 ? "folder" : "folders");
    }
    if (bOutOfMemory) {
        std::fputs(kOutOfMemory, stderr);
        return kExitNoFolder;
    }
    if (bStopped) {
        return kExitInterrupted;
    }
    return nUnreadFolders != 0 ? kExitUnreadFolders : kExitDone;
}

// --save FILE FOLDER: the calculation kept as a scan file.
int SaveScan(const Options& options, const CExportSettings& settings) {
    CMessageQueue queue;
    const CPosterScope posterScope(queue);
    CFolderRun run = PrepareFolder(options, settings, options.strFolder);
    if (run.pCalculation == nullptr || !RunFolder(run, queue, options)) {
        return run.nExit;
    }
    if (run.nOutcome == TOTALUP_FAILED) {
        // The window drops such a calculation: nothing to keep.
        std::fputs("tormaven-scan: out of memory; nothing was saved\n", stderr);
        return kExitNoFolder;
    }
    const bool bStopped = run.nOutcome == TOTALUP_STOPPED;
    const int nError = CScanFile::Write(options.scan.strSave, *run.pCalculation->m_pRoot,
                                        InfoOf(settings, run.strFolder, bStopped));
    if (nError != 0) {
        std::fprintf(stderr, "tormaven-scan: cannot write %s: %s\n", options.scan.strSave.c_str(),
                     std::strerror(nError));
        return kExitNoFolder;
    }
    return FinishStatus(run.pCalculation->GetUnreadFolders(), false, bStopped);
}

// --save-ncdu FILE FOLDER: the calculation written as an ncdu export while
// it lists, on one thread, so that the files come in the walk's order.
int SaveNcdu(const Options& options, const CExportSettings& settings) {
    const std::string strFolder = MakeLogicalAbsolutePath(options.strFolder);
    if (strFolder == NETWORK_PATH || strFolder == MY_MACHINE_PATH || IsServerPath(strFolder)) {
        std::fputs("tormaven-scan: --save-ncdu needs a folder or a share\n", stderr);
        return kExitUsage;
    }
    CMessageQueue queue;
    const CPosterScope posterScope(queue);
    CFolderRun run = PrepareFolder(options, settings, options.strFolder);
    if (run.pCalculation == nullptr) {
        return run.nExit;
    }
    run.pCalculation->SetThreadCount(1);
    bool bStarted = true;
    const int nError = SaveFileWithWriter(options.scan.strSaveNcdu, [&](int fd) {
        CBufferedWriter out(fd);
        CNcduWriter writer(out, static_cast<int64_t>(std::time(nullptr)));
        writer.Begin();
        run.pCalculation->SetListingObserver(&writer);
        bStarted = RunFolder(run, queue, options);
        run.pCalculation->SetListingObserver(nullptr);
        if (!bStarted) {
            return EAGAIN;
        }
        // Out of memory, the export is not written at all.
        return run.nOutcome == TOTALUP_FAILED ? ENOMEM : writer.Finish();
    });
    if (!bStarted) {
        return run.nExit;
    }
    if (run.nOutcome == TOTALUP_FAILED) {
        std::fputs("tormaven-scan: out of memory; nothing was saved\n", stderr);
        return kExitNoFolder;
    }
    if (nError != 0) {
        std::fprintf(stderr, "tormaven-scan: cannot write %s: %s\n",
                     options.scan.strSaveNcdu.c_str(), std::strerror(nError));
        return kExitNoFolder;
    }
    return FinishStatus(run.pCalculation->GetUnreadFolders(), false,
                        run.nOutcome == TOTALUP_STOPPED);
}

// Why a scan file could not be read, for stderr.
std::string DescribeScanFailure(const CScanFileStatus& status) {
    switch (status.nError) {
    case ScanFileError::kCannotRead:
        return std::strerror(status.nErrno);
    case ScanFileError::kNotAScan:
        return "not a scan file or an ncdu export";
    case ScanFileError::kUnknownVersion:
        return "a scan file of a version this program does not know";
    case ScanFileError::kTruncated:
        return "the file is cut short";
    case ScanFileError::kDamaged:
        return "the file is damaged (near byte " + std::to_string(status.nOffset) + ")";
    case ScanFileError::kOutOfMemory:
        return "out of memory";
    case ScanFileError::kNone:
        break;
    }
    return std::string();
}

// A scan file or an ncdu export read into a calculation that has ended;
// null when it cannot be (stderr says why, nExit has the status). An
// export is calculated with the settings; a scan file keeps its own
// calculation options, which those given cannot change.
std::unique_ptr<CSavedScan> LoadScan(const std::string& strFile, const Options& options,
                                     const CExportSettings& settings, int& nExit) {
    CScanFileStatus status;
    const bool bOwn = IsOwnScanFile(strFile);
    // The line of a calculation, from the folders read, until the tree is whole.
    const std::unique_ptr<CProgressLine> pLine = MakeProgressLine(options);
    ScanReadProgress fnProgress;
    if (pLine != nullptr) {
        fnProgress = [&](const CWalkProgress& progress) {
            ShowProgress(*pLine, progress, progress.GetLastFolder());
        };
    }
    std::unique_ptr<CSavedScan> pScan =
        ReadSavedScan(strFile, InfoOf(settings, std::string(), false), status, fnProgress);
    if (pLine != nullptr) {
        pLine->Erase();
    }
    if (pScan == nullptr) {
        std::fprintf(stderr, "tormaven-scan: cannot open %s: %s\n", strFile.c_str(),
                     DescribeScanFailure(status).c_str());
        nExit = kExitNoFolder;
        return nullptr;
    }
    if (bOwn && options.scan.bCalculationOption &&
        FindDifferingOption(pScan->m_info, InfoOf(settings, std::string(), false)) != nullptr) {
        std::fprintf(stderr,
                     "tormaven-scan: %s was calculated with other options (%s); "
                     "--unit and --hard-links cannot change a saved calculation\n",
                     strFile.c_str(),
                     FindDifferingOption(pScan->m_info, InfoOf(settings, std::string(), false)));
        nExit = kExitUsage;
        return nullptr;
    }
    if (pScan->m_info.bClusterAssumed) {
        std::fprintf(stderr,
                     "tormaven-scan: %s: an export does not tell the cluster size; %u bytes are "
                     "taken\n",
                     strFile.c_str(), kAssumedClusterSize);
    }
    // The options that change on a finished tree are the settings'.
    pScan->SetInclMyself(settings.m_bInclMyself);
    pScan->SetExclDirEnt(settings.m_bExclDirEnt);
    pScan->m_info.bInclMyself = settings.m_bInclMyself;
    pScan->m_info.bExclDirEnt = settings.m_bExclDirEnt;
    return pScan;
}

// --open FILE: what the tool prints for a calculation, or its export.
int OpenScan(const Options& options, const CExportSettings& settings) {
    int nExit = kExitDone;
    std::unique_ptr<CSavedScan> pScan = LoadScan(options.scan.strOpen, options, settings, nExit);
    if (pScan == nullptr) {
        return nExit;
    }
    bool bWritten = true;
    if (options.bExport) {
        bWritten = WriteExport(*pScan, settings, options.strOutput);
    } else {
        pScan->Sort(settings.m_nSortOrder);
        PrintResult(*pScan->m_pRoot);
    }
    if (std::fflush(stdout) != 0 || std::ferror(stdout) != 0 || !bWritten) {
        return kExitNoFolder;
    }
    if (pScan->m_info.bStopped) {
        std::fprintf(stderr,
                     "tormaven-scan: %s: the calculation was stopped; the figures are "
                     "partial\n",
                     options.scan.strOpen.c_str());
    }
    return FinishStatus(pScan->GetUnreadFolders(), false, pScan->m_info.bStopped);
}

// One side of --compare: a saved scan or a folder calculated now.
struct CCompared {
    std::unique_ptr<CDirInfoThread> pCalculation;
    CScanInfo info;
};

bool LoadCompared(const std::string& strArgument, const Options& options,
                  const CExportSettings& settings, CMessageQueue& queue, CCompared& side,
                  int& nExit) {
    struct stat st;
    if (::stat(strArgument.c_str(), &st) == 0 && S_ISREG(st.st_mode)) {
        std::unique_ptr<CSavedScan> pScan = LoadScan(strArgument, options, settings, nExit);
        if (pScan == nullptr) {
            return false;
        }
        side.info = pScan->m_info;
        side.pCalculation = std::move(pScan);
        return true;
    }
    CFolderRun run = PrepareFolder(options, settings, strArgument);
    if (run.pCalculation == nullptr || !RunFolder(run, queue, options)) {
        nExit = run.nExit;
        return false;
    }
    if (run.nOutcome == TOTALUP_FAILED) {
        std::fputs(kOutOfMemory, stderr);
        nExit = kExitNoFolder;
        return false;
    }
    side.info = InfoOf(settings, run.strFolder, run.nOutcome == TOTALUP_STOPPED);
    side.pCalculation = std::move(run.pCalculation);
    return true;
}

// A line of the comparison: a name and both figures of one child.
struct CChangeRow {
    std::string strName;
    uint64_t nOldSize = 0;
    uint64_t nNewSize = 0;
    uint64_t nOldAlloc = 0;
    uint64_t nNewAlloc = 0;
    const char* pszState = "kept";
};

std::string ChangeText(uint64_t nOld, uint64_t nNew) {
    return CSizeChangeFormat(nOld, nNew, SIZE_UNIT_BYTE, false, false).GetText();
}

// Largest growth first: by the signed change of the file size, then by name.
bool GrowsMore(const CChangeRow& a, const CChangeRow& b) {
    const bool bAGrew = a.nNewSize >= a.nOldSize;
    const bool bBGrew = b.nNewSize >= b.nOldSize;
    if (bAGrew != bBGrew) {
        return bAGrew;
    }
    const uint64_t nA = bAGrew ? a.nNewSize - a.nOldSize : a.nOldSize - a.nNewSize;
    const uint64_t nB = bBGrew ? b.nNewSize - b.nOldSize : b.nOldSize - b.nNewSize;
    if (nA != nB) {
        return bAGrew ? nA > nB : nA < nB;
    }
    return a.strName < b.strName;
}

// --compare OLD NEW: the children of both start folders, matched by name,
// with both figures and the change.
int CompareScans(const Options& options, const CExportSettings& settings) {
    CMessageQueue queue;
    const CPosterScope posterScope(queue);
    CCompared oldSide;
    CCompared newSide;
    int nExit = kExitDone;
    if (!LoadCompared(options.scan.strCompareOld, options, settings, queue, oldSide, nExit) ||
        !LoadCompared(options.scan.strCompareNew, options, settings, queue, newSide, nExit)) {
        return nExit;
    }
    CDirInfo& oldRoot = *oldSide.pCalculation->m_pRoot;
    CDirInfo& newRoot = *newSide.pCalculation->m_pRoot;
    const std::string strDifference =
        CScanComparison::FindDifference(newSide.info, newRoot, oldSide.info, oldRoot);
    if (!strDifference.empty()) {
        std::fprintf(stderr,
                     "tormaven-scan: %s and %s were calculated with different options (%s); "
                     "their figures cannot be compared\n",
                     options.scan.strCompareOld.c_str(), options.scan.strCompareNew.c_str(),
                     strDifference.c_str());
        return kExitNoFolder;
    }
    const CScanComparison comparison(newRoot, oldRoot);
    std::vector<CChangeRow> rows;
    for (int i = 0; i < newRoot.GetChildCount(); ++i) {
        CDirInfo* pChild = newRoot.GetChild(i);
        CChangeRow row;
        row.strName = pChild->GetName();
        row.nNewSize = pChild->GetTotalSize(false);
        row.nNewAlloc = pChild->GetTotalSize(true);
        if (CDirInfo* pBaseline = comparison.GetBaseline(pChild)) {
            row.nOldSize = pBaseline->GetTotalSize(false);
            row.nOldAlloc = pBaseline->GetTotalSize(true);
        } else {
            row.pszState = "new";
        }
        rows.push_back(row);
    }
    for (CDirInfo* pRemoved : comparison.GetRemoved(&newRoot)) {
        CChangeRow row;
        row.strName = pRemoved->GetName();
        row.nOldSize = pRemoved->GetTotalSize(false);
        row.nOldAlloc = pRemoved->GetTotalSize(true);
        row.pszState = "removed";
        rows.push_back(row);
    }
    std::sort(rows.begin(), rows.end(), GrowsMore);
    auto figures = [](uint64_t nOldSize, uint64_t nNewSize, uint64_t nOldAlloc,
                      uint64_t nNewAlloc) {
        return SizeText(nOldSize) + "\t" + SizeText(nNewSize) + "\t" +
               ChangeText(nOldSize, nNewSize) + "\t" + SizeText(nOldAlloc) + "\t" +
               SizeText(nNewAlloc) + "\t" + ChangeText(nOldAlloc, nNewAlloc);
    };
    std::string strLine = EscapeField(newRoot.GetPath()) + "\t" +
                          figures(oldRoot.GetTotalSize(false), newRoot.GetTotalSize(false),
                                  oldRoot.GetTotalSize(true), newRoot.GetTotalSize(true)) +
                          "\n";
    std::fwrite(strLine.data(), 1, strLine.size(), stdout);
    for (const CChangeRow& row : rows) {
        strLine = EscapeField(row.strName) + "\t" +
                  figures(row.nOldSize, row.nNewSize, row.nOldAlloc, row.nNewAlloc) + "\t" +
                  row.pszState + "\n";
        std::fwrite(strLine.data(), 1, strLine.size(), stdout);
    }
    if (std::fflush(stdout) != 0 || std::ferror(stdout) != 0) {
        return kExitNoFolder;
    }
    return FinishStatus(oldSide.pCalculation->GetUnreadFolders() +
                            newSide.pCalculation->GetUnreadFolders(),
                        false, oldSide.info.bStopped || newSide.info.bStopped);
}

// The saved scans' commands.
int RunScanCommand(const Options& options, const CExportSettings& settings) {
    const ScanOptions& scan = options.scan;
    if (!scan.strSave.empty()) {
        return SaveScan(options, settings);
    }
    if (!scan.strSaveNcdu.empty()) {
        return SaveNcdu(options, settings);
    }
    if (!scan.strOpen.empty()) {
        return OpenScan(options, settings);
    }
    return CompareScans(options, settings);
}

// The tool; memory running out where it does not catch it ends it in main.
int Run(int argc, char** argv, Options& options) {
    if (!ParseOptions(argc, argv, options)) {
        PrintUsage(stderr);
        return kExitUsage;
    }
    if (options.bHelp || options.bVersion) {
        if (options.bHelp) {
            PrintUsage(stdout);
        } else {
            std::fputs(GetVersionText("tormaven-scan").c_str(), stdout);
        }
        return std::fflush(stdout) == 0 && std::ferror(stdout) == 0 ? kExitDone : kExitNoFolder;
    }
    RaiseDescriptorLimit();
    CExportSettings settings = kDefaultSettings;
    if (options.bExport) {
        // The window's texts in the export: its headings follow the locale as the window's do.
        SetResourceLanguage(LanguageFromLocale());
        settings.Read(CRegistryReader(kSettingsKeyPath));
    }
    for (const auto& apply : options.overrides) {
        apply(settings);
    }
    if (options.scan.Count() != 0) {
        return RunScanCommand(options, settings);
    }
    // Taken as a shell takes it; the network's paths by their names alone.
    const std::string strFolder = MakeLogicalAbsolutePath(options.strFolder);
    const bool bNetwork = strFolder == NETWORK_PATH || IsNetworkPath(strFolder);
    if (bNetwork) {
        PrepareNetwork(options);
    }
    // A share must answer as a local start folder must exist: a start that
    // cannot be read is no calculation of zeros.
    if (IsNetworkPath(strFolder)) {
        const int nError = InstallNetworkLayer().TryFolder(strFolder);
        if (nError != 0) {
            std::fprintf(stderr, "tormaven-scan: Failed to access the folder: %s: %s\n",
                         strFolder.c_str(), DescribeNetworkFailure(nError).c_str());
            return kExitNoFolder;
        }
    }
    CMessageQueue queue;
    const CPosterScope posterScope(queue);
    std::unique_ptr<CTotalUpThread> pCalculation;
    try {
        pCalculation = std::make_unique<CTotalUpThread>(
            GetCurrentThreadId(), strFolder, settings.m_bInclMyself, settings.m_bExclDirEnt,
            CalculationAllocUnit(settings.m_nAllocUnit, settings.m_bDiskBlocks));
    } catch (const CNotSupportedException&) {
        std::fprintf(stderr, "tormaven-scan: Failed to access the folder: %s\n", strFolder.c_str());
        return kExitNoFolder;
    }
    struct sigaction action = {};
    action.sa_handler = OnInterrupt;
    action.sa_flags = SA_RESTART;
    sigemptyset(&action.sa_mask);
    ::sigaction(SIGINT, &action, nullptr);
    pCalculation->SetThreadCount(static_cast<int>(options.nThreads));
    pCalculation->SetHardLinksOnce(settings.m_bHardLinksOnce);
    if (!pCalculation->CreateThread()) {
        std::fputs("tormaven-scan: cannot start the calculation thread\n", stderr);
        return kExitNoFolder;
    }
    const std::unique_ptr<CProgressLine> pLine = MakeProgressLine(options);
    const uintptr_t nOutcome = RunCalculation(*pCalculation, queue, pLine.get());
    pCalculation->StopAndWait();
    bool bOutOfMemory = nOutcome == TOTALUP_FAILED;
    bool bWritten = true;
    // Past the calculation, memory running out still leaves its tree whole:
    // what was printed stays, with the status of a calculation that ran out.
    try {
        if (!options.bExport) {
            // A sort that runs out leaves the children in part sorted.
            try {
                pCalculation->Sort(settings.m_nSortOrder);
            } catch (const std::bad_alloc&) {
                bOutOfMemory = true;
            }
            PrintResult(*pCalculation->m_pRoot);
        } else if (!bOutOfMemory) {
            // The window drops a calculation that ran out of memory, so
            // there is no export of it; an export is written only whole.
            bWritten = WriteExport(*pCalculation, settings, options.strOutput);
        }
    } catch (const std::bad_alloc&) {
        bOutOfMemory = true;
    }
    const uint32_t nUnreadFolders = pCalculation->GetUnreadFolders();
    if (options.bVerbose) {
        PrintThreads(*pCalculation, strFolder, bNetwork, options.nThreads);
    }
    pCalculation.reset();
    if (std::fflush(stdout) != 0 || std::ferror(stdout) != 0 || !bWritten) {
        return kExitNoFolder;
    }
    if (nUnreadFolders != 0) {
        std::fprintf(stderr, "tormaven-scan: %s %s could not be read; their figures are missing\n",
                     CountText(nUnreadFolders).c_str(), nUnreadFolders == 1 ? "folder" : "folders");
    }
    if (bOutOfMemory) {
        std::fputs(options.bExport ? kOutOfMemoryExport : kOutOfMemory, stderr);
        return kExitNoFolder;
    }
    if (nOutcome == TOTALUP_STOPPED) {
        return kExitInterrupted;
    }
    return nUnreadFolders != 0 ? kExitUnreadFolders : kExitDone;
}

} // namespace

int main(int argc, char** argv) {
    Options options;
    try {
        return Run(argc, argv, options);
    } catch (const std::bad_alloc&) {
        // Nothing allocates while the calculation runs but the worker, which
        // catches its own failure, so the calculation has ended here, or
        // never started; an export is written only once it is whole.
        std::fputs(options.bExport ? kOutOfMemoryExport : kOutOfMemory, stderr);
        return kExitNoFolder;
    }
}
