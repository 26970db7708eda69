// tormaven-scan: runs one calculation without a window and prints the
// root's figures and its children's, one tab-separated line each, with
// tabs, line breaks and backslashes in names escaped. It is the harness of
// the tests and benchmarks. Progress goes to stderr when that is a terminal;
// Ctrl+C stops the calculation and prints what was totalled.

#include "engine/CDirInfo.h"
#include "engine/CTotalUpThread.h"
#include "engine/DirInfoKind.h"
#include "engine/SortOrder.h"
#include "engine/TotalUpMessages.h"
#include "listchart/CCountFormat.h"
#include "listchart/CDecimalFormat.h"
#include "listchart/CSizeFormat.h"
#include "listchart/FieldEscape.h"
#include "platform/CNotSupportedException.h"
#include "platform/LogicalPath.h"
#include "tools/CMessageQueue.h"

#include <atomic>
#include <csignal>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <memory>
#include <string>
#include <unistd.h>

namespace {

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

struct Options {
    std::string strFolder;
    uint32_t nAllocUnit = ALLOC_UNIT_CLUSTER;
    bool bInclMyself = true;
    bool bExclDirEnt = true;
    SortOrder nSortOrder = SORT_SIZE_DESC;
};

void PrintUsage() {
    std::fputs("usage: tormaven-scan FOLDER [--unit N] [--incl-myself 0|1] [--excl-dirent 0|1] "
               "[--sort N]\n"
               "  --unit N         allocation unit: -1 cluster size (default), 0 file size,\n"
               "                   or a unit in bytes up to 2147483647\n"
               "  --incl-myself    count each folder's own files as an entry \".\" (default 1)\n"
               "  --excl-dirent    leave folder-entry space out of allocated sizes (default 1)\n"
               "  --sort N         order of the children, 0 to 10 (default 1)\n"
               "Output: the root's path, file size, allocated size, folder-entry space, files\n"
               "and folders; then per child: name, file size, its share, allocated size, its\n"
               "share, files and folders. Fields are separated by tabs; in the path and the\n"
               "names a backslash is written as \\\\, a tab as \\t, a CR as \\r and an LF as \\n.\n"
               "Exit status: 0 done; 1 the folder is missing or cannot be accessed, or out of\n"
               "memory; 2 bad options; 3 some folders could not be read (their figures are\n"
               "missing); 130 interrupted.\n",
               stderr);
}

// Whole-string decimal conversion within [nMin, nMax].
bool ParseInt(const char* psz, long long nMin, long long nMax, long long& nValue) {
    if (*psz == '\0') {
        return false;
    }
    char* pEnd = nullptr;
    errno = 0;
    nValue = std::strtoll(psz, &pEnd, 10);
    return errno == 0 && *pEnd == '\0' && nValue >= nMin && nValue <= nMax;
}

bool ParseOptions(int argc, char** argv, Options& options) {
    for (int i = 1; i < argc; ++i) {
        std::string strArg = argv[i];
        if (!strArg.starts_with("--")) {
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
        long long n = 0;
        if (strArg == "--unit" && ParseInt(strValue.c_str(), -1, 2147483647, n)) {
            options.nAllocUnit = static_cast<uint32_t>(n);
        } else if (strArg == "--incl-myself" && ParseInt(strValue.c_str(), 0, 1, n)) {
            options.bInclMyself = n != 0;
        } else if (strArg == "--excl-dirent" && ParseInt(strValue.c_str(), 0, 1, n)) {
            options.bExclDirEnt = n != 0;
        } else if (strArg == "--sort" &&
                   ParseInt(strValue.c_str(), SORT_NATURAL, SORT_NAME_ASC, n)) {
            options.nSortOrder = static_cast<SortOrder>(n);
        } else {
            return false;
        }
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

// Runs the calculation to its end, or to a stop after Ctrl+C; returns its
// outcome.
uintptr_t RunCalculation(CTotalUpThread& calculation, CMessageQueue& queue) {
    const bool bShowProgress = ::isatty(STDERR_FILENO) != 0;
    bool bStopping = false;
    for (;;) {
        if (g_bInterrupted && !bStopping) {
            bStopping = true;
            calculation.StopAndWait();
        }
        std::optional<CMessageQueue::CMessage> message = queue.Wait(std::chrono::milliseconds(100));
        if (!message) {
            continue;
        }
        if (message->nMsg == WM_TOTALUP_FINISHED) {
            return message->wParam;
        }
        if (message->nMsg == WM_TOTALUP_PROGRESS && bShowProgress) {
            CDirInfo* pRoot = calculation.m_pRoot;
            std::fprintf(stderr, "%s: %s files, %s folders, %s bytes\n",
                         EscapeField(pRoot->GetName()).c_str(),
                         CountText(pRoot->GetTotalFiles()).c_str(),
                         CountText(pRoot->GetTotalFolders()).c_str(),
                         SizeText(pRoot->GetTotalSize(false)).c_str());
        }
    }
}

} // namespace

int main(int argc, char** argv) {
    Options options;
    if (!ParseOptions(argc, argv, options)) {
        PrintUsage();
        return kExitUsage;
    }
    const std::string strFolder = MakeLogicalAbsolutePath(options.strFolder);
    CMessageQueue queue;
    SetThreadMessagePoster(&queue);
    std::unique_ptr<CTotalUpThread> pCalculation;
    try {
        pCalculation =
            std::make_unique<CTotalUpThread>(GetCurrentThreadId(), strFolder, options.bInclMyself,
                                             options.bExclDirEnt, options.nAllocUnit);
    } catch (const CNotSupportedException&) {
        std::fprintf(stderr, "tormaven-scan: Failed to access the folder: %s\n", strFolder.c_str());
        return kExitNoFolder;
    }
    struct sigaction action = {};
    action.sa_handler = OnInterrupt;
    action.sa_flags = SA_RESTART;
    sigemptyset(&action.sa_mask);
    ::sigaction(SIGINT, &action, nullptr);
    if (!pCalculation->CreateThread()) {
        std::fputs("tormaven-scan: cannot start the calculation thread\n", stderr);
        return kExitNoFolder;
    }
    const uintptr_t nOutcome = RunCalculation(*pCalculation, queue);
    pCalculation->StopAndWait();
    pCalculation->Sort(options.nSortOrder);
    PrintResult(*pCalculation->m_pRoot);
    const uint32_t nUnreadFolders = pCalculation->GetUnreadFolders();
    pCalculation.reset();
    SetThreadMessagePoster(nullptr);
    if (std::fflush(stdout) != 0) {
        return kExitNoFolder;
    }
    if (nUnreadFolders != 0) {
        std::fprintf(stderr, "tormaven-scan: %s %s could not be read; their figures are missing\n",
                     CountText(nUnreadFolders).c_str(), nUnreadFolders == 1 ? "folder" : "folders");
    }
    if (nOutcome == TOTALUP_FAILED) {
        std::fputs("tormaven-scan: out of memory; the figures are partial\n", stderr);
        return kExitNoFolder;
    }
    if (nOutcome == TOTALUP_STOPPED) {
        return kExitInterrupted;
    }
    return nUnreadFolders != 0 ? kExitUnreadFolders : 0;
}
