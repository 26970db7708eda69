#pragma once

#include "engine/SortOrder.h"

#include <functional>

class CTormavenDlg;

// What the main window's option commands do: each changes one of the
// window's settings and brings the display up to date. An option of the
// folder tree reaches an ended calculation at once and a running one when
// it ends or is stopped; a change of the unit or of the counting asks
// whether to calculate again.
class COptionCommands {
public:
    static void OnSound(CTormavenDlg& dlg);
    static void OnMyDirDlg(CTormavenDlg& dlg);
    static void OnGradient(CTormavenDlg& dlg);
    static void OnGuideToolTip(CTormavenDlg& dlg);
    static void OnDetailInfo(CTormavenDlg& dlg);
    static void OnInclMyself(CTormavenDlg& dlg);
    static void OnExclDirEnt(CTormavenDlg& dlg);
    static void OnHardLinksOnce(CTormavenDlg& dlg);
    static void OnDiskBlocks(CTormavenDlg& dlg);
    static void OnChartSize(CTormavenDlg& dlg);
    static void OnChartAlloc(CTormavenDlg& dlg);
    static void OnDeleteSettings(CTormavenDlg& dlg);
    static void OnFullPath(CTormavenDlg& dlg);
    static void OnShowSize(CTormavenDlg& dlg);
    static void OnSortCommand(CTormavenDlg& dlg, SortOrder nOrder);
    static void OnAllocUnitCommand(CTormavenDlg& dlg, int nAllocUnit);

private:
    // Applies a changed tree option to an ended calculation's tree and
    // re-sorts it, keeping the selection.
    static void ApplyTreeOption(CTormavenDlg& dlg, const std::function<void()>& apply);
    // After a change of an option the figures depend on: whether to
    // calculate again now.
    static void AskToRecalculate(CTormavenDlg& dlg);
    // The chart's figure: 0 the file sizes, 1 the allocated sizes.
    static void SetPieChart(CTormavenDlg& dlg, int nPieChart);
};
