/*
 * Checks what the main window takes from its settings file when it is made and what it writes
 * there when it is destroyed. A test puts a file down with m_config.PutFile before it calls Make,
 * since the constructor reads it, and looks at the written bytes after m_pDlg.reset(). The tests
 * cover the defaults, the round trip of the options, values written by hand, a read-only file, the
 * server list handed to the network layer and the removal of the file at exit.
 */
#include "TormavenDlgFixture.h"

#include "dialogs/CGradation.h"
#include "dialogs/CNetServersDlg.h"
#include "engine/SortOrder.h"
#include "support/CFakeNetwork.h"
#include "support/CModalAnswer.h"

#include <QAction>
#include <QMenu>
#include <QMenuBar>
#include <QPlainTextEdit>
#include <filesystem>
#include <sstream>
#include <string>
#include <sys/stat.h>
#include <vector>

namespace {

class SettingsRecordTest : public TormavenDlgTest {
protected:
    // The names of the file's lines, in their order.
    std::vector<std::string> Names() const {
        // A missing file gives no names. A line without '=' comes back whole, because find() then
        // gives npos.
        std::vector<std::string> names;
        std::istringstream lines(m_config.FileBytes().value_or(""));
        for (std::string strLine; std::getline(lines, strLine);) {
            names.push_back(strLine.substr(0, strLine.find('=')));
        }
        return names;
    }
    // A window made and gone again, without being shown: it reads the
    // settings when made and writes them when it goes.
    CTormavenDlg& Make() {
        // If there is a window already, it is destroyed only after the new one has been built and
        // has read the file. A test that wants the old window's values read back must call
        // m_pDlg.reset() first.
        m_pDlg = std::make_unique<CTormavenDlg>();
        return *m_pDlg;
    }
};

// No file is put down here, so these are the built-in values. Bad input falls back to some of
// them, as HandWrittenValuesReadByTheirKindsRules shows.
TEST_F(SettingsRecordTest, FreshUserGetsTheDefaults) {
    CTormavenDlg& dlg = Make();
    EXPECT_EQ(dlg.m_strDirName, "");
    EXPECT_EQ(dlg.m_bMyDirDlg, 1);
    EXPECT_EQ(dlg.m_bSound, 1);
    EXPECT_EQ(dlg.m_bDetailInfo, 1);
    EXPECT_EQ(dlg.m_bInclMyself, 1);
    EXPECT_EQ(dlg.m_bExclDirEnt, 1);
    EXPECT_EQ(dlg.m_nSortOrder, SORT_SIZE_DESC);
    EXPECT_EQ(dlg.m_nAllocUnit, -1);
    EXPECT_EQ(dlg.m_bDiskBlocks, 0);
    EXPECT_EQ(dlg.m_bHardLinksOnce, 0);
    EXPECT_EQ(dlg.m_nPieChart, 0);
    // A bit mask: 59 is 32+16+8+2+1, so of the parts in the full mask 63 only the one with the
    // value 4 is off.
    EXPECT_EQ(dlg.m_pFolderList->GetShownParts(), 59u);
    EXPECT_TRUE(dlg.m_pFolderList->GetShowSize());
    EXPECT_TRUE(dlg.m_pFolderList->GetShowPercent());
    EXPECT_FALSE(dlg.m_pFolderList->GetFullPath());
    EXPECT_EQ(dlg.m_pFolderList->GetSizeUnit(), static_cast<SizeUnit>(0));
    EXPECT_EQ(dlg.m_pFolderList->GetSortOrder(), SORT_SIZE_DESC);
    EXPECT_TRUE(dlg.IsGradientOn());
    EXPECT_EQ(dlg.GetGradation(), CGradation());
    // Comparing with a default CGradation would pass whatever its defaults were, so one of them is
    // checked by its number.
    EXPECT_EQ(dlg.GetGradation().CapGradNum, 32);
    EXPECT_EQ(dlg.m_bShellAbout, 0);
    EXPECT_EQ(dlg.m_nShowState, 0);
    EXPECT_EQ(dlg.m_ptOffset.x, 0);
    EXPECT_EQ(dlg.m_sizeGrow.cy, 0);
    EXPECT_EQ(dlg.m_bSaveSelDir, 1);
    EXPECT_EQ(dlg.m_bShowDirComment, 0);
    EXPECT_EQ(dlg.m_bDeleteSettings, 0);
    EXPECT_EQ(dlg.m_strNetServers, "");
}

// A window that changed nothing still writes all its settings, not just those that differ from the
// defaults.
TEST_F(SettingsRecordTest, EveryValueIsWrittenInTheWritingOrder) {
    Make();
    m_pDlg.reset();
    const std::vector<std::string> expected = {
        "DirName",        "GradCap",      "MyDirDlg",    "Sound",       "DetailInfo",
        "InclMyself",     "ExclDirEnt",   "SortOrder",   "AllocUnit",   "PieChart",
        "ShownParts",     "ShowSize",     "ShowPercent", "FullPath",    "DispSizeUnit",
        "CapGradNum",     "CapValidNum",  "CapGradArea", "CapBaseSide", "CapUsePal",
        "CapAutoColor",   "CapOtherSide", "ShellAbout",  "ShowWnd",     "WndPos",
        "WndSize",        "GuideToolTip", "DlgShowWnd",  "DlgWndPos",   "DlgWndSize",
        "ShowDirComment", "SaveSelDir",   "Threads",     "NetServers",  "HardLinksOnce",
        "DiskBlocks",
    };
    // Comparing the whole list catches a name that is missing, doubled, added or out of place.
    EXPECT_EQ(Names(), expected);
    // The three lines have 9, 12 and 13 characters with their line breaks, 34 together.
    EXPECT_EQ(m_config.FileBytes().value_or("").substr(0, 34),
              "DirName=\nGradCap=Yes\nMyDirDlg=Yes\n");
}

// A value that was not stored would come back as its default, for example 59 shown parts instead
// of 7.
TEST_F(SettingsRecordTest, EveryOptionComesBackAtTheNextStart) {
    CTormavenDlg& dlg = Make();
    // A folder name may hold any of these characters. The file has one line for each value and '='
    // after the name, so the line break, the '=', the quotes and the byte that is not valid UTF-8
    // must all survive the text form.
    dlg.m_strDirName = "/tmp/a, b = \"c\"\n\xff";
    dlg.m_bMyDirDlg = 0;
    dlg.m_bSound = 0;
    dlg.m_bDetailInfo = 0;
    dlg.m_bInclMyself = 0;
    dlg.m_bExclDirEnt = 0;
    dlg.m_nSortOrder = SORT_NAME_ASC;
    dlg.m_nAllocUnit = 1000;
    dlg.m_bDiskBlocks = 1;
    dlg.m_bHardLinksOnce = 1;
    dlg.m_nPieChart = 1;
    dlg.m_pFolderList->SetShownParts(7);
    dlg.m_pFolderList->SetShowPercent(false);
    dlg.m_pFolderList->SetFullPath(true);
    dlg.m_pFolderList->SetSizeUnit(SIZE_UNIT_AUTO);
    dlg.SetGradientOn(false);
    CGradation gradation;
    gradation.CapGradNum = 7;
    gradation.CapValidNum = 50;
    gradation.CapGradArea = 100;
    gradation.CapBaseSide = 1;
    gradation.CapUsePal = 1;
    gradation.CapAutoColor = 0;
    gradation.CapOtherSide = static_cast<int>(RGB(1, 2, 250));
    dlg.SetGradation(gradation);
    dlg.m_bShellAbout = 1;
    dlg.m_nShowState = 1;
    // This point and m_ptDlgWndPos have one negative coordinate each, so that the sign is tested
    // too.
    dlg.m_ptOffset = {-12, 34};
    dlg.m_sizeGrow = {56, 78};
    dlg.m_nDlgShowWnd = 2;
    dlg.m_ptDlgWndPos = {3, -4};
    dlg.m_sizeDlgWndSize = {5, 6};
    dlg.m_bShowDirComment = 1;
    dlg.m_nThreads = 3;
    dlg.m_strNetServers = "files,backup:4445";
    // Writes the file. From here on dlg refers to a window that is gone.
    m_pDlg.reset();

    CTormavenDlg& next = Make();
    EXPECT_EQ(next.m_strDirName, "/tmp/a, b = \"c\"\n\xff");
    EXPECT_EQ(next.m_bMyDirDlg, 0);
    EXPECT_EQ(next.m_bSound, 0);
    EXPECT_EQ(next.m_bDetailInfo, 0);
    EXPECT_EQ(next.m_bInclMyself, 0);
    EXPECT_EQ(next.m_bExclDirEnt, 0);
    EXPECT_EQ(next.m_nSortOrder, SORT_NAME_ASC);
    // The sort order is held by the window and by the folder list; loading has to set both.
    EXPECT_EQ(next.m_pFolderList->GetSortOrder(), SORT_NAME_ASC);
    EXPECT_EQ(next.m_nAllocUnit, 1000);
    EXPECT_EQ(next.m_bDiskBlocks, 1);
    EXPECT_EQ(next.m_bHardLinksOnce, 1);
    EXPECT_EQ(next.m_nPieChart, 1);
    EXPECT_EQ(next.m_pFolderList->GetShownParts(), 7u);
    EXPECT_FALSE(next.m_pFolderList->GetShowPercent());
    EXPECT_TRUE(next.m_pFolderList->GetFullPath());
    EXPECT_EQ(next.m_pFolderList->GetSizeUnit(), SIZE_UNIT_AUTO);
    EXPECT_FALSE(next.IsGradientOn());
    EXPECT_EQ(next.GetGradation(), gradation);
    EXPECT_EQ(next.m_bShellAbout, 1);
    EXPECT_EQ(next.m_nShowState, 1);
    EXPECT_EQ(next.m_ptOffset.x, -12);
    EXPECT_EQ(next.m_ptOffset.y, 34);
    EXPECT_EQ(next.m_sizeGrow.cx, 56);
    EXPECT_EQ(next.m_sizeGrow.cy, 78);
    EXPECT_EQ(next.m_nDlgShowWnd, 2);
    EXPECT_EQ(next.m_ptDlgWndPos.y, -4);
    EXPECT_EQ(next.m_sizeDlgWndSize.cx, 5);
    EXPECT_EQ(next.m_bShowDirComment, 1);
    EXPECT_EQ(next.m_nThreads, 3);
    EXPECT_EQ(next.m_strNetServers, "files,backup:4445");
}

// A settings file the user made read-only keeps its values: the window
// says once on standard error that this session's options were not saved,
// though it writes twice (for Invoke Another Tormaven and at its end).
TEST_F(SettingsRecordTest, AReadOnlyFileIsLeftAndTheUserToldOnce) {
    m_config.PutFile("Sound=Yes\n");
    ASSERT_EQ(::chmod(m_config.File().c_str(), 0444), 0);
    // The capture has to span both writes: the call of SaveSettings and the one when the window is
    // destroyed.
    testing::internal::CaptureStderr();
    // Differs from the Yes in the file, so a write that got through would show in the bytes
    // compared below.
    Make().m_bSound = 0;
    m_pDlg->SaveSettings(0);
    m_pDlg.reset();
    const std::string strErr = testing::internal::GetCapturedStderr();
    const std::string strLine = "tormaven: the options of this session were not saved in " +
                                m_config.File() + ": Permission denied\n";
    size_t nLines = 0;
    // Each search starts behind the last hit, so a repeated line counts again, while other output
    // on standard error does no harm.
    for (size_t n = strErr.find(strLine); n != std::string::npos;
         n = strErr.find(strLine, n + strLine.size())) {
        ++nLines;
    }
    EXPECT_EQ(nLines, 1u) << strErr;
    EXPECT_EQ(m_config.FileBytes(), "Sound=Yes\n");
    struct stat st = {};
    ::stat(m_config.File().c_str(), &st);
    // A file replaced by a new one could hold the same text with other permission bits, so the
    // mode is checked as well.
    EXPECT_EQ(st.st_mode & 07777, 0444u);
}

// The named servers reach the network layer when the settings are read,
// blanks dropped and bad names left out, and again whenever the Network
// Servers dialog changes them; no password is ever written.
TEST_F(SettingsRecordTest, NamedServersGoToTheNetworkLayerAtLoadAndOnChange) {
    // The fake has to be in place before the window is made, because the window hands the servers
    // over while it reads the settings.
    CFakeNetwork network({});
    m_config.PutFile("NetServers= files , nas:4445,bad/name,,  bad name ,x:0\n");
    CTormavenDlg& dlg = Make();
    using Names = std::vector<std::string>;
    ASSERT_EQ(network.NamedServerLists().size(), 1u);
    // Four of the six entries are left out: the one with a slash, the empty one, the one with a
    // blank inside and the one with port 0.
    EXPECT_EQ(network.NamedServerLists().back(), (Names{"files", "nas:4445"}));
    // The member keeps the value as it stands in the file, bad names included; only the blank at
    // its start is gone.
    EXPECT_EQ(dlg.m_strNetServers, "files , nas:4445,bad/name,,  bad name ,x:0");

    dlg.Create();
    // Installed before the command is sent, since SendMessage returns only when the dialog has
    // been closed.
    CModalAnswer answer([](QWidget* pModal) {
        auto* pServers = dynamic_cast<CNetServersDlg*>(pModal);
        ASSERT_NE(pServers, nullptr);
        pServers->GetEdit()->setPlainText("alpha\n  beta:139  \n\n");
        QTest::mouseClick(qobject_cast<QPushButton*>(pServers->GetDlgItem(IDOK)), Qt::LeftButton);
    });
    dlg.SendMessage(WM_COMMAND, ID_NET_SERVERS);
    EXPECT_TRUE(answer.Answered());
    // The dialog takes one server a line. The lines are stored joined by commas, with outer blanks
    // and empty lines dropped.
    EXPECT_EQ(dlg.m_strNetServers, "alpha,beta:139");
    EXPECT_EQ(network.NamedServerLists().back(), (Names{"alpha", "beta:139"}));

    // Cancel changes nothing and tells the network layer nothing.
    const size_t nLists = network.NamedServerLists().size();
    CModalAnswer cancel([](QWidget* pModal) {
        auto* pServers = dynamic_cast<CNetServersDlg*>(pModal);
        ASSERT_NE(pServers, nullptr);
        pServers->GetEdit()->setPlainText("gamma");
        QTest::mouseClick(qobject_cast<QPushButton*>(pServers->GetDlgItem(IDCANCEL)),
                          Qt::LeftButton);
    });
    dlg.SendMessage(WM_COMMAND, ID_NET_SERVERS);
    EXPECT_TRUE(cancel.Answered());
    EXPECT_EQ(dlg.m_strNetServers, "alpha,beta:139");
    // The number of lists is compared, because a repeated list would look the same as the last
    // one.
    EXPECT_EQ(network.NamedServerLists().size(), nLists);

    m_pDlg.reset();
    // The line break put in front lets the search below match the name at the start of a line
    // only, even on the first line.
    const std::string strFile = "\n" + m_config.FileBytes().value_or("");
    EXPECT_NE(strFile.find("\nNetServers=alpha,beta:139\n"), std::string::npos) << strFile;
}

TEST_F(SettingsRecordTest, HandWrittenValuesReadByTheirKindsRules) {
    m_config.PutFile("# edited by hand\n"
                     "SortOrder=11\n"
                     "AllocUnit=-2\n"
                     "Threads=257\n"
                     "MyDirDlg=yes\n"
                     "Sound=1\n"
                     "WndPos=, 12 ,,34\n"
                     "WndSize=12\n"
                     "CapOtherSide=256,1,2\n"
                     "CapGradNum= 7abc\n"
                     "ShownParts=abc\n"
                     "GuideToolTip=\n"
                     "SomethingElse=kept\n");
    CTormavenDlg& dlg = Make();
    // A number out of range is not moved to the nearest bound: 11 gives the default order, -2
    // gives -1 and 257 threads give 0.
    EXPECT_EQ(dlg.m_nSortOrder, SORT_SIZE_DESC);
    EXPECT_EQ(dlg.m_nAllocUnit, -1);
    EXPECT_EQ(dlg.m_nThreads, 0);
    // Upper and lower case do not matter for a Yes, but "1" is not one: Sound reads as off
    // although its default is on.
    EXPECT_EQ(dlg.m_bMyDirDlg, 1);
    EXPECT_EQ(dlg.m_bSound, 0);
    // Empty pieces between the commas are skipped, so ", 12 ,,34" gives 12 and 34. A single
    // number, as in WndSize, leaves the second at 0.
    EXPECT_EQ(dlg.m_ptOffset.x, 12);
    EXPECT_EQ(dlg.m_ptOffset.y, 34);
    EXPECT_EQ(dlg.m_sizeGrow.cx, 12);
    EXPECT_EQ(dlg.m_sizeGrow.cy, 0);
    // Each colour part keeps its low 8 bits: 256 becomes 0.
    EXPECT_EQ(static_cast<COLORREF>(dlg.GetGradation().CapOtherSide), RGB(0, 1, 2));
    // The digits count up to the first other character, so " 7abc" is 7.
    EXPECT_EQ(dlg.GetGradation().CapGradNum, 7);
    // Letters read as 0, which lies outside 1..63: the default.
    EXPECT_EQ(dlg.m_pFolderList->GetShownParts(), 59u);
    // An empty flag reads as off, the guidance tips too.
    dlg.Create();
    // The check mark read below is set when the menu opens, so each menu gets the signal first.
    for (QAction* pAction : dlg.GetMenuBar()->actions()) {
        emit pAction->menu()->aboutToShow();
    }
    EXPECT_FALSE(dlg.GetMenuAction(ID_GUIDE_TOOLTIP)->isChecked());
    m_pDlg.reset();
    const std::string strFile = m_config.FileBytes().value_or("");
    // Writing the settings keeps the lines that the window does not know: the remark still comes
    // first and the foreign name is still there.
    EXPECT_EQ(strFile.rfind("# edited by hand\n", 0), 0u);
    EXPECT_NE(strFile.find("SomethingElse=kept\n"), std::string::npos);
}

// A colour needs three numbers. With two the whole value is dropped instead of being taken in
// part, and the line after it is still read.
TEST_F(SettingsRecordTest, ColourWithTwoNumbersKeepsThePreviousOne) {
    m_config.PutFile("CapOtherSide=10,20\nCapAutoColor=No\n");
    CTormavenDlg& dlg = Make();
    EXPECT_EQ(dlg.GetGradation().CapOtherSide, CGradation().CapOtherSide);
    EXPECT_EQ(dlg.GetGradation().CapAutoColor, 0);
}

TEST_F(SettingsRecordTest, WithoutSaveSelectionTheStoredFolderIsNotUsed) {
    m_config.PutFile("DirName=/some/folder\nSaveSelDir=No\n");
    CTormavenDlg& dlg = Make();
    // SaveSelDir takes effect although it stands after DirName in the file.
    EXPECT_EQ(dlg.m_strDirName, "");
    // The current folder is written all the same.
    dlg.m_strDirName = "/other";
    m_pDlg.reset();
    EXPECT_EQ(m_config.FileBytes().value_or("").rfind("DirName=/other\n", 0), 0u);
}

TEST_F(SettingsRecordTest, DeleteAtExitLeavesNoFile) {
    // The first window only makes the file. Without it the last checks would pass with nothing
    // deleted.
    Make();
    m_pDlg.reset();
    ASSERT_TRUE(std::filesystem::exists(m_config.File()));
    CTormavenDlg& dlg = Make();
    // The command sets a flag; it is when the window is destroyed that the file goes instead of
    // being written again.
    dlg.SendMessage(WM_COMMAND, ID_DELETE_SETTINGS);
    EXPECT_EQ(dlg.m_bDeleteSettings, 1);
    m_pDlg.reset();
    EXPECT_FALSE(std::filesystem::exists(m_config.File()));
    // The folder that held the file is removed as well.
    EXPECT_FALSE(std::filesystem::exists(std::filesystem::path(m_config.File()).parent_path()));
}

} // namespace
