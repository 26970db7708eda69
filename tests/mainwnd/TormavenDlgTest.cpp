#include "TormavenDlgFixture.h"
#include "engine/CDirInfo.h"
#include "engine/CDirInfoThread.h"
#include "engine/CTotalUpThread.h"
#include "engine/FileQueries.h"
#include "engine/TotalUpMessages.h"
#include "listchart/CFolderList.h"
#include "listchart/ListParts.h"
#include "mainwnd/CTormavenDlg.h"
#include "platform/VolumeQuery.h"
#include "platform/ui/CHeaderCtrl.h"
#include "platform/ui/CListBoxCtrl.h"
#include "platform/ui/CQtThreadMessagePoster.h"
#include "platform/ui/MessageBox.h"
#include "platform/ui/Sound.h"
#include "res/ResourceIds.h"
#include "res/Resources.h"
#include "support/CTempTree.h"
#include "support/QtWait.h"

#include <QApplication>
#include <QImage>
#include <QLabel>
#include <QPushButton>
#include <QTest>
#include <chrono>
#include <condition_variable>
#include <gtest/gtest.h>
#include <memory>
#include <mutex>
#include <thread>
#include <vector>

namespace {

// A volume that does not answer, such as a hung network mount: every query
// of a path below strTop waits until the test lets it go, or 10 s at the
// most.
struct CHungVolume {
    std::mutex mutex;
    std::condition_variable cond;
    std::string strTop;
    bool bHung = true;
    int nWaiting = 0;
    bool bTimedOut = false;
};
CHungVolume g_hungVolume;

void HangingVolumeQuery(const std::string& strPath) {
    std::unique_lock lock(g_hungVolume.mutex);
    if (!strPath.starts_with(g_hungVolume.strTop)) {
        return;
    }
    ++g_hungVolume.nWaiting;
    if (!g_hungVolume.cond.wait_for(lock, std::chrono::seconds(10),
                                    [] { return !g_hungVolume.bHung; })) {
        g_hungVolume.bTimedOut = true;
    }
    --g_hungVolume.nWaiting;
}

TEST_F(TormavenDlgTest, WholeCalculationEndsWithTheListAndTheSound) {
    CTempTree tree;
    MakeTree(tree);
    CTormavenDlg& dlg = Open(tree.Path());
    EXPECT_EQ(dlg.GetWindowText(), tree.Path() + " - Tormaven");
    EXPECT_EQ(StartText(), "&Start...");
    ASSERT_EQ(List()->GetCount(), 5);
    // Sorted by size, descending; the row selected while the figures grew
    // (the first in scan order, the own files) stays selected.
    EXPECT_EQ(Current()->GetChild(0)->GetName(), "alpha");
    EXPECT_EQ(SelectedName(), ".");
    EXPECT_EQ(m_sounds, std::vector<std::string>{"complete"});
    EXPECT_EQ(Value(IDC_CURRENT), tree.Path());
    EXPECT_EQ(Value(IDC_FILE_SIZE), "6,010");
    EXPECT_EQ(Value(IDC_FILES), "6");
}

// The starting folder's names as they are read, in the title and the Current field: a line
// break and a direction override as replacement characters, a name in Arabic isolated so
// that the number after it stays after it.
// The worker posts its finishing message and ends right after: a message
// the window takes in between is still this calculation's end.
TEST_F(TormavenDlgTest, TheEndIsShownWhenTheMessageComesBeforeTheWorkerHasEnded) {
    CTempTree tree;
    MakeTree(tree);
    SetWorkerEndHook([] { std::this_thread::sleep_for(std::chrono::milliseconds(300)); });
    Open(tree.Path(), false);
    SetWorkerEndHook(nullptr);
    EXPECT_EQ(StartText(), GetResourceString(IDS_START));
    EXPECT_GT(List()->GetCount(), 0);
}

TEST_F(TormavenDlgTest, TitleAndCurrentFieldShowTheNamesAsTheyAreRead) {
    CTempTree tree;
    const std::string strRel = "new\nline/rtl\u202Eoverride/\u0645\u062c\u0644\u062f/2024";
    tree.MakeFile(strRel + "/f", 10);
    const QString strShown = QString::fromStdString(tree.Path()) +
                             QString::fromUtf8("/new\uFFFDline/rtl\uFFFDoverride/\u2068"
                                               "\u0645\u062c\u0644\u062f\u2069/2024");
    CTormavenDlg& dlg = Open(tree.Sub(strRel));
    EXPECT_EQ(QString::fromStdString(dlg.GetWindowText()), strShown + " - Tormaven");
    EXPECT_EQ(QString::fromStdString(Value(IDC_CURRENT)), strShown);
}

TEST_F(TormavenDlgTest, UpSelectsTheFolderJustLeftAndDownEntersTheSelectedOne) {
    CTempTree tree;
    MakeTree(tree);
    Open(tree.Path());
    SelectRowNamed("beta");
    Key(Qt::Key_Insert);
    EXPECT_EQ(Current()->GetName(), "beta");
    // The own-files row carries the folder's path, so it is selected.
    EXPECT_EQ(SelectedName(), ".");
    Key(Qt::Key_Backspace);
    EXPECT_EQ(Current()->GetPath(), tree.Path());
    EXPECT_EQ(SelectedName(), "beta");

    // A double click on a row goes down too.
    SelectRowNamed("alpha");
    const RECT rc = List()->GetItemRect(List()->GetCurSel());
    QTest::mouseDClick(List()->viewport(), Qt::LeftButton, Qt::NoModifier,
                       QPoint((rc.left + rc.right) / 2, (rc.top + rc.bottom) / 2));
    QApplication::processEvents();
    EXPECT_EQ(Current()->GetName(), "alpha");
    EXPECT_TRUE(m_sounds.size() == 1) << "no error beep so far";
}

TEST_F(TormavenDlgTest, RefusedMovesBeep) {
    CTempTree tree;
    MakeTree(tree);
    Open(tree.Path());
    m_sounds.clear();
    SelectRowNamed(".");
    Key(Qt::Key_Insert);
    EXPECT_EQ(Current()->GetPath(), tree.Path());
    Key(Qt::Key_Backspace);
    EXPECT_EQ(Current()->GetPath(), tree.Path());
    EXPECT_EQ(m_sounds, (std::vector<std::string>{"dialog-error", "dialog-error"}));
}

TEST_F(TormavenDlgTest, TypeAheadFindsTheNextFolderWithThatLetter) {
    CTempTree tree;
    MakeTree(tree);
    Open(tree.Path());
    List()->SetCurSel(0);
    List()->SetCaretIndex(0);
    List()->setFocus();
    QTest::keyClick(List(), 'd');
    QApplication::processEvents();
    const std::string strFirst = SelectedName();
    QTest::keyClick(List(), 'd');
    QApplication::processEvents();
    const std::string strSecond = SelectedName();
    EXPECT_TRUE((strFirst == "docs" && strSecond == "Data") ||
                (strFirst == "Data" && strSecond == "docs"))
        << strFirst << " then " << strSecond;
    QTest::keyClick(List(), 'z');
    QApplication::processEvents();
    EXPECT_EQ(SelectedName(), strSecond);
}

TEST_F(TormavenDlgTest, HeaderClickTogglesTheSizeOrder) {
    CTempTree tree;
    MakeTree(tree);
    CTormavenDlg& dlg = Open(tree.Path());
    dlg.m_nSortOrder = 5; // file count, descending
    const int nPos = HeaderPositionOf(LP_SIZE);
    ASSERT_GE(nPos, 0);
    const RECT rc = Header()->GetItemRect(nPos);
    const QPoint ptCentre((rc.left + rc.right) / 2, (rc.top + rc.bottom) / 2);
    QTest::mouseClick(Header(), Qt::LeftButton, Qt::NoModifier, ptCentre);
    EXPECT_EQ(dlg.m_nSortOrder, 2);
    EXPECT_EQ(Current()->GetChild(0)->GetName(), ".");
    QTest::mouseClick(Header(), Qt::LeftButton, Qt::NoModifier, ptCentre);
    EXPECT_EQ(dlg.m_nSortOrder, 1);
    EXPECT_EQ(Current()->GetChild(0)->GetName(), "alpha");
}

TEST_F(TormavenDlgTest, ResizingRefitsTheLastColumnAndMinimisingDoesNot) {
    CTempTree tree;
    MakeTree(tree);
    CTormavenDlg& dlg = Open(tree.Path());
    auto lastWidth = [this] { return Header()->GetItemWidth(Header()->GetItemCount() - 1); };
    auto othersWidth = [this] {
        int n = 0;
        for (int i = 0; i + 1 < Header()->GetItemCount(); ++i) {
            n += Header()->GetItemWidth(i);
        }
        return n;
    };
    dlg.resize(dlg.width() + 120, dlg.height() + 40);
    QApplication::processEvents();
    QApplication::processEvents();
    EXPECT_EQ(lastWidth(), Header()->width() - othersWidth());
    Header()->SetItemWidth(Header()->GetItemCount() - 1, 7);
    dlg.showMinimized();
    QApplication::processEvents();
    QApplication::processEvents();
    EXPECT_EQ(lastWidth(), 7);
}

TEST_F(TormavenDlgTest, StatusPanelOfOneFileOnFourKilobyteClusters) {
    CTempTree tree;
    tree.MakeFile("f", 1500);
    if (GetClusterSize(tree.Path()) != 4096 || IsCompressedVolume(tree.Path())) {
        GTEST_SKIP() << "the temporary folder is not on a 4096-byte-cluster volume";
    }
    Open(tree.Path());
    EXPECT_EQ(Value(IDC_FILE_SIZE), "1,500");
    EXPECT_EQ(Value(IDC_ALLOC_SIZE), "4,096");
    EXPECT_EQ(Value(IDC_SLACK_SIZE), "2,596");
    EXPECT_EQ(Value(IDC_SLACK_RATIO), "63.3%");
    EXPECT_EQ(Value(IDC_APPLIED_UNIT), "4KB");
    EXPECT_EQ(Value(IDC_SPECIFIED_UNIT), "Cluster");
}

// Figures of 20 digits and ratios over 100 % are drawn whole, in a smaller
// size of the field's font: the ink ends inside the field, before its last
// two columns, where a cut text would run on to the edge.
TEST_F(TormavenDlgTest, LongFiguresAreDrawnWholeInTheirFields) {
    CTempTree tree;
    tree.MakeFile("f", 10);
    CTormavenDlg& dlg = Open(tree.Path());
    const struct {
        int nId;
        const char* pszText;
    } cases[] = {
        {IDC_FILE_SIZE, "12,345,678,901,234,567,890"},
        {IDC_ALLOC_SIZE, "98,765,432,109,876,543,210"},
        {IDC_DISK_SIZE, "12,345,678,901,234,567,890"},
        {IDC_FILES, "18,446,744,073,709,551,615"},
        {IDC_ALLOC_RATIO, "12345.6%"},
        {IDC_FREE_RATIO, "621.5%"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.pszText);
        auto* pField = static_cast<QLabel*>(dlg.GetDlgItem(c.nId));
        pField->setText(c.pszText);
        const QImage image = pField->grab().toImage();
        const QRect rcRoom = pField->contentsRect();
        const int nInk = qGray(pField->palette().color(pField->foregroundRole()).rgb());
        const int nThreshold = (nInk + qGray(image.pixel(rcRoom.center()))) / 2;
        int xFirst = -1;
        int xLast = -1;
        for (int x = rcRoom.left(); x <= rcRoom.right(); ++x) {
            for (int y = rcRoom.top(); y <= rcRoom.bottom(); ++y) {
                if (qGray(image.pixel(x, y)) < nThreshold) {
                    xFirst = xFirst < 0 ? x : xFirst;
                    xLast = x;
                    break;
                }
            }
        }
        ASSERT_GE(xFirst, 0);
        EXPECT_LE(xLast, rcRoom.right() - 2);
        EXPECT_GE(xLast - xFirst, rcRoom.width() / 2);
    }
}

TEST_F(TormavenDlgTest, StatusPanelOfMyComputerHasNoDiskFigures) {
    ASSERT_NO_FATAL_FAILURE(OpenMyComputerStopped());
    WaitForVolumeFigures();
    EXPECT_EQ(Value(IDC_CURRENT), "My Computer");
    for (int nId : {IDC_DISK_SIZE, IDC_FREE_SIZE, IDC_FREE_RATIO, IDC_ALLOC_SIZE, IDC_ALLOC_RATIO,
                    IDC_SLACK_SIZE, IDC_SLACK_RATIO, IDC_APPLIED_UNIT}) {
        EXPECT_EQ(Value(nId), "N/A") << nId;
    }
    EXPECT_EQ(Value(IDC_SPECIFIED_UNIT), "Cluster");
}

TEST_F(TormavenDlgTest, MissingFolderIsReportedAndTheWindowStaysEmpty) {
    CTempTree tree;
    m_pDlg = std::make_unique<CTormavenDlg>();
    m_pDlg->m_strStartFolderArg = tree.Sub("missing");
    m_pDlg->Create();
    QApplication::processEvents();
    EXPECT_EQ(m_boxes, std::vector<std::string>{"Failed to access the folder."});
    EXPECT_EQ(m_pDlg->m_pCalc, nullptr);
    EXPECT_EQ(StartText(), "&Start...");
}

// A start argument becomes the stored starting folder only when it is
// calculated: a file or a missing folder leaves the one stored before.
TEST_F(TormavenDlgTest, OnlyACalculatedArgumentIsStoredAsTheStartingFolder) {
    CTempTree tree;
    MakeTree(tree);
    const struct {
        std::string strArgument;
        bool bCalculated;
    } cases[] = {
        {tree.Sub("own.txt"), false},
        {tree.Sub("missing"), false},
        {tree.Sub("alpha"), true},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.strArgument);
        m_config.PutFile("DirName=" + tree.Sub("beta") + "\n");
        m_boxes.clear();
        m_pDlg = std::make_unique<CTormavenDlg>();
        m_pPoster = std::make_unique<CQtThreadMessagePoster>(m_pDlg.get());
        SetThreadMessagePoster(m_pPoster.get());
        m_pDlg->m_strStartFolderArg = c.strArgument;
        m_pDlg->Create();
        QApplication::processEvents();
        if (c.bCalculated) {
            WaitUntilFinished(false);
        }
        EXPECT_EQ(m_boxes, c.bCalculated
                               ? std::vector<std::string>{}
                               : std::vector<std::string>{"Failed to access the folder."});
        m_pDlg.reset();
        const std::string strStored = c.bCalculated ? c.strArgument : tree.Sub("beta");
        EXPECT_EQ(m_config.FileBytes().value_or("").rfind("DirName=" + strStored + "\n", 0), 0u)
            << m_config.FileBytes().value_or("");
    }
}

TEST_F(TormavenDlgTest, LateFinishingMessageLeavesARunningCalculationAlone) {
    CTempTree tree;
    MakeTree(tree);
    CTormavenDlg& dlg = Open(tree.Path());
    // A calculation that has not ended yet (its thread is not started here)
    // receives the finishing message of an earlier one.
    dlg.m_pCalc =
        std::make_unique<CTotalUpThread>(GetCurrentThreadId(), tree.Path(), true, true, 0);
    List()->SetCount(0);
    m_sounds.clear();
    // The two late messages, then the running calculation's own still to come.
    dlg.m_nFinishesOwed = 3;
    dlg.SendMessage(WM_TOTALUP_FINISHED, TOTALUP_DONE, 0);
    dlg.SendMessage(WM_TOTALUP_FINISHED, TOTALUP_FAILED, 0);
    EXPECT_NE(dlg.m_pCalc, nullptr);
    EXPECT_EQ(List()->GetCount(), 0);
    EXPECT_TRUE(m_sounds.empty());
}

TEST_F(TormavenDlgTest, DetailRowsOffAndOnRestoreTheWindowHeight) {
    CTempTree tree;
    MakeTree(tree);
    CTormavenDlg& dlg = Open(tree.Path());
    const RECT rcBefore = dlg.GetWindowRect();
    const int nFrameBottom = dlg.GetDlgItem(IDC_STATUS_FRAME)->geometry().bottom();
    dlg.ShowDetailRows(false);
    QApplication::processEvents();
    EXPECT_FALSE(dlg.GetDlgItem(IDC_FOLDERS)->isVisible());
    EXPECT_TRUE(dlg.GetDlgItem(IDC_FILE_SIZE)->isVisible());
    EXPECT_LT(dlg.GetWindowRect().Height(), rcBefore.Height());
    EXPECT_LT(dlg.GetDlgItem(IDC_STATUS_FRAME)->geometry().bottom(), nFrameBottom);
    dlg.ShowDetailRows(true);
    QApplication::processEvents();
    EXPECT_TRUE(dlg.GetDlgItem(IDC_FOLDERS)->isVisible());
    EXPECT_EQ(dlg.GetWindowRect().Height(), rcBefore.Height());
    EXPECT_EQ(dlg.GetDlgItem(IDC_STATUS_FRAME)->geometry().bottom(), nFrameBottom);
}

// Thread messages reach the window once each and in order, also while a
// modal loop of its own runs.
// While the volume does not answer, the window goes on: the figures of the
// tree show, navigation, Stop, closing the window and a new calculation all
// answer at once (before any query could have returned), and the volume's
// figures appear once it answers. (A fixed unit: resolving the cluster
// unit is part of making the calculation, which asks the volume itself.)
TEST_F(TormavenDlgTest, VolumeThatDoesNotAnswerHoldsUpNothing) {
    CTempTree tree;
    MakeTree(tree);
    {
        std::lock_guard lock(g_hungVolume.mutex);
        g_hungVolume.strTop = tree.Path();
        g_hungVolume.bHung = true;
        g_hungVolume.bTimedOut = false;
    }
    SetVolumeQueryHook(&HangingVolumeQuery);
    auto stillHung = [] {
        std::lock_guard lock(g_hungVolume.mutex);
        return g_hungVolume.nWaiting > 0 && !g_hungVolume.bTimedOut;
    };
    CTormavenDlg& dlg = Open(tree.Path(), false, 4096);
    EXPECT_TRUE(stillHung());
    EXPECT_EQ(Value(IDC_FILE_SIZE), "6,010");
    EXPECT_EQ(Value(IDC_DISK_SIZE), "");
    SelectRowNamed("alpha");
    dlg.MoveDown();
    EXPECT_EQ(Current()->GetName(), "alpha");
    dlg.MoveUp();
    dlg.StopCalculation();
    QApplication::processEvents();
    // Closed while its queries hang; then a new window and calculation.
    dlg.close();
    m_pDlg.reset();
    Open(tree.Path(), false, 4096);
    EXPECT_TRUE(stillHung());
    EXPECT_EQ(Value(IDC_FILE_SIZE), "6,010");
    {
        std::lock_guard lock(g_hungVolume.mutex);
        g_hungVolume.bHung = false;
    }
    g_hungVolume.cond.notify_all();
    WaitForVolumeFigures();
    EXPECT_NE(Value(IDC_DISK_SIZE), "");
    EXPECT_NE(Value(IDC_DISK_SIZE), "N/A");
    SetVolumeQueryHook(nullptr);
    // The queries of the closed window end without it.
    EXPECT_TRUE(WaitUntil([&] { return !stillHung(); }));
}

} // namespace
