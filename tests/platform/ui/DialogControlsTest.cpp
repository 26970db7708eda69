// The control kinds of the dialog builder on Qt's offscreen platform: group
// boxes, automatic check boxes, radio buttons in their groups, trackbars and
// their scroll messages, icon statics, the mnemonics of labels, the data
// exchange, and the fixed size of a dialog frame.

#include "platform/ui/CDataExchange.h"
#include "platform/ui/CDialog.h"
#include "platform/ui/CGroupBox.h"
#include "platform/ui/CRadioButton.h"
#include "platform/ui/CTrackBarCtrl.h"
#include "platform/ui/GdiConvert.h"
#include "platform/ui/IconResources.h"
#include "platform/ui/SystemMetrics.h"

#include <QApplication>
#include <QCheckBox>
#include <QFontMetrics>
#include <QIcon>
#include <QImage>
#include <QKeyEvent>
#include <QLabel>
#include <QPixmap>
#include <QPushButton>
#include <QTest>
#include <gtest/gtest.h>
#include <iterator>
#include <string>
#include <vector>

namespace {

constexpr int kTemplateControls = 9401;
constexpr int kTemplateModal = 9402;
constexpr int kIconRed = 9403;

// The ids from kA1 to kB2 are not all radio buttons: kPush lies between kA2 and kA3, so the tests
// list the radio ids one by one instead of running over a range.
constexpr int kCheck = 100;
constexpr int kCheckOff = 101;
constexpr int kA1 = 102;
constexpr int kA2 = 103;
constexpr int kPush = 104;
constexpr int kA3 = 105;
constexpr int kB1 = 106;
constexpr int kB2 = 107;
constexpr int kTrack = 108;
constexpr int kIcon = 109;
constexpr int kNoIcon = 110;
constexpr int kGroupBox = 111;
constexpr int kLevelLabel = 112;
constexpr int kInnerLabel = 113;

// The order of the entries is part of the tests. A radio group starts at a WS_GROUP button and
// takes the radio buttons after it up to the next such start, and the mnemonic of a label or group
// box leads to a control that follows it. Moving an entry can therefore change group indexes and
// focus targets. Rectangles are x, y, width and height in dialog units.
const CControlTemplate kControls[] = {
    {kGroupBox, "BUTTON", "&Group", BS_GROUPBOX, 4, 4, 100, 60},
    {kCheck, "BUTTON", "&Check", BS_AUTOCHECKBOX | WS_TABSTOP, 8, 14, 60, 10},
    {kCheckOff, "BUTTON", "Off", BS_AUTOCHECKBOX | WS_DISABLED | WS_TABSTOP, 8, 26, 60, 10},
    // Group A: the push button between its radio buttons does not end it.
    {kA1, "BUTTON", "A1", BS_AUTORADIOBUTTON | WS_GROUP | WS_TABSTOP, 8, 38, 20, 10},
    {kA2, "BUTTON", "A2", BS_AUTORADIOBUTTON, 30, 38, 20, 10},
    {kPush, "BUTTON", "Push", BS_PUSHBUTTON | WS_TABSTOP, 52, 38, 20, 10},
    {kA3, "BUTTON", "A3", BS_AUTORADIOBUTTON, 74, 38, 20, 10},
    {kB1, "BUTTON", "B1", BS_AUTORADIOBUTTON | WS_GROUP | WS_TABSTOP, 8, 50, 20, 10},
    {kB2, "BUTTON", "B2", BS_AUTORADIOBUTTON, 30, 50, 20, 10},
    {kLevelLabel, "STATIC", "&Level", SS_LEFT, 110, 4, 40, 8},
    {-1, "STATIC", "1", SS_RIGHT, 150, 4, 10, 8},
    {kTrack, "msctls_trackbar32", "", TBS_AUTOTICKS | TBS_ENABLESELRANGE | WS_TABSTOP, 110, 14, 80,
     16},
    {kIcon, "STATIC", "#9403", SS_ICON, 110, 40, 18, 20},
    {kNoIcon, "STATIC", "#9999", SS_ICON, 140, 40, 18, 20},
    {IDOK, "BUTTON", "OK", BS_DEFPUSHBUTTON | WS_TABSTOP, 110, 70, 40, 14},
    {IDCANCEL, "BUTTON", "Cancel", BS_PUSHBUTTON | WS_TABSTOP, 154, 70, 40, 14},
    {kInnerLabel, "STATIC", "Color &Resolution", SS_LEFT, 4, 66, 100, 8},
};

const CDialogTemplate kControlsTemplate = {kTemplateControls,
                                           200,
                                           90,
                                           "Arial",
                                           8,
                                           "Controls",
                                           0,
                                           WS_POPUP | WS_CAPTION | WS_SYSMENU,
                                           kControls,
                                           std::size(kControls)};

// Differs from kControlsTemplate in DS_MODALFRAME, which is the style that fixes the size of the
// dialog; the controls are shared.
const CDialogTemplate kModalTemplate = {kTemplateModal,
                                        200,
                                        90,
                                        "Arial",
                                        8,
                                        "Modal",
                                        0,
                                        DS_MODALFRAME | WS_POPUP | WS_CAPTION | WS_SYSMENU,
                                        kControls,
                                        std::size(kControls)};

QIcon RedIcon() {
    QPixmap pixmap(32, 32);
    pixmap.fill(Qt::red);
    return QIcon(pixmap);
}

// Hands back its argument so that it can be called in the constructor's initializer list, where
// the templates must be registered before the CDialog base looks one up. The static local makes
// the registration happen once, however many dialogs are built.
int Registered(int nTemplate) {
    static const bool bDone = [] {
        RegisterDialogTemplate(&kControlsTemplate);
        RegisterDialogTemplate(&kModalTemplate);
        RegisterIconResource(kIconRed, &RedIcon);
        return true;
    }();
    (void)bDone;
    return nTemplate;
}

// One call of OnHScroll, kept with its sender so that a test can compare whole sequences of
// messages.
struct ScrollMessage {
    unsigned nCode;
    int nPos;
    QWidget* pScrollBar;
    bool operator==(const ScrollMessage&) const = default;
};

// Lets a failed comparison print the messages in readable form instead of as raw bytes.
std::ostream& operator<<(std::ostream& os, const ScrollMessage& m) {
    return os << "{" << m.nCode << ", " << m.nPos << ", " << m.pScrollBar << "}";
}

// A dialog that records its commands and scroll messages and exchanges a
// check box and the two radio groups with its fields.
class CControlsDlg : public CDialog {
public:
    explicit CControlsDlg(int nTemplate = kTemplateControls) : CDialog(Registered(nTemplate)) {}

    // Gives null both when no control has the id and when the control is of another kind, so a
    // null check on the result also tests the type.
    template <typename T> T* Item(int nId) const { return dynamic_cast<T*>(GetDlgItem(nId)); }

    using CDialog::UpdateData;

    int m_bCheck = 0;
    // Index of the checked button within its group, counted from 0 over the radio buttons alone;
    // -1 when none is checked.
    int m_nA = -1;
    int m_nB = -1;
    std::vector<int> m_commands;
    std::vector<ScrollMessage> m_scrolls;

protected:
    // Runs in both directions: Create fills the controls from the fields, and UpdateData(true) or
    // OK reads them back. DDX_Radio is given the first button of a group and covers the whole
    // group from there.
    void DoDataExchange(CDataExchange* pDX) override {
        DDX_Check(pDX, kCheck, m_bCheck);
        DDX_Radio(pDX, kA1, m_nA);
        DDX_Radio(pDX, kB1, m_nB);
    }
    // Records first and then passes the command on, because the base gives IDOK its effect of
    // ending the dialog.
    bool OnCommand(int nId) override {
        m_commands.push_back(nId);
        return CDialog::OnCommand(nId);
    }
    // Keeps the sender as well, so the tests can tell that the message names the trackbar it came
    // from.
    void OnHScroll(unsigned nSBCode, int nPos, QWidget* pScrollBar) override {
        m_scrolls.push_back({nSBCode, nPos, pScrollBar});
    }
};

// Aims 4 pixels in from the left edge at half height, where a check box or radio button draws its
// mark. The widget can be wider than the part of it that reacts to clicks, so its centre would not
// do for a short text in a wide rectangle.
void Click(QWidget* pWidget) {
    QTest::mouseClick(pWidget, Qt::LeftButton, Qt::NoModifier, QPoint(4, pWidget->height() / 2));
}

TEST(DialogControlsTest, EachKindIsBuiltAtItsRectangleWithItsText) {
    CControlsDlg dlg;
    dlg.Create();
    // Arial 8: base units 6 and 12.
    auto* pGroup = dlg.Item<CGroupBox>(kGroupBox);
    ASSERT_NE(pGroup, nullptr);
    EXPECT_EQ(pGroup->GetText(), "Group");
    // Horizontal units are multiplied by 6/4 and vertical ones by 12/8, both 1.5: the template's
    // 4, 4, 100, 60 becomes 6, 6, 150, 90.
    EXPECT_EQ(pGroup->geometry(), QRect(6, 6, 150, 90));
    // The frame's top edge runs through the middle of the text line, which
    // interrupts it.
    EXPECT_EQ(pGroup->GetFrameRect(), QRect(0, 6, 150, 84));
    const QImage group = pGroup->grab().toImage();
    const QRgb rgbShadow = ToQColor(GetSysColor(COLOR_BTNSHADOW)).rgb();
    const QRgb rgbLight = ToQColor(GetSysColor(COLOR_BTNHIGHLIGHT)).rgb();
    const QRgb rgbFace = ToQColor(GetSysColor(COLOR_BTNFACE)).rgb();
    // The frame is etched, a shadow line with a light one beside it: at the top row 6 is dark and
    // row 7 light, at the left edge column 0 is dark, and at the right edge the last column, 149,
    // is light.
    EXPECT_EQ(group.pixel(2, 6), rgbShadow);
    EXPECT_EQ(group.pixel(2, 7), rgbLight);
    EXPECT_EQ(group.pixel(0, 50), rgbShadow);
    EXPECT_EQ(group.pixel(149, 50), rgbLight);
    EXPECT_EQ(group.pixel(100, 6), rgbShadow);
    // Column 5 of the same row shows the plain face colour, because the gap for the text has begun
    // there; columns 2 and 100 lie on either side of the gap.
    EXPECT_EQ(group.pixel(5, 6), rgbFace);
    // Counts dark pixels along one row that crosses the letters. A single one is enough to show
    // that the text was drawn, without depending on exact glyph shapes.
    int nInk = 0;
    for (int x = 6; x < 40; ++x) {
        nInk += qGray(group.pixel(x, 8)) < 96 ? 1 : 0;
    }
    EXPECT_GT(nInk, 0);
    auto* pCheck = dlg.Item<QCheckBox>(kCheck);
    ASSERT_NE(pCheck, nullptr);
    EXPECT_EQ(pCheck->text(), "&Check");
    EXPECT_EQ(pCheck->geometry(), QRect(12, 21, 90, 15));
    // WS_TABSTOP becomes StrongFocus, so the box is reached by Tab as well as by a click.
    EXPECT_EQ(pCheck->focusPolicy(), Qt::StrongFocus);
    EXPECT_FALSE(dlg.GetDlgItem(kCheckOff)->isEnabled());
    for (int nId : {kA1, kA2, kA3, kB1, kB2}) {
        EXPECT_NE(dlg.Item<CRadioButton>(nId), nullptr) << nId;
    }
    auto* pTrack = dlg.Item<CTrackBarCtrl>(kTrack);
    ASSERT_NE(pTrack, nullptr);
    EXPECT_EQ(pTrack->geometry(), QRect(165, 21, 120, 24));
    EXPECT_EQ(pTrack->focusPolicy(), Qt::StrongFocus);
    EXPECT_EQ(dlg.GetDlgItemText(kA2), "A2");
    EXPECT_EQ(dlg.GetDlgItemText(kPush), "Push");

    // The icon at its own size from the control's top-left corner, whatever
    // the template's size; an unknown icon shows nothing.
    auto* pIcon = dlg.Item<QLabel>(kIcon);
    ASSERT_NE(pIcon, nullptr);
    // The template's 18 by 20 units would make 27 by 30 pixels; the 32 by 32 comes from the red
    // pixmap. Only the position 110, 40 is scaled, to 165, 60.
    EXPECT_EQ(pIcon->geometry(), QRect(165, 60, 32, 32));
    const QImage icon = pIcon->grab().toImage();
    // Opposite corners are both red, so the icon is neither cut off nor shifted.
    EXPECT_EQ(icon.pixel(0, 0), QColor(Qt::red).rgb());
    EXPECT_EQ(icon.pixel(31, 31), QColor(Qt::red).rgb());
    EXPECT_TRUE(dlg.Item<QLabel>(kNoIcon)->pixmap().isNull());
}

TEST(DialogControlsTest, RadioButtonsCheckOneOfTheirGroupAndSendTheirClicks) {
    CControlsDlg dlg;
    dlg.Create();
    dlg.show();
    // Lists the checked buttons in the fixed order of the loop, not in the order of the clicks.
    // That is why kA3 stands before kB1 below although kB1 was clicked first.
    auto checks = [&dlg] {
        std::vector<int> checked;
        for (int nId : {kA1, kA2, kA3, kB1, kB2}) {
            if (dlg.IsDlgButtonChecked(nId) == BST_CHECKED) {
                checked.push_back(nId);
            }
        }
        return checked;
    };
    EXPECT_EQ(checks(), std::vector<int>{});
    Click(dlg.GetDlgItem(kA2));
    EXPECT_EQ(checks(), std::vector<int>{kA2});
    Click(dlg.GetDlgItem(kB1));
    Click(dlg.GetDlgItem(kA3));
    // kA3 cleared kA2 although kPush stands between them, and kB1 in the other group kept its
    // check.
    EXPECT_EQ(checks(), (std::vector<int>{kA3, kB1}));
    // A click on the checked one keeps it checked.
    Click(dlg.GetDlgItem(kA3));
    EXPECT_EQ(checks(), (std::vector<int>{kA3, kB1}));
    // The second click on kA3 changed no check but still sent its command.
    EXPECT_EQ(dlg.m_commands, (std::vector<int>{kA2, kB1, kA3, kA3}));

    // Setting a check changes that button only and sends nothing.
    dlg.m_commands.clear();
    dlg.CheckDlgButton(kA1, BST_CHECKED);
    // kA1 and kA3 are now both checked: CheckDlgButton leaves the rest of the group alone, so a
    // caller that wants a single check has to clear the old one itself.
    EXPECT_EQ(checks(), (std::vector<int>{kA1, kA3, kB1}));
    dlg.CheckDlgButton(kA1, BST_UNCHECKED);
    dlg.CheckDlgButton(kA3, BST_UNCHECKED);
    EXPECT_EQ(checks(), std::vector<int>{kB1});
    EXPECT_TRUE(dlg.m_commands.empty());

    // The arrow keys go round the group, checking and clicking.
    dlg.Item<CRadioButton>(kA3)->setFocus();
    // kA3 is the last of its group, so Right wraps round to kA1; Up from kA1 then wraps back to
    // kA3.
    QTest::keyClick(dlg.GetDlgItem(kA3), Qt::Key_Right);
    EXPECT_EQ(checks(), (std::vector<int>{kA1, kB1}));
    QTest::keyClick(dlg.GetDlgItem(kA1), Qt::Key_Up);
    EXPECT_EQ(checks(), (std::vector<int>{kA3, kB1}));
    // The list was emptied before the calls to CheckDlgButton, so these two commands come from the
    // arrow keys alone.
    EXPECT_EQ(dlg.m_commands, (std::vector<int>{kA1, kA3}));
}

TEST(DialogControlsTest, ARadioGroupIsOneTabStopAtItsCheckedButton) {
    CControlsDlg dlg;
    dlg.Create();
    const std::vector<CRadioButton*>& group = dlg.Item<CRadioButton>(kA1)->GetGroup();
    // Three members: the push button in the middle neither ends the group nor belongs to it. The
    // check has to stop the test here, as the next line reads index 2.
    ASSERT_EQ(group.size(), 3u);
    EXPECT_EQ(group[2], dlg.Item<CRadioButton>(kA3));
    EXPECT_EQ(dlg.Item<CRadioButton>(kB2)->GetGroup().size(), 2u);
    // Collects the buttons that Tab would stop at, judged by their focus policy.
    auto stops = [&dlg] {
        std::vector<int> ids;
        for (int nId : {kA1, kA2, kA3, kB1, kB2}) {
            if (dlg.GetDlgItem(nId)->focusPolicy() == Qt::StrongFocus) {
                ids.push_back(nId);
            }
        }
        return ids;
    };
    // With nothing checked, the stop is the first button of each group.
    EXPECT_EQ(stops(), (std::vector<int>{kA1, kB1}));
    // Setting a check from code moves the stop too, not only a click by the user.
    dlg.CheckDlgButton(kA3, BST_CHECKED);
    dlg.CheckDlgButton(kB2, BST_CHECKED);
    EXPECT_EQ(stops(), (std::vector<int>{kA3, kB2}));
}

// Covers the click path and the direct setting of a check, which differ for a disabled box: the
// click is refused, while CheckDlgButton works.
TEST(DialogControlsTest, CheckBoxesToggleAndSendTheirClicks) {
    CControlsDlg dlg;
    dlg.Create();
    dlg.show();
    Click(dlg.GetDlgItem(kCheck));
    EXPECT_EQ(dlg.IsDlgButtonChecked(kCheck), BST_CHECKED);
    Click(dlg.GetDlgItem(kCheck));
    EXPECT_EQ(dlg.IsDlgButtonChecked(kCheck), BST_UNCHECKED);
    // The disabled box takes no click; setting its check works.
    Click(dlg.GetDlgItem(kCheckOff));
    EXPECT_EQ(dlg.IsDlgButtonChecked(kCheckOff), BST_UNCHECKED);
    dlg.CheckDlgButton(kCheckOff, BST_CHECKED);
    EXPECT_EQ(dlg.IsDlgButtonChecked(kCheckOff), BST_CHECKED);
    // Two clicks on kCheck give two commands, one for checking and one for unchecking; neither the
    // click on the disabled box nor the direct setting adds any.
    EXPECT_EQ(dlg.m_commands, (std::vector<int>{kCheck, kCheck}));
    // Asking a control that has no check, such as the trackbar, gives the unchecked value.
    EXPECT_EQ(dlg.IsDlgButtonChecked(kTrack), BST_UNCHECKED);
}

TEST(DialogControlsTest, DataExchangeFillsTheControlsAtInitAndReadsThemBack) {
    struct Case {
        // Values put in the fields before Create.
        int bCheck, nA, nB;
        std::vector<int> checked; // after the filling
        int nReadA, nReadB;       // read back without a change
    };
    // In the first case index 1 of group A is kA2 and index 0 of group B is kB1. In the last case
    // index 3 is past the three buttons of group A, and 7 past the two of group B, so nothing is
    // checked and reading back gives -1 instead of the number put in.
    const Case cases[] = {
        {1, 1, 0, {kCheck, kA2, kB1}, 1, 0},
        {0, 2, 1, {kA3, kB2}, 2, 1},
        {0, -1, -1, {}, -1, -1},
        // An index beyond the group checks nothing.
        {1, 3, 7, {kCheck}, -1, -1},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.nA << "," << c.nB);
        CControlsDlg dlg;
        // The fields must be set before Create, since that is when they are carried into the
        // controls.
        dlg.m_bCheck = c.bCheck;
        dlg.m_nA = c.nA;
        dlg.m_nB = c.nB;
        dlg.Create();
        std::vector<int> checked;
        for (int nId : {kCheck, kA1, kA2, kA3, kB1, kB2}) {
            if (dlg.IsDlgButtonChecked(nId) == BST_CHECKED) {
                checked.push_back(nId);
            }
        }
        EXPECT_EQ(checked, c.checked);
        // Reads the controls into the fields, overwriting the values set above.
        dlg.UpdateData(true);
        EXPECT_EQ(dlg.m_bCheck, c.bCheck);
        EXPECT_EQ(dlg.m_nA, c.nReadA);
        EXPECT_EQ(dlg.m_nB, c.nReadB);
    }
    // OK reads the controls before the dialog ends.
    CControlsDlg dlg;
    dlg.Create();
    dlg.show();
    Click(dlg.GetDlgItem(kCheck));
    Click(dlg.GetDlgItem(kA3));
    Click(dlg.GetDlgItem(kB2));
    // Clicks alone leave the fields as they were; -1 is still the starting value.
    EXPECT_EQ(dlg.m_nA, -1);
    QTest::mouseClick(dlg.GetDlgItem(IDOK), Qt::LeftButton);
    EXPECT_EQ(dlg.result(), IDOK);
    EXPECT_EQ(dlg.m_bCheck, 1);
    // kA3 is the third radio button of its group and so has index 2. The push button before it is
    // not counted.
    EXPECT_EQ(dlg.m_nA, 2);
    EXPECT_EQ(dlg.m_nB, 1);
}

TEST(DialogControlsTest, TrackBarMovesReachTheDialogAsScrollMessages) {
    CControlsDlg dlg;
    dlg.Create();
    auto* pTrack = dlg.Item<CTrackBarCtrl>(kTrack);
    // Moving the thumb from code sends no message, so a handler may set the position without being
    // called back.
    pTrack->SetPos(10);
    EXPECT_TRUE(dlg.m_scrolls.empty());
    QTest::keyClick(pTrack, Qt::Key_End);
    // One key gives two messages, the move and then the end of tracking. Both carry 0, so a
    // handler has to ask the trackbar itself for the position, which is 100 here.
    EXPECT_EQ(dlg.m_scrolls,
              (std::vector<ScrollMessage>{{TB_BOTTOM, 0, pTrack}, {TB_ENDTRACK, 0, pTrack}}));
    EXPECT_EQ(pTrack->GetPos(), 100);
}

TEST(DialogControlsTest, MnemonicsOfLabelsFocusTheNextControlThatTakesTheFocus) {
    CControlsDlg dlg;
    dlg.Create();
    dlg.show();
    dlg.activateWindow();
    // Keyboard shortcuts and QApplication::focusWidget depend on an active window, so the test
    // cannot go on before the dialog is active.
    ASSERT_TRUE(QTest::qWaitForWindowActive(&dlg));
    // Past the static "1", which takes no focus.
    QTest::keyClick(&dlg, Qt::Key_L, Qt::AltModifier);
    EXPECT_EQ(QApplication::focusWidget(), dlg.GetDlgItem(kTrack));
    QTest::keyClick(&dlg, Qt::Key_G, Qt::AltModifier);
    // The first control after the group box "&Group" is kCheck.
    EXPECT_EQ(QApplication::focusWidget(), dlg.GetDlgItem(kCheck));
    // Disabled controls are passed over; a radio group is entered at its
    // checked button.
    dlg.GetDlgItem(kCheck)->setEnabled(false);
    dlg.CheckDlgButton(kA2, BST_CHECKED);
    QTest::keyClick(&dlg, Qt::Key_G, Qt::AltModifier);
    // With kCheck disabled and kCheckOff disabled by its template, the next candidate is kA1. The
    // focus lands on kA2 instead because that is the checked one.
    EXPECT_EQ(QApplication::focusWidget(), dlg.GetDlgItem(kA2));
    // Reaching a radio button by mnemonic only moves the focus; it does not count as a click.
    EXPECT_TRUE(dlg.m_commands.empty());
}

// The key letter of a label or a group box is underlined, as those of
// buttons and check boxes are: ink below the baseline under that letter,
// none under the next one (which has no descender); the text itself is
// shown without its mark.
TEST(DialogControlsTest, MnemonicsOfLabelsAndGroupBoxesAreUnderlined) {
    CControlsDlg dlg;
    dlg.Create();
    // Has to be the font the controls draw with, because every column and row examined below is
    // computed from it.
    const QFontMetrics fm(dlg.GetClientWidget()->font());
    const struct {
        int nId;
        const char* pszShown;
        const char* pszBefore; // the text before the key letter
        const char* pszLetter;
        const char* pszNext;
        // Column at which the drawn text starts: a group box sets its text in by one average
        // character width, a label starts at its left edge.
        int nTextLeft;
    } cases[] = {
        {kLevelLabel, "Level", "", "L", "e", 0},
        {kInnerLabel, "Color Resolution", "Color ", "R", "e", 0},
        {kGroupBox, "Group", "", "G", "r", fm.averageCharWidth()},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.pszShown);
        QWidget* pWidget = dlg.GetDlgItem(c.nId);
        ASSERT_NE(pWidget, nullptr);
        if (auto* pGroup = dynamic_cast<CGroupBox*>(pWidget)) {
            EXPECT_EQ(pGroup->GetText().toStdString(), c.pszShown);
        } else {
            EXPECT_EQ(dlg.GetDlgItemText(c.nId), c.pszShown);
        }
        const QImage image = pWidget->grab().toImage();
        // x0 to x1 is the span of the key letter and x1 to x2 that of the next one. Whole prefixes
        // are measured instead of single letters, so the spacing between letters is included.
        const int x0 = c.nTextLeft + fm.horizontalAdvance(c.pszBefore);
        const int x1 = c.nTextLeft + fm.horizontalAdvance(QString(c.pszBefore) + c.pszLetter);
        const int x2 =
            c.nTextLeft + fm.horizontalAdvance(QString(c.pszBefore) + c.pszLetter + c.pszNext);
        // Counts dark pixels from the second row under the ascent to the last row of the text
        // line, within the columns from xFrom up to but not including xTo.
        auto darkBelowBaseline = [&](int xFrom, int xTo) {
            int nDark = 0;
            for (int y = fm.ascent() + 1; y < fm.height(); ++y) {
                for (int x = xFrom; x < xTo; ++x) {
                    nDark += qGray(image.pixel(x, y)) < 128 ? 1 : 0;
                }
            }
            return nDark;
        };
        // Allows the line to be two pixels shorter than the letter's advance. For a letter 8
        // pixels wide, at least 6 dark pixels are needed.
        EXPECT_GE(darkBelowBaseline(x0, x1), x1 - x0 - 2);
        // One pixel is left out on each side, so that an underline reaching slightly past its
        // letter is not taken for one under the next.
        EXPECT_EQ(darkBelowBaseline(x1 + 1, x2 - 1), 0);
    }
}

TEST(DialogControlsTest, ADialogFrameKeepsItsSizeWithOrWithoutTheOwnFrame) {
    CControlsDlg plain;
    plain.Create();
    // Different limits mean that the plain dialog can still be resized.
    EXPECT_NE(plain.minimumSize(), plain.maximumSize());
    EXPECT_FALSE(plain.GetFrame().IsFixed());

    CControlsDlg dlg(kTemplateModal);
    dlg.Create();
    EXPECT_TRUE(dlg.GetFrame().IsFixed());
    // 200 * 1.5 = 300 and 90 * 1.5 = 135.
    EXPECT_EQ(dlg.size(), QSize(300, 135));
    EXPECT_EQ(dlg.minimumSize(), dlg.size());
    EXPECT_EQ(dlg.maximumSize(), dlg.size());
    dlg.SetOwnFrame(true);
    // The own frame adds a border of 4 on each side, 300 + 8 = 308, and in height also a caption
    // of 19: 135 + 8 + 19 = 162. The fixed limits must move along with the size, or they would
    // hold the window at its old one.
    EXPECT_EQ(dlg.size(), QSize(308, 162));
    EXPECT_EQ(dlg.minimumSize(), dlg.size());
    EXPECT_EQ(dlg.maximumSize(), dlg.size());
    // The client area is unchanged, so the controls have the same room with either frame.
    EXPECT_EQ(dlg.GetClientRect(), (RECT{0, 0, 300, 135}));
    dlg.SetOwnFrame(false);
    EXPECT_EQ(dlg.maximumSize(), QSize(300, 135));
}

} // namespace
