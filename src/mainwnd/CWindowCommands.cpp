/*
 * Turns a command id into the call that carries it out on the main window. Run searches its own
 * table first, then the sort commands, then the allocation units; the first match runs and ends
 * the search. An id found in none of them changes nothing and gives false.
 */
#include "mainwnd/CWindowCommands.h"

#include "listchart/TextExportCommands.h"
#include "mainwnd/CAuxiliaryDialogs.h"
#include "mainwnd/COptionCommands.h"
#include "mainwnd/CScanCommands.h"
#include "mainwnd/CTormavenDlg.h"
#include "mainwnd/MenuCommands.h"
#include "platform/Win32Types.h"
#include "platform/ui/Sound.h"
#include "res/ResourceIds.h"

#include <QTimer>
#include <QWhatsThis>

namespace {

// A command and what it does.
struct CCommand {
    int nId;
    // A plain function pointer, so an entry is either a static member function taking the dialog
    // or a lambda without captures; this also lets the table be constexpr.
    void (*pfnRun)(CTormavenDlg& dlg);
};

} // namespace

bool CWindowCommands::Run(CTormavenDlg& dlg, int nId) {
    // Defined here, so that what they do may reach the window's own
    // members.
    static constexpr CCommand kCommands[] = {
        {ID_START, [](CTormavenDlg& dlg) { dlg.OnStartStop(); }},
        {ID_STOP, [](CTormavenDlg& dlg) { dlg.OnStartStop(); }},
        {IDC_START, [](CTormavenDlg& dlg) { dlg.OnStartStop(); }},
        {ID_UP, [](CTormavenDlg& dlg) { dlg.MoveUp(); }},
        {IDC_UP, [](CTormavenDlg& dlg) { dlg.MoveUp(); }},
        {ID_DOWN, [](CTormavenDlg& dlg) { dlg.MoveDown(); }},
        {IDC_DOWN, [](CTormavenDlg& dlg) { dlg.MoveDown(); }},
        {ID_APP_EXIT, [](CTormavenDlg& dlg) { dlg.OnCancel(); }},
        {ID_SOUND, &COptionCommands::OnSound},
        {ID_MY_DIR_DLG, &COptionCommands::OnMyDirDlg},
        {ID_GRADIENT, &COptionCommands::OnGradient},
        {ID_GUIDE_TOOLTIP, &COptionCommands::OnGuideToolTip},
        {ID_DETAIL_INFO, &COptionCommands::OnDetailInfo},
        {ID_INCL_MYSELF, &COptionCommands::OnInclMyself},
        {ID_EXCL_DIR_ENT, &COptionCommands::OnExclDirEnt},
        {ID_HARD_LINKS_ONCE, &COptionCommands::OnHardLinksOnce},
        {ID_UNIT_BLOCKS, &COptionCommands::OnDiskBlocks},
        {ID_CHART_SIZE, &COptionCommands::OnChartSize},
        {ID_CHART_ALLOC, &COptionCommands::OnChartAlloc},
        {ID_DELETE_SETTINGS, &COptionCommands::OnDeleteSettings},
        {ID_FULL_PATH, &COptionCommands::OnFullPath},
        {ID_SHOW_SIZE, &COptionCommands::OnShowSize},
        // The context-help mode starts once this command has returned, as a
        // posted system command would.
        {ID_CONTEXT_HELP,
         [](CTormavenDlg& dlg) {
             // The dialog is the timer's context object: if it is destroyed before the event loop
             // gets here, the call is dropped.
             QTimer::singleShot(0, &dlg, [] { QWhatsThis::enterWhatsThisMode(); });
         }},
        {ID_SHOWN_PARTS, &CAuxiliaryDialogs::OnShownParts},
        {ID_NET_SERVERS, &CAuxiliaryDialogs::OnNetServers},
        {ID_GRADATION_DLG, &CAuxiliaryDialogs::OnGradationDlg},
        {ID_APP_ABOUT, &CAuxiliaryDialogs::OnAbout},
        {ID_HELP_INDEX, [](CTormavenDlg& dlg) { dlg.OnHelp(); }},
        {ID_HELP, [](CTormavenDlg& dlg) { dlg.OnHelp(); }},
        {ID_ERROR_BEEP, [](CTormavenDlg&) { MessageBeep(MB_ICONSTOP); }},
        {ID_INVOKE_ANOTHER, [](CTormavenDlg& dlg) { dlg.OnInvokeAnother(); }},
        {ID_FILE_SAVE_AS,
         [](CTormavenDlg& dlg) { SaveAsText(dlg, *dlg.m_pFolderList, dlg.m_pCalc); }},
        {ID_EDIT_COPY, [](CTormavenDlg& dlg) { CopyAsText(*dlg.m_pFolderList, dlg.m_pCalc); }},
        {ID_SAVE_SCAN, &CScanCommands::OnSaveScanAs},
        {ID_OPEN_SCAN, &CScanCommands::OnOpenScan},
        {ID_COMPARE_SCAN, &CScanCommands::OnCompareWithScan},
        {ID_SORT_CHANGE, &CScanCommands::OnSortByChange},
    };
    // An id listed here hides the same id in the two tables below, since the search ends at the
    // first match.
    for (const CCommand& command : kCommands) {
        if (command.nId == nId) {
            command.pfnRun(dlg);
            // True says that the id was known, not that the command achieved anything.
            return true;
        }
    }
    // One handler serves these ids, with the order as its argument: ID_SORT_NAME_ASC passes
    // SORT_NAME_ASC. A new order needs a row in the table of MenuCommands.h, not a new case here.
    for (const SortCommand& command : kSortCommands) {
        if (command.nCommand == nId) {
            COptionCommands::OnSortCommand(dlg, command.nOrder);
            return true;
        }
    }
    // The same for the units: ID_UNIT_16K passes 16384, ID_UNIT_FILE passes 0.
    for (const UnitCommand& command : kUnitCommands) {
        if (command.nCommand == nId) {
            COptionCommands::OnAllocUnitCommand(dlg, command.nAllocUnit);
            return true;
        }
    }
    return false;
}
