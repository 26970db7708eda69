#include "dialogs/CFolderTreeDlg.h"

#include "dialogs/CLayoutItem.h"
#include "dialogs/CLoginDlg.h"
#include "engine/CDirInfo.h"
#include "engine/CMachineDirInfo.h"
#include "engine/CNetDirInfo.h"
#include "platform/CException.h"
#include "platform/NetworkAccess.h"
#include "platform/NetworkEnumerator.h"
#include "platform/ShareReader.h"
#include "platform/ui/CDataExchange.h"
#include "platform/ui/CWaitCursor.h"
#include "platform/ui/DisplayText.h"
#include "platform/ui/GuardedHandler.h"
#include "platform/ui/PathElision.h"
#include "platform/ui/Sound.h"
#include "res/ResourceIds.h"
#include "res/Resources.h"
#include "res/StringTable.h"
#include "res/TreeImages.h"

#include <QApplication>
#include <QByteArray>
#include <QHeaderView>
#include <QKeyEvent>
#include <QLabel>
#include <QPixmap>
#include <QTimer>
#include <QTreeWidget>
#include <algorithm>
#include <iterator>
#include <new>

namespace {

constexpr int IDT_AUTOEXPAND = 4182;
// The automatic expansion's cursor: two hourglass frames, five ticks each.
constexpr int kWaitTicksPerFrame = 5;
constexpr uint32_t kWaitCursors[] = {IDCUR_HOURGLASS_FULL, IDCUR_HOURGLASS_RUN};

constexpr int kNodeRole = CFolderTreeDlg::ROLE_NODE;
constexpr int kNameRole = CFolderTreeDlg::ROLE_NAME;
constexpr int kLabelRole = CFolderTreeDlg::ROLE_LABEL;
constexpr int kKindRole = CFolderTreeDlg::ROLE_KIND;
constexpr int kNoAnswerRole = CFolderTreeDlg::ROLE_NO_ANSWER;

// The kinds in the order of their images, ended by -1; the two folder
// images follow as the last two of the strip.
constexpr int kKindImages[] = {DIK_UNKNOWN,  DIK_MACHINE, DIK_NETWORK, DIK_NETCONTAINER,
                               DIK_NETOTHER, DIK_SERVER,  DIK_FIXED,   DIK_REMOVABLE,
                               DIK_REMOTE,   DIK_CDROM,   DIK_RAMDISK, -1};

// The length is passed along, so a name goes into the item data and back byte for byte, even where
// it is not valid UTF-8.
QByteArray ToByteArray(const std::string& str) {
    return {str.data(), static_cast<qsizetype>(str.size())};
}

std::string ToBytes(const QByteArray& bytes) {
    return {bytes.constData(), static_cast<size_t>(bytes.size())};
}

// Items in the order of their texts, case folded, as people read a list
// of names.
void SortItems(QList<QTreeWidgetItem*>& items) {
    // Stable, so names that differ only in case keep the order they were read in: "b", "A", "a"
    // becomes "A", "a", "b".
    std::stable_sort(items.begin(), items.end(),
                     [](const QTreeWidgetItem* pA, const QTreeWidgetItem* pB) {
                         return pA->text(0).compare(pB->text(0), Qt::CaseInsensitive) < 0;
                     });
}

// A null item is not a placeholder. Callers pass child(0), so an item without children counts as
// already read and empty, not as unread.
bool IsPlaceholder(const QTreeWidgetItem* pItem) {
    return pItem != nullptr && pItem->data(0, kNodeRole).value<quintptr>() == 0;
}

} // namespace

CFolderTreeDlg::CFolderTreeDlg(QWidget* pParent)
    : CResizableDlg(IDD_FOLDER_TREE, pParent),
      m_waitCursor(kWaitTicksPerFrame, static_cast<int>(std::size(kWaitCursors)), kWaitCursors) {}

CFolderTreeDlg::~CFolderTreeDlg() = default;

QTreeWidget* CFolderTreeDlg::GetTree() const {
    return qobject_cast<QTreeWidget*>(GetDlgItem(IDC_FOLDER_TREE));
}

QWidget* CFolderTreeDlg::CreateControl(const CControlTemplate& control, QWidget* pParent) {
    // Only the tree is built here, because its signals have to reach this class; the base class
    // makes the other controls.
    if (control.nId != IDC_FOLDER_TREE) {
        return CResizableDlg::CreateControl(control, pParent);
    }
    auto* pTree = new QTreeWidget(pParent);
    pTree->setColumnCount(1);
    pTree->setHeaderHidden(true);
    pTree->setRootIsDecorated((control.dwStyle & TVS_LINESATROOT) != 0);
    pTree->setDragEnabled(false);
    pTree->setIconSize(QSize(TREE_IMAGE_SIZE, TREE_IMAGE_SIZE));
    pTree->setSelectionMode(QAbstractItemView::SingleSelection);
    pTree->setFocusPolicy(Qt::StrongFocus);
    // Long names widen the tree's contents; a scroll bar shows them.
    pTree->header()->setSectionResizeMode(QHeaderView::ResizeToContents);
    pTree->header()->setStretchLastSection(false);
    // Qt sends this signal once the item is open, also when code opens it with setExpanded. That
    // is how AddRoot, InsertKey, OnTimer and ReadAgain start a reading without calling FillItem.
    connect(pTree, &QTreeWidget::itemExpanded, this, [this](QTreeWidgetItem* pItem) {
        RunGuarded([&] {
            ItemExpanding(pItem);
            ItemExpandedOrCollapsed(pItem);
        });
    });
    connect(pTree, &QTreeWidget::itemCollapsed, this, [this](QTreeWidgetItem* pItem) {
        RunGuarded([&] { ItemExpandedOrCollapsed(pItem); });
    });
    connect(pTree, &QTreeWidget::currentItemChanged, this,
            [this](QTreeWidgetItem* pItem) { RunGuarded([&] { SelectionChanged(pItem); }); });
    return pTree;
}

bool CFolderTreeDlg::OnInitDialog() {
    CResizableDlg::OnInitDialog();
    SetIcon(LoadProgramIcon());
    m_hExpandRoot = m_hExpandNext = m_hSelItem = nullptr;
    AddLayoutItem(IDC_TREE_FOLDER, LF_MOVE_RIGHT);
    AddLayoutItem(IDC_FOLDER_TREE, LF_MOVE_RIGHT | LF_MOVE_BOTTOM);
    AddLayoutItem(IDC_SAVE_SELECTION, LF_MOVE_Y);
    AddLayoutItem(IDC_SHOW_COMMENT, LF_MOVE_Y);
    AddLayoutItem(IDOK, LF_MOVE_X | LF_MOVE_Y);
    AddLayoutItem(IDCANCEL, LF_MOVE_X | LF_MOVE_Y);
    AddLayoutItem(IDC_EXPAND, LF_MOVE_X | LF_MOVE_Y);
    SetExpandButtonText(true);
    {
        // The inner block ends the wait cursor before the placement is restored. It covers the
        // start of the readings, not their whole length.
        CWaitCursor wait;
        FillTree();
    }
    RestorePlacement();
    return true;
}

void CFolderTreeDlg::DoDataExchange(CDataExchange* pDX) {
    CResizableDlg::DoDataExchange(pDX);
    DDX_Check(pDX, IDC_SHOW_COMMENT, m_bShowComment);
    DDX_Check(pDX, IDC_SAVE_SELECTION, m_bSaveSelection);
}

void CFolderTreeDlg::FillTree() {
    QTreeWidget* pTree = GetTree();
    const QImage strip = LoadTreeImagesMasked();
    m_treeImages.clear();
    for (int i = 0; i < TREE_IMAGE_COUNT; ++i) {
        m_treeImages.emplace_back(QPixmap::fromImage(
            strip.copy(i * TREE_IMAGE_SIZE, 0, TREE_IMAGE_SIZE, TREE_IMAGE_SIZE)));
    }
    // Must exist before the roots are added: FillItem does nothing without a query, and the roots
    // would stay unread.
    m_pScanQuery = std::make_unique<CNodeScanQuery>(
        this, [this](CDirInfo* pNode, const std::vector<CNodeScanQuery::CChild>& children) {
            RunGuarded([&] { NodeFilled(pNode, children); });
        });
    AddRoot([] {
        return std::make_shared<CMachineDirInfo>(nullptr, GetResourceString(IDS_MY_COMPUTER), false,
                                                 false, 0);
    });
    AddRoot([] {
        return std::make_shared<CNetDirInfo>(nullptr, GetResourceString(IDS_NETWORK_COMPUTERS),
                                             false, false, 0);
    });
    // Applies when no saved folder has been selected yet. If the first root still shows its
    // placeholder, NodeFilled does this scrolling when the children arrive.
    if (m_hSelItem == nullptr && pTree->topLevelItemCount() > 0) {
        if (QTreeWidgetItem* pFirst = pTree->topLevelItem(0)->child(0); !IsPlaceholder(pFirst)) {
            pTree->scrollToItem(pFirst);
        }
    }
}

// Takes a function that makes the root, not the root itself, so that an exception from the node's
// constructor is caught here too and the other root can still be added.
template <typename Fn> void CFolderTreeDlg::AddRoot(Fn fnMake) {
    try {
        std::shared_ptr<CDirInfo> pRoot = fnMake();
        // RootOf uses a top-level item's index as the index into m_roots, so both must grow in the
        // same order.
        m_roots.push_back(pRoot);
        QTreeWidgetItem* pItem = MakeItem(pRoot.get(), pRoot->GetKind(), pRoot->GetLabel());
        GetTree()->addTopLevelItem(pItem);
        ExpandToSelection(pItem, pRoot.get());
        // Works only once the item is in the tree, since Qt ignores setExpanded on an item without
        // a view. If ExpandToSelection has already asked for the children, FillItem sees the
        // pending request and does not ask twice.
        pItem->setExpanded(true);
    } catch (const CException&) {
    } catch (const std::bad_alloc&) {
    }
}

QTreeWidgetItem* CFolderTreeDlg::MakeItem(CDirInfo* pNode, DirInfoKind nKind,
                                          const std::string& strLabel) const {
    auto* pItem = new QTreeWidgetItem();
    pItem->setData(0, kNodeRole, QVariant::fromValue(reinterpret_cast<quintptr>(pNode)));
    pItem->setData(0, kNameRole, ToByteArray(pNode->GetName()));
    pItem->setData(0, kLabelRole, ToByteArray(strLabel));
    pItem->setData(0, kKindRole, static_cast<int>(nKind));
    pItem->setText(0, MakeLabel(pItem));
    pItem->setIcon(0, GetNodeImage(nKind, false));
    // The placeholder gives the item its button until its children are in.
    pItem->addChild(MakePlaceholder(false));
    return pItem;
}

QTreeWidgetItem* CFolderTreeDlg::MakePlaceholder(bool bNoAnswer) {
    auto* pPlaceholder = new QTreeWidgetItem();
    pPlaceholder->setData(0, kNodeRole, QVariant::fromValue(quintptr{0}));
    pPlaceholder->setData(0, kNoAnswerRole, bNoAnswer);
    pPlaceholder->setText(0, QString::fromStdString(GetResourceString(
                                 bNoAnswer ? IDS_TREE_NO_ANSWER : IDS_TREE_READING)));
    pPlaceholder->setFlags(Qt::ItemIsEnabled);
    return pPlaceholder;
}

QString CFolderTreeDlg::MakeLabel(const QTreeWidgetItem* pItem) const {
    // The name (the whole path of a root) and its comment each in its own
    // direction, so that neither reorders the other.
    QString strText = DisplayPath(ToBytes(pItem->data(0, kNameRole).toByteArray()));
    const std::string strLabel = ToBytes(pItem->data(0, kLabelRole).toByteArray());
    if (m_bShowComment != 0 && !strLabel.empty()) {
        strText += QStringLiteral("---") + DisplayName(strLabel);
    }
    return strText;
}

// A folder takes one of the last two images, the open one being the very last: with 13 images, 11
// is closed and 12 open. Another kind takes its position in kKindImages, so DIK_FIXED gives 6; a
// kind not listed there gets image 0.
QIcon CFolderTreeDlg::GetNodeImage(DirInfoKind nKind, bool bExpanded) const {
    const int nCount = static_cast<int>(m_treeImages.size());
    if (nCount < 2) {
        return {};
    }
    if (nKind == DIK_FOLDER) {
        return m_treeImages[static_cast<size_t>(bExpanded ? nCount - 1 : nCount - 2)];
    }
    int nImage = 0;
    for (int i = 0; kKindImages[i] != -1; ++i) {
        if (kKindImages[i] == nKind) {
            nImage = i;
            break;
        }
    }
    return m_treeImages[static_cast<size_t>(nImage)];
}

// Takes one step towards the saved folder: selects the item if it is that folder, or asks for its
// children if its path is the beginning of the folder's path. NodeFilled repeats this for the new
// children, so the search goes down one level per answer. Returns true only when it went on to the
// children.
bool CFolderTreeDlg::ExpandToSelection(QTreeWidgetItem* pItem, CDirInfo* pNode) {
    if (m_bSaveSelection == 0 || m_strFolder.empty()) {
        return false;
    }
    const std::string strPath = pNode->GetPath();
    if (m_strFolder == strPath) {
        GetTree()->setCurrentItem(pItem);
        m_hSelItem = pItem;
        // Scrolling is put off until NodeFilled finds no more readings under way, as later
        // children would push the item out of view.
        m_bSelItemNew = true;
        return false;
    }
    // An empty node path is the beginning of any folder's path, so such a node is always searched.
    // FillItem reads the children without opening the item; EnsureVisible opens the parents later.
    if (m_strFolder.compare(0, strPath.size(), strPath) == 0) {
        FillItem(pItem);
        return true;
    }
    return false;
}

QTreeWidgetItem* CFolderTreeDlg::GetSelectedItem() const {
    // The view makes an item current when it takes the focus without
    // selecting it; only a selected one counts.
    QTreeWidgetItem* pItem = GetTree()->currentItem();
    return pItem != nullptr && pItem->isSelected() ? pItem : nullptr;
}

// Gives null both for a null item and for a placeholder, whose stored pointer is zero.
CDirInfo* CFolderTreeDlg::NodeOf(const QTreeWidgetItem* pItem) {
    return pItem == nullptr
               ? nullptr
               : reinterpret_cast<CDirInfo*>(pItem->data(0, kNodeRole).value<quintptr>());
}

// Finds the shared owner of the item's node, which goes with the request so that the node outlives
// the reading. The nearest node in m_readAgain on the way up wins: items below it belong to its
// new tree, not to the top-level root. pItem must not be null.
std::shared_ptr<CDirInfo> CFolderTreeDlg::RootOf(const QTreeWidgetItem* pItem) const {
    for (;;) {
        if (const auto it = m_readAgain.find(NodeOf(pItem)); it != m_readAgain.end()) {
            return it->second;
        }
        if (pItem->parent() == nullptr) {
            break;
        }
        pItem = pItem->parent();
    }
    const int nIndex = GetTree()->indexOfTopLevelItem(const_cast<QTreeWidgetItem*>(pItem));
    return nIndex >= 0 && nIndex < static_cast<int>(m_roots.size())
               ? m_roots[static_cast<size_t>(nIndex)]
               : nullptr;
}

bool CFolderTreeDlg::IsItemPending(const QTreeWidgetItem* pItem) const {
    return pItem != nullptr && m_pScanQuery != nullptr && m_pScanQuery->IsPending(NodeOf(pItem));
}

QTreeWidgetItem* CFolderTreeDlg::FindPendingItem(const CDirInfo* pNode) const {
    for (QTreeWidgetItem* pItem : m_pendingItems) {
        if (NodeOf(pItem) == pNode) {
            return pItem;
        }
    }
    return nullptr;
}

void CFolderTreeDlg::FillItem(QTreeWidgetItem* pItem) {
    CDirInfo* pNode = NodeOf(pItem);
    if (pNode == nullptr || m_pScanQuery == nullptr || m_pScanQuery->IsPending(pNode) ||
        !IsPlaceholder(pItem->child(0))) {
        return;
    }
    std::shared_ptr<CDirInfo> pRoot = RootOf(pItem);
    if (pRoot == nullptr) {
        return;
    }
    m_pendingItems.push_back(pItem);
    ShowReadingCursor();
    m_pScanQuery->Request(pRoot, pNode);
}

void CFolderTreeDlg::ShowReadingCursor() {
    QTreeWidget* pTree = GetTree();
    if (pTree == nullptr) {
        return;
    }
    if (m_pendingItems.empty()) {
        pTree->unsetCursor();
    } else {
        pTree->setCursor(Qt::BusyCursor);
    }
}

void CFolderTreeDlg::NodeFilled(CDirInfo* pNode,
                                const std::vector<CNodeScanQuery::CChild>& children) {
    QTreeWidgetItem* pItem = FindPendingItem(pNode);
    if (pItem == nullptr) {
        return;
    }
    m_pendingItems.erase(std::find(m_pendingItems.begin(), m_pendingItems.end(), pItem));
    ShowReadingCursor();
    if (IsPlaceholder(pItem->child(0))) {
        delete pItem->takeChild(0);
    }
    QTreeWidget* pTree = GetTree();
    if (children.empty()) {
        if (IsServerOrShare(pItem) && GetNetworkAccess().IsUnanswered(NodeOf(pItem)->GetPath())) {
            // Said under the item; collapsing and expanding it asks again.
            pItem->addChild(MakePlaceholder(true));
        } else {
            // Nothing inside: the item loses its button and stays collapsed.
            pItem->setExpanded(false);
        }
        if (NeedsLogin(pItem)) {
            // Asked once this answer has been dealt with, not inside it.
            m_loginItems.push_back(pItem);
            QTimer::singleShot(0, this, [this] { RunGuarded([&] { AskLogins(); }); });
        }
    } else {
        // Sorted before they go in, so that a selection made among them
        // stays.
        QList<QTreeWidgetItem*> items;
        for (const CNodeScanQuery::CChild& child : children) {
            items.append(MakeItem(child.pNode, child.nKind, child.strLabel));
        }
        SortItems(items);
        pItem->addChildren(items);
        for (QTreeWidgetItem* pChild : items) {
            ExpandToSelection(pChild, NodeOf(pChild));
        }
    }
    // Scrolled into view once the tree stops growing around it.
    if (m_bSelItemNew && m_hSelItem != nullptr && !IsFilling()) {
        m_bSelItemNew = false;
        EnsureVisible(m_hSelItem);
    } else if (m_hSelItem == nullptr && pTree->indexOfTopLevelItem(pItem) == 0 &&
               pItem->childCount() > 0) {
        pTree->scrollToItem(pItem->child(0));
    }
    if (pItem == m_hStepItem) {
        m_hStepItem = nullptr;
        StepFrom(pItem);
    }
}

bool CFolderTreeDlg::NeedsLogin(const QTreeWidgetItem* pItem) const {
    return IsServerOrShare(pItem) && GetNetworkAccess().IsLoginRefused(NodeOf(pItem)->GetPath());
}

bool CFolderTreeDlg::IsServerOrShare(const QTreeWidgetItem* pItem) const {
    CDirInfo* pNode = NodeOf(pItem);
    if (pNode == nullptr) {
        return false;
    }
    const std::string strPath = pNode->GetPath();
    const std::string strServer = GetServerOfPath(strPath);
    if (strServer.empty()) {
        return false;
    }
    // A server ("//server") or a share ("//server/share"), not a folder in
    // a share.
    const auto nKind = static_cast<DirInfoKind>(pItem->data(0, kKindRole).toInt());
    const std::string strRest = strPath.substr(2 + strServer.size());
    const bool bServer = nKind == DIK_SERVER && strRest.empty();
    const bool bShare =
        nKind == DIK_FOLDER && strRest.size() > 1 && strRest.find('/', 1) == std::string::npos;
    return bServer || bShare;
}

void CFolderTreeDlg::AskLogins() {
    if (m_bAskingLogin) {
        return;
    }
    m_bAskingLogin = true;
    while (!m_loginItems.empty() && m_pScanQuery != nullptr) {
        QTreeWidgetItem* pItem = m_loginItems.front();
        m_loginItems.erase(m_loginItems.begin());
        const std::string strServer = GetServerOfPath(NodeOf(pItem)->GetPath());
        CLoginDlg dlg(strServer, this);
        dlg.m_strUser = m_strLoginUser;
        dlg.m_strDomain = m_strLoginDomain;
        dlg.m_bRefused = m_loginGiven.contains(strServer);
        // The dialog may have closed while the login was asked.
        if (dlg.DoModal() != IDOK || m_pScanQuery == nullptr) {
            continue;
        }
        m_strLoginUser = dlg.m_strUser;
        m_strLoginDomain = dlg.m_strDomain;
        m_loginGiven.insert(strServer);
        ReadAgain(pItem);
    }
    m_bAskingLogin = false;
}

void CFolderTreeDlg::ReadAgain(QTreeWidgetItem* pItem) {
    CDirInfo* pOld = NodeOf(pItem);
    // The record the node was made from, as its item knows it: a server is
    // a container, a share can be connected to.
    const bool bServer = pItem->data(0, kKindRole).toInt() == DIK_SERVER;
    std::string strRemote = pOld->GetPath();
    std::string strComment = ToBytes(pItem->data(0, kLabelRole).toByteArray());
    CNetResource resource;
    resource.dwScope = RESOURCE_GLOBALNET;
    resource.dwType = RESOURCETYPE_DISK;
    resource.dwDisplayType = bServer ? RESOURCEDISPLAYTYPE_SERVER : RESOURCEDISPLAYTYPE_SHARE;
    resource.dwUsage = bServer ? RESOURCEUSAGE_CONTAINER : RESOURCEUSAGE_CONNECTABLE;
    resource.lpRemoteName = strRemote.data();
    resource.lpComment = strComment.empty() ? nullptr : strComment.data();
    auto pFresh = std::make_shared<CNetDirInfo>(nullptr, nullptr, resource, false, false, 0,
                                                pOld->GetIndex());
    // A node read again earlier is done with; a reading still running keeps
    // its own share of it.
    m_readAgain.erase(pOld);
    m_readAgain[pFresh.get()] = pFresh;
    pItem->setData(0, kNodeRole, QVariant::fromValue(reinterpret_cast<quintptr>(pFresh.get())));
    pItem->addChild(MakePlaceholder(false));
    pItem->setExpanded(true);
}

void CFolderTreeDlg::EnsureVisible(QTreeWidgetItem* pItem) {
    for (QTreeWidgetItem* pParent = pItem->parent(); pParent != nullptr;
         pParent = pParent->parent()) {
        pParent->setExpanded(true);
    }
    // In the middle, clear of a scroll bar that long names may bring.
    GetTree()->scrollToItem(pItem, QAbstractItemView::PositionAtCenter);
}

void CFolderTreeDlg::ItemExpanding(QTreeWidgetItem* pItem) {
    if (QTreeWidgetItem* pFirst = pItem->child(0);
        IsPlaceholder(pFirst) && pFirst->data(0, kNoAnswerRole).toBool()) {
        // A server that did not answer is asked again, with a fresh node.
        delete pItem->takeChild(0);
        ReadAgain(pItem);
        FillItem(pItem);
        return;
    }
    if (IsPlaceholder(pItem->child(0))) {
        CWaitCursor wait;
        FillItem(pItem);
    }
}

void CFolderTreeDlg::ItemExpandedOrCollapsed(QTreeWidgetItem* pItem) {
    const auto nKind = static_cast<DirInfoKind>(pItem->data(0, kKindRole).toInt());
    if (nKind == DIK_FOLDER) {
        pItem->setIcon(0, GetNodeImage(DIK_FOLDER, pItem->isExpanded()));
    }
}

void CFolderTreeDlg::SelectionChanged(const QTreeWidgetItem* pItem) {
    CDirInfo* pNode = NodeOf(pItem);
    m_strFolderShown = pNode != nullptr ? DisplayPath(pNode->GetPath()) : QString();
    ShowFolderField();
}

void CFolderTreeDlg::ShowFolderField() {
    auto* pLabel = qobject_cast<QLabel*>(GetDlgItem(IDC_TREE_FOLDER));
    if (pLabel == nullptr) {
        return;
    }
    const QString strShown =
        ElidePath(m_strFolderShown, pLabel->fontMetrics(), pLabel->contentsRect().width());
    pLabel->setText(strShown);
    pLabel->setToolTip(strShown != m_strFolderShown ? PlainToolTip(m_strFolderShown) : QString());
}

void CFolderTreeDlg::OnSize(unsigned nType, int cx, int cy) {
    CResizableDlg::OnSize(nType, cx, cy);
    ShowFolderField();
}

bool CFolderTreeDlg::OnCommand(int nId) {
    switch (nId) {
    case IDC_SHOW_COMMENT:
        ShowComment();
        return true;
    case IDC_EXPAND:
        StartOrStopExpansion();
        return true;
    default:
        return CResizableDlg::OnCommand(nId);
    }
}

void CFolderTreeDlg::ShowComment() {
    // Read straight from the check box, because MakeLabel uses the member at once, for the items
    // relabelled here and for those made later.
    m_bShowComment = IsDlgButtonChecked(IDC_SHOW_COMMENT) == BST_CHECKED ? 1 : 0;
    CWaitCursor wait;
    QTreeWidget* pTree = GetTree();
    for (int i = 0; i < pTree->topLevelItemCount(); ++i) {
        RelabelSubtree(pTree->topLevelItem(i));
    }
}

void CFolderTreeDlg::RelabelSubtree(QTreeWidgetItem* pItem) {
    // An explicit stack: a tree opened very deep must not exhaust the
    // machine stack.
    std::vector<QTreeWidgetItem*> pending{pItem};
    while (!pending.empty()) {
        QTreeWidgetItem* pNext = pending.back();
        pending.pop_back();
        if (IsPlaceholder(pNext)) {
            continue;
        }
        pNext->setText(0, MakeLabel(pNext));
        for (int i = 0; i < pNext->childCount(); ++i) {
            pending.push_back(pNext->child(i));
        }
    }
}

bool CFolderTreeDlg::PreTranslateMessage(QObject* pReceiver, QEvent* pEvent) {
    QTreeWidget* pTree = GetTree();
    if (pTree != nullptr && pEvent->type() == QEvent::KeyPress &&
        (pReceiver == pTree || pReceiver == pTree->viewport())) {
        const auto* pKey = static_cast<const QKeyEvent*>(pEvent);
        if (pKey->key() == Qt::Key_Insert) {
            RunGuarded([&] {
                if (pKey->modifiers() & Qt::ControlModifier) {
                    // Posted as a command, so Ctrl+Insert takes the same way through OnCommand as
                    // the button and also stops a running expansion.
                    PostMessage(WM_COMMAND, IDC_EXPAND);
                } else {
                    InsertKey();
                }
            });
            return true;
        }
    }
    return CResizableDlg::PreTranslateMessage(pReceiver, pEvent);
}

void CFolderTreeDlg::InsertKey() {
    QTreeWidgetItem* pItem = GetSelectedItem();
    if (pItem == nullptr) {
        MessageBeep(MB_OK);
        return;
    }
    // The reading is requested inside this call, through the itemExpanded signal, so the pending
    // test below already sees it.
    pItem->setExpanded(true);
    if (IsItemPending(pItem)) {
        // The selection moves on once the children are in.
        m_hStepItem = pItem;
        return;
    }
    StepFrom(pItem);
}

void CFolderTreeDlg::StepFrom(QTreeWidgetItem* pItem) {
    if (QTreeWidgetItem* pNext = NextInPreorder(nullptr, pItem)) {
        GetTree()->setCurrentItem(pNext);
    }
}

// Next item in the order shown with everything open: first child, else next sibling, else the next
// sibling of the nearest parent that has one. If A holds B and C, A gives B, B gives C, and C
// gives what follows A. With A as pStop, C gives null, which keeps the walk inside A; a null pStop
// lets it run to the end of the tree.
QTreeWidgetItem* CFolderTreeDlg::NextInPreorder(QTreeWidgetItem* pStop,
                                                QTreeWidgetItem* pItem) const {
    if (pItem == nullptr) {
        return nullptr;
    }
    // Comes before the test for pStop, so a walk that starts at pStop still goes down into it.
    if (QTreeWidgetItem* pChild = pItem->child(0); pChild != nullptr && !IsPlaceholder(pChild)) {
        return pChild;
    }
    QTreeWidget* pTree = GetTree();
    while (pItem != nullptr && pItem != pStop) {
        QTreeWidgetItem* pParent = pItem->parent();
        const int nIndex =
            pParent != nullptr ? pParent->indexOfChild(pItem) : pTree->indexOfTopLevelItem(pItem);
        const int nCount = pParent != nullptr ? pParent->childCount() : pTree->topLevelItemCount();
        if (nIndex + 1 < nCount) {
            return pParent != nullptr ? pParent->child(nIndex + 1)
                                      : pTree->topLevelItem(nIndex + 1);
        }
        pItem = pParent;
    }
    return nullptr;
}

// A non-null m_hExpandRoot means that the expansion is running, so the same command starts and
// stops it. Without a selection it stays null, and only the beep sounds.
void CFolderTreeDlg::StartOrStopExpansion() {
    if (m_hExpandRoot != nullptr) {
        StopExpansion();
        return;
    }
    m_hExpandRoot = m_hExpandNext = GetSelectedItem();
    // Makes the first tick open the selected item itself instead of moving past it.
    m_bExpandNextOpen = false;
    if (m_hExpandRoot == nullptr) {
        MessageBeep(MB_ICONSTOP);
        return;
    }
    m_waitCursor.Begin();
    SetTimer(IDT_AUTOEXPAND, 1);
    SetExpandButtonText(false);
}

void CFolderTreeDlg::StopExpansion() {
    // Lets OnDestroy call this whether or not an expansion is running.
    if (m_hExpandRoot == nullptr) {
        return;
    }
    m_hExpandRoot = m_hExpandNext = nullptr;
    KillTimer(IDT_AUTOEXPAND);
    m_waitCursor.End();
    SetExpandButtonText(true);
}

// Takes the expansion one item further. For A holding B and C, the first tick opens A, ticks then
// wait until its children are in, the next one moves to B and opens it, then C, and the tick that
// finds nothing after C stops the walk.
void CFolderTreeDlg::OnTimer(int nId) {
    m_waitCursor.Tick();
    if (m_hExpandRoot != nullptr) {
        // One item opens per tick; a tick that finds the open item's
        // children still on their way waits for them, since the walk goes
        // on through them.
        if (IsItemPending(m_hExpandNext)) {
            CResizableDlg::OnTimer(nId);
            return;
        }
        if (m_bExpandNextOpen) {
            m_hExpandNext = NextInPreorder(m_hExpandRoot, m_hExpandNext);
        }
        if (m_hExpandNext == nullptr) {
            StopExpansion();
        } else {
            m_hExpandNext->setExpanded(true);
            m_bExpandNextOpen = true;
        }
    }
    CResizableDlg::OnTimer(nId);
}

void CFolderTreeDlg::SetExpandButtonText(bool bIdle) {
    if (GetDlgItem(IDC_EXPAND) != nullptr) {
        SetDlgItemText(IDC_EXPAND, GetResourceString(bIdle ? IDS_EXPAND : IDS_STOP_EXPAND));
    }
}

void CFolderTreeDlg::OnOK() {
    QTreeWidget* pTree = GetTree();
    CDirInfo* pNode = NodeOf(GetSelectedItem());
    // With no selected folder the dialog stays open and the focus returns to the tree; m_strFolder
    // keeps its earlier value.
    if (pNode == nullptr || !pNode->IsFolder()) {
        MessageBeep(MB_ICONSTOP);
        pTree->setFocus();
        return;
    }
    // The same field is what ExpandToSelection looks for, so the folder chosen here is the one
    // searched for if the tree is filled again with the selection saved.
    m_strFolder = pNode->GetPath();
    CResizableDlg::OnOK();
}

void CFolderTreeDlg::OnDestroy() {
    CResizableDlg::OnDestroy();
    StopExpansion();
    // Answers still to come are dropped; the readings that are still
    // running keep their trees until they end.
    m_pScanQuery.reset();
    m_pendingItems.clear();
    ShowReadingCursor();
    m_loginItems.clear();
    m_hSelItem = m_hStepItem = nullptr;
    if (QTreeWidget* pTree = GetTree()) {
        pTree->clear();
    }
    m_treeImages.clear();
    m_roots.clear();
    m_readAgain.clear();
}
