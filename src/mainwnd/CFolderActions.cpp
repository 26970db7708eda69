/*
 * Runs the four folder commands on the selected row of the list and starts a calculation for a
 * folder dropped on the window. OnCommand and the event filter are the ways in; the commands find
 * their folder through Target and TargetPath, while CanOpen and CanChange decide both the enabling
 * of the menu items and whether a command goes ahead. Opening and trashing run as background
 * queries that answer through a callback. m_bTrashPending and m_nTreeGeneration link a trash
 * request to its answer, which edits the tree only if that tree is still the window's.
 */
#include "mainwnd/CFolderActions.h"

#include "engine/CDirInfo.h"
#include "engine/CTotalUpThread.h"
#include "listchart/NumberFormat.h"
#include "mainwnd/CScanCommands.h"
#include "mainwnd/CStatusPanel.h"
#include "mainwnd/CTormavenDlg.h"
#include "platform/FormatMessage.h"
#include "platform/PathOpen.h"
#include "platform/Trash.h"
#include "platform/ui/CListBoxCtrl.h"
#include "platform/ui/DisplayText.h"
#include "platform/ui/FolderOpen.h"
#include "platform/ui/GuardedHandler.h"
#include "platform/ui/MessageBox.h"
#include "platform/ui/PathMimeData.h"
#include "res/StringTable.h"

#include <QApplication>
#include <QClipboard>
#include <QContextMenuEvent>
#include <QDragEnterEvent>
#include <QDropEvent>
#include <QKeyEvent>
#include <QMenu>
#include <QMimeData>

#include <algorithm>
#include <cstring>
#include <sys/stat.h>

namespace {

std::string CountText(uint32_t nCount) {
    char szBuffer[FORMAT_NUMBER_BUFFER_SIZE];
    return FormatNumber(nCount, szBuffer, true);
}

// "/home/a" passes; "//server/share", a relative path and an empty string do not.
bool IsLocalPath(const std::string& strPath) {
    return strPath.starts_with('/') && !strPath.starts_with("//");
}

// The local folder a drag brings: one folder, by its URI's bytes.
std::optional<std::string> DraggedFolder(const QMimeData* pMime) {
    if (pMime == nullptr) {
        return std::nullopt;
    }
    std::optional<std::string> strPath = SingleLocalPath(*pMime);
    struct stat st {};
    // The order matters: strPath is dereferenced only once it is known to hold a path, and st is
    // read only after StatPath has filled it.
    if (!strPath || !StatPath(*strPath, st) || !S_ISDIR(st.st_mode)) {
        return std::nullopt;
    }
    return strPath;
}

// Picks the message for the kind of failure; kinds without a text of their own keep
// IDS_TRASH_OTHER. The name and the reason are passed for each kind, so a text may use either.
std::string TrashFailureText(const CTrashResult& result, const std::string& strName) {
    int nId = IDS_TRASH_OTHER;
    switch (result.nFailure) {
    case TrashFailure::kGone:
        nId = IDS_TRASH_GONE;
        break;
    case TrashFailure::kMountBelow:
        nId = IDS_TRASH_MOUNT_BELOW;
        break;
    case TrashFailure::kReadOnly:
        nId = IDS_TRASH_READ_ONLY;
        break;
    case TrashFailure::kNetwork:
        nId = IDS_TRASH_NETWORK;
        break;
    case TrashFailure::kNoTrash:
        nId = IDS_TRASH_NO_TRASH;
        break;
    case TrashFailure::kNone:
    case TrashFailure::kNotAllowed:
    case TrashFailure::kOther:
        break;
    }
    // With nErrno at 0 there is no system error to describe, and strerror would still return a
    // text for it, so the reason stays empty.
    const std::string strReason = result.nErrno != 0 ? std::strerror(result.nErrno) : "";
    return FormatMessage(GetResourceString(nId), {strName, strReason});
}

} // namespace

CFolderActions::CFolderActions(CTormavenDlg& dlg)
    : m_dlg(dlg), m_openQuery(&dlg), m_trashQuery(&dlg) {
    m_dlg.setAcceptDrops(true);
    m_dlg.installEventFilter(this);
    // The list is filtered along with its viewport because Qt sends key presses to the list and
    // mouse events to the viewport. The ContextMenu case of eventFilter uses the list without a
    // null test; it relies on the filter being installed on nothing but the window when there is
    // no list.
    if (CListBoxCtrl* pList = m_dlg.List()) {
        pList->setContextMenuPolicy(Qt::DefaultContextMenu);
        pList->installEventFilter(this);
        pList->viewport()->installEventFilter(this);
    }
}

CFolderActions::~CFolderActions() = default;

// True means that the id belongs here, not that anything was done: a command that may not run now
// returns quietly and still counts as handled.
bool CFolderActions::OnCommand(int nId) {
    switch (nId) {
    case ID_OPEN_FOLDER:
        OpenTarget();
        return true;
    case ID_COPY_PATH:
        CopyTargetPath();
        return true;
    case ID_MOVE_TO_TRASH:
        TrashTarget();
        return true;
    case ID_RECALC_FOLDER:
        RecalculateTarget();
        return true;
    default:
        return false;
    }
}

// The row number serves directly as the child index. The list can hold more rows than there are
// children, since RefreshFolderList adds the removed ones, so null is an ordinary answer that
// callers must test for.
CDirInfo* CFolderActions::Target() const {
    CDirInfo* pCurrent = m_dlg.Current();
    CListBoxCtrl* pList = m_dlg.List();
    if (pCurrent == nullptr || pList == nullptr) {
        return nullptr;
    }
    return pCurrent->GetChild(pList->GetCurSel());
}

std::string CFolderActions::TargetPath() const {
    CDirInfo* pTarget = Target();
    if (pTarget == nullptr) {
        return std::string();
    }
    // The "." row stands for the folder being shown, so its path is taken from Current() instead
    // of from the row.
    CDirInfo* pFolder = pTarget->IsSelf() ? m_dlg.Current() : pTarget;
    if (!pFolder->IsFolder()) {
        return std::string();
    }
    std::string strPath = pFolder->GetPath();
    return IsLocalPath(strPath) ? strPath : std::string();
}

bool CFolderActions::CanOpen() const {
    return m_dlg.LiveCalculation() != nullptr && !TargetPath().empty();
}

bool CFolderActions::CanChange() const {
    CDirInfo* pTarget = Target();
    const CTotalUpThread* pCalc = m_dlg.LiveCalculation();
    // The null tests come first because the later terms dereference both pointers. A pending trash
    // request blocks trashing and recalculating alike, as its answer still holds a pointer into
    // this tree. The parent is required because TrashTarget later removes the folder through it,
    // which also rules out the start folder.
    return pTarget != nullptr && pCalc != nullptr && m_dlg.m_pCalc->HasEnded() &&
           !m_bTrashPending && !pTarget->IsSelf() && !pTarget->IsMountPoint() &&
           pTarget->IsLocalFolder() && pTarget->GetKind() == DIK_FOLDER &&
           pTarget->GetParent() != nullptr && IsLocalPath(pTarget->GetPath());
}

void CFolderActions::ShowContextMenu(const QPoint& ptGlobal) {
    QMenu menu(&m_dlg);
    for (int nId : {ID_OPEN_FOLDER, ID_COPY_PATH, ID_MOVE_TO_TRASH, ID_RECALC_FOLDER}) {
        if (QAction* pAction = m_dlg.GetMenuAction(nId)) {
            menu.addAction(pAction);
        }
    }
    // The actions are the window's own and are only borrowed by this local menu, so their states
    // must be brought up to date for the selected row before exec shows them.
    UpdateMenu([this](int nId, bool bEnable) { m_dlg.EnableMenuItem(nId, bEnable); });
    menu.exec(ptGlobal);
}

void CFolderActions::OpenTarget() {
    const std::string strPath = TargetPath();
    if (!CanOpen()) {
        return;
    }
    // The work runs on another thread and therefore captures nothing but a copy of the path: no
    // tree node, no window.
    m_openQuery.Run([strPath] { return OpenFolder(strPath); }, FolderOpenResult::kFailed,
                    [this, strPath](FolderOpenResult nResult) {
                        if (nResult == FolderOpenResult::kFailed ||
                            nResult == FolderOpenResult::kOwnHandler) {
                            MessageBox(&m_dlg,
                                       FormatMessage(GetResourceString(IDS_OPEN_FOLDER_FAILED),
                                                     {DisplayPath(strPath).toStdString()}),
                                       m_dlg.GetWindowText(), MB_ICONEXCLAMATION);
                        }
                    });
}

void CFolderActions::CopyTargetPath() {
    const std::string strPath = TargetPath();
    if (!strPath.empty()) {
        // The clipboard takes ownership of the data, hence release(); keeping the smart pointer's
        // hold would delete it twice.
        QApplication::clipboard()->setMimeData(MakePathMimeData(strPath).release());
    }
}

void CFolderActions::TrashTarget() {
    if (!CanChange()) {
        return;
    }
    CDirInfo* pTarget = Target();
    // Path and name are copied now because the worker and the failure message need them when the
    // folder object may be gone.
    const std::string strPath = pTarget->GetPath();
    const std::string strName = DisplayPath(strPath).toStdString();
    const std::string strQuestion =
        FormatMessage(GetResourceString(IDS_TRASH_QUESTION),
                      {strName, m_dlg.m_pStatusPanel->SizeText(pTarget->GetTotalSize(false)),
                       CountText(pTarget->GetTotalFiles())});
    if (MessageBox(&m_dlg, strQuestion, m_dlg.GetWindowText(), MB_ICONQUESTION | MB_YESNO) !=
        IDYES) {
        return;
    }
    // Set only after the user has agreed, and cleared first thing in the answer, so that no early
    // return there can leave the commands disabled.
    m_bTrashPending = true;
    // Remembers which tree pTarget belongs to. If this is 3 and the window then drops its tree,
    // the counter becomes 4 and the answer returns without touching pTarget.
    const unsigned nGeneration = m_nTreeGeneration;
    m_trashQuery.Run([strPath] { return MoveToTrash(strPath); },
                     CTrashResult{TrashFailure::kOther, ENOMEM, {}, {}},
                     [this, pTarget, nGeneration, strName](const CTrashResult& result) {
                         m_bTrashPending = false;
                         if (result.nFailure != TrashFailure::kNone) {
                             MessageBox(&m_dlg, TrashFailureText(result, strName),
                                        m_dlg.GetWindowText(), MB_ICONEXCLAMATION);
                             return;
                         }
                         // The tree the folder was in may have gone meanwhile.
                         if (nGeneration != m_nTreeGeneration || m_dlg.m_pCalc == nullptr ||
                             !m_dlg.m_pCalc->HasEnded()) {
                             return;
                         }
                         // Subtracting the folder is not enough here: a 10 MB file linked from A
                         // and B may have been counted in A alone, and once A is in the trash
                         // those 10 MB belong to B.
                         if (m_dlg.m_bHardLinksOnce != 0) {
                             RecalculateAll();
                             return;
                         }
                         // The folder leaves the tree before the list and the figures are renewed,
                         // so that they no longer include it. pTarget must not be used after this
                         // call.
                         pTarget->GetParent()->RemoveSubFolder(pTarget);
                         m_dlg.m_pScans->OnTreeChanged();
                         m_dlg.m_pStatusPanel->RequestVolumeFigures();
                         m_dlg.RefreshFolderList();
                     });
}

void CFolderActions::RecalculateTarget() {
    if (!CanChange()) {
        return;
    }
    if (m_dlg.m_bHardLinksOnce != 0) {
        RecalculateAll();
        return;
    }
    // Target() cannot be null here, since CanChange has just tested the same row.
    m_dlg.StartRecalculation(Target());
}

// Puts the calculation's own start path back as the chosen folder, so the whole tree is counted
// and not just the selected row. LiveCalculation() is not tested, so callers must make sure there
// is one.
void CFolderActions::RecalculateAll() {
    m_dlg.m_strDirName = m_dlg.LiveCalculation()->m_strStartPath;
    m_dlg.StartChosenFolder();
}

void CFolderActions::StartDropped(const std::string& strPath) {
    // A running calculation is stopped before the chosen folder is replaced.
    m_dlg.StopCalculation();
    m_dlg.m_strDirName = strPath;
    m_dlg.StartChosenFolder();
}

bool CFolderActions::eventFilter(QObject* pWatched, QEvent* pEvent) {
    bool bHandled = false;
    RunGuarded([&] {
        switch (pEvent->type()) {
        case QEvent::DragEnter:
        case QEvent::DragMove: {
            // QDragEnterEvent derives from QDragMoveEvent, so one cast serves both events.
            auto* pDrag = static_cast<QDragMoveEvent*>(pEvent);
            if (DraggedFolder(pDrag->mimeData())) {
                pDrag->acceptProposedAction();
            } else {
                // A refused drag still counts as handled, which keeps the list from judging it by
                // rules of its own.
                pDrag->ignore();
            }
            bHandled = true;
            break;
        }
        case QEvent::Drop: {
            auto* pDrop = static_cast<QDropEvent*>(pEvent);
            // The folder is looked up again at the drop, as it may have vanished since the last
            // move.
            if (std::optional<std::string> strPath = DraggedFolder(pDrop->mimeData())) {
                pDrop->acceptProposedAction();
                StartDropped(*strPath);
            } else {
                pDrop->ignore();
            }
            bHandled = true;
            break;
        }
        case QEvent::KeyPress: {
            // Shift+F10 opens the list's menu as the Menu key does.
            const auto* pKey = static_cast<const QKeyEvent*>(pEvent);
            // The modifiers are compared for equality, so Ctrl+Shift+F10 is left to the list.
            if (pWatched == m_dlg.List() && pKey->key() == Qt::Key_F10 &&
                pKey->modifiers() == Qt::ShiftModifier) {
                // The points can stay empty: for a reason other than Mouse, the ContextMenu case
                // works out the position from the selected row.
                QContextMenuEvent menuEvent(QContextMenuEvent::Keyboard, QPoint(), QPoint());
                eventFilter(pWatched, &menuEvent);
                bHandled = true;
            }
            break;
        }
        case QEvent::ContextMenu:
            if (pWatched != &m_dlg) {
                auto* pMenuEvent = static_cast<QContextMenuEvent*>(pEvent);
                QPoint ptGlobal = pMenuEvent->globalPos();
                CListBoxCtrl* pList = m_dlg.List();
                if (pMenuEvent->reason() == QContextMenuEvent::Mouse) {
                    // The right button selects the row it points at.
                    const int nItem =
                        pList->ItemFromPoint(pList->viewport()->mapFromGlobal(ptGlobal));
                    // A click below the last row gives a negative item: the selection stays, and
                    // the menu opens for it.
                    if (nItem >= 0) {
                        pList->SetCurSel(nItem);
                    }
                } else {
                    // Without a selection GetCurSel gives a negative number, which max turns into
                    // row 0. The menu then opens at the row's lower left corner.
                    const RECT rcItem = pList->GetItemRect(std::max(pList->GetCurSel(), 0));
                    ptGlobal = pList->viewport()->mapToGlobal(QPoint(rcItem.left, rcItem.bottom));
                }
                ShowContextMenu(ptGlobal);
                bHandled = true;
            }
            break;
        default:
            break;
        }
    });
    return bHandled;
}
