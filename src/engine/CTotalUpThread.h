#pragma once

#include "engine/CDirInfoThread.h"

#include <cstdint>
#include <string>

// Pseudo paths of the two calculations that start above the folders.
constexpr const char* MY_MACHINE_PATH = "\\\\MYMACHINE\\\\";
constexpr const char* NETWORK_PATH = "\\\\NETWORK\\\\";

// One calculation: builds the root for its starting path and, on its
// worker thread, totals the tree and reports the outcome.
//
// Construction runs on the user-interface thread and throws
// CNotSupportedException when the starting folder does not exist (nothing
// is left behind). A network start ("//server/share[/dir]", or a server
// alone, "//server", whose disk shares are the children) makes no network
// call there: it is read on the worker, and a share that cannot be read
// gives zero figures. After CreateThread the worker posts WM_TOTALUP_PROGRESS
// after the root's scan and after each child of the root, then
// WM_SYSKEYDOWN and WM_SYSKEYUP of the Alt key and WM_TOTALUP_FINISHED with
// the outcome, all to the user-interface thread, and ends.
class CTotalUpThread : public CDirInfoThread {
public:
    CTotalUpThread(uint32_t nUIThreadId, const std::string& strStartPath, bool bInclMyself,
                   bool bExclDirEnt, uint32_t nAllocUnit);

    std::string m_strStartPath;

protected:
    // The worker procedure.
    bool InitInstance() override;
};
