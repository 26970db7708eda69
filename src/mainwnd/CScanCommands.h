#pragma once

#include "engine/CScanInfo.h"

#include <memory>
#include <string>

class CSavedScan;
class CScanComparison;
class CTormavenDlg;

// The main window's saved scans: Save Scan As keeps the tree shown (a
// calculation that ended or was stopped, or a scan opened) in a scan file;
// Open Scan, and a scan named on the command line, show a scan file or an
// ncdu export as a finished calculation; Compare With Scan takes a scan as
// the baseline of the list's Change column and of the sort by change. It
// keeps what a scan file tells of the window's own calculation (its start,
// options, end time and whether it was stopped), and the baseline with its
// comparison, which go when the tree goes. Everything here runs on the
// window's thread.
class CScanCommands {
public:
    explicit CScanCommands(CTormavenDlg& dlg);
    CScanCommands(const CScanCommands&) = delete;
    CScanCommands& operator=(const CScanCommands&) = delete;
    ~CScanCommands();

    // The four commands.
    static void OnSaveScanAs(CTormavenDlg& dlg);
    static void OnOpenScan(CTormavenDlg& dlg);
    static void OnCompareWithScan(CTormavenDlg& dlg);
    static void OnSortByChange(CTormavenDlg& dlg);

    // When the commands may run: Save on a tree that has ended, Open while
    // no calculation runs, Compare on a calculation that ended without a
    // stop or an opened scan, the sort by change while comparing.
    bool CanSave() const;
    bool CanOpen() const;
    bool CanCompare() const;
    bool IsComparing() const { return m_pComparison != nullptr; }
    bool IsSortedByChange() const { return m_bSortByChange; }

    // The file of the command line: true when it was a saved scan, shown or
    // refused with a message; false for anything else, which is left to the
    // folder's start.
    bool OpenArgument(const std::string& strFile);

    // The window's own calculation: started (m_pCalc is the new one), about
    // to be stopped, finished to its end.
    void OnCalculationStarted();
    void OnStopping();
    void OnFinished();
    // The tree is gone: the baseline, the comparison and the sort by change
    // go with it, and the Change column.
    void OnDiscarded();
    // Sorts the tree in the window's order (m_nSortOrder, or by change), the
    // comparison made again first, since the tree's options may have changed.
    void SortTree();
    // The tree lost or gained folders: the comparison is made again.
    void OnTreeChanged();
    // Another sort order was chosen.
    void EndSortByChange();

private:
    enum class OpenResult { kOpened, kFailed, kNotAScan };
    // Reads strFile as a saved scan; null with a message (none for a file
    // that is no scan when bQuietIfNotAScan).
    std::unique_ptr<CSavedScan> ReadFile(const std::string& strFile, const CScanInfo& options,
                                         bool bQuietIfNotAScan, OpenResult& nResult) const;
    OpenResult OpenFile(const std::string& strFile, bool bQuietIfNotAScan);
    // The info of the tree shown, with the window's tree options.
    CScanInfo ShownInfo() const;
    // The options a calculation now would have, for reading an export.
    CScanInfo WindowOptions() const;
    void MakeComparison();
    void ShowError(const std::string& strText) const;

    CTormavenDlg& m_dlg;
    // The window's own calculation, as a scan file keeps it.
    CScanInfo m_calculationInfo;
    std::unique_ptr<CSavedScan> m_pBaseline;
    std::unique_ptr<CScanComparison> m_pComparison;
    bool m_bSortByChange = false;
};
