// The dialog base on Qt's offscreen platform: controls built from a
// template, commands, posted and sent messages, timers, menus and
// accelerators, size messages, and the non-client layout with and without
// the own frame.

#include "platform/CMemoryException.h"
#include "platform/ThreadMessage.h"
#include "platform/ui/CDialog.h"
#include "platform/ui/CMenuTemplate.h"
#include "platform/ui/CQtThreadMessagePoster.h"
#include "platform/ui/MessageBox.h"
#include "platform/ui/Sound.h"
#include "platform/ui/SystemMetrics.h"
#include "support/CModalAnswer.h"
#include "support/QtWait.h"

#include <QApplication>
#include <QEventLoop>
#include <QFrame>
#include <QIcon>
#include <QImage>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QMenu>
#include <QMenuBar>
#include <QMouseEvent>
#include <QPainter>
#include <QPixmap>
#include <QPushButton>
#include <QTest>
#include <QTimer>
#include <algorithm>
#include <cstdlib>
#include <functional>
#include <gtest/gtest.h>
#include <iterator>
#include <new>
#include <string>
#include <thread>
#include <utility>
#include <vector>

namespace {

// Each test file registers templates under numbers of its own, so that they do not meet if the
// files share one program.
constexpr int kTemplatePlain = 9301;
constexpr int kTemplateMenu = 9302;
constexpr int kMenu = 9303;

constexpr int kButton = 100;
constexpr int kLabelMnemonic = 101;
constexpr int kLabelDoubled = 102;
constexpr int kLabelTrailing = 103;
constexpr int kLabelRight = 104;
constexpr int kLabelCentred = 105;
constexpr int kLabelSunken = 106;
constexpr int kEtchedLine = 107;
constexpr int kEtchedFrame = 108;
constexpr int kEdit = 109;
constexpr int kList = 110;
constexpr int kCustom = 111;
constexpr int kDisabled = 112;
constexpr int kDefault = 113;

constexpr int ID_ALPHA = 40001;
constexpr int ID_BETA = 40002;
constexpr int ID_GAMMA = 40003;
constexpr int ID_DELTA = 40004;

// Handled in CRecordingDlg::WindowProc: the first is recorded and answered, the second ends the
// dialog with its wParam as the result.
constexpr uint32_t WM_TEST_RECORD = WM_USER + 1;
constexpr uint32_t WM_TEST_END = WM_USER + 2;

// One control for each kind or style that the tests examine, in dialog units. kDefault and IDOK
// share a rectangle; the tests reach them by id and never by position, so the overlap does no
// harm.
const CControlTemplate kControls[] = {
    {kButton, "BUTTON", "&Go", WS_TABSTOP, 10, 20, 50, 14},
    {kLabelMnemonic, "STATIC", "&Up", SS_LEFT, 4, 40, 40, 8},
    {kLabelDoubled, "STATIC", "a&&b", SS_LEFT, 4, 50, 40, 8},
    {kLabelTrailing, "STATIC", "end&", SS_LEFT, 4, 60, 40, 8},
    {kLabelRight, "STATIC", "Right", SS_RIGHT, 50, 40, 40, 8},
    {kLabelCentred, "STATIC", "Mid", SS_CENTER | SS_CENTERIMAGE, 50, 50, 40, 8},
    {kLabelSunken, "STATIC", "Sunk", SS_SUNKEN, 50, 60, 40, 8},
    {kEtchedLine, "STATIC", "", SS_ETCHEDHORZ, 0, 70, 200, 1},
    {kEtchedFrame, "STATIC", "", SS_ETCHEDFRAME, 100, 40, 40, 20},
    {kEdit, "EDIT", "text", WS_BORDER, 100, 4, 40, 12},
    {kList, "LISTBOX", "", WS_VSCROLL, 150, 4, 40, 30},
    {kCustom, "SysHeader32", "", 0, 150, 40, 40, 10},
    {kDisabled, "BUTTON", "Off", WS_DISABLED, 64, 20, 30, 14},
    {kDefault, "BUTTON", "OK", BS_DEFPUSHBUTTON, 100, 80, 40, 14},
    {IDOK, "BUTTON", "OK", 0, 100, 80, 40, 14},
    {IDCANCEL, "BUTTON", "Cancel", 0, 150, 80, 40, 14},
};

const CDialogTemplate kPlain = {
    kTemplatePlain,      200, 100, "Arial", 8, "Plain", 0, WS_CAPTION | WS_SYSMENU, kControls,
    std::size(kControls)};

constexpr CMenuItemTemplate kSubMenu[] = {
    {"&Delta", ID_DELTA, 0, nullptr, 0},
};

// Covers the kinds of entry a popup can hold here: a command, a separator, a command that starts
// grayed, and a nested popup. The text after the tab in "&Alpha\tCtrl+A" is only what is shown;
// the key itself works through kAccelerators.
constexpr CMenuItemTemplate kFirstMenu[] = {
    {"&Alpha\tCtrl+A", ID_ALPHA, 0, nullptr, 0},
    {"", 0, MF_SEPARATOR, nullptr, 0},
    {"&Beta", ID_BETA, MF_GRAYED, nullptr, 0},
    {"&More", 0, MF_POPUP, kSubMenu, std::size(kSubMenu)},
};

constexpr CMenuItemTemplate kSecondMenu[] = {
    {"&Gamma", ID_GAMMA, 0, nullptr, 0},
};

// Entries with MF_POPUP carry id 0 and send no command; they only open the menu they point to.
constexpr CMenuItemTemplate kMenuBar[] = {
    {"&First", 0, MF_POPUP, kFirstMenu, std::size(kFirstMenu)},
    {"&Second", 0, MF_POPUP, kSecondMenu, std::size(kSecondMenu)},
};

const CMenuTemplate kMenuTemplate = {kMenu, kMenuBar, std::size(kMenuBar)};

// ID_GAMMA has a key although its menu text names none, so the two tables need not agree.
constexpr CAcceleratorTemplate kAccelerators[] = {
    {Qt::Key_A, Qt::ControlModifier, ID_ALPHA},
    {Qt::Key_Insert, Qt::NoModifier, ID_GAMMA},
};

// Registered under the same number as the menu, which is the only menu number that kWithMenu
// names.
const CAcceleratorTable kAcceleratorTable = {kMenu, kAccelerators, std::size(kAccelerators)};

const CDialogTemplate kWithMenu = {kTemplateMenu,
                                   200,
                                   100,
                                   "Arial",
                                   8,
                                   "Menu",
                                   kMenu,
                                   WS_CAPTION | WS_SYSMENU | WS_THICKFRAME,
                                   kControls,
                                   std::size(kControls)};

// Called from the constructor's initializer list, so the templates, the menu and the accelerators
// are registered before CDialog is constructed with the number. The static local does this once
// for all dialogs.
int RegisterTemplates(int nTemplate) {
    static const bool bDone = [] {
        RegisterDialogTemplate(&kPlain);
        RegisterDialogTemplate(&kWithMenu);
        RegisterMenuTemplate(&kMenuTemplate);
        RegisterAcceleratorTable(&kAcceleratorTable);
        return true;
    }();
    (void)bDone;
    return nTemplate;
}

struct SizeMessage {
    unsigned nType;
    int cx, cy;
    bool operator==(const SizeMessage&) const = default;
};

// Makes failed comparisons of sizes readable in the test output.
std::ostream& operator<<(std::ostream& os, const SizeMessage& m) {
    return os << "{" << m.nType << ", " << m.cx << ", " << m.cy << "}";
}

// A dialog that records what reaches its handlers. The base handles the
// commands after they are recorded.
class CRecordingDlg : public CDialog {
public:
    explicit CRecordingDlg(int nTemplate = kTemplatePlain)
        : CDialog(RegisterTemplates(nTemplate)) {}

    std::vector<int> m_commands;
    // The wParam and lParam of each WM_TEST_RECORD, in order of arrival.
    std::vector<std::pair<uintptr_t, intptr_t>> m_messages;
    std::vector<int> m_timers;
    std::vector<SizeMessage> m_sizes;
    std::vector<QMenu*> m_popups;
    std::vector<uint32_t> m_postInInit; // messages OnInitDialog posts
    // Makes OnInitDialog end the dialog before any modal loop has started.
    bool m_bEndInInit = false;
    int m_nInits = 0;
    int m_nDestroys = 0;

protected:
    // Posts before a possible EndDialog and before the base runs. The posted messages carry 42 as
    // wParam, which becomes the dialog's result when the message is WM_TEST_END.
    bool OnInitDialog() override {
        ++m_nInits;
        for (uint32_t nMsg : m_postInInit) {
            PostMessage(nMsg, 42);
        }
        if (m_bEndInInit) {
            EndDialog(7);
        }
        return CDialog::OnInitDialog();
    }
    // The record comes before the base, so a command that ends the dialog is in the list as well.
    bool OnCommand(int nId) override {
        m_commands.push_back(nId);
        return CDialog::OnCommand(nId);
    }
    // Answers WM_TEST_RECORD with twice its wParam, which lets a test see that SendMessage hands
    // the handler's result back. WM_TEST_END goes on to the base after ending the dialog.
    intptr_t WindowProc(uint32_t nMsg, uintptr_t wParam, intptr_t lParam) override {
        if (nMsg == WM_TEST_RECORD) {
            m_messages.emplace_back(wParam, lParam);
            return static_cast<intptr_t>(wParam) * 2;
        }
        if (nMsg == WM_TEST_END) {
            EndDialog(static_cast<int>(wParam));
        }
        return CDialog::WindowProc(nMsg, wParam, lParam);
    }
    // Only records, as do the handlers below it; the base versions are not called.
    void OnTimer(int nId) override { m_timers.push_back(nId); }
    void OnSize(unsigned nType, int cx, int cy) override { m_sizes.push_back({nType, cx, cy}); }
    void OnInitMenuPopup(QMenu* pMenu) override { m_popups.push_back(pMenu); }
    void OnDestroy() override { ++m_nDestroys; }
};

// Runs the event loop several times, because handling one event, such as a show or a change of
// window state, can queue others that a single pass may leave behind.
void Settle() {
    for (int i = 0; i < 3; ++i) {
        QApplication::processEvents();
    }
}

// Popup of the entry at index i of the menu bar. Needs a dialog with a menu, as the bar is used
// without a null check.
QMenu* TopMenu(const CDialog& dlg, int i) {
    return dlg.GetMenuBar()->actions().at(i)->menu();
}

// Controls from the template.

TEST(DialogTest, ControlsArePlacedInDialogUnitsOfTheTemplateFont) {
    CRecordingDlg dlg;
    dlg.Create();
    // Arial 8 resolves to Liberation Sans: base units 6 and 12.
    EXPECT_EQ(dlg.DialogUnitsToPixelsX(4), 6);
    // 3 * 6 / 4 = 4.5 gives 4, and so does 3 * 12 / 8 in the other direction: half a pixel is
    // dropped, not rounded up.
    EXPECT_EQ(dlg.DialogUnitsToPixelsX(3), 4);
    EXPECT_EQ(dlg.DialogUnitsToPixelsY(8), 12);
    EXPECT_EQ(dlg.DialogUnitsToPixelsY(3), 4);
    EXPECT_EQ(dlg.GetClientRect(), (RECT{0, 0, 300, 150}));
    EXPECT_EQ(dlg.GetDlgItem(kButton)->geometry(), QRect(15, 30, 75, 21));
    // A RECT holds right and bottom edges, a QRect width and height: 15 + 75 = 90 and 30 + 21 =
    // 51.
    EXPECT_EQ(dlg.GetControlRect(dlg.GetDlgItem(kButton)), (RECT{15, 30, 90, 51}));
    // One unit of height is 1.5 pixels and becomes 1, so the line stays visible.
    EXPECT_EQ(dlg.GetDlgItem(kEtchedLine)->geometry(), QRect(0, 105, 300, 1));
    EXPECT_EQ(dlg.GetWindowText(), "Plain");
    EXPECT_EQ(dlg.GetMenuBar(), nullptr);
    EXPECT_EQ(dlg.m_nInits, 1);
}

TEST(DialogTest, EachClassGivesItsWidgetAndControlsAreFoundById) {
    CRecordingDlg dlg;
    dlg.Create();
    struct Case {
        int nId;
        const char* pszClass;
        // A plain function pointer is enough, since the lambdas below capture nothing.
        bool (*isKind)(QWidget*);
    };
    const Case cases[] = {
        {kButton, "BUTTON", [](QWidget* p) { return qobject_cast<QPushButton*>(p) != nullptr; }},
        {kLabelMnemonic, "STATIC", [](QWidget* p) { return qobject_cast<QLabel*>(p) != nullptr; }},
        {kEtchedLine, "STATIC",
         [](QWidget* p) {
             // A QLabel is itself a QFrame, so the second test is what tells an etched line from a
             // text label. For SysHeader32 the meta-object is compared directly, since a cast to
             // QWidget would accept every control.
             return qobject_cast<QFrame*>(p) != nullptr && !qobject_cast<QLabel*>(p);
         }},
        {kEdit, "EDIT", [](QWidget* p) { return qobject_cast<QLineEdit*>(p) != nullptr; }},
        {kList, "LISTBOX", [](QWidget* p) { return qobject_cast<QListWidget*>(p) != nullptr; }},
        {kCustom, "SysHeader32",
         [](QWidget* p) { return p->metaObject() == &QWidget::staticMetaObject; }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.nId);
        QWidget* pWidget = dlg.GetDlgItem(c.nId);
        // Stops here on a missing control, as the lines below use the pointer.
        ASSERT_NE(pWidget, nullptr);
        EXPECT_TRUE(c.isKind(pWidget));
        // Controls are children of the client widget and not of the dialog, which lets a menu bar
        // or the own frame move them all together.
        EXPECT_EQ(pWidget->parentWidget(), dlg.GetClientWidget());
        EXPECT_EQ(pWidget->property("ctrlClass").toString().toStdString(), c.pszClass);
        EXPECT_EQ(dlg.GetDlgCtrlID(pWidget), c.nId);
    }
    // An unknown id gives null, and a widget that is no control gives id 0.
    EXPECT_EQ(dlg.GetDlgItem(12345), nullptr);
    EXPECT_EQ(dlg.GetDlgCtrlID(dlg.GetClientWidget()), 0);
    EXPECT_EQ(static_cast<QLineEdit*>(dlg.GetDlgItem(kEdit))->text(), "text");
    EXPECT_FALSE(dlg.GetDlgItem(kDisabled)->isEnabled());
    EXPECT_TRUE(dlg.GetDlgItem(kButton)->isEnabled());
    EXPECT_TRUE(static_cast<QPushButton*>(dlg.GetDlgItem(kDefault))->isDefault());
    EXPECT_FALSE(static_cast<QPushButton*>(dlg.GetDlgItem(kButton))->isDefault());
    // QPushButton turns autoDefault on by itself inside a QDialog; with it on, a button that has
    // the focus would take Enter away from the default button.
    EXPECT_FALSE(static_cast<QPushButton*>(dlg.GetDlgItem(kButton))->autoDefault());
}

TEST(DialogTest, StaticsLoseTheirMnemonicMarksAndTakeTheirStyle) {
    CRecordingDlg dlg;
    dlg.Create();
    struct Case {
        int nId;
        const char* pszText;
        Qt::Alignment align;
        int nFrameStyle;
    };
    // One mark is dropped ("&Up" gives "Up"), a doubled one leaves a single character ("a&&b"
    // gives "a&b"), and a mark at the very end has no letter to go with and stays ("end&").
    // SS_CENTERIMAGE is what centres "Mid" vertically; the other labels keep their text at the
    // top.
    const Case cases[] = {
        {kLabelMnemonic, "Up", Qt::AlignLeft | Qt::AlignTop, QFrame::NoFrame | QFrame::Plain},
        {kLabelDoubled, "a&b", Qt::AlignLeft | Qt::AlignTop, QFrame::NoFrame | QFrame::Plain},
        {kLabelTrailing, "end&", Qt::AlignLeft | Qt::AlignTop, QFrame::NoFrame | QFrame::Plain},
        {kLabelRight, "Right", Qt::AlignRight | Qt::AlignTop, QFrame::NoFrame | QFrame::Plain},
        {kLabelCentred, "Mid", Qt::AlignHCenter | Qt::AlignVCenter,
         QFrame::NoFrame | QFrame::Plain},
        {kLabelSunken, "Sunk", Qt::AlignLeft | Qt::AlignTop, QFrame::Panel | QFrame::Sunken},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.nId);
        auto* pLabel = qobject_cast<QLabel*>(dlg.GetDlgItem(c.nId));
        ASSERT_NE(pLabel, nullptr);
        EXPECT_EQ(pLabel->text().toStdString(), c.pszText);
        EXPECT_EQ(pLabel->alignment(), c.align);
        // A frame style combines a shape with a shadow, so both parts are compared at once.
        EXPECT_EQ(pLabel->frameStyle(), c.nFrameStyle);
        EXPECT_EQ(pLabel->margin(), 0);
    }
    EXPECT_EQ(static_cast<QFrame*>(dlg.GetDlgItem(kEtchedLine))->frameStyle(),
              QFrame::HLine | QFrame::Sunken);
    EXPECT_EQ(static_cast<QFrame*>(dlg.GetDlgItem(kEtchedFrame))->frameStyle(),
              QFrame::Box | QFrame::Sunken);
    // Buttons keep the marks as their own mnemonics.
    EXPECT_EQ(static_cast<QPushButton*>(dlg.GetDlgItem(kButton))->text(), "&Go");
}

// A static given a name that looks like markup (a status field showing a folder "<b>big</b>")
// shows it as it is: as wide as the whole text, tags and all, not as the bold word alone.
TEST(DialogTest, StaticsShowTextThatLooksLikeMarkupAsItIs) {
    CRecordingDlg dlg;
    dlg.Create();
    for (int nId : {kLabelMnemonic, kLabelSunken}) {
        SCOPED_TRACE(nId);
        // The text is set after creation, through the path that the program uses for values that
        // change.
        dlg.SetDlgItemText(nId, "<b>big</b>");
        auto* pLabel = qobject_cast<QLabel*>(dlg.GetDlgItem(nId));
        ASSERT_NE(pLabel, nullptr);
        EXPECT_EQ(pLabel->textFormat(), Qt::PlainText);
        // Read as markup, the label would only need room for "big". A width of at least the whole
        // string shows that the tags are drawn as characters.
        EXPECT_GE(pLabel->sizeHint().width(),
                  pLabel->fontMetrics().horizontalAdvance("<b>big</b>"));
    }
}

// Commands and the end of the dialog.

// The rows and columns of a widget's pixels that are darker than its
// background: first row, last row, first column (-1 each when none).
struct InkExtent {
    int nTop = -1;
    int nBottom = -1;
    int nLeft = -1;
};

// Scans row by row from the top: the first dark pixel found fixes nTop, the last one leaves its
// row in nBottom, and nLeft keeps the smallest column seen in any row. The area must lie inside
// the widget, as pixels are read by position without a check.
InkExtent InkOf(QWidget* pWidget, const QRect& rcInside) {
    const QImage image = pWidget->grab().toImage();
    InkExtent ink;
    // QRect::bottom and right are the last row and column inside the rectangle, hence the <= in
    // both loops.
    for (int y = rcInside.top(); y <= rcInside.bottom(); ++y) {
        for (int x = rcInside.left(); x <= rcInside.right(); ++x) {
            // Counts only clearly dark pixels, so the pale edges of smoothed letters and the face
            // colour are left out.
            if (qGray(image.pixel(x, y)) < 96) {
                ink.nTop = ink.nTop < 0 ? y : ink.nTop;
                ink.nBottom = y;
                ink.nLeft = ink.nLeft < 0 || x < ink.nLeft ? x : ink.nLeft;
            }
        }
    }
    return ink;
}

// A sunken static (a value field) keeps its text where a plain static puts
// it, moved only by its frame and, to the side it is aligned to, its
// indent: the descenders of "big" stay inside the field.
TEST(DialogTest, SunkenStaticIndentsItsTextSidewaysOnly) {
    CRecordingDlg dlg;
    dlg.Create();
    auto* pPlain = qobject_cast<QLabel*>(dlg.GetDlgItem(kLabelMnemonic));
    auto* pSunken = qobject_cast<QLabel*>(dlg.GetDlgItem(kLabelSunken));
    ASSERT_NE(pPlain, nullptr);
    ASSERT_NE(pSunken, nullptr);
    // "big" has both a tall letter and a descender, so its top and bottom rows span the text line.
    pPlain->setText("big");
    pSunken->setText("big");
    // As tall as the main window's value fields, 10 dialog units.
    const int nHeight = dlg.DialogUnitsToPixelsY(10);
    pPlain->resize(pPlain->width(), nHeight);
    pSunken->resize(pSunken->width(), nHeight);
    const InkExtent plain = InkOf(pPlain, pPlain->rect());
    // Inside the one-pixel frame.
    const InkExtent sunken = InkOf(pSunken, pSunken->rect().adjusted(1, 1, -1, -1));
    // -1 would mean that no text was found, and the differences below would then prove nothing.
    ASSERT_GE(plain.nTop, 0);
    ASSERT_GE(sunken.nTop, 0);
    // One row lower because of the frame, with no indent on top of it. The bottom moves by the
    // same amount, so the descender is not cut off.
    EXPECT_EQ(sunken.nTop, plain.nTop + 1);
    EXPECT_EQ(sunken.nBottom, plain.nBottom + 1);
    // One pixel for the frame and two for the indent.
    EXPECT_EQ(sunken.nLeft, plain.nLeft + 1 + 2);
}

TEST(DialogTest, ButtonsGiveTheirCommandsAndOkAndCancelEndTheDialog) {
    struct Case {
        const char* pszName;
        std::function<void(CRecordingDlg&)> act;
        std::vector<int> commands;
        // -1 stands for a dialog that is still open, the value nResult keeps when finished is not
        // emitted.
        int nResult;
    };
    // Closing the window goes through the IDCANCEL command, just like the Cancel button, whereas
    // reject and accept reach the same results and leave the command list empty.
    const Case cases[] = {
        {"own button",
         [](CRecordingDlg& d) { static_cast<QPushButton*>(d.GetDlgItem(kButton))->click(); },
         {kButton},
         -1},
        {"OK button",
         [](CRecordingDlg& d) { static_cast<QPushButton*>(d.GetDlgItem(IDOK))->click(); },
         {IDOK},
         IDOK},
        {"Cancel button",
         [](CRecordingDlg& d) { static_cast<QPushButton*>(d.GetDlgItem(IDCANCEL))->click(); },
         {IDCANCEL},
         IDCANCEL},
        {"window closed", [](CRecordingDlg& d) { d.close(); }, {IDCANCEL}, IDCANCEL},
        // Escape and Enter reach OnCancel and OnOK without a command.
        {"reject", [](CRecordingDlg& d) { static_cast<QDialog&>(d).reject(); }, {}, IDCANCEL},
        {"accept", [](CRecordingDlg& d) { static_cast<QDialog&>(d).accept(); }, {}, IDOK},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.pszName);
        CRecordingDlg dlg;
        int nResult = -1;
        // Connected before the dialog is created and shown, so an early end could not be missed.
        QObject::connect(&dlg, &QDialog::finished, [&nResult](int n) { nResult = n; });
        dlg.Create();
        dlg.show();
        Settle();
        c.act(dlg);
        Settle();
        EXPECT_EQ(dlg.m_commands, c.commands);
        EXPECT_EQ(nResult, c.nResult);
        // An ended dialog has run OnDestroy once and is hidden; one that goes on has done neither.
        EXPECT_EQ(dlg.m_nDestroys, c.nResult == -1 ? 0 : 1);
        EXPECT_EQ(dlg.isVisible(), c.nResult == -1);
    }
}

TEST(DialogTest, DoModalReturnsTheValueGivenToEndDialog) {
    {
        CRecordingDlg dlg;
        // OnInitDialog posts this with wParam 42. The message waits until the modal loop runs,
        // where WindowProc passes the 42 to EndDialog.
        dlg.m_postInInit = {WM_TEST_END};
        EXPECT_EQ(dlg.DoModal(), 42);
        EXPECT_EQ(dlg.m_nDestroys, 1);
    }
    {
        // Ended while initialising: no modal loop runs.
        CRecordingDlg dlg;
        dlg.m_bEndInInit = true;
        // Were the loop entered all the same, nothing would be left to end it and the test would
        // hang here.
        EXPECT_EQ(dlg.DoModal(), 7);
        EXPECT_EQ(dlg.m_nDestroys, 1);
        EXPECT_FALSE(dlg.isVisible());
    }
}

TEST(DialogTest, SwitchingTheFrameOfARunningDialogKeepsItRunning) {
    // The window is made anew for the change, hidden and shown again: the
    // modal loop must not take that hiding for the dialog's end.
    CRecordingDlg dlg;
    bool bVisibleAfterSwitch = false;
    bool bVisibleAfterSwitchBack = false;
    // Runs on the first turn of the modal loop, which is the earliest moment when the dialog
    // counts as running.
    QTimer::singleShot(0, [&] {
        dlg.SetOwnFrame(true);
        bVisibleAfterSwitch = dlg.isVisible();
        dlg.SetOwnFrame(false);
        bVisibleAfterSwitchBack = dlg.isVisible();
        // Ends the dialog on a later turn, so the loop gets a chance to stop wrongly because of
        // the hiding. In that case DoModal would not return 5.
        QTimer::singleShot(0, [&] { dlg.EndDialog(5); });
    });
    EXPECT_EQ(dlg.DoModal(), 5);
    EXPECT_TRUE(bVisibleAfterSwitch);
    EXPECT_TRUE(bVisibleAfterSwitchBack);
    EXPECT_EQ(dlg.m_nDestroys, 1);
}

TEST(DialogTest, DialogWithItsOwnFrameIsStillCentredOverItsOwner) {
    QWidget owner;
    owner.setGeometry(100, 120, 700, 500);
    owner.show();
    Settle();
    CRecordingDlg dlg;
    // The window flags are passed along because setParent with a parent alone would turn the
    // dialog into a child widget inside the owner.
    dlg.setParent(&owner, dlg.windowFlags());
    dlg.Create();
    // Switched before the first show, so the centring has to work with the larger size that
    // includes the own frame.
    dlg.SetOwnFrame(true);
    dlg.show();
    Settle();
    const QPoint ptOwner = owner.frameGeometry().center();
    const QPoint ptDlg = dlg.frameGeometry().center();
    // The centre of a rectangle is rounded to whole pixels, so an exact match is not asked for.
    EXPECT_LE(std::abs(ptDlg.x() - ptOwner.x()), 2) << ptDlg.x() << " " << ptOwner.x();
    EXPECT_LE(std::abs(ptDlg.y() - ptOwner.y()), 2) << ptDlg.y() << " " << ptOwner.y();
}

TEST(DialogTest, DestroyRunsOnceAndEndsTheTimers) {
    CRecordingDlg dlg;
    dlg.Create();
    // Due after one millisecond, but no events run before EndDialog, so it has not fired by then.
    dlg.SetTimer(9, 1);
    dlg.EndDialog(IDOK);
    // The second call finds the dialog already ended and must not run OnDestroy again.
    dlg.EndDialog(IDCANCEL);
    EXPECT_EQ(dlg.m_nDestroys, 1);
    // Many times the timer's interval, enough for a surviving timer to show itself.
    QTest::qWait(30);
    EXPECT_TRUE(dlg.m_timers.empty());
}

// Messages and timers.

TEST(DialogTest, PostedMessagesArriveLaterInOrderAndSentOnesAtOnce) {
    CRecordingDlg dlg;
    dlg.Create();
    for (uintptr_t i = 0; i < 5; ++i) {
        // lParam is negative for each i but 0, which shows that its sign survives the queue.
        dlg.PostMessage(WM_TEST_RECORD, i, -static_cast<intptr_t>(i));
    }
    // Posting alone delivers nothing; the messages wait for the event loop.
    EXPECT_TRUE(dlg.m_messages.empty());
    // Overtakes the five posted messages, and 21 * 2 = 42 is the result that WindowProc returned.
    EXPECT_EQ(dlg.SendMessage(WM_TEST_RECORD, 21, 5), 42);
    ASSERT_EQ(dlg.m_messages.size(), 1u);
    EXPECT_EQ(dlg.m_messages[0], (std::pair<uintptr_t, intptr_t>{21, 5}));
    // Messages nobody handles give 0.
    EXPECT_EQ(dlg.SendMessage(WM_USER + 99, 1, 1), 0);
    QApplication::processEvents();
    // One sent message and five posted ones. The sent one takes index 0, so posted message i is
    // found at i + 1.
    ASSERT_EQ(dlg.m_messages.size(), 6u);
    for (uintptr_t i = 0; i < 5; ++i) {
        EXPECT_EQ(dlg.m_messages[i + 1], (std::pair<uintptr_t, intptr_t>{i, -intptr_t(i)}));
    }
}

// Handlers that run out of memory (or throw the framework's exceptions)
// from a button, a posted message or a paint: each is abandoned with the
// error beep, and the dialog goes on answering.
class CFailingDlg : public CRecordingDlg {
public:
    // Thrown from inside a handler; while it is empty the dialog behaves like its base.
    std::function<void()> m_fail;

protected:
    // Fails before the base records the command, so an empty m_commands shows that the handler was
    // left at that point.
    bool OnCommand(int nId) override {
        if (nId == kButton && m_fail) {
            m_fail();
        }
        return CRecordingDlg::OnCommand(nId);
    }
    // Fails before the base could end the dialog, so the dialog has to be alive afterwards.
    intptr_t WindowProc(uint32_t nMsg, uintptr_t wParam, intptr_t lParam) override {
        if (nMsg == WM_TEST_END && m_fail) {
            m_fail();
        }
        return CRecordingDlg::WindowProc(nMsg, wParam, lParam);
    }
};

TEST(DialogTest, HandlersThatRunOutOfMemoryAreAbandonedWithTheErrorBeep) {
    std::vector<std::string> sounds;
    // Takes the place of real playback and collects the sound ids. It refers to a local vector, so
    // it has to be removed before the test returns.
    SetSoundHook([&sounds](const std::string& strId) {
        sounds.push_back(strId);
        return true;
    });
    const std::function<void()> failures[] = {
        [] { throw std::bad_alloc(); },
        [] { throw CMemoryException(); },
    };
    for (const std::function<void()>& fail : failures) {
        sounds.clear();
        CFailingDlg dlg;
        dlg.m_fail = fail;
        dlg.Create();
        // click() calls the handler directly, while the message below fails inside the event loop:
        // two different ways by which the exception has to be caught.
        static_cast<QPushButton*>(dlg.GetDlgItem(kButton))->click();
        dlg.PostMessage(WM_TEST_END, 3);
        QApplication::processEvents();
        // One beep for each failed handler.
        EXPECT_EQ(sounds, (std::vector<std::string>{"dialog-error", "dialog-error"}));
        // Neither handler got past its failure, and the dialog still answers.
        EXPECT_TRUE(dlg.m_commands.empty());
        dlg.PostMessage(WM_TEST_RECORD, 8, 9);
        QApplication::processEvents();
        EXPECT_EQ(dlg.m_messages, (std::vector<std::pair<uintptr_t, intptr_t>>{{8, 9}}));
    }
    // Later tests must not reach the hook, as its vector ends with this function.
    SetSoundHook(nullptr);
}

// Messages a worker thread posts arrive each once and in order, also
// while a nested modal loop runs.
TEST(DialogTest, ThreadMessagesArriveInOrderDuringANestedModalLoop) {
    CRecordingDlg dlg;
    dlg.Create();
    CQtThreadMessagePoster poster(&dlg);
    constexpr uintptr_t kCount = 500;
    // Starts at once and may post before the nested loop below has begun; those messages have to
    // wait in the queue and keep their order.
    std::thread worker([&] {
        for (uintptr_t i = 0; i < kCount; ++i) {
            poster.PostThreadMessage(0, WM_TEST_RECORD, i, 0);
        }
    });
    QEventLoop nested;
    // Joins the worker from within the nested loop, after which no more messages can be posted.
    // The loop then runs another 50 milliseconds to deliver what is queued. The join also has to
    // come before the thread object ends, as destroying a running std::thread terminates the
    // program.
    QTimer::singleShot(0, &nested, [&] {
        worker.join();
        QTimer::singleShot(50, &nested, &QEventLoop::quit);
    });
    nested.exec();
    // Also catches a message delivered twice. It has to stop the test when the count is wrong,
    // because the loop below reads by index.
    ASSERT_EQ(dlg.m_messages.size(), kCount);
    for (uintptr_t i = 0; i < kCount; ++i) {
        EXPECT_EQ(dlg.m_messages[i].first, i);
    }
}

TEST(DialogTest, TimersFireWithTheirOwnIdsUntilKilledOrReplaced) {
    CRecordingDlg dlg;
    dlg.Create();
    // Counts how often the timer with this id has fired since the list was last cleared.
    auto count = [&dlg](int nId) {
        return static_cast<int>(std::count(dlg.m_timers.begin(), dlg.m_timers.end(), nId));
    };
    dlg.SetTimer(7, 1);
    dlg.SetTimer(8, 1);
    ASSERT_TRUE(QTest::qWaitFor([&] { return count(7) >= 2 && count(8) >= 2; }, 2000));
    // The two counts make up the whole list, so no timer reported an id that was not its own.
    EXPECT_EQ(static_cast<size_t>(count(7) + count(8)), dlg.m_timers.size());

    // Killing one timer leaves the other; setting an id again replaces its
    // timer rather than adding one.
    dlg.KillTimer(7);
    // 100 seconds is far beyond the length of the test, so another event with id 8 could only come
    // from the old one-millisecond timer.
    dlg.SetTimer(8, 100000);
    // Serves as the clock: once it has fired three times, a timer 7 or 8 still running at one
    // millisecond would have had time to fire too.
    dlg.SetTimer(10, 1);
    dlg.m_timers.clear();
    ASSERT_TRUE(QTest::qWaitFor([&] { return count(10) >= 3; }, 2000));
    EXPECT_EQ(count(7), 0);
    EXPECT_EQ(count(8), 0);
    dlg.KillTimer(10);
    dlg.KillTimer(12345); // unknown: nothing happens
    dlg.m_timers.clear();
    QTest::qWait(20);
    EXPECT_TRUE(dlg.m_timers.empty());
}

// Menus and accelerators.

TEST(DialogTest, MenuBarIsBuiltFromTheTemplate) {
    CRecordingDlg dlg(kTemplateMenu);
    dlg.Create();
    QMenuBar* pBar = dlg.GetMenuBar();
    ASSERT_NE(pBar, nullptr);
    // The bar must be a widget inside the window, because the layout reserves room for it above
    // the client area.
    EXPECT_FALSE(pBar->isNativeMenuBar());
    ASSERT_EQ(pBar->actions().size(), 2);
    EXPECT_EQ(pBar->actions()[0]->text(), "&First");
    EXPECT_EQ(pBar->actions()[1]->text(), "&Second");

    const QList<QAction*> items = TopMenu(dlg, 0)->actions();
    // The separator counts as an action, so the four entries of the template keep their indexes.
    ASSERT_EQ(items.size(), 4);
    // The action found by id is the very object in the menu, so enabling or checking it by id
    // changes what the user sees.
    EXPECT_EQ(items[0], dlg.GetMenuAction(ID_ALPHA));
    EXPECT_EQ(items[0]->text(), "&Alpha\tCtrl+A");
    EXPECT_TRUE(items[0]->isEnabled());
    EXPECT_TRUE(items[1]->isSeparator());
    EXPECT_EQ(items[2], dlg.GetMenuAction(ID_BETA));
    EXPECT_FALSE(items[2]->isEnabled());
    // The next line goes into this sub-menu, so a missing one has to stop the test.
    ASSERT_NE(items[3]->menu(), nullptr);
    // Lookup by id reaches into nested popups, not only the top level.
    EXPECT_EQ(items[3]->menu()->actions().at(0), dlg.GetMenuAction(ID_DELTA));
    EXPECT_EQ(TopMenu(dlg, 1)->actions().at(0), dlg.GetMenuAction(ID_GAMMA));
    EXPECT_EQ(dlg.GetMenuAction(12345), nullptr);
}

TEST(DialogTest, MenuItemsGiveTheirCommandsAndFollowEnableAndCheck) {
    CRecordingDlg dlg(kTemplateMenu);
    dlg.Create();
    // ID_BETA is left out because it starts grayed, and a disabled action does not trigger.
    for (int nId : {ID_ALPHA, ID_DELTA, ID_GAMMA}) {
        dlg.GetMenuAction(nId)->trigger();
    }
    EXPECT_EQ(dlg.m_commands, (std::vector<int>{ID_ALPHA, ID_DELTA, ID_GAMMA}));

    QAction* pBeta = dlg.GetMenuAction(ID_BETA);
    dlg.EnableMenuItem(ID_BETA, true);
    EXPECT_TRUE(pBeta->isEnabled());
    dlg.EnableMenuItem(ID_BETA, false);
    EXPECT_FALSE(pBeta->isEnabled());

    QAction* pGamma = dlg.GetMenuAction(ID_GAMMA);
    // An item becomes checkable with its first check and not before, so ordinary commands show no
    // room for a mark.
    EXPECT_FALSE(pGamma->isCheckable());
    dlg.CheckMenuItem(ID_GAMMA, true);
    EXPECT_TRUE(pGamma->isCheckable());
    EXPECT_TRUE(pGamma->isChecked());
    dlg.CheckMenuItem(ID_GAMMA, false);
    EXPECT_FALSE(pGamma->isChecked());
    // Unknown ids are ignored.
    dlg.EnableMenuItem(12345, false);
    dlg.CheckMenuItem(12345, true);
}

TEST(DialogTest, OpeningAPopupAsksTheDialogFirst) {
    CRecordingDlg dlg(kTemplateMenu);
    dlg.Create();
    QMenu* pFirst = TopMenu(dlg, 0);
    QMenu* pMore = pFirst->actions().at(3)->menu();
    // Emits the signal that Qt sends just before a menu is shown, which tests the connection
    // without opening a real popup.
    emit pFirst->aboutToShow();
    emit pMore->aboutToShow();
    emit TopMenu(dlg, 1)->aboutToShow();
    // Nested popups report like those of the bar, each with its own menu, so a handler can tell
    // which one is about to open.
    EXPECT_EQ(dlg.m_popups, (std::vector<QMenu*>{pFirst, pMore, TopMenu(dlg, 1)}));
}

TEST(DialogTest, AcceleratorsGiveTheirCommandsToTheActiveWindow) {
    CRecordingDlg dlg(kTemplateMenu);
    dlg.Create();
    dlg.show();
    dlg.activateWindow();
    // Accelerators only work in the active window, so the keys must wait for the activation.
    ASSERT_TRUE(QTest::qWaitForWindowActive(&dlg));
    QTest::keyClick(&dlg, Qt::Key_A, Qt::ControlModifier);
    QTest::keyClick(&dlg, Qt::Key_Insert);
    // No accelerator has this key, so it must add nothing to the list.
    QTest::keyClick(&dlg, Qt::Key_B, Qt::ControlModifier);
    EXPECT_EQ(dlg.m_commands, (std::vector<int>{ID_ALPHA, ID_GAMMA}));
}

// A dialog whose Gamma item asks a question first.
class CAskingDlg : public CRecordingDlg {
public:
    CAskingDlg() : CRecordingDlg(kTemplateMenu) {}

protected:
    // The message box runs its own modal loop, so the base records the command only after the
    // question has been answered.
    bool OnCommand(int nId) override {
        if (nId == ID_GAMMA) {
            MessageBox(this, "Go on?", "Menu", MB_YESNO | MB_ICONQUESTION);
        }
        return CRecordingDlg::OnCommand(nId);
    }
};

// The keys go back to the control that had them once the menus are left,
// whether with Escape or by an item whose question has been answered.
TEST(DialogTest, KeysGoBackToTheControlThatHadThemWhenTheMenusClose) {
    struct Case {
        const char* pszName;
        // Sent one after another, each to the popup open at that moment.
        std::vector<QKeyCombination> keys;
        bool bQuestion;
    };
    // Escape leaves one level at a time, so the sub-menu case needs it twice. In the last case
    // Alt+S opens "&Second" and G picks "&Gamma", the item that asks.
    const Case cases[] = {
        {"Escape from a menu", {Qt::ALT | Qt::Key_F, Qt::Key_Escape}, false},
        {"Escape from a sub-menu",
         {Qt::ALT | Qt::Key_F, Qt::Key_M, Qt::Key_Escape, Qt::Key_Escape},
         false},
        {"Escape from the next menu", {Qt::ALT | Qt::Key_F, Qt::Key_Right, Qt::Key_Escape}, false},
        {"an item with a question", {Qt::ALT | Qt::Key_S, Qt::Key_G}, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.pszName);
        CAskingDlg dlg;
        dlg.Create();
        dlg.show();
        dlg.activateWindow();
        ASSERT_TRUE(QTest::qWaitForWindowActive(&dlg));
        QWidget* pEdit = dlg.GetDlgItem(kEdit);
        pEdit->setFocus();
        ASSERT_TRUE(WaitUntil([&] { return pEdit->hasFocus(); }));
        // Kept outside the if so that it is still there when the last key opens the question; that
        // key press does not return until the question is closed.
        std::unique_ptr<CModalAnswer> pAnswer;
        if (c.bQuestion) {
            pAnswer = std::make_unique<CModalAnswer>([](QWidget* pModal) {
                // Presses the mnemonic of No. Should the box still be visible after that, it is
                // rejected, so the test cannot hang in its modal loop.
                QTest::keyClick(pModal, Qt::Key_N, Qt::AltModifier);
                if (pModal->isVisible()) {
                    qobject_cast<QDialog*>(pModal)->reject();
                }
            });
        }
        for (const QKeyCombination key : c.keys) {
            // Looked up anew for every key, because the key before may have opened, changed or
            // closed a menu. With no popup open, the key goes to the dialog, as the first one
            // does.
            QWidget* pTarget = QApplication::activePopupWidget();
            QTest::keyClick(pTarget != nullptr ? pTarget : &dlg, key.key(),
                            key.keyboardModifiers());
        }
        if (pAnswer != nullptr) {
            ASSERT_TRUE(WaitUntil([&] { return pAnswer->Answered(); }));
        }
        // The window's own focus, which it has again once it is active
        // (the offscreen platform leaves the last popup active).
        EXPECT_TRUE(WaitUntil([&] {
            return QApplication::activePopupWidget() == nullptr &&
                   QApplication::activeModalWidget() == nullptr && dlg.focusWidget() == pEdit &&
                   dlg.GetMenuBar()->activeAction() == nullptr;
        })) << "the window's focus is on "
            << (dlg.focusWidget() != nullptr ? dlg.focusWidget()->metaObject()->className()
                                             : "nothing");
        // The escaped menus give no command, and the answered question lets exactly one through.
        EXPECT_EQ(dlg.m_commands, c.bQuestion ? std::vector<int>{ID_GAMMA} : std::vector<int>{});
    }
}

// Size messages and the non-client layout.

TEST(DialogTest, SizeMessagesFollowResizeMaximiseAndMinimise) {
    CRecordingDlg dlg;
    dlg.Create();
    dlg.show();
    Settle();
    // Creating and showing the dialog may have sent sizes of its own, which are not the subject
    // here.
    dlg.m_sizes.clear();
    dlg.MoveWindow(RECT{0, 0, 320, 170});
    Settle();
    ASSERT_FALSE(dlg.m_sizes.empty());
    // Only the last message is compared, since a resize may send more than one on its way to the
    // final size.
    EXPECT_EQ(dlg.m_sizes.back(), (SizeMessage{SIZE_RESTORED, 320, 170}));

    dlg.ShowWindow(SW_SHOWMAXIMIZED);
    Settle();
    ASSERT_TRUE(dlg.IsZoomed());
    // The maximised size depends on the screen, so it is taken from the dialog itself instead of
    // being written as a number.
    const RECT rcClient = dlg.GetClientRect();
    EXPECT_EQ(dlg.m_sizes.back(), (SizeMessage{SIZE_MAXIMIZED, rcClient.right, rcClient.bottom}));

    // The return value is true here because the window was visible before the call.
    EXPECT_TRUE(dlg.ShowWindow(SW_MINIMIZE));
    Settle();
    ASSERT_TRUE(dlg.IsIconic());
    // A minimised window reports a size of 0 by 0, so a handler that lays out its controls has to
    // expect it.
    EXPECT_EQ(dlg.m_sizes.back(), (SizeMessage{SIZE_MINIMIZED, 0, 0}));
}

TEST(DialogTest, ClientAreaSitsBelowTheMenuAndInsideTheOwnFrame) {
    CRecordingDlg dlg(kTemplateMenu);
    dlg.Create();
    // Taken from the bar itself, as its height depends on the style and font in use.
    const int nMenu = dlg.GetMenuBar()->sizeHint().height();
    ASSERT_GT(nMenu, 0);
    // 200 by 100 units give a client area of 300 by 150 pixels. The menu is added to the window's
    // height and takes nothing from the client area.
    EXPECT_EQ(dlg.size(), QSize(300, 150 + nMenu));
    EXPECT_EQ(dlg.GetClientWidget()->geometry(), QRect(0, nMenu, 300, 150));
    EXPECT_EQ(dlg.GetMenuBar()->geometry(), QRect(0, 0, 300, nMenu));
    EXPECT_FALSE(dlg.HasOwnFrame());

    dlg.SetOwnFrame(true);
    EXPECT_TRUE(dlg.HasOwnFrame());
    EXPECT_TRUE(dlg.GetFrame().IsOn());
    EXPECT_TRUE(dlg.windowFlags() & Qt::FramelessWindowHint);
    // Borders of 4 and a caption of 19 around the same client area.
    EXPECT_EQ(dlg.size(), QSize(308, 150 + nMenu + 27));
    // 4 + 19 = 23 rows lie above the menu, and the client area follows directly below the menu.
    EXPECT_EQ(dlg.GetClientWidget()->geometry(), QRect(4, 23 + nMenu, 300, 150));
    EXPECT_EQ(dlg.GetMenuBar()->geometry(), QRect(4, 23, 300, nMenu));
    // The client rectangle starts at 0, 0 whatever surrounds it, so code that uses client
    // coordinates does not notice the frame.
    EXPECT_EQ(dlg.GetClientRect(), (RECT{0, 0, 300, 150}));

    dlg.SetOwnFrame(false);
    EXPECT_FALSE(dlg.windowFlags() & Qt::FramelessWindowHint);
    // Switching back must remove exactly what was added, or the window would grow with every
    // change.
    EXPECT_EQ(dlg.size(), QSize(300, 150 + nMenu));
    EXPECT_EQ(dlg.GetClientWidget()->geometry(), QRect(0, nMenu, 300, 150));
}

TEST(DialogTest, OwnFrameButtonsActOnTheDialog) {
    CRecordingDlg dlg;
    dlg.Create();
    dlg.SetOwnFrame(true);
    dlg.show();
    Settle();
    // Sends a mouse press at the centre of a caption button. The point is in the window's own
    // coordinates, as the frame is drawn by the dialog and the button is no widget. The rectangle
    // is asked for on each call, since maximising moves the buttons.
    auto press = [&dlg](CaptionButton button) {
        const QPointF pt = dlg.GetFrame().GetCaptionButtonHitRect(button).center();
        QMouseEvent event(QEvent::MouseButtonPress, pt, dlg.mapToGlobal(pt), Qt::LeftButton,
                          Qt::LeftButton, Qt::NoModifier);
        QApplication::sendEvent(&dlg, &event);
        Settle();
    };
    press(CaptionButton::Maximize);
    EXPECT_TRUE(dlg.IsZoomed());
    // Maximised, the frame has no borders: the client area fills the width.
    EXPECT_EQ(dlg.GetClientWidget()->geometry().left(), 0);
    EXPECT_EQ(dlg.GetClientWidget()->width(), dlg.width());
    // The same button restores a window that is already maximised.
    press(CaptionButton::Maximize);
    EXPECT_FALSE(dlg.IsZoomed());
    // Maximising and restoring are not commands; only Close reaches OnCommand, as IDCANCEL.
    EXPECT_TRUE(dlg.m_commands.empty());
    press(CaptionButton::Close);
    EXPECT_EQ(dlg.m_commands, (std::vector<int>{IDCANCEL}));
    EXPECT_EQ(dlg.m_nDestroys, 1);
}

TEST(DialogTest, OwnFrameIsPaintedWithTheDialogsTitleAndIcon) {
    QPixmap red(16, 16);
    red.fill(Qt::red);
    CRecordingDlg dlg;
    dlg.SetIcon(QIcon(red));
    dlg.Create();
    dlg.SetOwnFrame(true);
    dlg.SetWindowText("Title");
    dlg.show();
    Settle();
    const QImage window = dlg.grab().toImage();
    // Starts with undefined pixels, which is harmless because only the area that Paint fills is
    // compared.
    QImage expected(window.size(), QImage::Format_RGB32);
    {
        // The inner block ends the painter before the image is read.
        QPainter painter(&expected);
        // Uses the dialog's actual active state, as the caption may be drawn differently in an
        // inactive window.
        dlg.GetFrame().Paint(painter, dlg.isActiveWindow(), "Title", QIcon(red));
    }
    const QRect rcClient = dlg.GetClientWidget()->geometry();
    for (int y = 0; y < window.height(); ++y) {
        for (int x = 0; x < window.width(); ++x) {
            // The controls cover the client area and are absent from the expected picture.
            if (!rcClient.contains(x, y)) {
                // Stops at the first differing pixel, since a shifted frame would otherwise print
                // thousands of failures.
                ASSERT_EQ(window.pixel(x, y), expected.pixel(x, y)) << x << "," << y;
            }
        }
    }
    // Both pictures come from the same Paint code, so they could agree on a missing icon. This
    // pixel inside the caption shows that the icon really was drawn.
    EXPECT_EQ(QColor(window.pixel(10, 10)), QColor(Qt::red));
}

} // namespace
