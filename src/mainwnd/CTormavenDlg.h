#pragma once

#include "dialogs/CGradientCaptionDlg.h"
#include "engine/DirInfoKind.h"
#include "engine/SortOrder.h"
#include "listchart/CExportSettings.h"
#include "platform/ThreadMessage.h"

#include <QIcon>
#include <cstdint>
#include <memory>
#include <optional>
#include <span>
#include <string>

class CDirInfo;
class CFolderActions;
class CFolderList;
class CFolderListPane;
class CIndicatorWnd;
class CListBoxCtrl;
class CScanCommands;
class CLiveRefresh;
class CShareStart;
class CStatusPanel;
class CDirInfoThread;
class CTotalUpThread;

// The dialog's own message: fit the list columns into the header.
constexpr uint32_t WM_FITCOLUMNS = WM_USER + 123;

// The main window: the folder list with its header, the pie chart, the
// star indicator, the status panel and the Up, Down and Start/Stop buttons.
// It owns the current calculation (and through it the folder tree) and the
// options, and routes the commands. Its parts: CFolderListPane (the list,
// header and chart), CStatusPanel, CShareStart (the probe and login before
// a share's calculation), COptionCommands, CAuxiliaryDialogs, CMenuState
// and CSettingsRecord. The calculation's messages reach it through the
// application object, on the user-interface thread; everything here runs
// on that thread.
class CTormavenDlg : public CGradientCaptionDlg {
public:
    CTormavenDlg();
    ~CTormavenDlg() override;

    void StartCalculation();
    void StopCalculation();
    void DiscardCalculation();
    // Fills list, chart and status panel from the current folder; with a
    // path, the child of that path is selected, else the selection stays.
    void RefreshFolderList(const std::string* pPathToSelect = nullptr);
    void FitListColumns();
    std::string GetSelectedPath() const;
    // The status panel's, see CStatusPanel.
    void FillStatusPanel(bool bClear);
    void ShowDetailRows(bool bShow);
    void MoveUp();
    void MoveDown();
    // The options from the settings file (defaults for what is missing),
    // and back into it, or the file deleted when bDelete is non-zero.
    void LoadSettings();
    void SaveSettings(int bDelete);
    static void DeleteSettings();
    // Hands the good names of m_strNetServers to the network layer.
    void ApplyNamedServers() const;

    QIcon m_hIcon;
    // The current calculation, or a scan opened from a file (CSavedScan),
    // which behaves as one that has ended.
    std::unique_ptr<CDirInfoThread> m_pCalc;
    // m_pCalc when it is a calculation of this window, null for none or an
    // opened scan.
    CTotalUpThread* LiveCalculation() const;
    // The finishing messages still to come, one for each calculation
    // started: every one but the last belongs to a discarded calculation.
    int m_nFinishesOwed = 0;
    // In control 1016's place, null when it could not be made; deleted with
    // that control when the window is destroyed.
    CIndicatorWnd* m_pIndicator = nullptr;
    std::string m_strDirName;
    std::string m_strStart;
    std::string m_strStop;
    int m_bShellAbout = 0;
    int m_bDeleteSettings = 0;
    // The program's own window: when it closes, the last tree is left to
    // the end of the process instead of being freed node by node.
    bool m_bLeaveTreeAtExit = false;
    int m_bMyDirDlg = 1;
    int m_bSound = 1;
    int m_bDetailInfo = 1;
    int m_bExclDirEnt = kDefaultSettings.m_bExclDirEnt ? 1 : 0;
    int m_bInclMyself = kDefaultSettings.m_bInclMyself ? 1 : 0;
    int m_nSortOrder = kDefaultSettings.m_nSortOrder;
    int m_nAllocUnit = kDefaultSettings.m_nAllocUnit;
    // The blocks the file system reports as the unit, over m_nAllocUnit
    // while on (setting DiskBlocks).
    int m_bDiskBlocks = kDefaultSettings.m_bDiskBlocks ? 1 : 0;
    // A file with several names counts at its first (setting HardLinksOnce).
    int m_bHardLinksOnce = kDefaultSettings.m_bHardLinksOnce ? 1 : 0;
    // The threads that list folders; 0 lets the calculation choose.
    int m_nThreads = 0;
    int m_nPieChart = 0;
    int m_nDlgShowWnd = 0;
    POINT m_ptDlgWndPos;
    SIZE m_sizeDlgWndSize;
    int m_bShowDirComment = 0;
    int m_bSaveSelDir = 1;
    // The servers the user names (setting NetServers): "host" or
    // "host:port", commas between them.
    std::string m_strNetServers;
    std::unique_ptr<CFolderList> m_pFolderList;

    // A folder named on the command line: calculated right after start-up
    // as if it had been picked.
    std::string m_strStartFolderArg;

protected:
    // The window's parts, beside it in this folder.
    friend class CAuxiliaryDialogs;
    friend class CFolderActions;
    friend class CFolderListPane;
    friend class CLiveRefresh;
    friend class CMenuState;
    friend class COptionCommands;
    friend class CSettingsRecord;
    friend class CShareStart;
    friend class CScanCommands;
    friend class CStatusPanel;
    friend class CWindowCommands;

    bool OnInitDialog() override;
    void OnOK() override;
    bool OnCommand(int nId) override;
    intptr_t WindowProc(uint32_t nMsg, uintptr_t wParam, intptr_t lParam) override;
    void OnSize(unsigned nType, int cx, int cy) override;
    void OnDestroy() override;
    void OnInitMenuPopup(QMenu* pMenu) override;
    bool PreTranslateMessage(QObject* pReceiver, QEvent* pEvent) override;
    void OnDrawItem(int nIDCtl, DRAWITEMSTRUCT& dis) override;
    QWidget* CreateControl(const CControlTemplate& control, QWidget* pParent) override;
    // The calculation of m_strDirName itself, once it may start (a share
    // after its probe).
    virtual void StartCalculationNow();

private:
    // Settings written once: when the window closes, before its tree goes.
    bool m_bSettingsSaved = false;
    void OnStartStop();
    // Starts a second copy of the program with the current settings.
    void OnInvokeAnother();
    // Puts the star indicator in the place of control 1016; without it when
    // it cannot be made.
    void CreateIndicator();
    void StopIndicator();
    // Starts a calculation of m_strDirName (the folder already chosen); a
    // share is probed first, off this thread.
    void StartChosenFolder();
    // The argument's start has failed or was given up: the starting folder
    // before it comes back, so that only a calculated folder is stored.
    void KeepArgumentOut();
    void OnTotalUpFinished(uintptr_t nOutcome);
    // Shows the tree of a calculation that has just ended (or a scan just
    // opened): options and order applied, columns fitted, the list focused.
    void ShowEndedTree();
    // The sub-folder pFolder calculated again in place, with the stars and
    // Stop of a calculation.
    void StartRecalculation(CDirInfo* pFolder);
    // The help file at its contents.
    void OnHelp();
    void ApplyOptionsAndSort();
    void PlayFinishSound();
    void SetStartText(const std::string& strText);
    CDirInfo* Current() const;
    CListBoxCtrl* List() const;
    void InvalidateChart();

    // A refresh for progress messages is already on its way.
    bool m_bProgressPending = false;
    // The folder list, its header and the chart as they show the current
    // folder.
    std::unique_ptr<CFolderListPane> m_pListPane;
    // The status panel, with its volume figures queried off this thread.
    std::unique_ptr<CStatusPanel> m_pStatusPanel;
    // The refreshes while a calculation runs, and the time it took.
    std::unique_ptr<CLiveRefresh> m_pLive;
    // The probe and login before the calculation of a share.
    std::unique_ptr<CShareStart> m_pShareStart;
    // The commands on a folder of the list, and the dropped folders.
    std::unique_ptr<CFolderActions> m_pActions;
    // Saving, opening and comparing scans.
    std::unique_ptr<CScanCommands> m_pScans;
    // While the argument's start is under way, the starting folder before
    // it, which comes back when the argument is not calculated.
    std::optional<std::string> m_dirNameBeforeArg;
};
