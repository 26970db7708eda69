#include "mainwnd/CMenuState.h"

#include "engine/CDirInfo.h"
#include "engine/CDirInfoThread.h"
#include "mainwnd/CFolderActions.h"
#include "mainwnd/CScanCommands.h"
#include "mainwnd/CShareStart.h"
#include "mainwnd/CTormavenDlg.h"
#include "mainwnd/MenuCommands.h"
#include "platform/ui/CListBoxCtrl.h"
#include "res/ResourceIds.h"

#include <QAction>
#include <QMenu>

void CMenuState::Apply(CTormavenDlg& dlg, QMenu* pMenu) {
    // Each rule applies to the items of the menu that opens.
    const QList<QAction*> actions = pMenu->actions();
    auto inMenu = [&](int nId) {
        QAction* pAction = dlg.GetMenuAction(nId);
        return pAction != nullptr && actions.contains(pAction);
    };
    auto check = [&](int nId, bool bCheck) {
        if (inMenu(nId)) {
            dlg.CheckMenuItem(nId, bCheck);
        }
    };
    auto enable = [&](int nId, bool bEnable) {
        if (inMenu(nId)) {
            dlg.EnableMenuItem(nId, bEnable);
        }
    };
    check(ID_MY_DIR_DLG, dlg.m_bMyDirDlg != 0);
    check(ID_SOUND, dlg.m_bSound != 0);
    check(ID_GRADIENT, dlg.IsGradientOn());
    check(ID_GUIDE_TOOLTIP, dlg.m_bShowTips);
    check(ID_DETAIL_INFO, dlg.m_bDetailInfo != 0);
    check(ID_INCL_MYSELF, dlg.m_bInclMyself != 0);
    check(ID_EXCL_DIR_ENT, dlg.m_bExclDirEnt != 0);
    check(ID_HARD_LINKS_ONCE, dlg.m_bHardLinksOnce != 0);
    check(ID_DELETE_SETTINGS, dlg.m_bDeleteSettings != 0);
    // The sort by change, while chosen, stands in for the stored order.
    const bool bByChange = dlg.m_pScans->IsSortedByChange();
    for (const SortCommand& command : kSortCommands) {
        check(command.nCommand, !bByChange && dlg.m_nSortOrder == command.nOrder);
    }
    check(ID_SORT_CHANGE, bByChange);
    // A unit stored by hand that no item names leaves all ten unchecked;
    // the blocks take the check mark from the unit they stand in for.
    for (const UnitCommand& command : kUnitCommands) {
        check(command.nCommand, dlg.m_bDiskBlocks == 0 && dlg.m_nAllocUnit == command.nAllocUnit);
    }
    check(ID_UNIT_BLOCKS, dlg.m_bDiskBlocks != 0);
    check(ID_CHART_SIZE, dlg.m_nPieChart == 0);
    check(ID_CHART_ALLOC, dlg.m_nPieChart == 1);

    const bool bEnded = dlg.m_pCalc != nullptr && dlg.m_pCalc->HasEnded();
    enable(ID_EDIT_COPY, bEnded);
    enable(ID_FILE_SAVE_AS, bEnded);
    enable(ID_SAVE_SCAN, dlg.m_pScans->CanSave());
    enable(ID_OPEN_SCAN, dlg.m_pScans->CanOpen());
    enable(ID_COMPARE_SCAN, dlg.m_pScans->CanCompare());
    enable(ID_SORT_CHANGE, bEnded && dlg.m_pScans->IsComparing());
    // A probe under way counts as running: Stop gives it up.
    const bool bProbing = dlg.m_pShareStart->IsPending();
    enable(ID_START, !bProbing && (dlg.m_pCalc == nullptr || dlg.m_pCalc->HasEnded()));
    enable(ID_STOP, bProbing || (dlg.m_pCalc != nullptr && !dlg.m_pCalc->HasEnded()));
    CDirInfo* pCurrent = dlg.Current();
    enable(ID_UP, pCurrent != nullptr && pCurrent->GetParent() != nullptr);
    enable(ID_DOWN,
           pCurrent != nullptr && pCurrent->GetSubFolder(dlg.List()->GetCurSel()) != nullptr);
    if (dlg.m_pActions != nullptr) {
        dlg.m_pActions->UpdateMenu(enable);
    }
}
