// The folder tree dialog on Qt's offscreen platform, over real temporary
// trees: the saved folder opened at start-up, lazy filling, the labels, the
// Insert walks, OK, the placement, and a listing that does not answer; and
// over an in-memory network: a server that wants a login, one that does
// not answer, and the busy cursor while a server is read.

#include "dialogs/CFolderTreeDlg.h"
#include "dialogs/CLoginDlg.h"
#include "dialogs/CNodeScanQuery.h"
#include "engine/CDirInfo.h"
#include "platform/ui/Sound.h"
#include "res/ResourceIds.h"
#include "res/Resources.h"
#include "support/CFakeNetwork.h"
#include "support/CModalAnswer.h"
#include "support/CTempTree.h"
#include "support/DriveListSkip.h"
#include "support/GlyphCoverage.h"
#include "support/QtWait.h"

#include <QApplication>
#include <QDir>
#include <QImage>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTest>
#include <QTimer>
#include <QTreeWidget>
#include <algorithm>
#include <condition_variable>
#include <functional>
#include <gtest/gtest.h>
#include <memory>
#include <mutex>
#include <string>
#include <vector>

using namespace std::chrono_literals;

namespace {

// Opens the dialog over a temporary folder tree, drives it with real key and mouse events, and
// checks the tree items, the sounds and the folders read. Tests set up a dialog through Open(),
// which returns once the first filling is over, and then look items up by node path. Hooks
// installed in SetUp() feed the fixture's sound list and the shared g_readings, which is guarded
// by its mutex and can hold one folder's reading back. The network tests derive from the same
// fixture and add a fake network, whose Hold() and Release() freeze a server's reading at a known
// point. TearDown() has to end held readings before it takes the hooks away.
const std::string kNonUtf8 = "caf\xE9";

// The item carries its node's address as an integer under ROLE_NODE. An item without that data
// gives a default value of 0, so the result is null, and IsPlaceholder() builds on this.
CDirInfo* NodeOf(const QTreeWidgetItem* pItem) {
    return reinterpret_cast<CDirInfo*>(pItem->data(0, CFolderTreeDlg::ROLE_NODE).value<quintptr>());
}

// A null item is not a placeholder. IsFilled() relies on that answer for items that have no
// children.
bool IsPlaceholder(const QTreeWidgetItem* pItem) {
    return pItem != nullptr && NodeOf(pItem) == nullptr;
}

// Filled: the children are in (no placeholder is left).
bool IsFilled(const QTreeWidgetItem* pItem) {
    // For an item without children child(0) is null, which is no placeholder, so a folder that was
    // read and found empty counts as filled too. The item itself must not be null.
    return !IsPlaceholder(pItem->child(0));
}

// Every item of the tree, in pre-order, placeholders left out.
std::vector<QTreeWidgetItem*> AllItems(const QTreeWidget* pTree) {
    std::vector<QTreeWidgetItem*> items;
    std::vector<QTreeWidgetItem*> pending;
    // The stack gives back the last item pushed, so siblings go in from last to first. With the
    // roots A (children A1, A2) and B, B and A are pushed, A is popped, then A2 and A1 are pushed,
    // and the result is A, A1, A2, B.
    for (int i = pTree->topLevelItemCount() - 1; i >= 0; --i) {
        pending.push_back(pTree->topLevelItem(i));
    }
    while (!pending.empty()) {
        QTreeWidgetItem* pItem = pending.back();
        pending.pop_back();
        // A placeholder has a null node, and FindItem() calls GetPath() on the node of each item
        // returned here, so letting one through would crash.
        if (IsPlaceholder(pItem)) {
            continue;
        }
        items.push_back(pItem);
        for (int i = pItem->childCount() - 1; i >= 0; --i) {
            pending.push_back(pItem->child(i));
        }
    }
    return items;
}

// Compares the whole path and starts no reading. Null therefore means either that there is no such
// folder or that its parent is not filled yet; tests use the second case to show that a branch was
// left unread.
QTreeWidgetItem* FindItem(const QTreeWidget* pTree, const std::string& strPath) {
    for (QTreeWidgetItem* pItem : AllItems(pTree)) {
        if (NodeOf(pItem)->GetPath() == strPath) {
            return pItem;
        }
    }
    return nullptr;
}

QStringList ChildTexts(const QTreeWidgetItem* pItem) {
    QStringList texts;
    for (int i = 0; i < pItem->childCount(); ++i) {
        texts << pItem->child(i)->text(0);
    }
    return texts;
}

// Counts the readings and can hold one folder's reading back.
struct CReadings {
    // Guards all the fields below. The hook can be inside a reading while a test looks at them, so
    // tests take it as well.
    std::mutex mutex;
    std::condition_variable cond;
    std::vector<std::string> paths;
    std::string strBlocked;
    // strBlocked counts only while this is true. Clearing it must be followed by a notify on cond,
    // or a held reading sleeps until its time limit.
    bool bBlocking = false;
    // How many readings are held at this moment, not in total. A test that sees 1 knows that the
    // reading has started and is stuck in the hook.
    int nBlocked = 0;
};
CReadings g_readings;

void RecordReading(const std::string& strPath) {
    std::unique_lock lock(g_readings.mutex);
    // The path is noted before any holding back, so a held reading is already part of the count.
    g_readings.paths.push_back(strPath);
    if (g_readings.bBlocking && strPath == g_readings.strBlocked) {
        ++g_readings.nBlocked;
        // Waiting gives the mutex free, so other folders can be read and tests can look at the
        // counters meanwhile. The limit of 5 s lets a held reading end even if nobody releases it.
        g_readings.cond.wait_for(lock, 5s, [] { return !g_readings.bBlocking; });
        --g_readings.nBlocked;
    }
}

// Counts the timer's ticks and, after each, how many items of the walked
// sub-tree are filled; can stop the walk from inside a tick.
class CTickingTreeDlg : public CFolderTreeDlg {
public:
    using CFolderTreeDlg::CFolderTreeDlg;

    // Root of the sub-tree that is counted. It must be set before the first tick, as OnTimer()
    // reads its children without a test for null.
    QTreeWidgetItem* m_pWalked = nullptr;
    std::vector<int> m_filledPerTick;
    // The number of filled items at which the walk is stopped. A count is never below 0, so -1
    // means no stop.
    int m_nStopAfterFilled = -1;

protected:
    void OnTimer(int nId) override {
        // The base class does its step first, so the count taken below includes what this very
        // tick has opened.
        CFolderTreeDlg::OnTimer(nId);
        int nFilled = 0;
        std::vector<QTreeWidgetItem*> pending{m_pWalked};
        while (!pending.empty()) {
            QTreeWidgetItem* pItem = pending.back();
            pending.pop_back();
            if (IsPlaceholder(pItem)) {
                continue;
            }
            nFilled += IsFilled(pItem) ? 1 : 0;
            for (int i = 0; i < pItem->childCount(); ++i) {
                pending.push_back(pItem->child(i));
            }
        }
        m_filledPerTick.push_back(nFilled);
        if (nFilled == m_nStopAfterFilled) {
            // Cleared before the key is sent. Ticks with an unchanged count are possible, and a
            // second Ctrl+Insert would start a new walk instead of stopping the running one.
            m_nStopAfterFilled = -1;
            QTest::keyClick(GetTree(), Qt::Key_Insert, Qt::ControlModifier);
        }
    }
};

// Gives each test a fresh folder tree, a list of the sounds asked for and a log of the folders
// read. The dialog is owned by m_pDlg, and the helpers Tree(), Item(), FolderField() and ClickOk()
// work on whatever dialog is there, so one must be open before they are called.
class FolderTreeDlgTest : public testing::Test {
protected:
    void SetUp() override {
        RegisterResources();
        // The hook captures the fixture, so TearDown() has to remove it before the fixture goes
        // away.
        SetSoundHook([this](const std::string& strEvent) {
            m_sounds.push_back(strEvent);
            return true;
        });
        {
            std::lock_guard lock(g_readings.mutex);
            // g_readings outlives a single test, so the paths of the test before must go, or
            // ReadingCount() would start too high.
            g_readings.paths.clear();
        }
        SetNodeScanHook(&RecordReading);
        m_tree.MakeDir("a/b/c/d");
        // Together with c, the names Zeta and alpha tell a sort that ignores case from one by
        // bytes: the tree must show alpha, c, Zeta, where bytes would give Zeta, alpha, c.
        m_tree.MakeDir("a/b/Zeta");
        m_tree.MakeDir("a/b/alpha");
        m_tree.MakeDir("a/x");
        m_tree.MakeDir("empty");
        // A plain file beside the folders; the lists of a/b's children expected by the tests do
        // not contain it.
        m_tree.MakeFile("a/b/file.txt", 3);
    }

    void TearDown() override {
        // The dialog goes first, while a reading may still be held. That reading is then released
        // and has to finish without its dialog.
        m_pDlg.reset();
        {
            std::lock_guard lock(g_readings.mutex);
            g_readings.bBlocking = false;
        }
        g_readings.cond.notify_all();
        // Readings left to themselves end too, and delete their trees.
        EXPECT_TRUE(WaitUntil([] { return CNodeScanQuery::GetRunningCount() == 0; }));
        // Comes after the wait for the running count to reach 0, as a reading still under way
        // could be inside the hook.
        SetNodeScanHook(nullptr);
        SetSoundHook(nullptr);
    }

    // Creates the dialog, shows it and waits until the start-up filling is over. The returned
    // reference has the type asked for, so a test can reach the members of CTickingTreeDlg, and it
    // is good until m_pDlg is reset or Open() is called again, which destroys the dialog before.
    template <typename Dlg = CFolderTreeDlg>
    Dlg& Open(const std::string& strFolder, bool bSaveSelection = true, bool bShowComment = false) {
        auto pDlg = std::make_unique<Dlg>();
        Dlg& dlg = *pDlg;
        m_pDlg = std::move(pDlg);
        // The saved folder and the two flags are set before Create(), since the dialog opens the
        // saved folder as it starts.
        dlg.m_strFolder = strFolder;
        dlg.m_bSaveSelection = bSaveSelection ? 1 : 0;
        dlg.m_bShowComment = bShowComment ? 1 : 0;
        dlg.Create();
        dlg.activateWindow();
        EXPECT_TRUE(QTest::qWaitForWindowExposed(&dlg));
        WaitFilled();
        return dlg;
    }

    // A void function, as a fatal gtest assertion needs. A failure here ends this helper and marks
    // the test as failed, but does not leave the test body.
    void WaitFilled() const {
        ASSERT_TRUE(WaitUntil([&] { return !m_pDlg->IsFilling(); }));
    }

    QTreeWidget* Tree() const { return m_pDlg->GetTree(); }
    // The text as it is shown, which for a path too long for the field is the shortened form and
    // not the path itself.
    QString FolderField() const {
        return qobject_cast<QLabel*>(m_pDlg->GetDlgItem(IDC_TREE_FOLDER))->text();
    }
    // An empty strRel stands for the root of the temporary tree. Like FindItem(), this gives null
    // for a folder whose parent is not filled.
    QTreeWidgetItem* Item(const std::string& strRel) const {
        return FindItem(Tree(), strRel.empty() ? m_tree.Path() : m_tree.Sub(strRel));
    }
    static size_t ReadingCount() {
        std::lock_guard lock(g_readings.mutex);
        return g_readings.paths.size();
    }
    // The item's row lies in the view from top to bottom, and its start is
    // in view (a deep item's row may run on past the right edge).
    bool IsVisibleInTree(const QTreeWidgetItem* pItem) const {
        // Qt gives an empty rectangle for an item hidden under a collapsed parent, which is why
        // emptiness is tested before the position.
        const QRect rc = Tree()->visualItemRect(pItem);
        const QRect rcView = Tree()->viewport()->rect();
        return !rc.isEmpty() && rcView.contains(rc.topLeft()) && rc.bottom() <= rcView.bottom();
    }
    void ClickOk() const {
        QTest::mouseClick(qobject_cast<QPushButton*>(m_pDlg->GetDlgItem(IDOK)), Qt::LeftButton);
    }

    CTempTree m_tree;
    std::unique_ptr<CFolderTreeDlg> m_pDlg;
    std::vector<std::string> m_sounds;
};

TEST_F(FolderTreeDlgTest, SavedFolderIsSelectedWithTheNodesOnTheWayFilled) {
    SKIP_UNLESS_A_DRIVE_CAN_BE_AT(m_tree.Path());
    CFolderTreeDlg& dlg = Open(m_tree.Sub("a/b/c"));
    EXPECT_EQ(dlg.GetWindowText(), "Select A Folder To Start From");
    ASSERT_EQ(Tree()->topLevelItemCount(), 2);
    EXPECT_EQ(Tree()->topLevelItem(0)->text(0), "My Computer");
    EXPECT_EQ(Tree()->topLevelItem(1)->text(0), "Network Computers");
    // Both roots opened: the drives are in, the network (nothing on this
    // platform yet) has lost its button.
    EXPECT_TRUE(Tree()->topLevelItem(0)->isExpanded());
    EXPECT_GT(Tree()->topLevelItem(0)->childCount(), 0);
    EXPECT_EQ(Tree()->topLevelItem(1)->childCount(), 0);

    QTreeWidgetItem* pSelected = Tree()->currentItem();
    ASSERT_NE(pSelected, nullptr);
    EXPECT_EQ(NodeOf(pSelected)->GetPath(), m_tree.Sub("a/b/c"));
    // The start item is the saved folder's own item, not merely one with the same path.
    EXPECT_EQ(dlg.GetStartItem(), pSelected);
    EXPECT_EQ(FolderField(), QString::fromStdString(m_tree.Sub("a/b/c")));
    // The view lays its items out and scrolls on its own time.
    EXPECT_TRUE(WaitUntil([&] { return IsVisibleInTree(pSelected); }));
    // Filled on the way, in the tree's order; the selected one and the side
    // branch are not read yet.
    for (const char* pszRel : {"", "a", "a/b"}) {
        ASSERT_NE(Item(pszRel), nullptr) << pszRel;
        EXPECT_TRUE(IsFilled(Item(pszRel))) << pszRel;
        EXPECT_TRUE(Item(pszRel)->isExpanded()) << pszRel;
    }
    EXPECT_EQ(ChildTexts(Item("a/b")), (QStringList{"alpha", "c", "Zeta"}));
    // The saved folder is selected but not opened, so it still holds its placeholder. That is also
    // why its child d has no item yet.
    EXPECT_FALSE(IsFilled(pSelected));
    EXPECT_FALSE(IsFilled(Item("a/x")));
    EXPECT_EQ(Item("a/b/c/d"), nullptr);
}

TEST_F(FolderTreeDlgTest, VanishedFolderSelectsNothingAndOkBeeps) {
    SKIP_UNLESS_A_DRIVE_CAN_BE_AT(m_tree.Path());
    // Of this path just a exists. The descent fills the temporary root and a, finds no child named
    // gone and stops there without a start item, instead of settling for the nearest folder that
    // exists.
    CFolderTreeDlg& dlg = Open(m_tree.Sub("a/gone/c"));
    EXPECT_TRUE(Tree()->selectedItems().isEmpty());
    EXPECT_EQ(dlg.GetStartItem(), nullptr);
    // Every node whose path leads the text is filled, the rest are not.
    EXPECT_TRUE(IsFilled(Item("a")));
    EXPECT_FALSE(IsFilled(Item("a/b")));
    EXPECT_FALSE(IsFilled(Item("a/x")));
    ClickOk();
    EXPECT_EQ(m_sounds, std::vector<std::string>{"dialog-error"});
    EXPECT_TRUE(dlg.isVisible());
    // A click normally moves the focus to the button, so the dialog itself has to hand it back to
    // the tree after refusing.
    EXPECT_EQ(QApplication::focusWidget(), Tree());
}

TEST_F(FolderTreeDlgTest, WithoutSaveSelectionNothingIsReadOrSelected) {
    // The folder exists and is passed in, but the flag is off. Item("a") being null shows that the
    // dialog did not descend to it, while My Computer is opened all the same.
    Open(m_tree.Sub("a/b/c"), false);
    EXPECT_TRUE(Tree()->selectedItems().isEmpty());
    EXPECT_EQ(Item("a"), nullptr);
    EXPECT_TRUE(Tree()->topLevelItem(0)->isExpanded());
}

TEST_F(FolderTreeDlgTest, ShowCommentRelabelsWithoutReadingAgain) {
    SKIP_UNLESS_A_DRIVE_CAN_BE_AT(m_tree.Path());
    CFolderTreeDlg& dlg = Open(m_tree.Sub("a/b/c"));
    // As a reading gives it: a drive's or share's label.
    QTreeWidgetItem* pLabelled = Item("a/b/c");
    // Temporary folders have no label of their own, so one is put straight into the item's data.
    // Switching the comments on must then show name, three dashes and label, as in c---DISK1.
    pLabelled->setData(0, CFolderTreeDlg::ROLE_LABEL, QByteArray("DISK1"));
    const QStringList before = ChildTexts(Item("a/b"));
    const size_t nReadings = ReadingCount();

    // The click goes near the top left corner. A Qt check box reacts on its indicator and text but
    // not on the blank space after them, where the default position, the centre, could fall.
    QTest::mouseClick(dlg.GetDlgItem(IDC_SHOW_COMMENT), Qt::LeftButton, Qt::NoModifier,
                      QPoint(4, 4));
    EXPECT_EQ(dlg.m_bShowComment, 1);
    EXPECT_EQ(ChildTexts(Item("a/b")), (QStringList{"alpha", "c---DISK1", "Zeta"}));
    QTest::mouseClick(dlg.GetDlgItem(IDC_SHOW_COMMENT), Qt::LeftButton, Qt::NoModifier,
                      QPoint(4, 4));
    EXPECT_EQ(dlg.m_bShowComment, 0);
    EXPECT_EQ(ChildTexts(Item("a/b")), before);
    // The same count as before the two clicks shows that the texts are rebuilt from the data kept
    // in the items.
    EXPECT_EQ(ReadingCount(), nReadings);
}

TEST_F(FolderTreeDlgTest, EmptyFolderLosesItsButtonAndStaysCollapsed) {
    SKIP_UNLESS_A_DRIVE_CAN_BE_AT(m_tree.Path());
    Open(m_tree.Sub("a"));
    QTreeWidgetItem* pEmpty = Item("empty");
    ASSERT_NE(pEmpty, nullptr);
    // The one child is the placeholder, which gives an unread folder its expand button. The
    // reading finds nothing and takes it away, and the button goes with it.
    ASSERT_EQ(pEmpty->childCount(), 1);
    pEmpty->setExpanded(true);
    WaitFilled();
    EXPECT_EQ(pEmpty->childCount(), 0);
    EXPECT_FALSE(pEmpty->isExpanded());
    // Expanding a filled node does not read it again.
    QTreeWidgetItem* pTop = Item("");
    const size_t nReadings = ReadingCount();
    pTop->setExpanded(false);
    pTop->setExpanded(true);
    // The empty folder has no placeholder left, so it counts as read and this must not start
    // another reading.
    pEmpty->setExpanded(true);
    QApplication::processEvents();
    EXPECT_FALSE(m_pDlg->IsFilling());
    EXPECT_EQ(ReadingCount(), nReadings);
}

TEST_F(FolderTreeDlgTest, NamesThatAreNotUtf8AreShownAndReturnedByTheirBytes) {
    SKIP_UNLESS_A_DRIVE_CAN_BE_AT(m_tree.Path());
    // The byte E9 opens a longer UTF-8 sequence, but the name ends there, so it cannot be decoded.
    // The text shows U+FFFD in its place, while the path returned by OK must still hold the
    // original byte; building the path from the text would lose it.
    m_tree.MakeDir(kNonUtf8 + "/inner");
    Open(m_tree.Sub(kNonUtf8));
    QTreeWidgetItem* pItem = Tree()->currentItem();
    ASSERT_NE(pItem, nullptr);
    EXPECT_EQ(pItem->text(0), QString("caf\uFFFD"));
    ClickOk();
    EXPECT_EQ(m_pDlg->result(), IDOK);
    EXPECT_EQ(m_pDlg->m_strFolder, m_tree.Sub(kNonUtf8));
}

TEST_F(FolderTreeDlgTest, InsertStepsThroughTheTreeInPreorder) {
    SKIP_UNLESS_A_DRIVE_CAN_BE_AT(m_tree.Path());
    Open(m_tree.Sub("a/b"));
    std::vector<std::string> visited;
    for (int i = 0; i < 4; ++i) {
        QTest::keyClick(Tree(), Qt::Key_Insert);
        // A step may first have to read a folder: a/b is selected but unread, so the first Insert
        // has to fill it before alpha can be selected. Without the wait the old selection could be
        // noted.
        WaitFilled();
        visited.push_back(NodeOf(Tree()->currentItem())->GetPath());
    }
    // From a/b the walk goes down to alpha, which is empty, on to its sibling c, down to d, and
    // from there back up to Zeta.
    EXPECT_EQ(visited, (std::vector<std::string>{m_tree.Sub("a/b/alpha"), m_tree.Sub("a/b/c"),
                                                 m_tree.Sub("a/b/c/d"), m_tree.Sub("a/b/Zeta")}));
    EXPECT_TRUE(Item("a/b/c")->isExpanded());
    EXPECT_TRUE(m_sounds.empty());
}

TEST_F(FolderTreeDlgTest, InsertKeysWithoutSelectionBeep) {
    Open("", false);
    QTest::keyClick(Tree(), Qt::Key_Insert);
    QTest::keyClick(Tree(), Qt::Key_Insert, Qt::ControlModifier);
    QApplication::processEvents();
    // The two keys have different sounds: Insert without a selection gives the bell, Ctrl+Insert
    // the error sound, in the order the keys were sent.
    EXPECT_EQ(m_sounds, (std::vector<std::string>{"bell", "dialog-error"}));
    EXPECT_FALSE(m_pDlg->IsExpanding());
}

// The walk opens one item per tick (ticks that find the opened item's
// children still on their way open nothing) and ends when it leaves the
// selected sub-tree; a second Ctrl+Insert stops it.
TEST_F(FolderTreeDlgTest, CtrlInsertWalksTheSubTreeOneNodePerTick) {
    SKIP_UNLESS_A_DRIVE_CAN_BE_AT(m_tree.Path());
    struct Case {
        const char* pszName;
        int nStopAfterFilled; // -1: run to the end
        int nFilledAtEnd;
    };
    // The sub-tree of a has seven folders: a, b, alpha, c, d, Zeta and x. A full walk fills all 7,
    // the empty ones included, as they count as filled once read. The second case sends
    // Ctrl+Insert in the tick that finds 3 filled, and the count must stay at 3.
    const Case cases[] = {{"to the end", -1, 7}, {"stopped", 3, 3}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.pszName);
        auto& dlg = Open<CTickingTreeDlg>(m_tree.Sub("a"));
        // Set between the opening, which selects a, and the key that starts the walk, so it is in
        // place for the first tick.
        dlg.m_pWalked = Tree()->currentItem();
        dlg.m_nStopAfterFilled = c.nStopAfterFilled;
        QTest::keyClick(Tree(), Qt::Key_Insert, Qt::ControlModifier);
        ASSERT_TRUE(WaitUntil([&] { return dlg.IsExpanding(); }));
        // The hourglass shows while the walk runs, and goes with it.
        EXPECT_NE(QApplication::overrideCursor(), nullptr);
        ASSERT_TRUE(WaitUntil([&] { return !dlg.IsExpanding(); }));
        EXPECT_EQ(QApplication::overrideCursor(), nullptr);
        WaitFilled();
        // A copy, so that ticks coming after this point show up as a difference in size below.
        const std::vector<int> ticks = dlg.m_filledPerTick;
        ASSERT_FALSE(ticks.empty());
        for (size_t i = 1; i < ticks.size(); ++i) {
            // A difference of 0 is a tick that was still waiting for children, 1 is a tick that
            // filled a node; 2 or more would mean that several nodes were opened at once.
            EXPECT_LE(ticks[i] - ticks[i - 1], 1) << "tick " << i;
        }
        EXPECT_EQ(ticks.back(), c.nFilledAtEnd);
        // No tick comes after the end.
        EXPECT_FALSE(WaitUntil([&] { return dlg.m_filledPerTick.size() != ticks.size(); }, 100ms));
        if (c.nStopAfterFilled < 0) {
            for (const char* pszRel : {"a", "a/b", "a/b/c", "a/b/c/d", "a/x"}) {
                EXPECT_TRUE(IsFilled(Item(pszRel))) << pszRel;
            }
            // The folder empty is a sibling of a, so the walk must end before it.
            EXPECT_FALSE(IsFilled(Item("empty")));
        }
    }
}

TEST_F(FolderTreeDlgTest, OkTakesFoldersAndDrivesAndRefusesTheRest) {
    SKIP_UNLESS_A_DRIVE_CAN_BE_AT(m_tree.Path());
    struct Case {
        const char* pszName;
        bool bAccepted;
    };
    for (const Case& c : {Case{"drive", true}, Case{"folder", true}, Case{"My Computer", false},
                          Case{"Network Computers", false}}) {
        SCOPED_TRACE(c.pszName);
        // The cases share one fixture, so the error sound of a refused case must not be carried
        // into the next.
        m_sounds.clear();
        CFolderTreeDlg& dlg = Open(m_tree.Sub("a/b"));
        QTreeWidgetItem* pItem = Tree()->currentItem();
        const std::string strName = c.pszName;
        if (strName == "drive") {
            pItem = Tree()->topLevelItem(0)->child(0);
        } else if (strName != "folder") {
            // Without the recursive flag findItems() looks at the top-level items, which are the
            // two roots. The result is indexed directly, so the name must match a root's text
            // exactly.
            pItem = Tree()->findItems(QString::fromStdString(strName), Qt::MatchExactly)[0];
        }
        Tree()->setCurrentItem(pItem);
        const std::string strPath = NodeOf(pItem)->GetPath();
        EXPECT_EQ(FolderField(), QString::fromStdString(strPath));
        // The box starts out checked by Open(). Unchecking it shows that an accepted OK also
        // writes the flag back as 0.
        QTest::mouseClick(dlg.GetDlgItem(IDC_SAVE_SELECTION), Qt::LeftButton, Qt::NoModifier,
                          QPoint(4, 4));
        ClickOk();
        if (c.bAccepted) {
            EXPECT_FALSE(dlg.isVisible());
            EXPECT_EQ(dlg.result(), IDOK);
            EXPECT_EQ(dlg.m_strFolder, strPath);
            EXPECT_EQ(dlg.m_bSaveSelection, 0);
            EXPECT_TRUE(m_sounds.empty());
        } else {
            EXPECT_TRUE(dlg.isVisible());
            EXPECT_EQ(m_sounds, std::vector<std::string>{"dialog-error"});
            // A refused OK must leave the saved folder as it was, although another item is
            // selected by now.
            EXPECT_EQ(dlg.m_strFolder, m_tree.Sub("a/b"));
        }
    }
}

TEST_F(FolderTreeDlgTest, PlacementIsTakenAndGivenBack) {
    // Built by hand and not through Open(), as the offset and the growth have to be set before
    // Create().
    auto pDlg = std::make_unique<CFolderTreeDlg>();
    CFolderTreeDlg& dlg = *pDlg;
    m_pDlg = std::move(pDlg);
    dlg.m_ptOffset = POINT{10, 20};
    dlg.m_sizeGrow = SIZE{60, 40};
    dlg.Create();
    WaitFilled();
    const SIZE sizeMin = dlg.GetMinTrackSize();
    // The growth is counted from the smallest size the dialog allows, not from 0.
    EXPECT_EQ(dlg.GetWindowRect().Width(), sizeMin.cx + 60);
    EXPECT_EQ(dlg.GetWindowRect().Height(), sizeMin.cy + 40);
    // The tree follows the size.
    const QRect rcTree = Tree()->geometry();
    dlg.resize(dlg.width() + 30, dlg.height() + 20);
    QApplication::processEvents();
    EXPECT_EQ(Tree()->geometry().size(), rcTree.size() + QSize(30, 20));
    // The growth follows the resizing: 60 + 30 = 90 wide and 40 + 20 = 60 high. The offset stays,
    // as the dialog was not moved.
    EXPECT_EQ(dlg.m_sizeGrow.cx, 90);
    EXPECT_EQ(dlg.m_sizeGrow.cy, 60);
    EXPECT_EQ(dlg.m_ptOffset.x, 10);
    EXPECT_EQ(dlg.m_ptOffset.y, 20);
}

// A folder whose listing does not answer for 5 s: the dialog keeps
// answering, another folder fills meanwhile, and Cancel ends it at once.
TEST_F(FolderTreeDlgTest, SlowListingKeepsTheDialogAnswering) {
    SKIP_UNLESS_A_DRIVE_CAN_BE_AT(m_tree.Path());
    m_tree.MakeDir("slow/inner");
    {
        std::lock_guard lock(g_readings.mutex);
        // The hook compares whole paths, so slow is held and its siblings are not. Open() can
        // still finish, because slow is not on the way to a/b and stays unread until it is
        // expanded.
        g_readings.strBlocked = m_tree.Sub("slow");
        g_readings.bBlocking = true;
    }
    CFolderTreeDlg& dlg = Open(m_tree.Sub("a/b"));
    QTreeWidgetItem* pSlow = Item("slow");
    ASSERT_NE(pSlow, nullptr);
    pSlow->setExpanded(true);
    // Waits until the reading is really held in the hook; before that, the checks below could pass
    // without anything being slow.
    ASSERT_TRUE(WaitUntil([] {
        std::lock_guard lock(g_readings.mutex);
        return g_readings.nBlocked == 1;
    }));
    EXPECT_TRUE(dlg.IsFilling());
    bool bAnswered = false;
    // A timer of 0 ms fires as soon as the event loop gets its turn, so a reading that blocked the
    // dialog's thread would keep it from answering in 200 ms.
    QTimer::singleShot(0, &dlg, [&] { bAnswered = true; });
    EXPECT_TRUE(WaitUntil([&] { return bAnswered; }, 200ms));
    ASSERT_NE(Item("a/x"), nullptr);
    Item("a/x")->setExpanded(true);
    // The limit of 1 s is well under the 5 s of the held reading, so a/x cannot have been filled
    // by waiting for slow to end.
    EXPECT_TRUE(WaitUntil([&] { return IsFilled(Item("a/x")); }, 1s));
    EXPECT_FALSE(IsFilled(pSlow));

    QTest::mouseClick(qobject_cast<QPushButton*>(dlg.GetDlgItem(IDCANCEL)), Qt::LeftButton);
    EXPECT_FALSE(dlg.isVisible());
    EXPECT_EQ(dlg.result(), IDCANCEL);
    m_pDlg.reset();
    // The reading is still running after its dialog is gone, which shows that closing did not wait
    // for it. TearDown() releases it.
    EXPECT_EQ(CNodeScanQuery::GetRunningCount(), 1);
}

// A workgroup with a server that lets guests in, one that wants a login and
// one that never answers.
std::vector<CFakeNetwork::CWorkgroup> TestNetwork() {
    CFakeNetwork::CServer open{"open", "Open server", {{"pub", "Public files"}}, "", false};
    // The password pw is the one the login test types; any other answer, such as guess, is
    // refused.
    CFakeNetwork::CServer secure{
        "secure", "", {{"private", "Own files"}, {"team", ""}}, "pw", false};
    // The last flag is what sets this server apart from the other two: it makes the reading end
    // without an answer.
    CFakeNetwork::CServer quiet{"quiet", "", {{"data", ""}}, "", false, true};
    return {{"WORKGROUP", {open, secure, quiet}}};
}

// The text the login dialog gives for asking again.
QString RefusedText(QWidget* pModal) {
    auto* pLogin = dynamic_cast<CLoginDlg*>(pModal);
    auto* pLabel =
        pLogin != nullptr ? qobject_cast<QLabel*>(pLogin->GetDlgItem(IDC_LOGIN_REFUSED)) : nullptr;
    // The marker text keeps a missing dialog or label apart from a label that is there but empty,
    // which is what the first asking must show.
    return pLabel != nullptr ? pLabel->text() : "no label";
}

// Answers a login dialog with a password, or cancels it.
std::function<void(QWidget*)> AnswerLogin(std::string strPassword, bool bOk) {
    // Both values are captured by copy, as the returned function runs long after this call has
    // ended.
    return [strPassword, bOk](QWidget* pModal) {
        auto* pLogin = dynamic_cast<CLoginDlg*>(pModal);
        ASSERT_NE(pLogin, nullptr);
        EXPECT_EQ(pLogin->GetServer(), "secure");
        qobject_cast<QLineEdit*>(pLogin->GetDlgItem(IDC_LOGIN_USER))->setText("ann");
        qobject_cast<QLineEdit*>(pLogin->GetDlgItem(IDC_LOGIN_PASSWORD))
            ->setText(QString::fromStdString(strPassword));
        // The fields are filled in before Cancel as well, so a cancelled password that reached the
        // server would show up in the list of logins.
        QTest::mouseClick(pLogin->GetDlgItem(bOk ? IDOK : IDCANCEL), Qt::LeftButton);
    };
}

bool IsLoginDialog(QWidget* pModal) {
    return dynamic_cast<CLoginDlg*>(pModal) != nullptr;
}

// Runs the dialog against the fake network in place of a real one. OpenWorkgroup() must come first
// in a test, since the servers have no items until the workgroup is filled.
class FolderTreeNetworkTest : public FolderTreeDlgTest {
protected:
    // The dialog with the workgroup open: its servers are in; the local
    // folder "a" is selected.
    QTreeWidgetItem* OpenWorkgroup() {
        Open(m_tree.Sub("a"));
        QTreeWidgetItem* pWorkgroup = FindItem(Tree(), "WORKGROUP");
        // This function returns a value, so a fatal assertion cannot be used. It notes the failure
        // and returns null, and the tests stop on that null.
        EXPECT_NE(pWorkgroup, nullptr);
        if (pWorkgroup == nullptr) {
            return nullptr;
        }
        pWorkgroup->setExpanded(true);
        EXPECT_TRUE(WaitUntil([&] { return IsFilled(pWorkgroup); }));
        return pWorkgroup;
    }
    QTreeWidgetItem* Server(const std::string& strName) const {
        return FindItem(Tree(), "//" + strName);
    }

    // Built with the fixture, hence before SetUp() and any dialog, and destroyed after TearDown()
    // has waited for the readings to end.
    CFakeNetwork m_network{TestNetwork()};
};

TEST_F(FolderTreeNetworkTest, ServerThatWantsALoginAsksForOneAndShowsItsSharesAfterOk) {
    ASSERT_NE(OpenWorkgroup(), nullptr);
    QTreeWidgetItem* pSecure = Server("secure");
    ASSERT_NE(pSecure, nullptr);
    EXPECT_EQ(pSecure->text(0), "secure");
    // Must be in place before the server is expanded, as the modal login dialog can come up as
    // soon as events are handled.
    CModalAnswer answer(AnswerLogin("pw", true), IsLoginDialog);
    pSecure->setExpanded(true);
    ASSERT_TRUE(WaitUntil([&] { return answer.Answered(); }));
    // The count is needed beside IsFilled(), which is also true for an item with no children at
    // all.
    ASSERT_TRUE(WaitUntil([&] { return pSecure->childCount() == 2 && IsFilled(pSecure); }));
    EXPECT_EQ(ChildTexts(pSecure), (QStringList{"private", "team"}));
    EXPECT_TRUE(pSecure->isExpanded());
    const auto logins = m_network.Logins();
    ASSERT_EQ(logins.size(), 1u);
    EXPECT_EQ(logins[0].first, "secure");
    EXPECT_EQ(logins[0].second.strUser, "ann");
    EXPECT_EQ(logins[0].second.strPassword, "pw");

    // A share read after the login is a folder to start from, by its path.
    QTreeWidgetItem* pTeam = FindItem(Tree(), "//secure/team");
    ASSERT_NE(pTeam, nullptr);
    Tree()->setCurrentItem(pTeam);
    EXPECT_EQ(FolderField(), "//secure/team");
    ClickOk();
    EXPECT_EQ(m_pDlg->result(), IDOK);
    EXPECT_EQ(m_pDlg->m_strFolder, "//secure/team");
}

TEST_F(FolderTreeNetworkTest, CancelOrAWrongPasswordLeavesTheServerEmpty) {
    ASSERT_NE(OpenWorkgroup(), nullptr);
    QTreeWidgetItem* pSecure = Server("secure");
    ASSERT_NE(pSecure, nullptr);
    // A wrong password is refused again, and asked again; Cancel then ends
    // it. The second answer is made ready by the first, as the second login
    // may be asked before the test runs again.
    // The first asking has no word of refusal, the second says why it asks.
    std::unique_ptr<CModalAnswer> pCancel;
    QString strFirstNote;
    QString strSecondNote;
    CModalAnswer wrong(
        [&](QWidget* pModal) {
            strFirstNote = RefusedText(pModal);
            AnswerLogin("guess", true)(pModal);
            pCancel = std::make_unique<CModalAnswer>(
                [&](QWidget* pAgain) {
                    strSecondNote = RefusedText(pAgain);
                    AnswerLogin("ignored", false)(pAgain);
                },
                IsLoginDialog);
        },
        IsLoginDialog);
    pSecure->setExpanded(true);
    ASSERT_TRUE(WaitUntil([&] { return pCancel != nullptr && pCancel->Answered(); }));
    ASSERT_TRUE(WaitUntil([&] { return !m_pDlg->IsFilling(); }));
    QApplication::processEvents();
    // A refused server ends up without children and collapsed, unlike one that times out, which
    // keeps a line of text and stays open.
    EXPECT_EQ(pSecure->childCount(), 0);
    EXPECT_FALSE(pSecure->isExpanded());
    const auto logins = m_network.Logins();
    // One login reached the server, the wrong one. The password typed before Cancel was not sent.
    ASSERT_EQ(logins.size(), 1u);
    EXPECT_EQ(logins[0].second.strPassword, "guess");
    EXPECT_EQ(QApplication::activeModalWidget(), nullptr);
    EXPECT_EQ(strFirstNote, "");
    EXPECT_EQ(strSecondNote.toStdString(),
              "The server refused this login. Check the user, the domain and the password.");
}

// A server being read shows it; one that does not answer says so, and is
// asked again when it is collapsed and expanded.
TEST_F(FolderTreeNetworkTest, ServerThatTimesOutSaysSoAndIsAskedAgain) {
    ASSERT_NE(OpenWorkgroup(), nullptr);
    QTreeWidgetItem* pQuiet = Server("quiet");
    ASSERT_NE(pQuiet, nullptr);
    // Freezes the reading so that the text shown meanwhile can be checked; otherwise it might be
    // over before the test looks.
    m_network.Hold("//quiet");
    pQuiet->setExpanded(true);
    ASSERT_TRUE(WaitUntil([&] { return m_network.HeldCount() == 1; }));
    ASSERT_EQ(pQuiet->childCount(), 1);
    EXPECT_EQ(pQuiet->child(0)->text(0).toStdString(), "Reading\u2026");
    m_network.Release();
    ASSERT_TRUE(WaitUntil([&] { return !m_pDlg->IsFilling(); }));
    QApplication::processEvents();
    ASSERT_EQ(pQuiet->childCount(), 1);
    // The one line is kept and its text is changed, so the server still has something to expand,
    // and collapsing and expanding it can ask again.
    EXPECT_EQ(pQuiet->child(0)->text(0).toStdString(), "(no answer)");
    EXPECT_TRUE(pQuiet->isExpanded());
    EXPECT_EQ(QApplication::activeModalWidget(), nullptr);

    // Held a second time before expanding, so that a held count of 1 proves that a new request was
    // made and the old result was not simply shown again.
    m_network.Hold("//quiet");
    pQuiet->setExpanded(false);
    pQuiet->setExpanded(true);
    ASSERT_TRUE(WaitUntil([&] { return m_network.HeldCount() == 1; }));
    EXPECT_EQ(pQuiet->child(0)->text(0).toStdString(), "Reading\u2026");
    m_network.Release();
    ASSERT_TRUE(WaitUntil([&] { return !m_pDlg->IsFilling(); }));
    QApplication::processEvents();
    ASSERT_EQ(pQuiet->childCount(), 1);
    EXPECT_EQ(pQuiet->child(0)->text(0).toStdString(), "(no answer)");
}

// The tree shows the busy cursor while a server is read, also while another
// node's answer comes in meanwhile, and no longer once the server has
// answered, has not answered in time, or the dialog was closed first.
TEST_F(FolderTreeNetworkTest, TreeShowsTheBusyCursorWhileAServerIsRead) {
    enum class End { Answer, NoAnswer, Close };
    struct Case {
        const char* pszName;
        std::string strServer;
        std::string strOther;
        End nEnd;
    };
    const Case cases[] = {
        {"answered", "open", "quiet", End::Answer},
        {"timed out", "quiet", "open", End::NoAnswer},
        {"dialog closed", "open", "quiet", End::Close},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.pszName);
        ASSERT_NE(OpenWorkgroup(), nullptr);
        // The cursor belongs to the tree's viewport. The application-wide override cursor, which
        // the Ctrl+Insert walk uses, must stay unset here.
        const QWidget* pView = Tree()->viewport();
        EXPECT_NE(pView->cursor().shape(), Qt::BusyCursor);
        QTreeWidgetItem* pServer = Server(c.strServer);
        QTreeWidgetItem* pOther = Server(c.strOther);
        ASSERT_NE(pServer, nullptr);
        ASSERT_NE(pOther, nullptr);
        m_network.Hold("//" + c.strServer);
        pServer->setExpanded(true);
        ASSERT_TRUE(WaitUntil([&] { return m_network.HeldCount() == 1; }));
        EXPECT_EQ(pView->cursor().shape(), Qt::BusyCursor);
        pOther->setExpanded(true);
        ASSERT_TRUE(WaitUntil([&] {
            // The other server has answered when its single line is no longer the reading text: it
            // is then pub for open and (no answer) for quiet. The count is tested first so that
            // child(0) is not null.
            return pOther->childCount() == 1 && pOther->child(0)->text(0) != "Reading\u2026";
        }));
        // The first server is still held, so the end of the other reading must not switch the
        // cursor back. One yes-or-no mark cleared by whichever answer comes first would fail here.
        EXPECT_EQ(pView->cursor().shape(), Qt::BusyCursor);

        if (c.nEnd == End::Close) {
            QTest::mouseClick(qobject_cast<QPushButton*>(m_pDlg->GetDlgItem(IDCANCEL)),
                              Qt::LeftButton);
            EXPECT_FALSE(m_pDlg->isVisible());
            // Checked before Release(), so the cursor must go back because of the closing and not
            // because the server has answered. The dialog is hidden but not yet destroyed, so
            // pView can still be used.
            EXPECT_NE(pView->cursor().shape(), Qt::BusyCursor);
            m_network.Release();
        } else {
            m_network.Release();
            ASSERT_TRUE(WaitUntil([&] { return !m_pDlg->IsFilling(); }));
            EXPECT_EQ(pServer->child(0)->text(0).toStdString(),
                      c.nEnd == End::Answer ? "pub" : "(no answer)");
            EXPECT_NE(pView->cursor().shape(), Qt::BusyCursor);
        }
        EXPECT_EQ(QApplication::overrideCursor(), nullptr);
        m_pDlg.reset();
    }
}

TEST_F(FolderTreeNetworkTest, ServerThatLetsGuestsInAsksForNoLogin) {
    ASSERT_NE(OpenWorkgroup(), nullptr);
    QTreeWidgetItem* pOpen = Server("open");
    ASSERT_NE(pOpen, nullptr);
    pOpen->setExpanded(true);
    ASSERT_TRUE(WaitUntil([&] { return IsFilled(pOpen); }));
    EXPECT_EQ(ChildTexts(pOpen), QStringList{"pub"});
    // Gives a login dialog that was queued a chance to appear before the test states that there is
    // none.
    QApplication::processEvents();
    EXPECT_EQ(QApplication::activeModalWidget(), nullptr);
    EXPECT_TRUE(m_network.Logins().empty());
}

TEST_F(FolderTreeNetworkTest, ServerThatDoesNotAnswerKeepsTheDialogAnswering) {
    SKIP_UNLESS_A_DRIVE_CAN_BE_AT(m_tree.Path());
    ASSERT_NE(OpenWorkgroup(), nullptr);
    m_network.Hold("//open");
    QTreeWidgetItem* pOpen = Server("open");
    ASSERT_NE(pOpen, nullptr);
    pOpen->setExpanded(true);
    ASSERT_TRUE(WaitUntil([&] { return m_network.HeldCount() == 1; }));
    EXPECT_TRUE(m_pDlg->IsFilling());
    bool bAnswered = false;
    QTimer::singleShot(0, m_pDlg.get(), [&] { bAnswered = true; });
    EXPECT_TRUE(WaitUntil([&] { return bAnswered; }, 200ms));
    // The rest of the tree is read meanwhile.
    Item("a")->setExpanded(true);
    // The server is still held during this wait, so the local folder has to be read independently
    // of it.
    EXPECT_TRUE(WaitUntil([&] { return IsFilled(Item("a")); }, 1s));
    EXPECT_FALSE(IsFilled(pOpen));
    m_network.Release();
    ASSERT_TRUE(WaitUntil([&] { return IsFilled(pOpen); }));
    EXPECT_EQ(ChildTexts(pOpen), QStringList{"pub"});
}

TEST_F(FolderTreeDlgTest, Screenshot) {
    CFolderTreeDlg& dlg = Open(m_tree.Sub("a/b/c"), true, true);
    const QImage image = dlg.grab().toImage();
    // The image is measured in device pixels and the dialog in logical ones, so the two agree at a
    // device pixel ratio of 1.
    EXPECT_EQ(image.size(), dlg.size());
    // The name is fixed, so each run replaces the picture of the run before, and it is left in the
    // temporary folder for looking at.
    const QString strFile = QDir::temp().filePath("tormaven-foldertree.png");
    ASSERT_TRUE(image.save(strFile));
}

// Folder names in every script get real glyphs in the tree, through Qt's font fallback.
TEST_F(FolderTreeDlgTest, NamesInEveryScriptHaveGlyphs) {
    SKIP_UNLESS_A_DRIVE_CAN_BE_AT(m_tree.Path());
    const std::vector<std::string> names = {
        "日本語のフォルダ", "简体中文", "한국어 폴더",     "Папка",
        "Φάκελος",          "مجلد",     "\U0001F4C1 emoji"};
    for (const std::string& strName : names) {
        m_tree.MakeDir("scripts/" + strName + "/inner");
    }
    // Opening a folder two levels below scripts fills scripts on the way, so the names in the
    // other scripts get their items too, without being expanded.
    Open(m_tree.Sub("scripts/" + names[0] + "/inner"));
    QTreeWidgetItem* pScripts = Item("scripts");
    ASSERT_NE(pScripts, nullptr);
    ASSERT_EQ(pScripts->childCount(), static_cast<int>(names.size()));
    for (int i = 0; i < pScripts->childCount(); ++i) {
        const QString strText = pScripts->child(i)->text(0);
        // An empty result means that no character lacks a glyph; a failure prints the ones missing
        // along with the name.
        EXPECT_EQ(MissingGlyphs(strText, Tree()->font()).toStdString(), "")
            << strText.toStdString();
    }
    // The field is checked with its own font, which need not be the tree's.
    EXPECT_EQ(
        MissingGlyphs(FolderField(), m_pDlg->GetDlgItem(IDC_TREE_FOLDER)->font()).toStdString(),
        "");
}

// A long path keeps its first and last names in the Folder field, and is
// whole in the field's tip.
TEST_F(FolderTreeDlgTest, LongPathIsShortenedInTheMiddleOfTheFolderField) {
    SKIP_UNLESS_A_DRIVE_CAN_BE_AT(m_tree.Path());
    std::string strRel = "long";
    // Each new name carries the length so far, so the names differ and each stays short: long has
    // 4 characters and gives long/folder4, which has 12 and gives long/folder4/folder12. The path
    // as a whole gets long, not a single name.
    while (m_tree.Sub(strRel).size() < 300) {
        strRel += "/folder" + std::to_string(strRel.size());
    }
    strRel += "/the-last-one";
    m_tree.MakeDir(strRel);
    const std::string strPath = m_tree.Sub(strRel);
    CFolderTreeDlg& dlg = Open(strPath);
    auto* pField = qobject_cast<QLabel*>(dlg.GetDlgItem(IDC_TREE_FOLDER));
    const QString strShown = FolderField();
    // The search starts at 1 to pass over the leading slash. For /tmp/x/long the second slash is
    // at 4, so the first five characters are taken, /tmp/, and the shown text must be that
    // followed by the ellipsis.
    const std::string strFirst = strPath.substr(0, strPath.find('/', 1) + 1);
    EXPECT_TRUE(strShown.startsWith(QString::fromStdString(strFirst) + QChar(0x2026)))
        << strShown.toStdString();
    EXPECT_TRUE(strShown.endsWith("/the-last-one")) << strShown.toStdString();
    EXPECT_EQ(pField->toolTip().toStdString(), strPath);
    // The drawn ink ends inside the field.
    const QRect rcRoom = pField->contentsRect();
    EXPECT_LE(pField->fontMetrics().horizontalAdvance(strShown), rcRoom.width());
    const QImage image = pField->grab().toImage();
    const QColor text = pField->palette().color(pField->foregroundRole());
    int xLastInk = -1;
    for (int x = 0; x < image.width(); ++x) {
        for (int y = rcRoom.top(); y <= rcRoom.bottom(); ++y) {
            // A pixel counts as ink when its grey value is below the middle between the text
            // colour and white. For black text that is (0 + 255) / 2 = 127, so the faint edges of
            // smoothed letters are left out.
            if (qGray(image.pixel(x, y)) < (qGray(text.rgb()) + 255) / 2) {
                xLastInk = std::max(xLastInk, x);
            }
        }
    }
    // The text starts at the left edge of the room, so its ink should end at that edge plus its
    // width; 1 pixel is allowed on top.
    EXPECT_LE(xLastInk, rcRoom.left() + pField->fontMetrics().horizontalAdvance(strShown) + 1);
    // Wider, the field shows more of the path.
    dlg.resize(dlg.width() + 200, dlg.height());
    // The field shortens the path anew for its new width, which may happen after resize() has
    // returned, so the test waits for the longer text.
    EXPECT_TRUE(WaitUntil([&] { return FolderField().size() > strShown.size(); }));
    // A short path has no tip.
    Tree()->setCurrentItem(Item("a"));
    EXPECT_EQ(FolderField(), QString::fromStdString(m_tree.Sub("a")));
    // The tip of the long path must be cleared and not left behind when a path that fits is
    // selected.
    EXPECT_EQ(pField->toolTip(), QString());
}

} // namespace
