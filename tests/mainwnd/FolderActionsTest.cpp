/*
 * Drives the window's folder actions on real temporary trees: the four menu items, the list's
 * context menu and folders dropped on the window. A test builds a tree, has the dialog calculate
 * it, selects a row by name, triggers an item and waits until the work has settled before it looks
 * at the clipboard, the disk or the figures. Message boxes are answered from m_nBoxAnswer and
 * their texts gathered in m_boxes, so the answer must be set before the item is triggered. After a
 * change, the dialog's tree is compared with one freshly totalled from the disk. Opening a folder
 * is checked only for its enabling and menu text.
 */
#include "TormavenDlgFixture.h"
#include "engine/CReadAhead.h"
#include "engine/TreeTestUtil.h"
#include "platform/FileUri.h"
#include "support/FileBytes.h"

#include <QAction>
#include <QClipboard>
#include <QContextMenuEvent>
#include <QDropEvent>
#include <QMenu>
#include <QMenuBar>
#include <QMimeData>
#include <QTimer>

#include <algorithm>
#include <cstdlib>
#include <filesystem>
#include <functional>
#include <string>
#include <vector>

namespace {

// XDG_DATA_HOME in a folder of the test's own for one test.
class CDataHome {
public:
    // The member tree is built before this body runs, so its path is ready. The variable holds for
    // the whole process and must be set before a test moves anything to the trash.
    CDataHome() { ::setenv("XDG_DATA_HOME", m_tree.Path().c_str(), 1); }
    // A copy's destructor would unset the variable while the first object still relied on it.
    CDataHome(const CDataHome&) = delete;
    CDataHome& operator=(const CDataHome&) = delete;
    // Runs before m_tree is destroyed, so the variable never outlives the folder it names.
    ~CDataHome() { ::unsetenv("XDG_DATA_HOME"); }
    // Follows the freedesktop layout: the trashed item lies under files, its record under info
    // with .trashinfo added.
    std::string Trash(const std::string& strRel) const { return m_tree.Sub("Trash/" + strRel); }

private:
    CTempTree m_tree;
};

class FolderActionsTest : public TormavenDlgTest {
protected:
    // In the order of the current folder's children, which the context menu test uses as row
    // numbers.
    std::vector<std::string> Names() const {
        std::vector<std::string> names;
        for (int i = 0; i < Current()->GetChildCount(); ++i) {
            names.push_back(Current()->GetChild(i)->GetName());
        }
        return names;
    }
    QAction* Item(int nId) const { return m_pDlg->GetMenuAction(nId); }
    // The four items' enabling after the Edit menu's rules ran.
    std::string Enabling() const {
        // The enabling rules run when a menu is about to show, so the signal is emitted by hand
        // for each menu; no menu really opens.
        for (QAction* pAction : m_pDlg->GetMenuBar()->actions()) {
            if (pAction->menu() != nullptr) {
                emit pAction->menu()->aboutToShow();
            }
        }
        QApplication::processEvents();
        std::string str;
        // This order fixes the digits: open, copy path, trash, recalculate. "1100" thus means that
        // the folder can be opened and its path copied, but neither trashed nor recalculated.
        for (int nId : {ID_OPEN_FOLDER, ID_COPY_PATH, ID_MOVE_TO_TRASH, ID_RECALC_FOLDER}) {
            str += Item(nId)->isEnabled() ? '1' : '0';
        }
        return str;
    }
    void ExpectTreeOf(const std::string& strPath) const {
        CDirInfo* pRoot = m_pDlg->m_pCalc->m_pRoot;
        // Both trees get the same order, so that a mere difference in sorting is not reported.
        // This sorts the dialog's own tree, not a copy.
        pRoot->Sort(SORT_NATURAL);
        // Built with the dialog's own options and allocation unit; with others the sizes could
        // differ even where the dialog's figures are right.
        auto pFresh = TotalledTree(strPath, m_pDlg->m_bInclMyself != 0, m_pDlg->m_bExclDirEnt != 0,
                                   pRoot->GetAllocUnit());
        pFresh->Sort(SORT_NATURAL);
        EXPECT_EQ(TreeDifference(*pRoot, *pFresh, "root"), "");
    }
    // Drops a text/uri-list on the window; whether the drop was taken.
    bool Drop(const std::string& strUriList) {
        QMimeData mime;
        mime.setData(QStringLiteral("text/uri-list"), QByteArray::fromStdString(strUriList));
        const QPoint pt(m_pDlg->width() / 2, m_pDlg->height() / 2);
        // As in a real drag, the drop is sent only when the enter event was accepted; a refused
        // enter already counts as a refused drop. Both events point to the local mime data, which
        // is enough because sendEvent returns only after handling.
        QDragEnterEvent enter(pt, Qt::CopyAction, &mime, Qt::LeftButton, Qt::NoModifier);
        QApplication::sendEvent(m_pDlg.get(), &enter);
        if (!enter.isAccepted()) {
            return false;
        }
        QDropEvent drop(QPointF(pt), Qt::CopyAction, &mime, Qt::LeftButton, Qt::NoModifier);
        QApplication::sendEvent(m_pDlg.get(), &drop);
        return drop.isAccepted();
    }
};

TEST_F(FolderActionsTest, ItemsAreEnabledByTheRowAndTheCalculationsState) {
    CTempTree tree;
    MakeTree(tree);
    m_pDlg = std::make_unique<CTormavenDlg>();
    m_pDlg->Create();
    EXPECT_EQ(Enabling(), "0000") << "no calculation";

    Open(tree.Path());
    SelectRowNamed("alpha");
    EXPECT_EQ(Enabling(), "1111") << "ended, a folder";
    // The "." row stands for the files lying directly in the current folder, so it has a path to
    // open or copy but is no folder to move or recalculate.
    SelectRowNamed(".");
    EXPECT_EQ(Enabling(), "1100") << "ended, the own files";

    SelectRowNamed("alpha");
    // Makes the finished calculation look like a running one without a thread at work; the event
    // is set again at the end so that later code finds it ended.
    m_pDlg->m_pCalc->m_hEndEvent.Reset();
    EXPECT_EQ(Enabling(), "1100") << "running";
    m_pDlg->m_pCalc->m_hEndEvent.Set();
}

// The texts of the popup menu that fnOpen opens, closed again at once.
std::vector<std::string> PopupTexts(const std::function<void()>& fnOpen) {
    std::vector<std::string> texts;
    bool bSeen = false;
    std::function<void()> poll;
    // Looks every 10 ms for an open popup. It reads the texts, marks disabled items with " (off)"
    // and closes the menu without choosing anything.
    poll = [&] {
        if (auto* pMenu = qobject_cast<QMenu*>(QApplication::activePopupWidget())) {
            for (QAction* pAction : pMenu->actions()) {
                texts.push_back(pAction->text().toStdString() +
                                (pAction->isEnabled() ? "" : " (off)"));
            }
            bSeen = true;
            pMenu->close();
            return;
        }
        QTimer::singleShot(10, poll);
    };
    // Started before fnOpen, because a menu that runs its own event loop would keep fnOpen from
    // returning until something closes it.
    QTimer::singleShot(0, poll);
    fnOpen();
    // For a menu that opens without blocking, this wait gives the timer its turn. It also keeps
    // the locals alive that poll refers to. A fatal assertion is not possible in a function that
    // returns a value.
    EXPECT_TRUE(WaitUntil([&] { return bSeen; }));
    return texts;
}

TEST_F(FolderActionsTest, ContextMenuOpensOnTheRightButtonTheMenuKeyAndShiftF10) {
    CTempTree tree;
    MakeTree(tree);
    Open(tree.Path());
    const std::vector<std::string> allOn = {"&Open Folder", "Copy &Path", "Move to &Trash...\tDel",
                                            "&Recalculate This Folder\tF5"};
    // Selected so that the right click on beta has a selection to move: the menu must act on the
    // row under the pointer, not on the one chosen before.
    SelectRowNamed("alpha");
    const std::vector<std::string> names = Names();
    const RECT rcBeta = List()->GetItemRect(
        static_cast<int>(std::find(names.begin(), names.end(), "beta") - names.begin()));
    const QPoint ptBeta((rcBeta.left + rcBeta.right) / 2, (rcBeta.top + rcBeta.bottom) / 2);
    EXPECT_EQ(PopupTexts([&] {
                  // Sent to the viewport, whose coordinates GetItemRect's centre is taken in; the
                  // keyboard event below goes to the list itself and carries no position, so the
                  // selected row counts.
                  QContextMenuEvent event(QContextMenuEvent::Mouse, ptBeta,
                                          List()->viewport()->mapToGlobal(ptBeta));
                  QApplication::sendEvent(List()->viewport(), &event);
              }),
              allOn);
    EXPECT_EQ(SelectedName(), "beta");
    SelectRowNamed(".");
    EXPECT_EQ(
        PopupTexts([&] {
            QContextMenuEvent event(QContextMenuEvent::Keyboard, QPoint(), QPoint());
            QApplication::sendEvent(List(), &event);
        }),
        (std::vector<std::string>{"&Open Folder", "Copy &Path", "Move to &Trash...\tDel (off)",
                                  "&Recalculate This Folder\tF5 (off)"}));
    SelectRowNamed("alpha");
    EXPECT_EQ(PopupTexts([&] { QTest::keyClick(List(), Qt::Key_F10, Qt::ShiftModifier); }), allOn);
}

TEST_F(FolderActionsTest, DrivesOfMyComputerCannotBeChanged) {
    // A fatal failure inside the helper only leaves the helper; this wrapper ends the test as
    // well.
    ASSERT_NO_FATAL_FAILURE(OpenMyComputerStopped(true));
    ASSERT_NE(Current()->GetChild(0), nullptr) << "no drive found";
    List()->SetCurSel(0);
    // Only the digits for trash and recalculate are compared; the first two are left open here.
    EXPECT_EQ(Enabling().substr(2), "00");
}

TEST_F(FolderActionsTest, CopyPathKeepsTheNamesBytes) {
    CTempTree tree;
    MakeTree(tree);
    // A lone byte E9 is not valid UTF-8. A path that went through QString as UTF-8 would come back
    // with a replacement character, so this folder shows whether the bytes survive.
    tree.MakeFile("caf\xe9/f", 1);
    Open(tree.Path());
    for (const std::string& strName : {std::string("alpha"), std::string("caf\xe9")}) {
        SelectRowNamed(strName);
        Item(ID_COPY_PATH)->trigger();
        // Fetched anew after every copy, since the clipboard owns the object and replaces it with
        // the next contents.
        const QMimeData* pMime = QApplication::clipboard()->mimeData();
        ASSERT_NE(pMime, nullptr);
        EXPECT_EQ(pMime->data(QStringLiteral("text/plain")).toStdString(), tree.Sub(strName));
        // The URI form carries the odd byte percent-encoded, and each line of a uri-list ends in
        // CR LF.
        EXPECT_EQ(pMime->data(QStringLiteral("text/uri-list")).toStdString(),
                  FileUriOfPath(tree.Sub(strName)) + "\r\n");
    }
    // The own files' row names the current folder.
    SelectRowNamed(".");
    Item(ID_COPY_PATH)->trigger();
    ASSERT_NE(QApplication::clipboard()->mimeData(), nullptr);
    EXPECT_EQ(
        QApplication::clipboard()->mimeData()->data(QStringLiteral("text/plain")).toStdString(),
        tree.Path());
}

TEST_F(FolderActionsTest, TrashAsksThenMovesTheFolderAndTheFiguresFollow) {
    const CDataHome dataHome;
    CTempTree tree;
    MakeTree(tree);
    tree.MakeFile("caf\xe9/f", 77);
    Open(tree.Path());

    SelectRowNamed("alpha");
    m_nBoxAnswer = IDNO;
    Item(ID_MOVE_TO_TRASH)->trigger();
    // The question is the only box so far, and it must name the folder, its size of 3,010 bytes
    // and its two files.
    ASSERT_EQ(m_boxes.size(), 1u);
    EXPECT_NE(m_boxes[0].find("alpha"), std::string::npos) << m_boxes[0];
    EXPECT_NE(m_boxes[0].find("3,010"), std::string::npos) << m_boxes[0];
    EXPECT_NE(m_boxes[0].find("Files: 2"), std::string::npos) << m_boxes[0];
    // Lets anything queued by the trigger run first, so that a move started in spite of the No
    // would show in the checks below.
    QApplication::processEvents();
    EXPECT_TRUE(std::filesystem::exists(tree.Sub("alpha")));
    EXPECT_EQ(SelectedName(), "alpha");

    m_nBoxAnswer = IDYES;
    for (const std::string& strName : {std::string("alpha"), std::string("caf\xe9")}) {
        SelectRowNamed(strName);
        Item(ID_MOVE_TO_TRASH)->trigger();
        // The move ends some time after the trigger, so the test waits until the folder has left
        // the tree before it checks the disk.
        ASSERT_TRUE(WaitUntil([&] { return ChildNamed(*Current(), strName) == nullptr; }));
        EXPECT_TRUE(std::filesystem::exists(dataHome.Trash("files/" + strName)));
        EXPECT_TRUE(std::filesystem::exists(dataHome.Trash("info/" + strName + ".trashinfo")));
        // Proves that the totals of the folders above went down too, not just that the row
        // vanished.
        ExpectTreeOf(tree.Path());
    }
}

TEST_F(FolderActionsTest, FolderThatCannotGoToTheTrashStaysInTheTreeWithAMessage) {
    const CDataHome dataHome;
    CTempTree tree;
    MakeTree(tree);
    Open(tree.Path());
    const uint64_t nRootSize = m_pDlg->m_pCalc->m_pRoot->GetTotalSize(false);
    // Gone from the disk since the calculation: the trash says so.
    std::filesystem::remove_all(tree.Sub("beta"));
    SelectRowNamed("beta");
    m_nBoxAnswer = IDYES;
    Item(ID_MOVE_TO_TRASH)->trigger();
    // The first box is the question, the second the failure.
    ASSERT_TRUE(WaitUntil([&] { return m_boxes.size() == 2; }));
    EXPECT_NE(m_boxes[1].find("cannot be moved to the trash: it is no longer there"),
              std::string::npos)
        << m_boxes[1];
    // A failed move leaves the calculated tree as it was, even though the folder is gone from the
    // disk.
    EXPECT_NE(ChildNamed(*Current(), "beta"), nullptr);
    EXPECT_EQ(m_pDlg->m_pCalc->m_pRoot->GetTotalSize(false), nRootSize);
    // All four items are available again, so the failed move has not left the window in its busy
    // state.
    EXPECT_EQ(Enabling(), "1111");
}

TEST_F(FolderActionsTest, RecalculateTakesInWhatChangedBelowTheFolder) {
    CTempTree tree;
    MakeTree(tree);
    Open(tree.Path());
    tree.MakeFile("alpha/new/n", 4000);
    std::filesystem::remove_all(tree.Sub("alpha/inner"));
    SelectRowNamed("alpha");
    Key(Qt::Key_F5);
    // Three signs together mean the work is over: the calculation has ended, no partial
    // recalculation is under way, and the start button shows its resting text again.
    ASSERT_TRUE(WaitUntil([&] {
        return m_pDlg->m_pCalc->HasEnded() && !m_pDlg->LiveCalculation()->IsRecalculating() &&
               StartText() == GetResourceString(IDS_START);
    }));
    ExpectTreeOf(tree.Path());
    // Two as before: one file went with inner and n came in. The count alone would not reveal a
    // skipped recalculation; the tree comparison above does.
    EXPECT_EQ(ChildNamed(*Current(), "alpha")->GetTotalFiles(), 2u);
}

TEST_F(FolderActionsTest, StopDuringRecalculateKeepsTheOldFigures) {
    CTempTree tree;
    MakeTree(tree);
    Open(tree.Path());
    const uint64_t nRootSize = m_pDlg->m_pCalc->m_pRoot->GetTotalSize(false);
    tree.MakeFile("alpha/new/n", 4000);
    tree.MakeFile("alpha/new2/n", 4000);
    // The stop comes while the walk lists the first folder below alpha.
    auto* pCalc = dynamic_cast<CTotalUpThread*>(m_pDlg->m_pCalc.get());
    // Sets the stop event from within the walk itself, so the stop falls at a fixed point and does
    // not depend on timing. The two new folders above leave the walk unfinished then.
    CReadAhead::SetListHook([pCalc](const std::string&) { pCalc->m_hStopEvent.Set(); });
    SelectRowNamed("alpha");
    Item(ID_RECALC_FOLDER)->trigger();
    ASSERT_TRUE(WaitUntil([&] {
        return m_pDlg->m_pCalc->HasEnded() && !m_pDlg->LiveCalculation()->IsRecalculating() &&
               StartText() == GetResourceString(IDS_START);
    }));
    // The hook is static and holds a pointer to this dialog's calculation, so it must not stay set
    // for later tests.
    CReadAhead::SetListHook(nullptr);
    // A stopped recalculation is dropped as a whole: neither of the two new 4000-byte files may
    // show in the root's size or in alpha's counts.
    EXPECT_EQ(m_pDlg->m_pCalc->m_pRoot->GetTotalSize(false), nRootSize);
    EXPECT_EQ(ChildNamed(*Current(), "alpha")->GetTotalFiles(), 2u);
    EXPECT_EQ(ChildNamed(*Current(), "alpha")->GetTotalFolders(), 1u);
}

TEST_F(FolderActionsTest, WithHardLinksOnceTheStartFolderIsCalculatedAgain) {
    const CDataHome dataHome;
    CTempTree tree;
    MakeTree(tree);
    Open(tree.Path());
    m_pDlg->m_bHardLinksOnce = 1;
    // Both count the whole tree again: a file added meanwhile elsewhere
    // shows afterwards.
    for (int nId : {ID_RECALC_FOLDER, ID_MOVE_TO_TRASH}) {
        // The item's id in the name gives each round a new file, so beta grows by exactly one.
        // Recalculation comes first in the list because the trash round takes alpha away.
        tree.MakeFile("beta/more" + std::to_string(nId), 1);
        const uint32_t nBetaFiles = ChildNamed(*Current(), "beta")->GetTotalFiles();
        SelectRowNamed("alpha");
        m_nBoxAnswer = IDYES;
        Item(nId)->trigger();
        ASSERT_TRUE(WaitUntil([&] {
            // The tree is looked at only once the calculation has ended, and its root is read anew
            // on each poll because the whole tree is being calculated again. Waiting for beta's
            // extra file keeps the old, already ended calculation from satisfying the wait.
            if (!m_pDlg->m_pCalc->HasEnded() || StartText() != GetResourceString(IDS_START)) {
                return false;
            }
            CDirInfo* pBeta = ChildNamed(*m_pDlg->m_pCalc->m_pRoot, "beta");
            return pBeta != nullptr && pBeta->GetTotalFiles() == nBetaFiles + 1;
        })) << nId;
        EXPECT_EQ(m_pDlg->LiveCalculation()->m_strStartPath, tree.Path());
        ExpectTreeOf(tree.Path());
    }
    EXPECT_TRUE(std::filesystem::exists(dataHome.Trash("files/alpha")));
}

TEST_F(FolderActionsTest, DropOfOneFolderCalculatesIt) {
    CTempTree tree;
    MakeTree(tree);
    tree.MakeFile("caf\xe9/f", 5);
    Open(tree.Path());
    // Refused are a plain file, two folders at once and an address that is not a local file; the
    // start path checked afterwards shows that none of them began a calculation.
    EXPECT_FALSE(Drop(FileUriOfPath(tree.Sub("own.txt")) + "\r\n"));
    EXPECT_FALSE(
        Drop(FileUriOfPath(tree.Sub("alpha")) + "\r\n" + FileUriOfPath(tree.Sub("beta")) + "\r\n"));
    EXPECT_FALSE(Drop("smb://server/share\r\n"));
    EXPECT_EQ(m_pDlg->LiveCalculation()->m_strStartPath, tree.Path());

    // The percent-encoded name must be turned back into its raw byte, or the start path below
    // would not match the folder on the disk.
    ASSERT_TRUE(Drop(FileUriOfPath(tree.Sub("caf\xe9")) + "\r\n"));
    WaitUntilFinished(false);
    EXPECT_EQ(m_pDlg->LiveCalculation()->m_strStartPath, tree.Sub("caf\xe9"));
    EXPECT_EQ(m_pDlg->m_pCalc->m_pRoot->GetTotalFiles(), 1u);
}

} // namespace
