#pragma once

#include "dialogs/CAnimatedCursor.h"
#include "dialogs/CNodeScanQuery.h"
#include "dialogs/CResizableDlg.h"

#include <QIcon>
#include <QString>
#include <map>
#include <memory>
#include <set>
#include <string>
#include <vector>

class CDirInfo;
class QTreeWidget;
class QTreeWidgetItem;

// The modal dialog "Select A Folder To Start From" (template 148): one tree
// with the roots "My Computer" (the drives and their folders) and "Network
// Computers" (the network, its computers and shares, and their folders), in
// which the user picks the folder a calculation starts from.
//
// The tree is filled lazily: a node's children are read when the node is
// first expanded, or when it lies on the way to the saved folder that is
// selected at start-up. The reading runs on a thread of its own
// (CNodeScanQuery) and the node is filled when its answer arrives, so a
// folder that takes long to list never holds up the dialog; until then the
// node keeps its placeholder child and the tree shows the busy cursor.
// Nodes read their children once.
//
// A server (or a share) whose reading comes back empty because it wants a
// login asks for one with the login dialog once its answer is in; after OK
// the node is read again, as a fresh node made from the same record, so
// that its shares appear; after Cancel it stays empty.
//
// The dialog owns its own node trees, built without a calculation thread.
// Names are bytes: an item shows invalid UTF-8 with replacement characters,
// and OK hands back the node's real path.
//
// Use: set m_bShowComment, m_bSaveSelection, m_strFolder and the placement
// fields of CResizableDlg (m_nShowState, m_ptOffset, m_sizeGrow), run
// DoModal; after IDOK read m_strFolder, the two flags and the placement;
// after IDCANCEL ignore them. User-interface thread only.
class CFolderTreeDlg : public CResizableDlg {
public:
    // What a tree item holds: its node (a CDirInfo* as quintptr, 0 for the
    // placeholder that gives a node its button until its children are in),
    // and the node's name and label (bytes) and kind as the reading found
    // them, so that labels are made again without asking the file system.
    enum ItemRole : int {
        ROLE_NODE = Qt::UserRole,
        ROLE_NAME,
        ROLE_LABEL,
        ROLE_KIND,
        // On the placeholder of a server or share that did not answer.
        ROLE_NO_ANSWER,
    };

    explicit CFolderTreeDlg(QWidget* pParent = nullptr);
    ~CFolderTreeDlg() override;

    // Show each node's label after its name ("---" between).
    int m_bShowComment = 0;
    // Open with m_strFolder selected.
    int m_bSaveSelection = 0;
    // In: the starting folder of the main window; out (IDOK): the chosen
    // node's path.
    std::string m_strFolder;

    QTreeWidget* GetTree() const;
    // Whether the automatic expansion runs.
    bool IsExpanding() const { return m_hExpandRoot != nullptr; }
    // Whether a node's reading is still to come.
    bool IsFilling() const { return m_pScanQuery != nullptr && m_pScanQuery->IsAnyPending(); }
    // The item selected at start-up because its path is m_strFolder.
    QTreeWidgetItem* GetStartItem() const { return m_hSelItem; }

protected:
    bool OnInitDialog() override;
    void OnDestroy() override;
    void OnTimer(int nId) override;
    void OnOK() override;
    bool OnCommand(int nId) override;
    void DoDataExchange(CDataExchange* pDX) override;
    QWidget* CreateControl(const CControlTemplate& control, QWidget* pParent) override;
    bool PreTranslateMessage(QObject* pReceiver, QEvent* pEvent) override;
    void OnSize(unsigned nType, int cx, int cy) override;

private:
    void FillTree();
    // Creates a root with fnMake, inserts it and expands it; a root that
    // cannot be made is left out.
    template <typename Fn> void AddRoot(Fn fnMake);
    // A new item for the node, with its placeholder child.
    QTreeWidgetItem* MakeItem(CDirInfo* pNode, DirInfoKind nKind,
                              const std::string& strLabel) const;
    // Selects the item whose path is m_strFolder, and has the nodes on the
    // way to it filled; true when the item's filling has been asked for.
    bool ExpandToSelection(QTreeWidgetItem* pItem, CDirInfo* pNode);
    // Asks for the item's children unless they are in or on their way.
    void FillItem(QTreeWidgetItem* pItem);
    // The tree shows the busy cursor while any node's children are on their
    // way, and its own cursor again once every answer is in (a server that
    // did not answer has answered too, with nothing).
    void ShowReadingCursor();
    void NodeFilled(CDirInfo* pNode, const std::vector<CNodeScanQuery::CChild>& children);
    QString MakeLabel(const QTreeWidgetItem* pItem) const;
    QIcon GetNodeImage(DirInfoKind nKind, bool bExpanded) const;
    void ItemExpanding(QTreeWidgetItem* pItem);
    void ItemExpandedOrCollapsed(QTreeWidgetItem* pItem);
    void SelectionChanged(const QTreeWidgetItem* pItem);
    // The Folder field: the selected path, shortened in the middle to the
    // field's width, whole in its tip.
    void ShowFolderField();
    void ShowComment();
    void RelabelSubtree(QTreeWidgetItem* pItem);
    void InsertKey();
    // Moves the selection on after the selected item has been expanded.
    void StepFrom(QTreeWidgetItem* pItem);
    void StartOrStopExpansion();
    void StopExpansion();
    // The next item in pre-order inside pStop's sub-tree (the whole tree for
    // null); placeholders count as no children.
    QTreeWidgetItem* NextInPreorder(QTreeWidgetItem* pStop, QTreeWidgetItem* pItem) const;
    void SetExpandButtonText(bool bIdle);
    void EnsureVisible(QTreeWidgetItem* pItem);
    QTreeWidgetItem* GetSelectedItem() const;
    static CDirInfo* NodeOf(const QTreeWidgetItem* pItem);
    bool IsItemPending(const QTreeWidgetItem* pItem) const;
    std::shared_ptr<CDirInfo> RootOf(const QTreeWidgetItem* pItem) const;
    QTreeWidgetItem* FindPendingItem(const CDirInfo* pNode) const;
    // Whether the item is a server or a share that came back empty because
    // it wants a login.
    bool NeedsLogin(const QTreeWidgetItem* pItem) const;
    // Whether the item is a server ("//server") or a share
    // ("//server/share"), not a folder in a share.
    bool IsServerOrShare(const QTreeWidgetItem* pItem) const;
    // The item that keeps a node's button: "Reading…" while the node is
    // read, "(no answer)" after its server did not answer in time.
    static QTreeWidgetItem* MakePlaceholder(bool bNoAnswer);
    // Asks the logins of the items waiting for one, one after the other.
    void AskLogins();
    // Gives the item a fresh node from its record and reads it.
    void ReadAgain(QTreeWidgetItem* pItem);

    // The roots, in the order of the tree's top-level items; shared with the
    // readings that are still running.
    std::vector<std::shared_ptr<CDirInfo>> m_roots;
    // The selected path as the Folder field shows it when it fits.
    QString m_strFolderShown;
    std::vector<QIcon> m_treeImages;
    QTreeWidgetItem* m_hExpandRoot = nullptr;
    QTreeWidgetItem* m_hExpandNext = nullptr;
    // The automatic expansion has opened m_hExpandNext already.
    bool m_bExpandNextOpen = false;
    QTreeWidgetItem* m_hSelItem = nullptr;
    // The item selected at start-up went in during the latest filling.
    bool m_bSelItemNew = false;
    // The item Insert expanded while its children were still to come.
    QTreeWidgetItem* m_hStepItem = nullptr;
    // The items whose children are on their way.
    std::vector<QTreeWidgetItem*> m_pendingItems;
    CAnimatedCursor m_waitCursor;
    // The items whose login is to be asked, and whether it is being asked.
    std::vector<QTreeWidgetItem*> m_loginItems;
    bool m_bAskingLogin = false;
    // The user and domain given last, offered the next time.
    std::string m_strLoginUser;
    std::string m_strLoginDomain;
    // The servers given a login in this dialog: asked again, the login
    // dialog says that the server refused it.
    std::set<std::string> m_loginGiven;
    // The fresh nodes of the items read again after a login, each the root
    // of a tree of its own; shared with the readings that are still running.
    std::map<const CDirInfo*, std::shared_ptr<CDirInfo>> m_readAgain;
    // Last, so that it goes first: no answer arrives once the roots are gone.
    std::unique_ptr<CNodeScanQuery> m_pScanQuery;
};
