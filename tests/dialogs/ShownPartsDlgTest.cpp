// The Parts to be Shown dialog on Qt's offscreen platform: its controls from
// template 159, the fields and part bits in the controls and back, and the
// rule that keeps size or percent on.

#include "dialogs/CShownPartsDlg.h"
#include "listchart/ListParts.h"
#include "listchart/SizeUnit.h"
#include "res/ResourceIds.h"
#include "res/Resources.h"

#include <QApplication>
#include <QPushButton>
#include <QTest>
#include <QTimer>
#include <gtest/gtest.h>
#include <vector>

namespace {

// Runs parallel to kPartBits: the box at index i stands for the bit at index i, so both arrays
// must change together.
constexpr int kPartIds[] = {IDC_PART_COLOR, IDC_PART_SIZE,    IDC_PART_ALLOC,
                            IDC_PART_FILES, IDC_PART_FOLDERS, IDC_PART_NAME};
constexpr unsigned kPartBits[] = {LP_COLOR, LP_SIZE, LP_ALLOC, LP_FILES, LP_FOLDERS, LP_NAME};
// The radio buttons of the units, in the order of their values.
constexpr int kUnitIds[] = {IDC_UNIT_BYTE, IDC_UNIT_KB, IDC_UNIT_MB, IDC_UNIT_AUTO};

// The helpers work on the dialog's controls rather than its fields, so a test can compare what is
// shown with what the fields hold.
class ShownPartsDlgTest : public ::testing::Test {
protected:
    void SetUp() override { RegisterResources(); }

    // Clicks 4 pixels from the left edge at half height, where the button's indicator is. The
    // centre, which QTest takes by default, can lie beyond a short label in a wide control, and Qt
    // ignores a click there.
    static void Click(const CShownPartsDlg& dlg, int nId) {
        QWidget* pWidget = dlg.GetDlgItem(nId);
        QTest::mouseClick(pWidget, Qt::LeftButton, Qt::NoModifier,
                          QPoint(4, pWidget->height() / 2));
    }

    // The part bits the six check boxes show.
    static unsigned CheckedParts(const CShownPartsDlg& dlg) {
        unsigned nParts = 0;
        for (size_t i = 0; i < std::size(kPartIds); ++i) {
            if (dlg.IsDlgButtonChecked(kPartIds[i]) == BST_CHECKED) {
                nParts |= kPartBits[i];
            }
        }
        return nParts;
    }

    // Gives the index of the checked radio button, which is also the unit's value, or -1 when none
    // is checked. A second checked button fails the test, but the loop goes on and returns the
    // later index.
    static int CheckedUnit(const CShownPartsDlg& dlg) {
        int nUnit = -1;
        for (int i = 0; i < static_cast<int>(std::size(kUnitIds)); ++i) {
            if (dlg.IsDlgButtonChecked(kUnitIds[i]) == BST_CHECKED) {
                EXPECT_EQ(nUnit, -1) << "two units checked";
                nUnit = i;
            }
        }
        return nUnit;
    }
};

TEST_F(ShownPartsDlgTest, ControlsStandAtTheirTemplateRectangles) {
    CShownPartsDlg dlg;
    // These are the values a new dialog has before Create: no unit chosen and the size not shown.
    EXPECT_EQ(dlg.m_nSizeUnit, -1);
    EXPECT_EQ(dlg.m_bShowSize, 0);
    dlg.Create();
    EXPECT_EQ(dlg.GetWindowText(), "Parts to be Shown");
    EXPECT_EQ(dlg.GetClientRect(), (RECT{0, 0, 327, 175}));
    // A maximum size equal to the current size means that the dialog cannot be enlarged.
    EXPECT_EQ(dlg.maximumSize(), dlg.size());
    struct Case {
        int nId;
        QRect rc;
        const char* pszText;
        bool bEnabled;
    };
    // The texts keep the ampersand that marks the mnemonic. The boxes for the color and the folder
    // name are disabled, so the user can't change those two parts.
    const Case cases[] = {
        {IDC_PART_COLOR, QRect(24, 24, 96, 15), "Color &Box", false},
        {IDC_PART_FOLDERS, QRect(24, 117, 96, 15), "Fol&der Number", true},
        {IDC_PART_NAME, QRect(24, 141, 96, 15), "Folder &Name", false},
        {IDC_UNIT_BYTE, QRect(153, 22, 45, 15), "Byte", true},
        {IDC_UNIT_MB, QRect(153, 55, 45, 15), "MB", true},
        {IDC_UNIT_AUTO, QRect(153, 72, 45, 15), "Auto", true},
        {IDC_SHOW_SIZE, QRect(210, 22, 96, 15), "Show &Size", true},
        {IDC_SHOW_PERCENT, QRect(210, 39, 96, 15), "Show &Percent", true},
        {IDC_FULL_PATH, QRect(153, 114, 111, 15), "Show F&ull Path", true},
        {IDOK, QRect(138, 147, 84, 18), "OK", true},
        {IDCANCEL, QRect(231, 147, 84, 18), "Cancel", true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.pszText);
        QWidget* pWidget = dlg.GetDlgItem(c.nId);
        ASSERT_NE(pWidget, nullptr);
        EXPECT_EQ(pWidget->geometry(), c.rc);
        EXPECT_EQ(dlg.GetDlgItemText(c.nId), c.pszText);
        EXPECT_EQ(pWidget->isEnabled(), c.bEnabled);
    }
    EXPECT_TRUE(static_cast<QPushButton*>(dlg.GetDlgItem(IDOK))->isDefault());
}

TEST_F(ShownPartsDlgTest, PartBitsAndUnitReachTheControlsAndComeBack) {
    struct Case {
        unsigned nParts;
        int nUnit;
    };
    // The units -1 and 5 lie outside the range 0 to 3. Both must leave every radio button
    // unchecked, and both come back as -1 after OK.
    const Case cases[] = {
        {LP_DEFAULT, SIZE_UNIT_BYTE},
        {0x00, SIZE_UNIT_KB},
        {LP_ALL, SIZE_UNIT_MB},
        {LP_COLOR | LP_ALLOC | LP_FOLDERS, -1},
        {LP_SIZE | LP_FILES | LP_NAME, SIZE_UNIT_AUTO},
        {LP_SIZE | LP_FILES | LP_NAME, 5},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << std::hex << c.nParts << " unit " << c.nUnit);
        CShownPartsDlg dlg;
        // The two extra bits belong to none of the six boxes. They must neither check a box nor
        // turn up in the merged result further down.
        dlg.SetShownParts(c.nParts | 0xC0);
        dlg.m_nSizeUnit = c.nUnit;
        dlg.m_bFullPath = 1;
        dlg.m_bShowPercent = 1;
        dlg.Create();
        EXPECT_EQ(CheckedParts(dlg), c.nParts);
        EXPECT_EQ(CheckedUnit(dlg), c.nUnit >= 0 && c.nUnit <= 3 ? c.nUnit : -1);
        EXPECT_EQ(dlg.IsDlgButtonChecked(IDC_FULL_PATH), BST_CHECKED);
        EXPECT_EQ(dlg.IsDlgButtonChecked(IDC_SHOW_PERCENT), BST_CHECKED);
        EXPECT_EQ(dlg.IsDlgButtonChecked(IDC_SHOW_SIZE), BST_UNCHECKED);
        // OK without a change gives the bits back, the others as they are.
        dlg.show();
        QTest::mouseClick(dlg.GetDlgItem(IDOK), Qt::LeftButton);
        ASSERT_EQ(dlg.result(), IDOK);
        // Merging replaces the six part bits of the argument and keeps its others. With no parts
        // checked, 0x1C0 stays 0x1C0, while LP_ALL in the next check becomes 0.
        EXPECT_EQ(dlg.MergeShownParts(0x1C0), 0x1C0 | c.nParts);
        EXPECT_EQ(dlg.MergeShownParts(LP_ALL), c.nParts);
        EXPECT_EQ(dlg.m_nSizeUnit, c.nUnit >= 0 && c.nUnit <= 3 ? c.nUnit : -1);
    }
}

TEST_F(ShownPartsDlgTest, EditedControlsReachTheFieldsOnOkOnly) {
    for (bool bOk : {true, false}) {
        SCOPED_TRACE(bOk);
        CShownPartsDlg dlg;
        dlg.SetShownParts(LP_COLOR | LP_SIZE | LP_NAME);
        dlg.m_nSizeUnit = SIZE_UNIT_BYTE;
        dlg.m_bShowSize = 1;
        // DoModal doesn't return until the dialog is closed, so the clicks are queued first and
        // run from its event loop, once the controls exist.
        QTimer::singleShot(0, &dlg, [&] {
            Click(dlg, IDC_PART_SIZE);
            Click(dlg, IDC_PART_FOLDERS);
            Click(dlg, IDC_UNIT_AUTO);
            Click(dlg, IDC_FULL_PATH);
            // The disabled boxes keep their bits.
            Click(dlg, IDC_PART_COLOR);
            Click(dlg, IDC_PART_NAME);
            QTest::mouseClick(dlg.GetDlgItem(bOk ? IDOK : IDCANCEL), Qt::LeftButton);
        });
        const int nResult = dlg.DoModal();
        if (bOk) {
            EXPECT_EQ(nResult, IDOK);
            // The dialog starts with color, size and name. The click on size clears its bit, the
            // one on folders sets its bit, and the clicks on the disabled color and name boxes
            // change nothing.
            EXPECT_EQ(dlg.MergeShownParts(0), LP_COLOR | LP_FOLDERS | LP_NAME);
            EXPECT_EQ(dlg.m_nSizeUnit, SIZE_UNIT_AUTO);
            EXPECT_EQ(dlg.m_bFullPath, 1);
        } else {
            EXPECT_EQ(nResult, IDCANCEL);
            // After Cancel the fields still hold what was set before DoModal, although the same
            // controls were clicked.
            EXPECT_EQ(dlg.MergeShownParts(0), LP_COLOR | LP_SIZE | LP_NAME);
            EXPECT_EQ(dlg.m_nSizeUnit, SIZE_UNIT_BYTE);
            EXPECT_EQ(dlg.m_bFullPath, 0);
        }
        EXPECT_EQ(dlg.m_bShowSize, 1);
        EXPECT_EQ(dlg.m_bShowPercent, 0);
    }
}

// Clearing one of the two boxes while the other is off turns the other on. The rule acts on
// clicks: a dialog given neither starts with both off, and the first click then turns on just the
// box clicked.
TEST_F(ShownPartsDlgTest, SizeAndPercentAreNeverBothTurnedOff) {
    struct Case {
        const char* pszName;
        int bSize, bPercent; // given to the dialog
        int nClick;
        int bSizeAfter, bPercentAfter;
    };
    // In the third and fourth cases both boxes start checked, so clearing one simply leaves the
    // other as it was.
    const Case cases[] = {
        {"only size, size cleared", 1, 0, IDC_SHOW_SIZE, 0, 1},
        {"only percent, percent cleared", 0, 1, IDC_SHOW_PERCENT, 1, 0},
        {"both, size cleared", 1, 1, IDC_SHOW_SIZE, 0, 1},
        {"both, percent cleared", 1, 1, IDC_SHOW_PERCENT, 1, 0},
        {"neither given, size turned on", 0, 0, IDC_SHOW_SIZE, 1, 0},
        {"neither given, percent turned on", 0, 0, IDC_SHOW_PERCENT, 0, 1},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.pszName);
        CShownPartsDlg dlg;
        dlg.m_bShowSize = c.bSize;
        dlg.m_bShowPercent = c.bPercent;
        dlg.Create();
        dlg.show();
        Click(dlg, c.nClick);
        // The state is compared with the table's 0 and 1 directly, which are the values of
        // BST_UNCHECKED and BST_CHECKED.
        EXPECT_EQ(dlg.IsDlgButtonChecked(IDC_SHOW_SIZE), c.bSizeAfter);
        EXPECT_EQ(dlg.IsDlgButtonChecked(IDC_SHOW_PERCENT), c.bPercentAfter);
        // Clearing the one left on turns the other on again.
        const int nLeftOn = c.bSizeAfter ? IDC_SHOW_SIZE : IDC_SHOW_PERCENT;
        // Exactly one box is on at this point in each case, so this click would leave both off
        // without the rule.
        Click(dlg, nLeftOn);
        // Both states are now the reverse of the table's. For "both, size cleared" the first click
        // leaves 0 and 1, and clearing percent then gives 1 and 0.
        EXPECT_EQ(dlg.IsDlgButtonChecked(IDC_SHOW_SIZE), 1 - c.bSizeAfter);
        EXPECT_EQ(dlg.IsDlgButtonChecked(IDC_SHOW_PERCENT), 1 - c.bPercentAfter);
        QTest::mouseClick(dlg.GetDlgItem(IDOK), Qt::LeftButton);
        // OK must carry over the box that the rule turned on as well as the one that was clicked.
        EXPECT_EQ(dlg.m_bShowSize, 1 - c.bSizeAfter);
        EXPECT_EQ(dlg.m_bShowPercent, 1 - c.bPercentAfter);
    }
}

} // namespace
