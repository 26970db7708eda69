#pragma once

#include "platform/ui/CBackgroundQuery.h"
#include "res/ResourceIds.h"

#include <QObject>
#include <string>

class CDirInfo;
class CTormavenDlg;
class QPoint;

// What the main window does with a folder of its list: shows it in the
// file manager, copies its path, moves it to the trash, calculates it
// again; and the calculation of a folder dropped on the window. The work
// that may block (the session bus, the trash) runs off the user-interface
// thread; everything else here runs on it.
class CFolderActions : public QObject {
public:
    explicit CFolderActions(CTormavenDlg& dlg);
    CFolderActions(const CFolderActions&) = delete;
    CFolderActions& operator=(const CFolderActions&) = delete;
    ~CFolderActions() override;

    // Runs command nId when it is one of the four; false otherwise.
    bool OnCommand(int nId);
    // The enabling of the four items, through fnEnable (id, enabled).
    template <typename Enable> void UpdateMenu(Enable fnEnable) const {
        fnEnable(ID_OPEN_FOLDER, CanOpen());
        fnEnable(ID_COPY_PATH, !TargetPath().empty());
        const bool bChange = CanChange();
        fnEnable(ID_MOVE_TO_TRASH, bChange);
        fnEnable(ID_RECALC_FOLDER, bChange);
    }
    // The window has dropped its tree: an answer still to come may no longer
    // change it.
    void OnTreeDiscarded() { ++m_nTreeGeneration; }
    // The list's context menu at the global position, for the selected row.
    void ShowContextMenu(const QPoint& ptGlobal);

private:
    bool eventFilter(QObject* pWatched, QEvent* pEvent) override;
    // The row the commands act on: the selected child of the current
    // folder, or null.
    CDirInfo* Target() const;
    // The folder Open Folder and Copy Path name: the target's, or on the
    // "." row the current folder's; empty when there is none or it is not
    // a local folder.
    std::string TargetPath() const;
    // Open Folder: on a folder of the window's calculation, never of a scan
    // opened from a file, whose folders are those of its time or machine.
    bool CanOpen() const;
    bool CanChange() const;
    void OpenTarget();
    void CopyTargetPath();
    void TrashTarget();
    void RecalculateTarget();
    // With hard links counted once, a change below the start folder means
    // counting the whole tree again.
    void RecalculateAll();
    // A dropped folder's calculation, as Start with that folder chosen.
    void StartDropped(const std::string& strPath);

    CTormavenDlg& m_dlg;
    CBackgroundQuery m_openQuery;
    CBackgroundQuery m_trashQuery;
    bool m_bTrashPending = false;
    // Counts the trees the window dropped.
    unsigned m_nTreeGeneration = 0;
};
