#pragma once

#include "engine/CDirInfoThread.h"

#include <cstdint>
#include <memory>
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

    // Totals the folder of pNode, a sub-folder below the root, again on a
    // new worker, into a tree of its own, with the messages of a
    // calculation; the tree keeps its figures meanwhile. Only once the last
    // worker has ended. False when the node cannot be recalculated (the
    // root, an own-files entry, a mount point, a drive or the network's
    // nodes, hard links counted once) or the worker does not start.
    bool StartRecalculation(CDirInfo* pNode);
    // Once the recalculation's worker has ended: a finished total-up takes
    // the old folder's place and the folders above change by the
    // difference (a current folder inside it becomes the same folder in
    // the new tree); a stopped or failed one is dropped and the old figures
    // stay. True when the tree changed.
    bool FinishRecalculation();
    bool IsRecalculating() const { return m_pRecalcOld != nullptr; }

    std::string m_strStartPath;

protected:
    // The worker procedure.
    bool InitInstance() override;

private:
    CDirInfo* m_pRecalcOld = nullptr;
    std::unique_ptr<CDirInfo> m_pRecalcNew;
    // The recalculation's outcome (a TOTALUP_ value), set by its worker.
    uintptr_t m_nRecalcOutcome = 0;
};
