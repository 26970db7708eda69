/*
 * Runs modal dialogs over the main window's state, which stays the only lasting copy of the
 * settings. Each command loads a local dialog object, runs it and writes back only after IDOK, so
 * a cancelled dialog is simply discarded with its edits. Where a setting has an effect beyond its
 * field, the command triggers it after storing: the list is sorted, fitted and refreshed, and the
 * server names are applied.
 */
#include "mainwnd/CAuxiliaryDialogs.h"

#include "dialogs/CAboutDlg.h"
#include "dialogs/CFolderFileDlg.h"
#include "dialogs/CFolderTreeDlg.h"
#include "dialogs/CGradationDlg.h"
#include "dialogs/CNetServersDlg.h"
#include "dialogs/CShownPartsDlg.h"
#include "engine/CDirInfoThread.h"
#include "listchart/CFolderList.h"
#include "mainwnd/CScanCommands.h"
#include "mainwnd/CTormavenDlg.h"
#include "platform/ui/ShellAbout.h"
#include "res/RightsNotice.h"

#include <string>

bool CAuxiliaryDialogs::SelectStartFolder(CTormavenDlg& wnd) {
    if (wnd.m_bMyDirDlg) {
        return SelectFromFolderTree(wnd);
    }
    CFolderFileDlg dlg(&wnd);
    // The picker opens at the last folder only if that is to be remembered and is no network path:
    // "//server/share" and its backslash form are passed over, and the picker gets no initial
    // folder.
    if (wnd.m_bSaveSelDir && !wnd.m_strDirName.starts_with("//") &&
        !wnd.m_strDirName.starts_with("\\\\")) {
        dlg.SetInitialDir(wnd.m_strDirName);
    }
    if (dlg.DoModal() != IDOK) {
        return false;
    }
    wnd.m_strDirName = dlg.GetFolderPath();
    return true;
}

bool CAuxiliaryDialogs::SelectFromFolderTree(CTormavenDlg& wnd) {
    CFolderTreeDlg dlg(&wnd);
    dlg.m_bShowComment = wnd.m_bShowDirComment;
    dlg.m_bSaveSelection = wnd.m_bSaveSelDir;
    dlg.m_strFolder = wnd.m_strDirName;
    dlg.m_nShowState = wnd.m_nDlgShowWnd;
    dlg.m_ptOffset = wnd.m_ptDlgWndPos;
    dlg.m_sizeGrow = wnd.m_sizeDlgWndSize;
    if (dlg.DoModal() != IDOK) {
        return false;
    }
    // Besides the folder, the dialog's options, show state, offset and size come back, so each
    // field loaded above needs its counterpart here to last until the next opening.
    wnd.m_strDirName = dlg.m_strFolder;
    wnd.m_bShowDirComment = dlg.m_bShowComment;
    wnd.m_bSaveSelDir = dlg.m_bSaveSelection;
    wnd.m_nDlgShowWnd = dlg.m_nShowState;
    wnd.m_ptDlgWndPos = dlg.m_ptOffset;
    wnd.m_sizeDlgWndSize = dlg.m_sizeGrow;
    return true;
}

void CAuxiliaryDialogs::OnShownParts(CTormavenDlg& wnd) {
    CFolderList& list = *wnd.m_pFolderList;
    CShownPartsDlg dlg(&wnd);
    // The dialog keeps its check boxes as int, so bools go in as 0 or 1 and come back through a
    // test against 0.
    dlg.m_bFullPath = list.GetFullPath() ? 1 : 0;
    dlg.m_bShowSize = list.GetShowSize() ? 1 : 0;
    dlg.m_bShowPercent = list.GetShowPercent() ? 1 : 0;
    dlg.m_nSizeUnit = static_cast<int>(list.GetSizeUnit());
    dlg.SetShownParts(list.GetShownParts());
    if (dlg.DoModal() != IDOK) {
        return;
    }
    list.SetShowSize(dlg.m_bShowSize != 0);
    list.SetShowPercent(dlg.m_bShowPercent != 0);
    list.SetFullPath(dlg.m_bFullPath != 0);
    list.SetSizeUnit(static_cast<SizeUnit>(dlg.m_nSizeUnit));
    // The merge starts from the parts the list has now, not from the dialog's choice alone.
    list.SetShownParts(dlg.MergeShownParts(list.GetShownParts()));
    // The sort by change follows the figure the Change column shows.
    const std::string strPath = wnd.GetSelectedPath();
    // The tree is sorted only once the calculation has ended. The selected path was read before
    // this, as sorting can move the rows.
    if (wnd.m_pScans->IsSortedByChange() && wnd.m_pCalc->HasEnded()) {
        wnd.m_pScans->SortTree();
    }
    wnd.FitListColumns();
    // The selection is handed over as a path, which still names the same folder after a new order.
    wnd.RefreshFolderList(&strPath);
}

void CAuxiliaryDialogs::OnNetServers(CTormavenDlg& wnd) {
    CNetServersDlg dlg(&wnd);
    dlg.m_strServers = wnd.m_strNetServers;
    if (dlg.DoModal() != IDOK) {
        return;
    }
    wnd.m_strNetServers = dlg.m_strServers;
    // Must follow the assignment, as the call gets no names of its own, only the window.
    wnd.ApplyNamedServers();
}

void CAuxiliaryDialogs::OnGradationDlg(CTormavenDlg& wnd) {
    CGradationDlg dlg(wnd.GetGradation(), &wnd);
    if (dlg.DoModal() == IDOK) {
        wnd.SetGradation(dlg.GetGradation());
    }
}

void CAuxiliaryDialogs::OnAbout(CTormavenDlg& wnd) {
    if (wnd.m_bShellAbout) {
        // In the Win32 call of this name, "#" parts the title bar's text from the line inside the
        // box.
        ShellAbout(&wnd, "About Tormaven#Tormaven Version 2.10",
                   std::string(RIGHTS_NOTICE_LINE1) + "\n" + RIGHTS_NOTICE_LINE2, wnd.m_hIcon);
    } else {
        CAboutDlg(&wnd).DoModal();
    }
}
