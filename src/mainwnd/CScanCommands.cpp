/*
 * Saves the tree shown to a scan file, puts a scan file in the tree's place, or holds one as a
 * baseline to compare the tree with. Both ways of reading go through ReadFile, which gives a scan
 * or explains the failure; OpenFile then hands the scan to the window as its calculation, while a
 * comparison keeps it here. What a save tells of the window's own calculation is gathered by the
 * notices of its start, stop and finish, so these must arrive in that order. The comparison refers
 * to nodes of both trees and is therefore made again after each change of either, and freed before
 * them.
 */
#include "mainwnd/CScanCommands.h"

#include "engine/CDirInfo.h"
#include "engine/CSavedScan.h"
#include "engine/CScanComparison.h"
#include "engine/CScanFile.h"
#include "engine/CTotalUpThread.h"
#include "engine/ReadSavedScan.h"
#include "listchart/CFolderList.h"
#include "mainwnd/CShareStart.h"
#include "mainwnd/CTormavenDlg.h"
#include "platform/FormatMessage.h"
#include "platform/ui/COpenFileDialog.h"
#include "platform/ui/CSaveAsDialog.h"
#include "platform/ui/CWaitCursor.h"
#include "platform/ui/DisplayText.h"
#include "platform/ui/MessageBox.h"
#include "platform/ui/Sound.h"
#include "res/StringTable.h"
#include "res/VersionText.h"

#include <cerrno>
#include <cstring>
#include <ctime>
#include <new>
#include <sys/stat.h>

namespace {

// The last name of a path, as the caption shows a file.
std::string BaseName(const std::string& strPath) {
    // Without a slash the whole string is the name: "/a/b.scan" gives "b.scan", and "b.scan" stays
    // as it is.
    const size_t nSlash = strPath.find_last_of('/');
    return nSlash == std::string::npos ? strPath : strPath.substr(nSlash + 1);
}

// A scan's time in the local time zone, to the second.
std::string TimeText(int64_t nTime) {
    const auto t = static_cast<std::time_t>(nTime);
    std::tm local{};
    char szText[64] = "";
    // szText starts empty, so a time that localtime_r cannot convert gives an empty text.
    if (::localtime_r(&t, &local) != nullptr) {
        std::strftime(szText, sizeof(szText), "%Y-%m-%d %H:%M:%S", &local);
    }
    return szText;
}

// Why a saved scan could not be read, for its message box.
std::string FailureText(const std::string& strFile, const CScanFileStatus& status) {
    const std::string strName = DisplayPath(strFile).toStdString();
    switch (status.nError) {
    case ScanFileError::kCannotRead:
        return FormatMessage(GetResourceString(IDS_SCAN_CANNOT_READ),
                             {strName, std::strerror(status.nErrno)});
    case ScanFileError::kUnknownVersion:
        return FormatMessage(GetResourceString(IDS_SCAN_UNKNOWN_VERSION), {strName});
    case ScanFileError::kTruncated:
        return FormatMessage(GetResourceString(IDS_SCAN_TRUNCATED), {strName});
    case ScanFileError::kDamaged:
        return FormatMessage(GetResourceString(IDS_SCAN_DAMAGED),
                             {strName, std::to_string(status.nOffset)});
    case ScanFileError::kOutOfMemory:
        return FormatMessage(GetResourceString(IDS_SCAN_OUT_OF_MEMORY), {strName});
    // kNone shares this text, so a failure that left no reason still gets a message.
    case ScanFileError::kNotAScan:
    case ScanFileError::kNone:
        break;
    }
    return FormatMessage(GetResourceString(IDS_SCAN_NOT_A_SCAN), {strName});
}

// Whether the change of x, from its baseline (none: from 0), is a larger
// growth than y's, as the tool orders a comparison: growth before
// shrinking, the larger growth first, the smaller shrinking first, then by
// name.
bool GrowsMore(const CScanComparison& comparison, bool bAlloc, CDirInfo* x, CDirInfo* y) {
    // The sizes are unsigned, so the amount and the direction are kept apart: 30 to 10 gives 20
    // with bGrew false. No change counts as a growth of 0, which places it after every real growth
    // and before every shrinking.
    auto change = [&](CDirInfo* pNode, bool& bGrew) {
        CDirInfo* pBaseline = comparison.GetBaseline(pNode);
        const uint64_t nOld = pBaseline != nullptr ? pBaseline->GetTotalSize(bAlloc) : 0;
        const uint64_t nNew = pNode->GetTotalSize(bAlloc);
        bGrew = nNew >= nOld;
        return bGrew ? nNew - nOld : nOld - nNew;
    };
    bool bXGrew = false;
    bool bYGrew = false;
    const uint64_t nX = change(x, bXGrew);
    const uint64_t nY = change(y, bYGrew);
    if (bXGrew != bYGrew) {
        return bXGrew;
    }
    if (nX != nY) {
        // Changes of +50, +20, 0, -5 and -40 come out in just this order. The comparisons are
        // strict, so that a folder never stands before itself, as a sorting predicate must have
        // it.
        return bXGrew ? nX > nY : nX < nY;
    }
    return x->GetName() < y->GetName();
}

} // namespace

CScanCommands::CScanCommands(CTormavenDlg& dlg) : m_dlg(dlg) {}

// Defaulted here because the header only declares CSavedScan and CScanComparison, and the
// unique_ptr members need the whole types to delete them.
CScanCommands::~CScanCommands() = default;

// A stopped calculation may be saved too; bStopped in its info tells that the tree is partial.
bool CScanCommands::CanSave() const {
    return m_dlg.m_pCalc != nullptr && m_dlg.m_pCalc->HasEnded();
}

bool CScanCommands::CanOpen() const {
    // A pending probe counts as a running calculation, since its answer may start one.
    return !m_dlg.m_pShareStart->IsPending() &&
           (m_dlg.m_pCalc == nullptr || m_dlg.m_pCalc->HasEnded());
}

bool CScanCommands::CanCompare() const {
    if (!CanSave()) {
        return false;
    }
    // m_calculationInfo tells only of the window's own calculation. With an opened scan its
    // bStopped may be left from an earlier one, so it is not asked then.
    return m_dlg.LiveCalculation() == nullptr || !m_calculationInfo.bStopped;
}

CScanInfo CScanCommands::WindowOptions() const {
    CScanInfo info;
    info.strHost = CScanFile::HostName();
    info.strProgram = std::string("tormaven ") + GetProgramVersion();
    info.nAllocUnit = m_dlg.m_nAllocUnit;
    info.bDiskBlocks = m_dlg.m_bDiskBlocks != 0;
    info.bHardLinksOnce = m_dlg.m_bHardLinksOnce != 0;
    info.bInclMyself = m_dlg.m_bInclMyself != 0;
    info.bExclDirEnt = m_dlg.m_bExclDirEnt != 0;
    return info;
}

CScanInfo CScanCommands::ShownInfo() const {
    // The unit and the way of counting come from the scan or the calculation, since the window's
    // settings may have changed without a recalculation. The two tree options come from the window
    // because they are applied to an ended tree as well.
    const auto* pScan = dynamic_cast<const CSavedScan*>(m_dlg.m_pCalc.get());
    CScanInfo info = pScan != nullptr ? pScan->m_info : m_calculationInfo;
    info.bInclMyself = m_dlg.m_bInclMyself != 0;
    info.bExclDirEnt = m_dlg.m_bExclDirEnt != 0;
    return info;
}

void CScanCommands::OnCalculationStarted() {
    // The whole record is replaced, so nothing noted of the previous calculation, such as a stop,
    // carries over.
    m_calculationInfo = WindowOptions();
    if (const CTotalUpThread* pCalc = m_dlg.LiveCalculation()) {
        m_calculationInfo.strStartPath = pCalc->m_strStartPath;
    }
    m_calculationInfo.nTime = static_cast<int64_t>(std::time(nullptr));
}

void CScanCommands::OnStopping() {
    // Only a stop of the whole walk leaves the tree partial: a stopped
    // recalculation keeps the figures it had.
    const CTotalUpThread* pCalc = m_dlg.LiveCalculation();
    // A stop that comes after the end is ignored; otherwise a complete tree would be marked
    // partial and CanCompare would refuse it.
    if (pCalc != nullptr && !m_dlg.m_pCalc->HasEnded() && !pCalc->IsRecalculating()) {
        m_calculationInfo.bStopped = true;
        m_calculationInfo.nTime = static_cast<int64_t>(std::time(nullptr));
    }
}

void CScanCommands::OnFinished() {
    m_calculationInfo.nTime = static_cast<int64_t>(std::time(nullptr));
}

void CScanCommands::OnDiscarded() {
    // The list lets go of the comparison before it is freed, and the comparison goes before the
    // baseline whose nodes it refers to.
    m_dlg.m_pFolderList->SetComparison(nullptr);
    m_pComparison.reset();
    m_pBaseline.reset();
    m_bSortByChange = false;
}

// Needs both a calculation and a baseline. The baseline takes the window's tree options first, so
// that the two trees are compared under the same ones.
void CScanCommands::MakeComparison() {
    // The own-files option makes and drops nodes of both trees, and the
    // walk's commands drop folders: the old comparison may name nodes that
    // are gone. It is read by nothing once the list has the new one.
    m_pBaseline->SetInclMyself(m_dlg.m_bInclMyself != 0);
    m_pBaseline->SetExclDirEnt(m_dlg.m_bExclDirEnt != 0);
    auto pComparison =
        std::make_unique<CScanComparison>(*m_dlg.m_pCalc->m_pRoot, *m_pBaseline->m_pRoot);
    m_dlg.m_pFolderList->SetComparison(pComparison.get());
    // This assignment frees the old comparison, so it must stay after the list has been given the
    // new one.
    m_pComparison = std::move(pComparison);
}

// Ends the mode in both places that keep it; the tree itself stays in its order until the next
// SortTree.
void CScanCommands::EndSortByChange() {
    m_bSortByChange = false;
    m_dlg.m_pFolderList->SetSortByChange(false);
}

void CScanCommands::OnTreeChanged() {
    // Without a baseline nothing happens, which lets SortTree call this on every sort.
    if (m_pBaseline != nullptr && m_dlg.m_pCalc != nullptr) {
        MakeComparison();
    }
}

void CScanCommands::SortTree() {
    m_dlg.m_pCalc->Sort(static_cast<SortOrder>(m_dlg.m_nSortOrder));
    OnTreeChanged();
    if (m_bSortByChange && m_pComparison != nullptr) {
        const CScanComparison& comparison = *m_pComparison;
        const bool bAlloc = m_dlg.m_pFolderList->ChangeOfAlloc();
        // The predicate borrows the comparison, so nothing may make it again while SortBy runs.
        // bAlloc is read once, so that all pairs are judged by the same figure.
        m_dlg.m_pCalc->m_pRoot->SortBy([&comparison, bAlloc](CDirInfo* x, CDirInfo* y) {
            return GrowsMore(comparison, bAlloc, x, y);
        });
    }
}

void CScanCommands::ShowError(const std::string& strText) const {
    MessageBox(&m_dlg, strText, m_dlg.GetWindowText(), MB_ICONSTOP);
}

std::unique_ptr<CSavedScan> CScanCommands::ReadFile(const std::string& strFile,
                                                    const CScanInfo& options, bool bQuietIfNotAScan,
                                                    OpenResult& nResult) const {
    CScanFileStatus status;
    std::unique_ptr<CSavedScan> pScan;
    // Only a regular file is read: a FIFO or a device would hold the window.
    struct stat st {};
    if (::stat(strFile.c_str(), &st) != 0) {
        status.nError = ScanFileError::kCannotRead;
        status.nErrno = errno;
    } else if (!S_ISREG(st.st_mode)) {
        status.nError = ScanFileError::kNotAScan;
    } else {
        try {
            // The wait cursor ends with the try block, before a message box can open.
            CWaitCursor wait;
            pScan = ReadSavedScan(strFile, options, status);
        } catch (const std::bad_alloc&) {
            pScan.reset();
            status.nError = ScanFileError::kOutOfMemory;
        }
    }
    if (pScan != nullptr) {
        nResult = OpenResult::kOpened;
        return pScan;
    }
    nResult =
        status.nError == ScanFileError::kNotAScan ? OpenResult::kNotAScan : OpenResult::kFailed;
    // Quiet covers only a file that is no scan; a damaged or truncated one is still reported.
    if (!bQuietIfNotAScan || nResult != OpenResult::kNotAScan) {
        ShowError(FailureText(strFile, status));
    }
    return nullptr;
}

CScanCommands::OpenResult CScanCommands::OpenFile(const std::string& strFile,
                                                  bool bQuietIfNotAScan) {
    OpenResult nResult = OpenResult::kFailed;
    // The file is read in full before anything is discarded, so a failure leaves the tree shown as
    // it was.
    std::unique_ptr<CSavedScan> pScan =
        ReadFile(strFile, WindowOptions(), bQuietIfNotAScan, nResult);
    if (pScan == nullptr) {
        return nResult;
    }
    // The scan takes the place of the tree shown, as a calculation that has
    // just ended; the starting folder stays as it was.
    m_dlg.m_pShareStart->CancelProbe();
    m_dlg.DiscardCalculation();
    m_dlg.SetWindowText(FormatMessage(GetResourceString(IDS_SCAN_CAPTION),
                                      {DisplayName(BaseName(strFile)).toStdString(),
                                       TimeText(pScan->m_info.nTime)}) +
                        GetResourceString(IDS_TITLE_SUFFIX));
    // Moved only after the caption has read the scan's time, and after DiscardCalculation has
    // cleared away the old tree.
    m_dlg.m_pCalc = std::move(pScan);
    m_dlg.ShowEndedTree();
    return OpenResult::kOpened;
}

bool CScanCommands::OpenArgument(const std::string& strFile) {
    struct stat st {};
    // Checked here as well because ReadFile would report a path it cannot stat, even when quiet; a
    // folder or a missing path must return false without a message.
    if (::stat(strFile.c_str(), &st) != 0 || !S_ISREG(st.st_mode)) {
        return false;
    }
    return OpenFile(strFile, true) != OpenResult::kNotAScan;
}

void CScanCommands::OnSaveScanAs(CTormavenDlg& dlg) {
    CScanCommands& self = *dlg.m_pScans;
    if (!self.CanSave()) {
        MessageBeep(MB_ICONSTOP);
        return;
    }
    CSaveAsDialog fileDlg(&dlg, GetResourceString(IDS_SCAN_SAVE_FILTER));
    // The dialog runs its own event loop, so the state is asked again once it closes; the tree may
    // be gone or running by then.
    if (fileDlg.DoModal() != IDOK || !self.CanSave()) {
        return;
    }
    int nError = 0;
    {
        CWaitCursor wait;
        nError = CScanFile::Write(fileDlg.GetPathName(), *dlg.m_pCalc->m_pRoot, self.ShownInfo());
    }
    if (nError != 0) {
        self.ShowError(FormatMessage(
            GetResourceString(IDS_SCAN_SAVE_FAILED),
            {DisplayPath(fileDlg.GetPathName()).toStdString(), std::strerror(nError)}));
    }
}

void CScanCommands::OnOpenScan(CTormavenDlg& dlg) {
    CScanCommands& self = *dlg.m_pScans;
    if (!self.CanOpen()) {
        MessageBeep(MB_ICONSTOP);
        return;
    }
    COpenFileDialog fileDlg(&dlg, GetResourceString(IDS_SCAN_OPEN_FILTER));
    if (fileDlg.DoModal() == IDOK && self.CanOpen()) {
        self.OpenFile(fileDlg.GetPathName(), false);
    }
}

void CScanCommands::OnCompareWithScan(CTormavenDlg& dlg) {
    CScanCommands& self = *dlg.m_pScans;
    if (!self.CanCompare()) {
        MessageBeep(MB_ICONSTOP);
        return;
    }
    COpenFileDialog fileDlg(&dlg, GetResourceString(IDS_SCAN_OPEN_FILTER));
    if (fileDlg.DoModal() != IDOK || !self.CanCompare()) {
        return;
    }
    // An export is calculated with the options of the tree it is compared
    // with.
    const CScanInfo shown = self.ShownInfo();
    OpenResult nResult = OpenResult::kFailed;
    std::unique_ptr<CSavedScan> pBaseline =
        self.ReadFile(fileDlg.GetPathName(), shown, false, nResult);
    if (pBaseline == nullptr) {
        return;
    }
    // An empty text means that the two can be compared. The baseline stays local until then, so a
    // refused file leaves a comparison already shown in place.
    const std::string strDifference = CScanComparison::FindDifference(
        shown, *dlg.m_pCalc->m_pRoot, pBaseline->m_info, *pBaseline->m_pRoot);
    if (!strDifference.empty()) {
        self.ShowError(
            FormatMessage(GetResourceString(IDS_COMPARE_DIFFERENT),
                          {DisplayPath(fileDlg.GetPathName()).toStdString(), strDifference}));
        return;
    }
    const std::string strPath = dlg.GetSelectedPath();
    // This frees the previous baseline, so nothing may read the old comparison before SortTree has
    // made the new one. The selected path was taken before the sort, to be found again after it.
    self.m_pBaseline = std::move(pBaseline);
    self.SortTree();
    dlg.FitListColumns();
    dlg.RefreshFolderList(&strPath);
}

void CScanCommands::OnSortByChange(CTormavenDlg& dlg) {
    CScanCommands& self = *dlg.m_pScans;
    // IsComparing is asked first: a comparison exists only along with a tree, so m_pCalc can be
    // followed after it.
    if (!self.IsComparing() || !dlg.m_pCalc->HasEnded()) {
        MessageBeep(MB_ICONSTOP);
        return;
    }
    const std::string strPath = dlg.GetSelectedPath();
    self.m_bSortByChange = true;
    dlg.m_pFolderList->SetSortByChange(true);
    self.SortTree();
    dlg.RefreshFolderList(&strPath);
}
