/*
 * Triggers the main window's menu commands and checks what they do to its settings, list, status
 * panel and dialogs. A test makes the window bare or opens it on a small tree with a finished
 * calculation, then triggers an item or sends the command or key directly. Enabled states and
 * check marks are brought up to date when a menu is about to show, so the menus are opened before
 * those are read. Modal dialogs hold up the command that opens them, so a CModalAnswer is set up
 * before the trigger and asked afterwards whether it was used. Message boxes are answered with
 * m_nBoxAnswer and their texts gathered in m_boxes.
 */
#include "TormavenDlgFixture.h"

#include "dialogs/CAboutDlg.h"
#include "dialogs/CFolderFileDlg.h"
#include "dialogs/CFolderTreeDlg.h"
#include "dialogs/CGradation.h"
#include "dialogs/CGradationDlg.h"
#include "dialogs/CShownPartsDlg.h"
#include "engine/HelpFilePath.h"
#include "engine/SortOrder.h"
#include "listchart/ListParts.h"
#include "listchart/NumberFormat.h"
#include "listchart/SizeUnit.h"
#include "platform/ui/CHelpWindow.h"
#include "platform/ui/CTrackBarCtrl.h"
#include "platform/ui/WinHelp.h"
#include "res/RightsNotice.h"
#include "support/CModalAnswer.h"
#include "support/DriveListSkip.h"

#include <QAbstractButton>
#include <QAction>
#include <QMenu>
#include <QMenuBar>
#include <QMessageBox>
#include <QPointer>
#include <QTimer>
#include <QTreeWidgetItem>
#include <fstream>
#include <functional>
#include <memory>
#include <string>
#include <sys/stat.h>
#include <unistd.h>
#include <utility>
#include <vector>

namespace {

class MenuCommandsTest : public TormavenDlgTest {
protected:
    // The menu of the bar, or of a menu, whose text is strText.
    static QMenu* SubMenu(const QList<QAction*>& actions, const std::string& strText) {
        // The whole text is compared, with its & marks. Items without a menu are passed over,
        // because a plain item and a sub-menu can share a text, as "&File Size" does under
        // Allocation Unit and Sort Order. On no match the failure is recorded and null returned,
        // so a caller that chains ->actions() relies on the menu being there.
        for (QAction* pAction : actions) {
            if (pAction->menu() != nullptr && pAction->text().toStdString() == strText) {
                return pAction->menu();
            }
        }
        ADD_FAILURE() << "no menu " << strText;
        return nullptr;
    }
    QMenu* TopMenu(const std::string& strText) const {
        return SubMenu(m_pDlg->GetMenuBar()->actions(), strText);
    }
    // What a menu hears when it opens, so that its state rules run.
    static void OpenAndClose(QMenu* pMenu) {
        // Emitting the signal runs the handlers connected to it without putting a popup on the
        // screen, which would grab the mouse and keyboard. Processing the events afterwards lets
        // queued work finish before a test reads the items.
        emit pMenu->aboutToShow();
        QApplication::processEvents();
    }
    QAction* Item(int nId) const { return m_pDlg->GetMenuAction(nId); }
    // An item that is not checkable counts as unchecked, so expecting true also proves that the
    // item can carry a mark, while expecting false does not.
    bool IsChecked(int nId) const { return Item(nId)->isCheckable() && Item(nId)->isChecked(); }
    // Opens every menu and sub-menu of the bar.
    void OpenAllMenus() const {
        // A stack of menus still to visit takes the place of recursion, so sub-menus at any depth
        // are reached. Each menu is opened before its own items are read, so a parent's rules have
        // run before those of its sub-menus. Every entry of the bar must have a menu, since these
        // are pushed without a check for null.
        std::vector<QMenu*> pending;
        for (QAction* pAction : m_pDlg->GetMenuBar()->actions()) {
            pending.push_back(pAction->menu());
        }
        while (!pending.empty()) {
            QMenu* pMenu = pending.back();
            pending.pop_back();
            OpenAndClose(pMenu);
            for (QAction* pAction : pMenu->actions()) {
                if (pAction->menu() != nullptr) {
                    pending.push_back(pAction->menu());
                }
            }
        }
    }
    // The texts of the window's list, row by row.
    std::vector<std::string> Names() const {
        // The names come from the children of the current folder, not from painted rows. GetChild
        // gives null past the last child, which ends the loop; an empty folder gives an empty
        // vector.
        std::vector<std::string> names;
        for (int i = 0; Current()->GetChild(i) != nullptr; ++i) {
            names.push_back(Current()->GetChild(i)->GetName());
        }
        return names;
    }
    // A calculation of strFolder that exists but has not started, so that it
    // counts as running until the test starts its thread.
    void SetRunningCalculation(const std::string& strFolder) {
        // The old calculation goes first, then a new one takes its place with the window's options
        // as they are at this moment. Options switched afterwards are not part of what the thread
        // was given, which is what the tests of a running calculation depend on.
        m_pDlg->DiscardCalculation();
        m_pDlg->m_pCalc = std::make_unique<CTotalUpThread>(
            GetCurrentThreadId(), strFolder, m_pDlg->m_bInclMyself != 0, m_pDlg->m_bExclDirEnt != 0,
            static_cast<uint32_t>(m_pDlg->m_nAllocUnit));
    }
    void FinishRunningCalculation() {
        // A failed ASSERT leaves this helper but not the test that called it, so the test's later
        // checks still run after a thread that could not be started.
        ASSERT_TRUE(m_pDlg->m_pCalc->CreateThread());
        WaitUntilFinished(false);
    }
};

// The menu as a list of lines: each item's text, "-" for a separator, and
// a sub-menu's items indented under its text.
void DescribeMenu(const QMenu* pMenu, const std::string& strIndent,
                  std::vector<std::string>& lines) {
    // Each level adds two spaces. The bar's texts stand at no indent and the first call passes
    // two, so an item of Sort Order stands at four and its Descent and Ascent at six.
    for (QAction* pAction : pMenu->actions()) {
        if (pAction->isSeparator()) {
            lines.push_back(strIndent + "-");
            continue;
        }
        lines.push_back(strIndent + pAction->text().toStdString());
        if (pAction->menu() != nullptr) {
            DescribeMenu(pAction->menu(), strIndent + "  ", lines);
        }
    }
}

// No folder is opened, so the menus are compared as the window builds them, with their & marks and
// the key names after the tab. A change to the menu's texts or order has to be made in the
// expected list too.
TEST_F(MenuCommandsTest, MenuBarHoldsEveryItemInOrder) {
    m_pDlg = std::make_unique<CTormavenDlg>();
    m_pDlg->Create();
    std::vector<std::string> lines;
    for (QAction* pAction : m_pDlg->GetMenuBar()->actions()) {
        lines.push_back(pAction->text().toStdString());
        DescribeMenu(pAction->menu(), "  ", lines);
    }
    const std::vector<std::string> expected = {
        "&File",
        "  &Start...",
        "  Sto&p",
        "  &Invoke Another Tormaven",
        "  Save &As Text...",
        "  -",
        "  &Open Scan...",
        "  Sa&ve Scan As...",
        "  &Compare With Scan...",
        "  -",
        "  E&xit",
        "&Edit",
        "  &Copy As Text",
        "  -",
        "  &Up To Parent Folder\tBS",
        "  &Down To Child Folder\tIns",
        "  -",
        "  &Open Folder",
        "  Copy &Path",
        "  Move to &Trash...\tDel",
        "  &Recalculate This Folder\tF5",
        "&Option",
        "  &Play Sound When Finishing Calculation",
        "  Use M&y Dialog To Select A Folder",
        "  Enable &Title Bar Gradation",
        "  Enable &Guidance ToolTip",
        "  -",
        "  Show &More Detail Current Folder",
        "  Include Current &Folder In Calculation",
        "  Exclude Folder &Entry Size",
        "  Count &Hard Links Once",
        "  &Items To Be Shown...",
        "  &Network Servers...",
        "  Allocation &Unit",
        "    &File Size",
        "    &Cluster Size (Depends On Drive)",
        "    512 Bytes(&0)",
        "    1024 Bytes(&1)",
        "    2048 Bytes(&2)",
        "    4096 Bytes(&4)",
        "    8192 Bytes(&8)",
        "    16 KB",
        "    32 KB",
        "    64 KB",
        "    Disk &Blocks",
        "  Sort &Order",
        "    Do Not &Sort",
        "    &File Size",
        "      &Descent",
        "      &Ascent",
        "    &Allocation Size",
        "      &Descent",
        "      &Ascent",
        "    Fi&le Number",
        "      &Descent",
        "      &Ascent",
        "    Fol&der Number",
        "      &Descent",
        "      &Ascent",
        "    Folder &Name",
        "      &Descent",
        "      &Ascent",
        "    &Change From The Scan",
        "  Contents Of The &Chart",
        "    &File Size",
        "    &Allocation Size",
        "  -",
        "  &Delete Settings When Exitting",
        "&Help",
        "  &Contents...",
        "  -",
        "  &About Tormaven...",
    };
    // Comparing the list as a whole finds an item that is missing, added, moved or nested wrongly.
    // Descent and Ascent occur in five sub-menus, so their texts cannot show which order they set;
    // the next check therefore compares an action itself.
    EXPECT_EQ(lines, expected);
    // The sort items carry the commands of their orders.
    EXPECT_EQ(
        SubMenu(SubMenu(TopMenu("&Option")->actions(), "Sort &Order")->actions(), "Fol&der Number")
            ->actions()
            .at(1),
        Item(ID_SORT_FOLDERS_ASC));
}

// Which commands are enabled in each state of the window.
struct EnablingCase {
    // Names the state in the failure messages, since one lambda checks all the cases.
    const char* pszState;
    bool bStart;
    bool bStop;
    // Stands for both Save As Text and Copy As Text, which are expected to be enabled together.
    bool bExport;
    bool bUp;
    bool bDown;
};

TEST_F(MenuCommandsTest, ItemsAreEnabledByTheCalculationsState) {
    CTempTree tree;
    MakeTree(tree);
    auto expectEnabling = [this](const EnablingCase& c) {
        // The rules have to run again after each change of state, otherwise the items would still
        // show the state of the last opening.
        OpenAllMenus();
        EXPECT_EQ(Item(ID_START)->isEnabled(), c.bStart) << c.pszState;
        EXPECT_EQ(Item(ID_STOP)->isEnabled(), c.bStop) << c.pszState;
        EXPECT_EQ(Item(ID_FILE_SAVE_AS)->isEnabled(), c.bExport) << c.pszState;
        EXPECT_EQ(Item(ID_EDIT_COPY)->isEnabled(), c.bExport) << c.pszState;
        EXPECT_EQ(Item(ID_UP)->isEnabled(), c.bUp) << c.pszState;
        EXPECT_EQ(Item(ID_DOWN)->isEnabled(), c.bDown) << c.pszState;
        // These commands need neither a folder nor an ended calculation, so they are expected to
        // be enabled in every case, even while one is running.
        for (int nId : {ID_INVOKE_ANOTHER, ID_APP_EXIT, ID_SOUND, ID_SHOWN_PARTS, ID_HELP_INDEX,
                        ID_APP_ABOUT, ID_DELETE_SETTINGS}) {
            EXPECT_TRUE(Item(nId)->isEnabled()) << c.pszState << " " << nId;
        }
    };

    m_pDlg = std::make_unique<CTormavenDlg>();
    m_pDlg->Create();
    expectEnabling({"no calculation", true, false, false, false, false});

    Open(tree.Path());
    SelectRowNamed("alpha");
    expectEnabling({"ended, a folder selected", true, false, true, false, true});
    // The "." row stands for the files of the folder itself, so there is no child folder to go
    // down to.
    SelectRowNamed(".");
    expectEnabling({"ended, the own files selected", true, false, true, false, false});
    SelectRowNamed("alpha");
    m_pDlg->MoveDown();
    SelectRowNamed("inner");
    expectEnabling({"ended, in a sub-folder", true, false, true, true, true});

    // The ended calculation is replaced by one whose thread is not started in this test, so it
    // cannot end while the states are read. Start and Stop change places, and moving and exporting
    // are off.
    SetRunningCalculation(tree.Path());
    expectEnabling({"running", false, true, false, false, false});
}

TEST_F(MenuCommandsTest, MyComputerAtItsRootHasNoUp) {
    // A failed ASSERT inside the helper would leave only the helper; the macro makes it end this
    // test as well, before Current() is used.
    ASSERT_NO_FATAL_FAILURE(OpenMyComputerStopped(true));
    ASSERT_NE(Current()->GetChild(0), nullptr) << "no drive found";
    // Down needs a selected row to go into, so the first drive is selected before the menus are
    // opened.
    List()->SetCurSel(0);
    OpenAllMenus();
    EXPECT_TRUE(Item(ID_START)->isEnabled());
    EXPECT_FALSE(Item(ID_STOP)->isEnabled());
    EXPECT_TRUE(Item(ID_EDIT_COPY)->isEnabled());
    EXPECT_FALSE(Item(ID_UP)->isEnabled());
    EXPECT_TRUE(Item(ID_DOWN)->isEnabled());
}

// A toggle command, the field it flips and the item that shows it.
struct ToggleCase {
    int nCommand;
    // A pointer to member lets one loop read a different field of the window for each command.
    int CTormavenDlg::*pField;
};

TEST_F(MenuCommandsTest, OptionTogglesFlipTheirFieldAndTheirCheckMark) {
    m_pDlg = std::make_unique<CTormavenDlg>();
    m_pDlg->Create();
    const ToggleCase cases[] = {
        {ID_SOUND, &CTormavenDlg::m_bSound},
        {ID_MY_DIR_DLG, &CTormavenDlg::m_bMyDirDlg},
        {ID_DETAIL_INFO, &CTormavenDlg::m_bDetailInfo},
        {ID_INCL_MYSELF, &CTormavenDlg::m_bInclMyself},
        {ID_EXCL_DIR_ENT, &CTormavenDlg::m_bExclDirEnt},
        {ID_DELETE_SETTINGS, &CTormavenDlg::m_bDeleteSettings},
    };
    for (const ToggleCase& c : cases) {
        // unique_ptr has no ->* operator, so the plain pointer is taken before the member pointer
        // is applied.
        const int nBefore = m_pDlg.get()->*c.pField;
        for (int nTimes = 0; nTimes < 2; ++nTimes) {
            Item(c.nCommand)->trigger();
            OpenAllMenus();
            const int nNow = m_pDlg.get()->*c.pField;
            // Works for either starting value. From 0, the first pass expects true != false, which
            // is on, and the second false != false, which is off; from 1 the two are reversed. Two
            // triggers thus bring each option back to where it was before the next one is tried.
            EXPECT_EQ(nNow != 0, (nTimes == 0) != (nBefore != 0)) << c.nCommand;
            EXPECT_EQ(IsChecked(c.nCommand), nNow != 0) << c.nCommand;
        }
    }
    // The title bar's gradient and the guidance tips live in the bases.
    ASSERT_TRUE(m_pDlg->IsGradientOn());
    Item(ID_GRADIENT)->trigger();
    OpenAllMenus();
    EXPECT_FALSE(m_pDlg->IsGradientOn());
    EXPECT_FALSE(IsChecked(ID_GRADIENT));
    OpenAllMenus();
    EXPECT_TRUE(IsChecked(ID_GUIDE_TOOLTIP));
    Item(ID_GUIDE_TOOLTIP)->trigger();
    OpenAllMenus();
    EXPECT_FALSE(IsChecked(ID_GUIDE_TOOLTIP));
    // The chart's contents: one of the two items.
    Item(ID_CHART_ALLOC)->trigger();
    OpenAllMenus();
    EXPECT_EQ(m_pDlg->m_nPieChart, 1);
    EXPECT_FALSE(IsChecked(ID_CHART_SIZE));
    EXPECT_TRUE(IsChecked(ID_CHART_ALLOC));
    Item(ID_CHART_SIZE)->trigger();
    OpenAllMenus();
    EXPECT_EQ(m_pDlg->m_nPieChart, 0);
    EXPECT_TRUE(IsChecked(ID_CHART_SIZE));
}

TEST_F(MenuCommandsTest, CheckMarksFollowTheOrderAndTheUnit) {
    m_pDlg = std::make_unique<CTormavenDlg>();
    // Set before Create, so the window comes up with this order and unit and no command has to be
    // triggered.
    m_pDlg->m_nSortOrder = SORT_FOLDERS_ASC;
    m_pDlg->m_nAllocUnit = 4096;
    m_pDlg->Create();
    OpenAllMenus();
    EXPECT_TRUE(IsChecked(ID_SORT_FOLDERS_ASC));
    EXPECT_FALSE(IsChecked(ID_SORT_SIZE_DESC));
    EXPECT_TRUE(IsChecked(ID_UNIT_4096));
    EXPECT_FALSE(IsChecked(ID_UNIT_CLUSTER));
    // A unit stored by hand that no item names.
    m_pDlg->m_nAllocUnit = 1000;
    OpenAllMenus();
    // The loop counts through the command numbers, so it covers the unit items only while their
    // IDs stay consecutive from ID_UNIT_FILE to ID_UNIT_64K.
    for (int nId = ID_UNIT_FILE; nId <= ID_UNIT_64K; ++nId) {
        EXPECT_FALSE(IsChecked(nId)) << nId;
    }
}

TEST_F(MenuCommandsTest, AllocationUnitAsksWhetherToCalculateAgain) {
    CTempTree tree;
    MakeTree(tree);
    CTormavenDlg& dlg = Open(tree.Path(), true, 4096);
    // With this option off, a new calculation asks through CFolderFileDlg; with it on the folder
    // tree would come up instead and the answer below would not recognise it.
    dlg.m_bMyDirDlg = 0;
    const std::string strAlloc = Value(IDC_ALLOC_SIZE);

    // The unit that is already set asks nothing.
    Item(ID_UNIT_4096)->trigger();
    EXPECT_TRUE(m_boxes.empty());

    // No: the figures stay, the setting and its check mark move.
    m_nBoxAnswer = IDNO;
    Item(ID_UNIT_FILE)->trigger();
    ASSERT_EQ(m_boxes.size(), 1u);
    EXPECT_EQ(m_boxes[0], "Specified setting does not affect the list unless caluculation is "
                          "done again.\nRe-caluculate now?");
    EXPECT_EQ(dlg.m_nAllocUnit, 0);
    OpenAllMenus();
    EXPECT_TRUE(IsChecked(ID_UNIT_FILE));
    EXPECT_FALSE(IsChecked(ID_UNIT_4096));
    // Without a refresh the panel could be showing old text. Redrawn from the tree, the same
    // allocation size proves that the tree's figures were left alone.
    dlg.RefreshFolderList();
    EXPECT_EQ(Value(IDC_ALLOC_SIZE), strAlloc);
    EXPECT_EQ(Value(IDC_SPECIFIED_UNIT), "File");

    // Yes: a new calculation, which first asks for the starting folder; the
    // picker opens in the folder of the last one.
    m_nBoxAnswer = IDYES;
    // Has to exist before the trigger, because the command does not return until the picker is
    // closed. The picker is accepted only when it has finished reading its folder.
    const CModalAnswer picker([](QWidget* pModal) {
        auto* pPicker = dynamic_cast<CFolderFileDlg*>(pModal);
        ASSERT_NE(pPicker, nullptr) << "no folder was asked for";
        ASSERT_TRUE(WaitUntil([pPicker] { return !pPicker->IsReading(); }));
        static_cast<QDialog*>(pPicker)->accept();
    });
    Item(ID_UNIT_512)->trigger();
    ASSERT_TRUE(picker.Answered());
    EXPECT_EQ(m_boxes.size(), 2u);
    EXPECT_EQ(dlg.m_nAllocUnit, 512);
    WaitUntilFinished();
    // The picker was accepted without choosing anything, so the folder is still that of the last
    // calculation. Its files now take 14 units of 512 bytes, which makes 7,168.
    EXPECT_EQ(dlg.m_strDirName, tree.Path());
    // Six files of 100 to 3,000 bytes on units of 512 bytes.
    EXPECT_EQ(Value(IDC_ALLOC_SIZE), "7,168");
}

// Disk Blocks stands in for the unit, which keeps its value; Count Hard
// Links Once toggles. Both ask as a new unit does, and a new calculation
// counts with them: a sparse file at its blocks, a file with two names once.
TEST_F(MenuCommandsTest, DiskBlocksAndHardLinksOnceAskAndCountAnew) {
    CTempTree tree;
    tree.MakeDir("alpha");
    tree.MakeDir("beta");
    {
        // Real bytes are written here so that the file occupies blocks on the disk. The stream
        // closes at the end of the scope, before the file is linked and its blocks are read.
        std::ofstream out(tree.Sub("alpha/data"), std::ios::binary);
        out << std::string(5000, 'x');
    }
    ASSERT_EQ(::link(tree.Sub("alpha/data").c_str(), tree.Sub("beta/again").c_str()), 0);
    tree.MakeFile("alpha/hole", 10 << 20);
    struct stat st;
    ASSERT_EQ(::stat(tree.Sub("alpha/data").c_str(), &st), 0);
    char szBlocks[FORMAT_NUMBER64_BUFFER_SIZE];
    // st_blocks counts in units of 512 bytes whatever the file system's block size is. How many
    // blocks 5,000 bytes take depends on that file system, so the expected text is worked out here
    // instead of being fixed.
    FormatNumber64(static_cast<uint64_t>(st.st_blocks) * 512, szBlocks, true);

    CTormavenDlg& dlg = Open(tree.Path(), true, 4096);
    dlg.m_bMyDirDlg = 0;
    EXPECT_EQ(Value(IDC_FILES), "3");
    const std::string strAlloc = Value(IDC_ALLOC_SIZE);
    // On units of 4,096 bytes the 5,000-byte file takes 8,192, counted under both of its names as
    // 16,384. The 10,485,760 bytes of the sparse file fill whole units, and the sum is 10,502,144.
    EXPECT_EQ(strAlloc, "10,502,144");

    // No: the figures stay, the check mark and the unit fields move.
    m_nBoxAnswer = IDNO;
    Item(ID_UNIT_BLOCKS)->trigger();
    ASSERT_EQ(m_boxes.size(), 1u);
    EXPECT_EQ(dlg.m_bDiskBlocks, 1);
    // Disk Blocks is a flag of its own beside the unit, so the unit can be taken up again when the
    // flag goes off.
    EXPECT_EQ(dlg.m_nAllocUnit, 4096);
    OpenAllMenus();
    EXPECT_TRUE(IsChecked(ID_UNIT_BLOCKS));
    for (int nId = ID_UNIT_FILE; nId <= ID_UNIT_64K; ++nId) {
        EXPECT_FALSE(IsChecked(nId)) << nId;
    }
    dlg.RefreshFolderList();
    EXPECT_EQ(Value(IDC_ALLOC_SIZE), strAlloc);
    EXPECT_EQ(Value(IDC_SPECIFIED_UNIT), "Blocks");
    EXPECT_EQ(Value(IDC_APPLIED_UNIT), "Blocks");
    // Chosen again, it asks nothing; the unit it stood in for asks again.
    Item(ID_UNIT_BLOCKS)->trigger();
    EXPECT_EQ(m_boxes.size(), 1u);
    // The unit is 4096 already, but the flag is on, so choosing it is still a change and asks.
    // With the flag off the same choice asks nothing.
    Item(ID_UNIT_4096)->trigger();
    EXPECT_EQ(m_boxes.size(), 2u);
    EXPECT_EQ(dlg.m_bDiskBlocks, 0);
    OpenAllMenus();
    EXPECT_TRUE(IsChecked(ID_UNIT_4096));
    EXPECT_FALSE(IsChecked(ID_UNIT_BLOCKS));
    dlg.RefreshFolderList();
    EXPECT_EQ(Value(IDC_SPECIFIED_UNIT), "4KB");

    EXPECT_FALSE(IsChecked(ID_HARD_LINKS_ONCE));
    Item(ID_HARD_LINKS_ONCE)->trigger();
    EXPECT_EQ(m_boxes.size(), 3u);
    EXPECT_EQ(dlg.m_bHardLinksOnce, 1);
    OpenAllMenus();
    EXPECT_TRUE(IsChecked(ID_HARD_LINKS_ONCE));
    // The answer was still No, so both names of the linked file remain counted.
    EXPECT_EQ(Value(IDC_FILES), "3");

    // Yes: a new calculation with both.
    m_nBoxAnswer = IDYES;
    const CModalAnswer picker([](QWidget* pModal) {
        auto* pPicker = dynamic_cast<CFolderFileDlg*>(pModal);
        ASSERT_NE(pPicker, nullptr) << "no folder was asked for";
        ASSERT_TRUE(WaitUntil([pPicker] { return !pPicker->IsReading(); }));
        static_cast<QDialog*>(pPicker)->accept();
    });
    Item(ID_UNIT_BLOCKS)->trigger();
    ASSERT_TRUE(picker.Answered());
    WaitUntilFinished();
    // The linked file counts once and the sparse one once. Their sizes are 5,000 and 10,485,760
    // bytes, together 10,490,760.
    EXPECT_EQ(Value(IDC_FILES), "2");
    EXPECT_EQ(Value(IDC_FILE_SIZE), "10,490,760");
    // The expected text holds the blocks of the 5,000-byte file alone, so the sparse file must add
    // nothing.
    EXPECT_EQ(Value(IDC_ALLOC_SIZE), szBlocks);
    EXPECT_EQ(Value(IDC_APPLIED_UNIT), "Blocks");

    // Turned off again, each name counts at the next calculation.
    const CModalAnswer again([](QWidget* pModal) {
        auto* pPicker = dynamic_cast<CFolderFileDlg*>(pModal);
        ASSERT_NE(pPicker, nullptr) << "no folder was asked for";
        ASSERT_TRUE(WaitUntil([pPicker] { return !pPicker->IsReading(); }));
        static_cast<QDialog*>(pPicker)->accept();
    });
    // The answer is still Yes, so switching the option off also starts a calculation. Disk Blocks
    // stays on, which does not affect the number of files.
    Item(ID_HARD_LINKS_ONCE)->trigger();
    ASSERT_TRUE(again.Answered());
    WaitUntilFinished();
    EXPECT_EQ(dlg.m_bHardLinksOnce, 0);
    EXPECT_EQ(Value(IDC_FILES), "3");
}

// The Auto radio button of Parts to be Shown: each size of the status panel
// in its own unit.
TEST_F(MenuCommandsTest, AutoUnitShowsEachSizeInItsOwnUnit) {
    CTempTree tree;
    tree.MakeFile("big/f", 5000000000ULL);
    tree.MakeFile("small/f", 1023);
    // A unit of 0 is the file size itself, so nothing is rounded up and the slack checked below is
    // 0.
    CTormavenDlg& dlg = Open(tree.Path(), true, 0);
    const CModalAnswer ok([](QWidget* pModal) {
        auto* pDlg = dynamic_cast<CShownPartsDlg*>(pModal);
        ASSERT_NE(pDlg, nullptr) << "not the shown parts dialog";
        static_cast<QAbstractButton*>(pDlg->GetDlgItem(IDC_UNIT_AUTO))->click();
        QTest::keyClick(pModal, Qt::Key_Return);
    });
    Item(ID_SHOWN_PARTS)->trigger();
    ASSERT_TRUE(ok.Answered());
    EXPECT_EQ(dlg.m_pFolderList->GetSizeUnit(), SIZE_UNIT_AUTO);
    // The two files make 5,000,001,023 bytes, about 4.657 times 2 to the power of 30. The shown
    // text is cut to two decimals, not rounded, or it would read 4.66.
    EXPECT_EQ(Value(IDC_FILE_SIZE), "4.65 GB");
    EXPECT_EQ(Value(IDC_SLACK_SIZE), "0");
    // The export keeps whole bytes.
    EXPECT_NE(dlg.m_pFolderList->GetRowText(Current(), 0).find("5000000000"), std::string::npos);
    // The dialog opens with the Auto button on.
    const CModalAnswer reopened([](QWidget* pModal) {
        auto* pDlg = dynamic_cast<CShownPartsDlg*>(pModal);
        ASSERT_NE(pDlg, nullptr);
        EXPECT_EQ(pDlg->IsDlgButtonChecked(IDC_UNIT_AUTO), BST_CHECKED);
        EXPECT_EQ(pDlg->IsDlgButtonChecked(IDC_UNIT_BYTE), BST_UNCHECKED);
        QTest::keyClick(pModal, Qt::Key_Escape);
    });
    // Opened a second time to see that the dialog takes its buttons from the list's present unit.
    // Escape leaves the choice as it is.
    Item(ID_SHOWN_PARTS)->trigger();
    ASSERT_TRUE(reopened.Answered());
}

TEST_F(MenuCommandsTest, SortKeepsTheSelectedFolderSelected) {
    CTempTree tree;
    MakeTree(tree);
    Open(tree.Path());
    SelectRowNamed("docs");
    Item(ID_SORT_NAME_ASC)->trigger();
    // Letter case does not count in this order: "Data" stands between "beta" and "docs", while by
    // character codes its capital would put it before "alpha".
    EXPECT_EQ(Names(), (std::vector<std::string>{".", "alpha", "beta", "Data", "docs"}));
    EXPECT_EQ(SelectedName(), "docs");
    EXPECT_EQ(m_pDlg->m_pFolderList->GetSortOrder(), SORT_NAME_ASC);
}

TEST_F(MenuCommandsTest, WhileRunningOptionsWaitForTheEnd) {
    CTempTree tree;
    MakeTree(tree);
    CTormavenDlg& dlg = Open(tree.Path());
    SetRunningCalculation(tree.Path());
    // All three commands are given while the calculation counts as running. It was made with the
    // earlier options, so the window itself has to apply the new ones when the end is reported.
    Item(ID_SORT_SIZE_ASC)->trigger();
    Item(ID_EXCL_DIR_ENT)->trigger();
    Item(ID_INCL_MYSELF)->trigger();
    // The header's mark moves at once; the tree is sorted at the end.
    EXPECT_EQ(dlg.m_pFolderList->GetSortOrder(), SORT_SIZE_ASC);
    OpenAllMenus();
    EXPECT_FALSE(IsChecked(ID_EXCL_DIR_ENT));
    EXPECT_FALSE(IsChecked(ID_INCL_MYSELF));
    FinishRunningCalculation();
    // Without the own files there is no "." row; ascending by size.
    EXPECT_EQ(Names(), (std::vector<std::string>{"Data", "docs", "beta", "alpha"}));
}

TEST_F(MenuCommandsTest, IncludeCurrentFolderOnAnEndedTreeKeepsTheSelection) {
    CTempTree tree;
    MakeTree(tree);
    Open(tree.Path());
    SelectRowNamed("beta");
    Item(ID_INCL_MYSELF)->trigger();
    // The own files leave and rejoin the list without a wait in between: the option works on the
    // ended tree and needs no new calculation.
    EXPECT_EQ(Names(), (std::vector<std::string>{"alpha", "beta", "docs", "Data"}));
    EXPECT_EQ(SelectedName(), "beta");
    Item(ID_INCL_MYSELF)->trigger();
    EXPECT_EQ(Names(), (std::vector<std::string>{"alpha", "beta", "docs", "Data", "."}));
    EXPECT_EQ(SelectedName(), "beta");
}

TEST_F(MenuCommandsTest, CommandsWithoutItems) {
    CTempTree tree;
    MakeTree(tree);
    CTormavenDlg& dlg = Open(tree.Path());
    SelectRowNamed("alpha");
    const std::string strRow = dlg.m_pFolderList->GetRowText(Current(), List()->GetCurSel());

    // The menus hold no item for these three commands, so they are sent to the window as
    // WM_COMMAND.
    dlg.SendMessage(WM_COMMAND, ID_FULL_PATH);
    EXPECT_TRUE(dlg.m_pFolderList->GetFullPath());
    EXPECT_NE(dlg.m_pFolderList->GetRowText(Current(), List()->GetCurSel()).find(tree.Path()),
              std::string::npos);
    EXPECT_EQ(SelectedName(), "alpha");
    dlg.SendMessage(WM_COMMAND, ID_FULL_PATH);
    EXPECT_FALSE(dlg.m_pFolderList->GetFullPath());

    dlg.SendMessage(WM_COMMAND, ID_SHOW_SIZE);
    EXPECT_FALSE(dlg.m_pFolderList->GetShowSize());
    EXPECT_NE(dlg.m_pFolderList->GetRowText(Current(), List()->GetCurSel()), strRow);
    dlg.SendMessage(WM_COMMAND, ID_SHOW_SIZE);
    // Equal to the text taken at the start, so both toggles are back where they began and leave
    // nothing changed in the row.
    EXPECT_EQ(dlg.m_pFolderList->GetRowText(Current(), List()->GetCurSel()), strRow);

    // Emptied first, so that the comparison sees the sound of this command and none from opening
    // the window.
    m_sounds.clear();
    dlg.SendMessage(WM_COMMAND, ID_ERROR_BEEP);
    EXPECT_EQ(m_sounds, std::vector<std::string>{"dialog-error"});
}

TEST_F(MenuCommandsTest, HelpKeyAndContentsOpenTheHelpFile) {
    // Beside the test program there is no help file: the help says so,
    // naming the file it looked for, each time it is asked.
    CTempTree tree;
    MakeTree(tree);
    Open(tree.Path());
    const std::string strFile = GetHelpFilePath(nullptr);
    QTest::keyClick(List(), Qt::Key_F1);
    ASSERT_EQ(m_boxes.size(), 1u);
    EXPECT_NE(m_boxes[0].find(strFile), std::string::npos) << m_boxes[0];
    // With a modifier the key is not the help key.
    QTest::keyClick(List(), Qt::Key_F1, Qt::ShiftModifier);
    QTest::keyClick(List(), Qt::Key_F1, Qt::ControlModifier);
    EXPECT_EQ(m_boxes.size(), 1u);
    Item(ID_HELP_INDEX)->trigger();
    EXPECT_EQ(m_boxes.size(), 2u);
}

TEST_F(MenuCommandsTest, GradationDialogChangesTheTitleBarOnlyOnOk) {
    m_pDlg = std::make_unique<CTormavenDlg>();
    m_pDlg->Create();
    // The menus have no item for this dialog, so it is opened with Ctrl+Alt+T, and the window is
    // made active before the keys are sent.
    QApplication::setActiveWindow(m_pDlg.get());
    const CGradation before = m_pDlg->GetGradation();
    auto editResolution = [](QWidget* pModal, Qt::Key answer) {
        auto* pDlg = dynamic_cast<CGradationDlg*>(pModal);
        ASSERT_NE(pDlg, nullptr) << "not the gradation dialog";
        auto* pTrack = static_cast<CTrackBarCtrl*>(pDlg->GetDlgItem(IDC_GRAD_NUM));
        pTrack->setFocus();
        // Home takes the track bar to its lowest position, which is a resolution of 1. Both runs
        // make this same edit, so the key that closes the dialog is what decides whether it is
        // kept.
        QTest::keyClick(pTrack, Qt::Key_Home);
        QTest::keyClick(pModal, answer);
    };
    const CModalAnswer cancel([&](QWidget* pModal) { editResolution(pModal, Qt::Key_Escape); });
    QTest::keyClick(List(), Qt::Key_T, Qt::ControlModifier | Qt::AltModifier);
    ASSERT_TRUE(cancel.Answered());
    EXPECT_EQ(m_pDlg->GetGradation(), before);
    // The main window is active again once the dialog has gone.
    QApplication::setActiveWindow(m_pDlg.get());
    const CModalAnswer ok([&](QWidget* pModal) { editResolution(pModal, Qt::Key_Return); });
    QTest::keyClick(List(), Qt::Key_T, Qt::ControlModifier | Qt::AltModifier);
    ASSERT_TRUE(ok.Answered());
    EXPECT_EQ(m_pDlg->GetGradation().CapGradNum, 1);
}

TEST_F(MenuCommandsTest, ShownPartsDialogHandsItsChoicesToTheList) {
    CTempTree tree;
    MakeTree(tree);
    CTormavenDlg& dlg = Open(tree.Path());
    SelectRowNamed("beta");
    const unsigned nParts = dlg.m_pFolderList->GetShownParts();
    const CModalAnswer ok([](QWidget* pModal) {
        auto* pDlg = dynamic_cast<CShownPartsDlg*>(pModal);
        ASSERT_NE(pDlg, nullptr) << "not the shown parts dialog";
        static_cast<QAbstractButton*>(pDlg->GetDlgItem(IDC_FULL_PATH))->click();
        static_cast<QAbstractButton*>(pDlg->GetDlgItem(IDC_PART_FILES))->click();
        static_cast<QAbstractButton*>(pDlg->GetDlgItem(IDC_UNIT_MB))->click();
        QTest::keyClick(pModal, Qt::Key_Return);
    });
    Item(ID_SHOWN_PARTS)->trigger();
    ASSERT_TRUE(ok.Answered());
    EXPECT_TRUE(dlg.m_pFolderList->GetFullPath());
    // Clicking the files box flips one bit of the shown parts. The exclusive or expects that
    // whether the part was on or off before, and also that the other bits stay.
    EXPECT_EQ(dlg.m_pFolderList->GetShownParts(), nParts ^ 8u);
    EXPECT_EQ(dlg.m_pFolderList->GetSizeUnit(), static_cast<SizeUnit>(2));
    EXPECT_EQ(SelectedName(), "beta");
    EXPECT_NE(dlg.m_pFolderList->GetRowText(Current(), List()->GetCurSel()).find(tree.Path()),
              std::string::npos);

    // Cancel changes nothing.
    const CModalAnswer cancel([](QWidget* pModal) {
        // The box would switch the full path off again if Cancel handed it on; the last check
        // expects it to be still on.
        static_cast<QAbstractButton*>(static_cast<CDialog*>(pModal)->GetDlgItem(IDC_FULL_PATH))
            ->click();
        QTest::keyClick(pModal, Qt::Key_Escape);
    });
    Item(ID_SHOWN_PARTS)->trigger();
    ASSERT_TRUE(cancel.Answered());
    EXPECT_TRUE(dlg.m_pFolderList->GetFullPath());
}

TEST_F(MenuCommandsTest, AboutShowsTheProgramsBoxOrTheSystemStyleOne) {
    m_pDlg = std::make_unique<CTormavenDlg>();
    m_pDlg->Create();
    bool bProgramsBox = false;
    const CModalAnswer program([&](QWidget* pModal) {
        // The type is noted and tested after the dialog has closed, so that Return is pressed even
        // on the wrong box and the command can come back.
        bProgramsBox = dynamic_cast<CAboutDlg*>(pModal) != nullptr;
        QTest::keyClick(pModal, Qt::Key_Return);
    });
    Item(ID_APP_ABOUT)->trigger();
    ASSERT_TRUE(program.Answered());
    EXPECT_TRUE(bProgramsBox);

    m_pDlg->m_bShellAbout = 1;
    std::string strTitle;
    std::string strText;
    const CModalAnswer system([&](QWidget* pModal) {
        auto* pBox = qobject_cast<QMessageBox*>(pModal);
        ASSERT_NE(pBox, nullptr) << "not a message box";
        strTitle = pBox->windowTitle().toStdString();
        strText = pBox->text().toStdString();
        pBox->accept();
    });
    Item(ID_APP_ABOUT)->trigger();
    ASSERT_TRUE(system.Answered());
    EXPECT_EQ(strTitle, "About Tormaven");
    // Searching backwards from position 0 can match only at the very start, so this tests that the
    // text begins with the version line.
    EXPECT_EQ(strText.rfind("Tormaven Version 2.10\n", 0), 0u) << strText;
    EXPECT_NE(strText.find(RIGHTS_NOTICE_LINE1), std::string::npos);
}

TEST_F(MenuCommandsTest, HelpWindowClosesWithTheMainWindow) {
    CTempTree tree;
    tree.MakeFile("help.hlp", 0);
    { std::ofstream(tree.Sub("help.hlp")) << "<html><body><h1>Help</h1></body></html>"; }
    m_pDlg = std::make_unique<CTormavenDlg>();
    m_pDlg->Create();
    ASSERT_TRUE(WinHelp(m_pDlg.get(), tree.Sub("help.hlp"), HELP_INDEX));
    // A QPointer turns null when its object is destroyed, so the wait at the end sees the window
    // deleted and not merely hidden.
    QPointer<CHelpWindow> pHelp = m_pDlg->findChild<CHelpWindow*>();
    ASSERT_NE(pHelp, nullptr);
    EXPECT_TRUE(pHelp->isVisible());
    // m_pDlg still owns the main window after this command, so the help window has to go because
    // of the closing and not because its parent is destroyed.
    m_pDlg->SendMessage(WM_COMMAND, ID_APP_EXIT);
    ASSERT_TRUE(WaitUntil([&pHelp] { return pHelp == nullptr; })) << "the help window stayed";
}

TEST_F(MenuCommandsTest, StartAsksTheFolderTreeWithItsSettingsWhenMyDialogIsOn) {
    CTempTree tree;
    SKIP_UNLESS_A_DRIVE_CAN_BE_AT(tree.Path());
    MakeTree(tree);
    m_pDlg = std::make_unique<CTormavenDlg>();
    m_pPoster = std::make_unique<CQtThreadMessagePoster>(m_pDlg.get());
    SetThreadMessagePoster(m_pPoster.get());
    // The window is made by hand here because the dialog option, the last folder and the comment
    // setting must be in place before Create and Start.
    CTormavenDlg& dlg = *m_pDlg;
    dlg.m_bMyDirDlg = 1;
    dlg.m_strDirName = tree.Sub("alpha/inner");
    dlg.m_bShowDirComment = 1;
    dlg.Create();
    std::string strSelected;
    const CModalAnswer treeDlg([&strSelected](QWidget* pModal) {
        auto* pTree = dynamic_cast<CFolderTreeDlg*>(pModal);
        ASSERT_NE(pTree, nullptr) << "not the folder tree";
        EXPECT_EQ(pTree->m_bShowComment, 1);
        // The tree may still be reading folders when the dialog appears, so the item for the last
        // folder is waited for before its name is taken.
        ASSERT_TRUE(WaitUntil([pTree] { return pTree->GetStartItem() != nullptr; }));
        strSelected =
            pTree->GetStartItem()->data(0, CFolderTreeDlg::ROLE_NAME).toString().toStdString();
        // The box starts on, as checked above, so one click turns it off; the window must have
        // taken that over as 0 when OK ends the dialog.
        static_cast<QAbstractButton*>(pTree->GetDlgItem(IDC_SHOW_COMMENT))->click();
        static_cast<QAbstractButton*>(pTree->GetDlgItem(IDOK))->click();
        // If OK did not close the dialog, the trigger would never return. Ending it here turns a
        // hang into a recorded failure.
        if (pTree->isVisible()) {
            ADD_FAILURE() << "OK did not end the folder tree";
            pTree->EndDialog(IDCANCEL);
        }
    });
    Item(ID_START)->trigger();
    ASSERT_TRUE(treeDlg.Answered());
    EXPECT_EQ(strSelected, "inner");
    EXPECT_EQ(dlg.m_bShowDirComment, 0);
    WaitUntilFinished(false);
    // OK was pressed without selecting anything else, so the calculation ran on the folder that
    // was handed to the tree at the start.
    EXPECT_EQ(Current()->GetPath(), tree.Sub("alpha/inner"));
}

} // namespace
