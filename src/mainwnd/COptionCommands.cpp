/*
 * Carries out the option commands: each changes a setting of the window and then brings the
 * display into line with it. Settings that only affect how the finished tree is totalled go
 * through ApplyTreeOption, which changes the tree in place. Those that affect the counting itself
 * go through AskToRecalculate, as the existing tree cannot supply the new figures. Sort orders
 * re-sort the tree, and the chart choice only repaints.
 */
#include "mainwnd/COptionCommands.h"

#include "engine/CDirInfoThread.h"
#include "listchart/CFolderList.h"
#include "mainwnd/CScanCommands.h"
#include "mainwnd/CTormavenDlg.h"
#include "platform/ui/MessageBox.h"
#include "res/ResourceIds.h"
#include "res/StringTable.h"

#include <string>

void COptionCommands::OnSound(CTormavenDlg& dlg) {
    dlg.m_bSound = !dlg.m_bSound;
}

void COptionCommands::OnMyDirDlg(CTormavenDlg& dlg) {
    dlg.m_bMyDirDlg = !dlg.m_bMyDirDlg;
}

void COptionCommands::OnGradient(CTormavenDlg& dlg) {
    dlg.SetGradientOn(!dlg.IsGradientOn());
}

void COptionCommands::OnGuideToolTip(CTormavenDlg& dlg) {
    dlg.m_bShowTips = !dlg.m_bShowTips;
    dlg.m_toolTip.Activate(dlg.m_bShowTips);
}

void COptionCommands::OnDetailInfo(CTormavenDlg& dlg) {
    dlg.m_bDetailInfo = !dlg.m_bDetailInfo;
    dlg.ShowDetailRows(dlg.m_bDetailInfo != 0);
}

void COptionCommands::OnInclMyself(CTormavenDlg& dlg) {
    dlg.m_bInclMyself = !dlg.m_bInclMyself;
    ApplyTreeOption(dlg, [&dlg] { dlg.m_pCalc->SetInclMyself(dlg.m_bInclMyself != 0); });
}

void COptionCommands::OnExclDirEnt(CTormavenDlg& dlg) {
    dlg.m_bExclDirEnt = !dlg.m_bExclDirEnt;
    ApplyTreeOption(dlg, [&dlg] { dlg.m_pCalc->SetExclDirEnt(dlg.m_bExclDirEnt != 0); });
}

void COptionCommands::OnHardLinksOnce(CTormavenDlg& dlg) {
    dlg.m_bHardLinksOnce = !dlg.m_bHardLinksOnce;
    // The setting is changed before the question, so answering No keeps it for the next
    // calculation while the shown tree keeps its old figures.
    AskToRecalculate(dlg);
}

void COptionCommands::OnDiskBlocks(CTormavenDlg& dlg) {
    if (dlg.m_bDiskBlocks != 0) {
        return;
    }
    // The unit chosen before stays in m_nAllocUnit for when another is
    // chosen.
    dlg.m_bDiskBlocks = 1;
    AskToRecalculate(dlg);
}

void COptionCommands::OnChartSize(CTormavenDlg& dlg) {
    SetPieChart(dlg, 0);
}

void COptionCommands::OnChartAlloc(CTormavenDlg& dlg) {
    SetPieChart(dlg, 1);
}

void COptionCommands::OnDeleteSettings(CTormavenDlg& dlg) {
    dlg.m_bDeleteSettings = dlg.m_bDeleteSettings != 0 ? 0 : 1;
}

void COptionCommands::OnFullPath(CTormavenDlg& dlg) {
    dlg.m_pFolderList->SetFullPath(!dlg.m_pFolderList->GetFullPath());
    // The columns are fitted before the refresh, so that the rows are drawn with the new widths.
    dlg.FitListColumns();
    dlg.RefreshFolderList();
}

void COptionCommands::OnShowSize(CTormavenDlg& dlg) {
    dlg.m_pFolderList->SetShowSize(!dlg.m_pFolderList->GetShowSize());
    dlg.FitListColumns();
    dlg.RefreshFolderList();
}

void COptionCommands::OnSortCommand(CTormavenDlg& dlg, SortOrder nOrder) {
    dlg.m_nSortOrder = nOrder;
    dlg.m_pFolderList->SetSortOrder(nOrder);
    dlg.m_pScans->EndSortByChange();
    // During a calculation only the stored order changes. In an ended one the selected path is
    // saved first, because sorting moves the rows and the old row number would then select another
    // folder.
    if (dlg.m_pCalc != nullptr && dlg.m_pCalc->HasEnded()) {
        const std::string strPath = dlg.GetSelectedPath();
        dlg.m_pScans->SortTree();
        dlg.RefreshFolderList(&strPath);
    }
}

void COptionCommands::OnAllocUnitCommand(CTormavenDlg& dlg, int nAllocUnit) {
    // Choosing the unit in use asks nothing. While disk blocks are on, the same unit is still a
    // change, since it ends the blocks.
    if (nAllocUnit == dlg.m_nAllocUnit && dlg.m_bDiskBlocks == 0) {
        return;
    }
    dlg.m_nAllocUnit = nAllocUnit;
    dlg.m_bDiskBlocks = 0;
    AskToRecalculate(dlg);
}

void COptionCommands::ApplyTreeOption(CTormavenDlg& dlg, const std::function<void()>& apply) {
    // While a calculation runs only the option changes; the tree takes it
    // when the calculation ends or is stopped.
    if (dlg.m_pCalc == nullptr || !dlg.m_pCalc->HasEnded()) {
        return;
    }
    // Must precede apply and the sorting, after which the selected row may hold another folder.
    const std::string strPath = dlg.GetSelectedPath();
    apply();
    dlg.m_pScans->SortTree();
    dlg.RefreshFolderList(&strPath);
}

void COptionCommands::AskToRecalculate(CTormavenDlg& dlg) {
    if (MessageBox(&dlg, GetResourceString(IDS_RECALCULATE), dlg.GetWindowText(),
                   MB_ICONQUESTION | MB_YESNO) == IDYES) {
        dlg.StartCalculation();
    }
}

void COptionCommands::SetPieChart(CTormavenDlg& dlg, int nPieChart) {
    dlg.m_nPieChart = nPieChart;
    dlg.InvalidateChart();
}
