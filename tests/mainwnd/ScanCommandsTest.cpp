/*
 * Drives the main window's scan commands (save, open, compare, sort by change) from their menu
 * items through the file dialogs, and checks the list, the status panel, the caption and the
 * exported text. A typical test calculates a small tree, saves it with SaveScan, replaces m_pDlg
 * by a new window and runs another command on the saved file. The message boxes that a command
 * raises are collected in m_boxes, so an empty list means that nothing was complained about. The
 * items' states and check marks are up to date only after Enabling has run the menus' rules.
 */
#include "TormavenDlgFixture.h"

#include "engine/CSavedScan.h"
#include "engine/CScanFile.h"
#include "listchart/ListParts.h"
#include "listchart/SizeUnit.h"
#include "platform/FormatMessage.h"
#include "support/CModalAnswer.h"
#include "support/FileBytes.h"

#include <QAction>
#include <QFileDialog>
#include <QFontMetrics>
#include <QMenu>
#include <QMenuBar>
#include <map>
#include <string>
#include <vector>

namespace {

// The status panel's value fields that a saved scan gives back as the
// calculation showed them. The free space is left out: the file keeps it as
// it was when it was written, and other programs write on the same disk.
constexpr int kPanelFields[] = {
    IDC_CURRENT,    IDC_FILE_SIZE,  IDC_FILES,       IDC_FOLDERS,        IDC_DISK_SIZE,
    IDC_ALLOC_SIZE, IDC_SLACK_SIZE, IDC_SLACK_RATIO, IDC_SPECIFIED_UNIT, IDC_APPLIED_UNIT,
};

class ScanCommandsTest : public TormavenDlgTest {
protected:
    void SetUp() override {
        TormavenDlgTest::SetUp();
        MakeTree(m_tree);
    }

    QAction* Item(int nId) const { return m_pDlg->GetMenuAction(nId); }
    // Chooses item nId as the menu's rules leave it.
    void Run(int nId) {
        // The rules run when a menu opens, and trigger() opens none. Without this call the item
        // could keep the state of an earlier moment.
        Enabling({nId});
        Item(nId)->trigger();
        QApplication::processEvents();
    }

    // Runs command nId, choosing strFile in the file dialog it opens;
    // returns whether the dialog came.
    bool RunWithFile(int nId, const std::string& strFile) {
        // The item as the menu's rules leave it when the menu opens.
        Enabling({nId});
        // The answer has to exist before the item is triggered: trigger() returns only when the
        // modal dialog has gone, and until then the lambda is what acts on it.
        CModalAnswer answer([&](QWidget* pModal) {
            auto* pDialog = qobject_cast<QFileDialog*>(pModal);
            ASSERT_NE(pDialog, nullptr);
            // A native dialog is drawn by the platform and could not be driven through Qt's own
            // widgets.
            EXPECT_TRUE(pDialog->testOption(QFileDialog::DontUseNativeDialog));
            m_filters = pDialog->nameFilters();
            // The folder first, then the name in it, which the dialog keeps
            // whether or not the file exists yet.
            const std::filesystem::path path(strFile);
            pDialog->setDirectory(QString::fromStdString(path.parent_path().string()));
            pDialog->selectFile(QString::fromStdString(path.filename().string()));
            // QFileDialog declares accept() protected while QDialog has it public. The call is
            // virtual, so QFileDialog's version still runs, with its checks of the name.
            static_cast<QDialog*>(pDialog)->accept();
            // accept() leaves the dialog open when it does not take the name. Rejecting it then
            // ends the modal loop; otherwise trigger() would not return and the test would hang.
            if (pDialog->isVisible()) {
                pDialog->reject();
            }
        });
        Item(nId)->trigger();
        QApplication::setActiveWindow(m_pDlg.get());
        QApplication::processEvents();
        // True does not say that the file was accepted. The caller has to check that by m_boxes,
        // the caption or the list.
        return answer.Answered();
    }

    // Keyed by control id, so that two panels compare with == and a mismatch shows which field
    // differs.
    std::map<int, std::string> Panel() const {
        std::map<int, std::string> values;
        for (int nId : kPanelFields) {
            values[nId] = Value(nId);
        }
        return values;
    }
    // Covers just the folder shown at present. A test that wants a subfolder's text has to go
    // there with MoveDown first.
    std::string Export() const { return m_pDlg->m_pFolderList->GetExportText().GetText(Current()); }
    std::string Caption() const { return m_pDlg->GetWindowText(); }
    // The Change column's texts, row by row, after each row's name (the
    // removed rows by their baseline names).
    std::vector<std::string> Changes() const {
        std::vector<std::string> rows;
        for (int i = 0; i < List()->GetCount(); ++i) {
            // After a comparison the list has more rows than the folder has children: for a
            // removed folder GetChild gives nullptr, and the row is named "-" here. A removed
            // folder of 500 bytes thus reads "- -500 removed".
            CDirInfo* pChild = Current()->GetChild(i);
            rows.push_back((pChild != nullptr ? pChild->GetName() : std::string("-")) + " " +
                           m_pDlg->m_pFolderList->GetChangeText(Current(), i));
        }
        return rows;
    }
    // Whether each item is enabled once the menus' rules have run, as a
    // string of 0 and 1 in the order of nIds.
    std::string Enabling(std::initializer_list<int> nIds) const {
        // Emitting aboutToShow runs the rules without showing a menu. A submenu is looked up after
        // its parent's signal, so entries made while the parent opens are reached too. Menus
        // nested more than one level down are not.
        for (QAction* pAction : m_pDlg->GetMenuBar()->actions()) {
            if (pAction->menu() != nullptr) {
                emit pAction->menu()->aboutToShow();
                for (QAction* pSub : pAction->menu()->actions()) {
                    if (pSub->menu() != nullptr) {
                        emit pSub->menu()->aboutToShow();
                    }
                }
            }
        }
        QApplication::processEvents();
        std::string str;
        // For example, "110" for save, open and compare means that only comparing is off.
        for (int nId : nIds) {
            str += Item(nId)->isEnabled() ? '1' : '0';
        }
        return str;
    }
    // Saves the window's tree as strFile through Save Scan As.
    void SaveScan(const std::string& strFile) {
        // A failed ASSERT returns from SaveScan alone; the calling test goes on with the failure
        // recorded.
        ASSERT_TRUE(RunWithFile(ID_SAVE_SCAN, strFile));
        ASSERT_TRUE(CScanFile::IsScanFile(ReadBytes(strFile).value_or("").substr(0, 8)))
            << "no scan file was written";
    }

    // The scan files lie outside the scanned tree, so that saving one does not change the figures
    // of the next calculation.
    CTempTree m_tree;
    CTempTree m_files;
    // The filters of the last file dialog.
    QStringList m_filters;
};

TEST_F(ScanCommandsTest, AnOpenedScanShowsWhatTheCalculationShowed) {
    // The 0 is the allocation unit: files count with their own size, so the figures do not depend
    // on the disk's cluster size.
    Open(m_tree.Path(), true, 0);
    const std::string strDirName = m_pDlg->m_strDirName;
    const std::map<int, std::string> livePanel = Panel();
    const std::string strLiveExport = Export();
    // One subfolder is exported as well, to show that the file holds the tree below the top level
    // too.
    SelectRowNamed("alpha");
    m_pDlg->MoveDown();
    const std::string strLiveAlpha = Export();
    m_pDlg->MoveUp();
    const std::string strFile = m_files.Sub("tree.tmscan");
    SaveScan(strFile);
    EXPECT_EQ(m_filters, (QStringList{"Scan files(*.tmscan)", "All files(*.*)"}));

    // A new window, as after a restart, opens it.
    m_pDlg.reset();
    // The old window is gone by now and has written its settings. Assigning without the reset
    // would build the new window while the old one still lived.
    m_pDlg = std::make_unique<CTormavenDlg>();
    m_pDlg->Create();
    ASSERT_TRUE(RunWithFile(ID_OPEN_SCAN, strFile));
    EXPECT_EQ(m_filters, (QStringList{"Saved scans(*.tmscan *.json)", "Scan files(*.tmscan)",
                                      "ncdu exports(*.json)", "All files(*.*)"}));
    // An opened scan sits in m_pCalc, where a live calculation would be; the cast tells the two
    // apart.
    ASSERT_NE(dynamic_cast<CSavedScan*>(m_pDlg->m_pCalc.get()), nullptr);
    EXPECT_TRUE(m_boxes.empty()) << m_boxes.front();
    EXPECT_EQ(Export(), strLiveExport);
    EXPECT_EQ(Panel(), livePanel);
    EXPECT_FALSE(Value(IDC_FREE_SIZE).empty());
    EXPECT_EQ(StartText(), GetResourceString(IDS_START));
    SelectRowNamed("alpha");
    m_pDlg->MoveDown();
    EXPECT_EQ(Export(), strLiveAlpha);
    m_pDlg->MoveUp();
    // Going up puts the selection back on the folder that was left.
    EXPECT_EQ(SelectedName(), "alpha");

    // The caption names the file and the scan's time; the starting folder
    // stays the one calculated last.
    const std::string strCaption = Caption();
    // Position 0 ties the file name to the start of the caption. The time after the bracket is not
    // known beforehand, so it is not compared.
    EXPECT_EQ(strCaption.find("tree.tmscan ("), 0u) << strCaption;
    EXPECT_NE(strCaption.find(" - Tormaven"), std::string::npos) << strCaption;
    EXPECT_EQ(m_pDlg->m_strDirName, strDirName);
    // The file is checked besides the member, because the stored folder is what the next start
    // uses; the scan file's path must not get there.
    m_pDlg->SaveSettings(0);
    EXPECT_NE(m_config.FileBytes().value_or("").find("DirName=" + m_tree.Path()),
              std::string::npos);

    // Saved again and opened again, it exports the same bytes.
    const std::string strAgain = m_files.Sub("again.tmscan");
    // This time the window saves a scan that it only read, not one that it calculated.
    SaveScan(strAgain);
    ASSERT_TRUE(RunWithFile(ID_OPEN_SCAN, strAgain));
    EXPECT_EQ(Export(), strLiveExport);
    EXPECT_EQ(Caption().find("again.tmscan ("), 0u) << Caption();
}

TEST_F(ScanCommandsTest, ItemsAreEnabledByWhatTheWindowShows) {
    const std::initializer_list<int> kIds = {ID_SAVE_SCAN,     ID_OPEN_SCAN,  ID_COMPARE_SCAN,
                                             ID_OPEN_FOLDER,   ID_COPY_PATH,  ID_MOVE_TO_TRASH,
                                             ID_RECALC_FOLDER, ID_SORT_CHANGE};
    m_pDlg = std::make_unique<CTormavenDlg>();
    m_pDlg->Create();
    EXPECT_EQ(Enabling(kIds), "01000000") << "nothing shown";

    Open(m_tree.Path());
    SelectRowNamed("alpha");
    // Only the last digit is 0, since there is no comparison to sort by yet.
    EXPECT_EQ(Enabling(kIds), "11111110") << "a calculation that ended";
    // Resetting the end event makes the ended calculation look like a running one to the menus'
    // rules. It is set again below, because Save Scan is off while a calculation runs.
    m_pDlg->m_pCalc->m_hEndEvent.Reset();
    EXPECT_EQ(Enabling(kIds), "00011000") << "a calculation that runs";
    m_pDlg->m_pCalc->m_hEndEvent.Set();

    const std::string strFile = m_files.Sub("tree.tmscan");
    SaveScan(strFile);
    ASSERT_TRUE(RunWithFile(ID_OPEN_SCAN, strFile));
    SelectRowNamed("alpha");
    // Open Folder, Move to Trash and Recalculate Folder are off for a scan that came from a file,
    // while the path can still be copied.
    EXPECT_EQ(Enabling(kIds), "11101000") << "an opened scan";
    ASSERT_TRUE(RunWithFile(ID_COMPARE_SCAN, strFile));
    EXPECT_EQ(Enabling(kIds), "11101001") << "an opened scan compared";
}

// A stopped calculation holds only part of a tree. It can be saved, and the file records the stop
// in bStopped, but it cannot be compared.
TEST_F(ScanCommandsTest, AStoppedCalculationIsSavedButNotCompared) {
    OpenMyComputerStopped();
    EXPECT_EQ(Enabling({ID_SAVE_SCAN, ID_OPEN_SCAN, ID_COMPARE_SCAN}), "110");
    const std::string strFile = m_files.Sub("stopped.tmscan");
    SaveScan(strFile);
    CScanFileStatus status;
    const std::unique_ptr<CSavedScan> pScan = CScanFile::Read(strFile, status);
    ASSERT_NE(pScan, nullptr);
    EXPECT_TRUE(pScan->m_info.bStopped);
}

TEST_F(ScanCommandsTest, CompareShowsTheSignedChangesAndSortsByThem) {
    Open(m_tree.Path(), true, 0);
    const std::string strBaseline = m_files.Sub("before.tmscan");
    SaveScan(strBaseline);

    // alpha grows by 1,000 bytes, beta shrinks by 1,500, docs goes, gamma
    // comes, Data and the own files stay.
    m_tree.MakeFile("alpha/more", 1000);
    std::filesystem::remove(m_tree.Sub("beta/b.bin"));
    m_tree.MakeFile("beta/small", 500);
    std::filesystem::remove_all(m_tree.Sub("docs"));
    m_tree.MakeFile("gamma/g", 700);
    m_pDlg.reset();
    Open(m_tree.Path(), true, 0);
    // Fixes the display unit, so that the change texts expected below are whole bytes.
    m_pDlg->m_pFolderList->SetSizeUnit(SIZE_UNIT_BYTE);
    // A negative position stands for a column that is not shown.
    EXPECT_LT(HeaderPositionOf(LP_CHANGE), 0) << "a Change column before comparing";
    SelectRowNamed("beta");
    ASSERT_TRUE(RunWithFile(ID_COMPARE_SCAN, strBaseline));
    EXPECT_TRUE(m_boxes.empty()) << m_boxes.front();
    const int nPos = HeaderPositionOf(LP_CHANGE);
    // The Change column stands right after the size column as long as no allocation column is
    // shown. If there were one, -2 would be expected, which makes the assertion fail instead of
    // checking the wrong neighbour.
    ASSERT_EQ(nPos, HeaderPositionOf(LP_ALLOC) < 0 ? HeaderPositionOf(LP_SIZE) + 1 : -2);
    EXPECT_GT(Header()->GetItemWidth(nPos), 0);
    EXPECT_EQ(SelectedName(), "beta") << "the selection stays";

    // Sorted by file size, descending; the removed folder follows.
    const std::vector<std::string> bySize = {
        "alpha +1,000", "gamma +700 new", "beta -1,500", "Data 0", ". 0", "- -500 removed",
    };
    // The sizes are now alpha 4,010, gamma 700, beta 500, Data 400 and the own files 100.
    EXPECT_EQ(Changes(), bySize);

    Run(ID_SORT_CHANGE);
    const std::vector<std::string> byChange = {
        "alpha +1,000", "gamma +700 new", ". 0", "Data 0", "beta -1,500", "- -500 removed",
    };
    // The order goes by the signed value: 1,000, 700, 0, 0, -1,500. docs with -500 still does not
    // come before beta, because the removed row follows the present ones in this order too.
    EXPECT_EQ(Changes(), byChange);
    EXPECT_EQ(SelectedName(), "beta");
    // Has to come before the next two lines: the same call refreshes the check marks that they
    // read.
    EXPECT_EQ(Enabling({ID_SORT_CHANGE}), "1");
    EXPECT_TRUE(Item(ID_SORT_CHANGE)->isChecked());
    EXPECT_FALSE(Item(ID_SORT_SIZE_DESC)->isChecked());

    // Another order ends the sort by change; the header's Change column
    // sorts by it again.
    Run(ID_SORT_NAME_ASC);
    Enabling({ID_SORT_CHANGE});
    EXPECT_FALSE(Item(ID_SORT_CHANGE)->isChecked());
    EXPECT_EQ(m_pDlg->m_nSortOrder, SORT_NAME_ASC);
    // The click goes to the middle of the section, away from the edges where a header is dragged
    // to another width.
    const RECT rc = Header()->GetItemRect(nPos);
    QTest::mouseClick(Header(), Qt::LeftButton, Qt::NoModifier,
                      QPoint((rc.left + rc.right) / 2, (rc.top + rc.bottom) / 2));
    QApplication::processEvents();
    EXPECT_EQ(Changes(), byChange);
    EXPECT_EQ(m_pDlg->m_nSortOrder, SORT_NAME_ASC) << "the sort by change is never stored";

    // The own-files option makes and drops nodes: the changes follow.
    Run(ID_INCL_MYSELF);
    // The option was on, so this run switches it off: the row "." goes, and the other rows keep
    // their changes.
    EXPECT_EQ(Changes(), (std::vector<std::string>{"alpha +1,000", "gamma +700 new", "Data 0",
                                                   "beta -1,500", "- -500 removed"}));

    // A new calculation takes the column away.
    m_pDlg->m_strStartFolderArg = m_tree.Path();
    // A posted message is handled later, when events run, so the folder has to be in
    // m_strStartFolderArg beforehand.
    m_pDlg->PostMessage(WM_USER + 124);
    WaitUntilFinished(false);
    EXPECT_LT(HeaderPositionOf(LP_CHANGE), 0);
    // Without a comparison the rows and the children are equal in number again; the row of docs
    // has gone.
    EXPECT_EQ(List()->GetCount(), Current()->GetChildCount());
}

// A removed folder may be larger than everything the folder holds now: the
// Change column is fitted to it too.
TEST_F(ScanCommandsTest, TheChangeColumnFitsARemovedFolderLargerThanTheFolder) {
    // Once big is gone the folder holds 10 bytes, while the change to show is -9,000,000. A column
    // fitted to the present sizes would be too narrow for it.
    CTempTree tree;
    tree.MakeFile("big/b", 9000000);
    tree.MakeFile("small/s", 10);
    Open(tree.Path(), true, 0);
    const std::string strBaseline = m_files.Sub("big.tmscan");
    SaveScan(strBaseline);
    std::filesystem::remove_all(tree.Sub("big"));
    m_pDlg.reset();
    Open(tree.Path(), true, 0);
    m_pDlg->m_pFolderList->SetSizeUnit(SIZE_UNIT_BYTE);
    ASSERT_TRUE(RunWithFile(ID_COMPARE_SCAN, strBaseline));
    const int nPos = HeaderPositionOf(LP_CHANGE);
    ASSERT_GE(nPos, 0);
    const QFontMetrics metrics(List()->font());
    for (int i = 0; i < List()->GetCount(); ++i) {
        const std::string strText = m_pDlg->m_pFolderList->GetChangeText(Current(), i);
        EXPECT_GT(Header()->GetItemWidth(nPos),
                  metrics.horizontalAdvance(QString::fromStdString(strText)))
            << strText;
    }
    EXPECT_EQ(m_pDlg->m_pFolderList->GetChangeText(Current(), List()->GetCount() - 1),
              "-9,000,000 removed");
}

// The baseline counts file sizes (unit 0), the new calculation whole units of 4,096 bytes, so a
// difference would mix two measures. The comparison is refused with one box that names the file
// and the option that differs.
TEST_F(ScanCommandsTest, ScansOfOtherOptionsAreNotCompared) {
    Open(m_tree.Path(), true, 0);
    const std::string strBaseline = m_files.Sub("file-size.tmscan");
    SaveScan(strBaseline);
    m_pDlg.reset();
    Open(m_tree.Path(), true, 4096);
    ASSERT_TRUE(RunWithFile(ID_COMPARE_SCAN, strBaseline));
    ASSERT_EQ(m_boxes.size(), 1u);
    EXPECT_EQ(m_boxes[0],
              FormatMessage(GetResourceString(IDS_COMPARE_DIFFERENT), {strBaseline, "AllocUnit"}));
    EXPECT_LT(HeaderPositionOf(LP_CHANGE), 0);
}

TEST_F(ScanCommandsTest, AFileThatIsNoWholeScanIsRefusedAndTheFiguresStay) {
    Open(m_tree.Path(), true, 0);
    const std::string strGood = m_files.Sub("good.tmscan");
    SaveScan(strGood);
    const std::string strBytes = ReadBytes(strGood).value_or("");
    std::string strFlipped = strBytes;
    // Turns one bit in the middle. The length stays right, so only a check of the contents can
    // notice it.
    strFlipped[strFlipped.size() / 2] = static_cast<char>(strFlipped[strFlipped.size() / 2] ^ 0x40);
    std::string strVersion = strBytes;
    // The expected message is the one about the version, not the one about damage, although the
    // bytes differ from what was saved.
    strVersion[6] = 9;
    // An nMessage of 0 means that the wording is not compared, only that the box names the file.
    struct Case {
        const char* pszName;
        std::string strBytes;
        int nMessage;
    };
    // A scan cut after 5 bytes still counts as truncated, while an empty file counts as no scan at
    // all.
    const Case cases[] = {
        {"cut.tmscan", strBytes.substr(0, strBytes.size() / 2), IDS_SCAN_TRUNCATED},
        {"header.tmscan", strBytes.substr(0, 5), IDS_SCAN_TRUNCATED},
        {"flipped.tmscan", strFlipped, IDS_SCAN_DAMAGED},
        {"version.tmscan", strVersion, IDS_SCAN_UNKNOWN_VERSION},
        {"empty.tmscan", "", IDS_SCAN_NOT_A_SCAN},
        {"notes.txt", "not a scan\n", IDS_SCAN_NOT_A_SCAN},
        {"cut.json", "[1,2,{\"progname\":\"ncdu\"},[{\"name\":\"/x\"},{\"name\":\"a\"", 0},
    };
    const std::string strExport = Export();
    const std::string strCaption = Caption();
    // Kept only to compare the address: after each refusal the window must still hold the very
    // same object.
    const CDirInfoThread* pCalc = m_pDlg->m_pCalc.get();
    for (const Case& c : cases) {
        SCOPED_TRACE(c.pszName);
        const std::string strFile = m_files.Sub(c.pszName);
        WriteBytes(strFile, c.strBytes);
        // Cleared on each pass, so that one box below means one box for this file.
        m_boxes.clear();
        ASSERT_TRUE(RunWithFile(ID_OPEN_SCAN, strFile));
        ASSERT_EQ(m_boxes.size(), 1u);
        if (c.nMessage != 0) {
            // Both texts are cut where the shown box has its first bracket, because the detail
            // after it is not known here; "%2" merely fills that place. Without a bracket find()
            // gives npos and the whole texts are compared.
            EXPECT_EQ(m_boxes[0].substr(0, m_boxes[0].find('(')),
                      FormatMessage(GetResourceString(c.nMessage), {strFile, "%2"})
                          .substr(0, m_boxes[0].find('(')));
        }
        EXPECT_NE(m_boxes[0].find(strFile), std::string::npos) << m_boxes[0];
        EXPECT_EQ(m_pDlg->m_pCalc.get(), pCalc);
        EXPECT_EQ(Export(), strExport);
        EXPECT_EQ(Caption(), strCaption);
    }
}

// The command line's file: a scan opens, anything else is a folder that
// cannot be accessed, as before; a damaged scan says why.
TEST_F(ScanCommandsTest, AFileOnTheCommandLine) {
    Open(m_tree.Path(), true, 0);
    const std::string strScan = m_files.Sub("arg.tmscan");
    SaveScan(strScan);
    const std::string strBytes = ReadBytes(strScan).value_or("");
    const std::string strExport = Export();
    // Three bytes missing at the end are enough for the file to be refused as truncated.
    WriteBytes(m_files.Sub("cut.tmscan"), strBytes.substr(0, strBytes.size() - 3));
    WriteBytes(m_files.Sub("text.txt"), "text\n");
    m_pDlg.reset();
    struct Case {
        const char* pszName;
        bool bOpened;
        std::string strMessage;
    };
    const Case cases[] = {
        {"arg.tmscan", true, ""},
        {"cut.tmscan", false,
         FormatMessage(GetResourceString(IDS_SCAN_TRUNCATED), {m_files.Sub("cut.tmscan")})},
        {"text.txt", false, GetResourceString(IDS_FAILED_TO_ACCESS)},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.pszName);
        m_boxes.clear();
        m_pDlg = std::make_unique<CTormavenDlg>();
        // The poster is tied to one window, so each pass makes its own and registers it before
        // Create().
        m_pPoster = std::make_unique<CQtThreadMessagePoster>(m_pDlg.get());
        SetThreadMessagePoster(m_pPoster.get());
        m_pDlg->m_strStartFolderArg = m_files.Sub(c.pszName);
        m_pDlg->Create();
        // Waits for either outcome, a scan in m_pCalc or a box, so that a refused file does not
        // run into the time limit.
        ASSERT_TRUE(WaitUntil([&] { return m_pDlg->m_pCalc != nullptr || !m_boxes.empty(); }));
        if (c.bOpened) {
            EXPECT_TRUE(m_boxes.empty());
            EXPECT_EQ(Export(), strExport);
            EXPECT_EQ(Caption().find("arg.tmscan ("), 0u) << Caption();
            // The starting folder is the one that the first window stored, not the file from the
            // command line.
            EXPECT_EQ(m_pDlg->m_strDirName, m_tree.Path());
        } else {
            ASSERT_EQ(m_boxes.size(), 1u);
            EXPECT_EQ(m_boxes[0], c.strMessage);
            EXPECT_EQ(m_pDlg->m_pCalc, nullptr);
        }
        m_pDlg.reset();
    }
}

// The export gives sizes and disk use but no cluster size, so the unit field says that 4KB is
// assumed. The dsize values here, 4,096 and 8,192, are whole multiples of it.
TEST_F(ScanCommandsTest, AnExportOpensWithTheAssumedCluster) {
    const std::string strFile = m_files.Sub("ncdu.json");
    WriteBytes(strFile,
               "[1,2,{\"progname\":\"ncdu\",\"progver\":\"1.19\",\"timestamp\":1700000000},"
               "[{\"name\":\"/srv\",\"asize\":4096,\"dsize\":4096},"
               "{\"name\":\"a\",\"asize\":10,\"dsize\":4096},"
               "[{\"name\":\"sub\",\"asize\":4096,\"dsize\":4096},"
               "{\"name\":\"b\",\"asize\":5000,\"dsize\":8192}]]]");
    m_pDlg = std::make_unique<CTormavenDlg>();
    m_pDlg->Create();
    ASSERT_TRUE(RunWithFile(ID_OPEN_SCAN, strFile));
    ASSERT_TRUE(m_boxes.empty()) << m_boxes.front();
    // The name comes from the export; no such folder has to exist on this machine.
    EXPECT_EQ(Value(IDC_CURRENT), "/srv");
    EXPECT_EQ(Value(IDC_APPLIED_UNIT), FormatMessage(GetResourceString(IDS_UNIT_ASSUMED), {"4KB"}));
    EXPECT_EQ(Caption().find("ncdu.json ("), 0u) << Caption();
}

} // namespace
