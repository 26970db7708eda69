// The resizable dialog base on Qt's offscreen platform: layout of registered
// controls, stored placement, minimum tracking size, tool tips, size grip.

#include "dialogs/CResizableDlg.h"
#include "platform/ui/SystemMetrics.h"
#include "res/StringTable.h"

#include <QApplication>
#include <QHelpEvent>
#include <QImage>
#include <QToolTip>
#include <QWidget>
#include <functional>
#include <gtest/gtest.h>
#include <initializer_list>
#include <vector>

namespace {

// Drives the resizable dialog base through a small test dialog built from two templates, one with
// a sizing frame and one without. CTestDlg forces pixel sizes while it initialises, runs the
// layout registrations a test hands in and, on request, restores the placement. The tests then
// move, resize, maximise or hover, and compare control geometry, placement fields and registered
// tip tools. Initialisation runs inside Create, so a field that it reads has to be set between
// construction and Create. Screen size and system colours are overrides shared by the whole
// process, and the fixture takes them back after each test.
constexpr int kTemplateThick = 9101;
constexpr int kTemplateThin = 9102;

constexpr int kButton = 100;
constexpr int kLabel = 101;
constexpr int kDisabledButton = 102;
constexpr int kMixedCaseStatic = 103;
constexpr int kEdit = 104;
// No template control has this id, so looking it up gives a null widget.
constexpr int kMissing = 999;

constexpr uint32_t kTipA = IDS_MY_COMPUTER;
constexpr uint32_t kTipB = IDS_NETWORK_COMPUTERS;

// The rectangles here do not matter to the tests, because CTestDlg::OnInitDialog overwrites them.
// What counts is class and style: they decide whether a tip is attached to the control's own
// window or to a rectangle of the dialog. "Static" is spelled differently from "STATIC" to show
// that the class comparison ignores case.
const CControlTemplate kControls[] = {
    {kButton, "BUTTON", "Button", WS_TABSTOP, 4, 4, 40, 14},
    {kLabel, "STATIC", "Label", SS_LEFT, 4, 24, 40, 8},
    {kDisabledButton, "BUTTON", "Off", WS_DISABLED, 50, 4, 40, 14},
    {kMixedCaseStatic, "Static", "", 0, 50, 24, 40, 8},
    {kEdit, "EDIT", "", WS_BORDER, 4, 40, 40, 12},
};

// Shares its controls and size with kThin; WS_THICKFRAME is the style difference, and the size
// grip test depends on it.
const CDialogTemplate kThick = {kTemplateThick,
                                200,
                                134,
                                "Arial",
                                8,
                                "Resizable",
                                0,
                                WS_CAPTION | WS_SYSMENU | WS_THICKFRAME,
                                kControls,
                                std::size(kControls)};
const CDialogTemplate kThin = {
    kTemplateThin,       200, 134, "Arial", 8, "Fixed", 0, WS_CAPTION | WS_SYSMENU, kControls,
    std::size(kControls)};

// The static local makes the registration run once per process, however many dialogs the tests
// build. The registry is handed pointers, which stay good because both templates have static
// storage.
void RegisterTemplates() {
    static const bool bDone = [] {
        RegisterDialogTemplate(&kThick);
        RegisterDialogTemplate(&kThin);
        return true;
    }();
    (void)bDone;
}

// Takes a position and a size, whereas RECT takes four edges: Geometry(200, 150, 100, 50) covers
// the same area as RECT{200, 150, 300, 200}.
QRect Geometry(int x, int y, int cx, int cy) {
    return QRect(x, y, cx, cy);
}

// A dialog whose window and controls have fixed pixel sizes before the base
// initialisation runs, so the tests do not depend on font metrics.
class CTestDlg : public CResizableDlg {
public:
    using Register = std::function<void(CTestDlg&)>;

    // The comma expression in the base initialiser registers the templates before the base
    // constructor receives the id; a call in the constructor body would run after it.
    explicit CTestDlg(Register fnRegister = {}, bool bRestore = false,
                      int nTemplate = kTemplateThick)
        : CResizableDlg((RegisterTemplates(), nTemplate)), m_fnRegister(std::move(fnRegister)),
          m_bRestore(bRestore) {}

    using CResizableDlg::m_bNoLayout;
    using CResizableDlg::m_bShowTips;
    using CResizableDlg::m_rcCentered;
    using CResizableDlg::m_sizeMin;
    using CResizableDlg::m_toolTip;
    using CResizableDlg::OnGetMinMaxInfo;
    using CResizableDlg::OnSize;

    QWidget* Item(int nId) const { return GetDlgItem(nId); }

protected:
    // The order matters. Sizes come first, so the base sees a 300 x 200 window, which becomes the
    // minimum and the layout reference. Registrations follow, so each item records its control's
    // rectangle at that size. Restoring comes last because it may enlarge the window, and an item
    // registered afterwards would take a grown size for its starting point.
    bool OnInitDialog() override {
        MoveWindow(RECT{0, 0, 300, 200}, false);
        Item(kButton)->setGeometry(200, 150, 100, 50);
        Item(kLabel)->setGeometry(10, 10, 80, 20);
        Item(kDisabledButton)->setGeometry(10, 40, 80, 20);
        Item(kMixedCaseStatic)->setGeometry(10, 70, 80, 20);
        Item(kEdit)->setGeometry(10, 100, 80, 20);
        CResizableDlg::OnInitDialog();
        // Calling an empty std::function throws, and tests without layout items pass none.
        if (m_fnRegister) {
            m_fnRegister(*this);
        }
        if (m_bRestore) {
            RestorePlacement();
        }
        return true;
    }

private:
    Register m_fnRegister;
    bool m_bRestore;
};

// Lets the offscreen platform deliver what a show, move or resize posted.
void Settle() {
    // Handling one event can post another, so a single pass might leave a follow-up resize or move
    // undelivered.
    for (int i = 0; i < 3; ++i) {
        QApplication::processEvents();
    }
}

class ResizableDlgTest : public ::testing::Test {
protected:
    // GoogleTest calls this even when a failed ASSERT ended the test early, so an overridden
    // screen size or colour does not reach the next test. The tip is hidden because QToolTip is
    // shared by the whole application.
    void TearDown() override {
        for (int nIndex : {SM_CXSCREEN, SM_CYSCREEN}) {
            OverrideSystemMetric(nIndex, -1);
        }
        for (int nIndex : {COLOR_BTNFACE, COLOR_BTNSHADOW, COLOR_BTNHIGHLIGHT}) {
            OverrideSysColor(nIndex, -1);
        }
        QToolTip::hideText();
    }

    // Has to run before RestorePlacement, which centres and clamps against these two metrics.
    static void SetScreen(int cx, int cy) {
        OverrideSystemMetric(SM_CXSCREEN, cx);
        OverrideSystemMetric(SM_CYSCREEN, cy);
    }
};

// Layout arithmetic.

TEST_F(ResizableDlgTest, RepositionMovesAndScalesEdgesFromTheRegistrationRectangle) {
    struct Case {
        uint16_t wFlags;
        QRect rcOrig;
        int a, b, c, d; // reference and new window size
        QRect rcExpected;
    };
    // Going from 300 x 200 to 350 x 240 gives differences of 50 and 40. LF_MOVE_X shifts both side
    // edges, so left 200 becomes 250 and the width stays 100; LF_MOVE_RIGHT shifts the right edge
    // alone, so the width grows to 150. Scaling treats each edge separately and the size follows
    // from the results: top 150 * 240 / 200 = 180 and bottom 200 * 240 / 200 = 240 give height 60.
    // In the last row the right edge -50 becomes -58, hence width 58.
    const Case cases[] = {
        {LF_FIXED, Geometry(200, 150, 100, 50), 300, 200, 350, 240, Geometry(200, 150, 100, 50)},
        {LF_MOVE_RIGHT, Geometry(200, 150, 100, 50), 300, 200, 350, 240,
         Geometry(200, 150, 150, 50)},
        {LF_MOVE_X, Geometry(200, 150, 100, 50), 300, 200, 350, 240, Geometry(250, 150, 100, 50)},
        {LF_MOVE_RIGHT | LF_MOVE_BOTTOM, Geometry(200, 150, 100, 50), 300, 200, 350, 240,
         Geometry(200, 150, 150, 90)},
        {LF_MOVE_X | LF_MOVE_BOTTOM, Geometry(200, 150, 100, 50), 300, 200, 350, 240,
         Geometry(250, 150, 100, 90)},
        {LF_MOVE_Y, Geometry(200, 150, 100, 50), 300, 200, 350, 240, Geometry(200, 190, 100, 50)},
        {LF_MOVE_RIGHT | LF_MOVE_Y, Geometry(200, 150, 100, 50), 300, 200, 350, 240,
         Geometry(200, 190, 150, 50)},
        {LF_MOVE_X | LF_MOVE_Y, Geometry(200, 150, 100, 50), 300, 200, 350, 240,
         Geometry(250, 190, 100, 50)},
        {LF_MOVE_X | LF_MOVE_Y, Geometry(200, 150, 100, 50), 300, 200, 250, 180,
         Geometry(150, 130, 100, 50)},
        // 350 * 100 / 300 = 116.67 and 350 * 200 / 300 = 233.3, truncated.
        {LF_SCALE_X | LF_MOVE_Y, Geometry(100, 150, 100, 50), 300, 200, 350, 240,
         Geometry(116, 190, 117, 50)},
        // The move bits are ignored when scaling.
        {LF_SCALE_X | LF_MOVE_X, Geometry(100, 150, 100, 50), 300, 200, 350, 240,
         Geometry(116, 150, 117, 50)},
        {LF_SCALE_X | LF_SCALE_Y | LF_MOVE_Y, Geometry(100, 150, 100, 50), 300, 200, 350, 240,
         Geometry(116, 180, 117, 60)},
        {LF_SCALE_X | LF_SCALE_Y, Geometry(100, 100, 100, 50), 300, 200, 150, 100,
         Geometry(50, 50, 50, 25)},
        // Truncation towards zero: -100 * 350 / 300 = -116.67 gives -116.
        {LF_SCALE_X, Geometry(-100, 0, 50, 10), 300, 200, 350, 240, Geometry(-116, 0, 58, 10)},
    };
    CTestDlg dlg;
    dlg.Create();
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << "flags 0x" << std::hex << c.wFlags);
        dlg.Item(kButton)->setGeometry(c.rcOrig);
        // The constructor takes the control's current geometry as m_rcOrig, so the row's rectangle
        // has to be in place before this line.
        CTipLayoutItem item(&dlg, kButton, c.wFlags, CTipLayoutItem::kNoTip, nullptr);
        dlg.Item(kButton)->setGeometry(1, 2, 3, 4); // every pass starts from m_rcOrig
        // The result tells whether there was a control to move; an item without one returns false.
        EXPECT_TRUE(item.Reposition(c.a, c.b, c.c, c.d));
        EXPECT_EQ(dlg.Item(kButton)->geometry(), c.rcExpected);
    }
}

// The layout shift is the window size minus the minimum tracking size, which initialisation took
// from the 300 x 200 window. At 350 x 240 the button therefore moves by 50 and 40.
TEST_F(ResizableDlgTest, GrowingTheWindowMovesAControlAnchoredBottomRight) {
    CTestDlg dlg([](CTestDlg& d) { d.AddLayoutItem(kButton, LF_MOVE_X | LF_MOVE_Y); });
    dlg.Create();
    EXPECT_EQ(dlg.GetMinTrackSize(), (SIZE{300, 200}));
    dlg.show();
    Settle();
    dlg.MoveWindow(RECT{0, 0, 350, 240});
    Settle();
    // An ASSERT, because the geometry below means nothing if the platform did not grant the
    // requested width.
    ASSERT_EQ(dlg.GetWindowRect().Width(), 350);
    EXPECT_EQ(dlg.Item(kButton)->geometry(), Geometry(250, 190, 100, 50));
    // Back to the reference size: back to the registration rectangle.
    dlg.MoveWindow(RECT{0, 0, 300, 200});
    Settle();
    EXPECT_EQ(dlg.Item(kButton)->geometry(), Geometry(200, 150, 100, 50));
}

// AddLayoutItem returns an item even when the control does not exist, so a registration needs no
// null check. The item then holds a null window and an empty rectangle, and gets no tool although
// a tip id was given.
TEST_F(ResizableDlgTest, MissingControlGivesAnInertItem) {
    CTipLayoutItem* pItem = nullptr;
    CTestDlg dlg(
        [&](CTestDlg& d) { pItem = d.AddLayoutItem(kMissing, LF_MOVE_X | LF_MOVE_Y, kTipA); });
    dlg.Create();
    ASSERT_NE(pItem, nullptr);
    EXPECT_EQ(pItem->m_hWndCtrl, nullptr);
    EXPECT_EQ(pItem->m_rcOrig, RECT{});
    EXPECT_FALSE(pItem->m_bRectTool);
    EXPECT_FALSE(pItem->Reposition(300, 200, 350, 240));
    EXPECT_FALSE(pItem->HasTool());
    EXPECT_EQ(dlg.m_toolTip.GetToolCount(), 0);
    EXPECT_FALSE(dlg.ShowLayoutControl(kMissing, SW_SHOW));
    // This id was never registered. The result is the same false as for a registered item without
    // a control, so callers cannot tell the two apart.
    EXPECT_FALSE(dlg.ShowLayoutControl(12345, SW_HIDE));
}

// m_rcOrig is kept in client coordinates, while GetRectScreen and SetRectScreen speak screen
// coordinates. The window is moved away from the origin first, since at 0, 0 a forgotten
// conversion could go unnoticed.
TEST_F(ResizableDlgTest, RegistrationRectangleConvertsToAndFromScreen) {
    CTipLayoutItem* pItem = nullptr;
    CTestDlg dlg([&](CTestDlg& d) { pItem = d.AddLayoutItem(kButton, LF_MOVE_X | LF_MOVE_Y); });
    dlg.Create();
    dlg.MoveWindow(RECT{40, 30, 340, 230}, false);
    // Asking for the client origin keeps the expected values independent of how thick the window
    // frame is.
    const POINT ptOrigin = dlg.ClientToScreen(POINT{0, 0});
    const RECT rcScreen = pItem->GetRectScreen();
    EXPECT_EQ(rcScreen,
              (RECT{ptOrigin.x + 200, ptOrigin.y + 150, ptOrigin.x + 300, ptOrigin.y + 200}));
    // Moving the screen rectangle by -50, -20 turns the stored 200, 150 into 150, 130.
    pItem->SetRectScreen(
        RECT{rcScreen.left - 50, rcScreen.top - 20, rcScreen.right - 50, rcScreen.bottom - 20});
    EXPECT_EQ(pItem->m_rcOrig, (RECT{150, 130, 250, 180}));
    // The next layout pass starts from the new rectangle: the window grows by 10 each way, so 150,
    // 130 becomes 160, 140.
    pItem->Reposition(300, 200, 310, 210);
    EXPECT_EQ(dlg.Item(kButton)->geometry(), Geometry(160, 140, 100, 50));
}

// Minimum tracking size.

TEST_F(ResizableDlgTest, MinimumTrackingSizeIsImposedOnlyWhenKnownAndNotMovingWithoutLayout) {
    struct Case {
        SIZE sizeMin;
        bool bNoLayout;
        POINT ptExpected;
    };
    // The value 7, 7 is a marker that the handler must leave alone. The row with 300, 0 shows that
    // one known dimension is not enough: both must be non-zero before the minimum is imposed.
    const Case cases[] = {
        {SIZE{300, 200}, false, POINT{300, 200}},
        {SIZE{0, 0}, false, POINT{7, 7}},
        {SIZE{300, 0}, false, POINT{7, 7}},
        {SIZE{300, 200}, true, POINT{7, 7}},
    };
    CTestDlg dlg;
    dlg.Create();
    for (const Case& c : cases) {
        // Written directly rather than through SetMinTrackSize, which would also change the
        // window's own minimum size and possibly its size.
        dlg.m_sizeMin = c.sizeMin;
        dlg.m_bNoLayout = c.bNoLayout;
        MINMAXINFO info;
        info.ptMinTrackSize = POINT{7, 7};
        dlg.OnGetMinMaxInfo(&info);
        EXPECT_EQ(info.ptMinTrackSize, c.ptExpected);
    }
}

// The minimum tracking size has two roles: it limits the window and it is the reference from which
// layout shifts are measured. Changing it therefore changes where controls land at a given window
// size.
TEST_F(ResizableDlgTest, UserResizeStopsAtTheMinimumAndSetMinTrackSizeTakesOver) {
    CTestDlg dlg([](CTestDlg& d) { d.AddLayoutItem(kButton, LF_MOVE_X | LF_MOVE_Y); });
    dlg.Create();
    dlg.show();
    Settle();
    EXPECT_EQ(dlg.minimumSize(), QSize(300, 200));
    // Qt bounds a resize by minimumSize, so asking for 100 x 100 ends at 300 x 200.
    dlg.resize(100, 100);
    Settle();
    EXPECT_EQ(dlg.size(), QSize(300, 200));

    // A smaller minimum: the window keeps its size, the reference changes.
    dlg.SetMinTrackSize(SIZE{250, 150});
    EXPECT_EQ(dlg.minimumSize(), QSize(250, 150));
    EXPECT_EQ(dlg.size(), QSize(300, 200));
    dlg.resize(250, 150);
    Settle();
    EXPECT_EQ(dlg.size(), QSize(250, 150));
    // The reference is now 250 x 150 and the window has exactly that size, so the shift is zero
    // and the button sits at its registration rectangle, even though the window is smaller than
    // when it was registered.
    EXPECT_EQ(dlg.Item(kButton)->geometry(), Geometry(200, 150, 100, 50));

    // A larger one enlarges the window without a layout pass.
    dlg.SetMinTrackSize(SIZE{400, 260});
    Settle();
    EXPECT_EQ(dlg.size(), QSize(400, 260));
    EXPECT_EQ(dlg.minimumSize(), QSize(400, 260));
    // The button has not moved, although the window grew from 250 x 150 to 400 x 260: the window
    // stands at its new reference size, where the shift is zero.
    EXPECT_EQ(dlg.Item(kButton)->geometry(), Geometry(200, 150, 100, 50));
    dlg.resize(450, 280);
    Settle();
    // Measured from the new reference, 450 - 400 = 50 and 280 - 260 = 20, which takes 200, 150 to
    // 250, 170.
    EXPECT_EQ(dlg.Item(kButton)->geometry(), Geometry(250, 170, 100, 50));
}

// Stored placement.

TEST_F(ResizableDlgTest, ClampRectIntoShiftsLeftRightTopBottomInThatOrder) {
    struct Case {
        RECT rc;
        RECT rcBounds;
        RECT rcExpected;
    };
    // The size is kept and only the position changes. In the third row the right edge 130 is 30
    // too far and the bottom 125 is 25 too far, so 90, 95 becomes 60, 70. In the fourth, the left
    // test first shifts 0..100 to 10..110, then the right test pulls it back by 50 to -40..60; the
    // later test wins.
    const Case cases[] = {
        {RECT{10, 10, 20, 20}, RECT{0, 0, 100, 100}, RECT{10, 10, 20, 20}},
        {RECT{-30, -5, -10, 15}, RECT{0, 0, 100, 100}, RECT{0, 0, 20, 20}},
        {RECT{90, 95, 130, 125}, RECT{0, 0, 100, 100}, RECT{60, 70, 100, 100}},
        // Larger than the bounds: the right and bottom tests decide.
        {RECT{0, 0, 100, 100}, RECT{10, 10, 60, 60}, RECT{-40, -40, 60, 60}},
        {RECT{200, 200, 300, 300}, RECT{10, 10, 60, 60}, RECT{-40, -40, 60, 60}},
    };
    for (const Case& c : cases) {
        RECT rc = c.rc;
        CResizableDlg::ClampRectInto(rc, c.rcBounds);
        EXPECT_EQ(rc, c.rcExpected);
        // ClampPosition takes a position and a size instead of a rectangle and must agree with the
        // top left corner ClampRectInto yields.
        EXPECT_EQ(CResizableDlg::ClampPosition(c.rc.left, c.rc.top, c.rc.Width(), c.rc.Height(),
                                               c.rcBounds),
                  (POINT{c.rcExpected.left, c.rcExpected.top}));
    }
}

// The stored offset is relative to the centred position, not to the screen. For 5000 on a screen
// 1000 wide, the right edge may reach 1000 + 150 = 1150, so the left edge is 850 and the offset
// 850 - 350 = 500. For -5000 the left edge stops at -350 / 2 = -175, and -175 - 350 = -525.
TEST_F(ResizableDlgTest, RestorePlacementCentresAndClampsTheStoredOffset) {
    // The last row shows the clamps meeting. On a 200 x 100 screen the centred position is -50,
    // -50, which puts the left and top limits at 25. The right edge 325 is within 200 + 150, so x
    // stays at 25 and the offset is 75. The bottom edge 225 exceeds 100 + 100 by 25, so y falls
    // back to 0 and the offset is 50.
    struct Case {
        int cxScreen, cyScreen;
        POINT ptOffset;
        RECT rcCentered;
        POINT ptClamped;
    };
    // The window is 300 x 200.
    const Case cases[] = {
        {1000, 800, POINT{0, 0}, RECT{350, 300, 650, 500}, POINT{0, 0}},
        {1000, 800, POINT{100, -50}, RECT{350, 300, 650, 500}, POINT{100, -50}},
        // Right and bottom: at most half the window outside the screen.
        {1000, 800, POINT{5000, 5000}, RECT{350, 300, 650, 500}, POINT{500, 400}},
        // Left and top: at most half the centred position outside.
        {1000, 800, POINT{-5000, -5000}, RECT{350, 300, 650, 500}, POINT{-525, -450}},
        // (1001 - 300) / 2 truncates to 350; the right bound is 1001 + 150.
        {1001, 801, POINT{5000, -5000}, RECT{350, 300, 650, 500}, POINT{501, -450}},
        // A screen smaller than the window: the centred position is negative.
        {200, 100, POINT{0, 0}, RECT{-50, -50, 250, 150}, POINT{75, 50}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.cxScreen << "x" << c.cyScreen << " offset "
                                        << c.ptOffset.x << "," << c.ptOffset.y);
        SetScreen(c.cxScreen, c.cyScreen);
        CTestDlg dlg({}, true);
        // Has to be set before Create, because this dialog restores its placement during
        // initialisation. The clamped value is written back to the same field.
        dlg.m_ptOffset = c.ptOffset;
        // Checked before the platform reports the window's position: the
        // offscreen platform moves decorated windows off negative coordinates.
        dlg.Create();
        EXPECT_EQ(dlg.m_rcCentered, c.rcCentered);
        EXPECT_EQ(dlg.m_ptOffset, c.ptClamped);
        const RECT rcWindow = dlg.GetWindowRect();
        EXPECT_EQ(rcWindow,
                  (RECT{c.rcCentered.left + c.ptClamped.x, c.rcCentered.top + c.ptClamped.y,
                        c.rcCentered.right + c.ptClamped.x, c.rcCentered.bottom + c.ptClamped.y}));
        EXPECT_TRUE(dlg.isVisible());
        EXPECT_EQ(dlg.m_nShowState, 0);
        EXPECT_EQ(dlg.m_sizeGrow, (SIZE{0, 0}));
    }
}

// Restoring is called by hand here, after Create. The position is centred for the ungrown 300 x
// 200 window, giving 350, 300, and the offset 10, 20 is added to that. Centring the grown 350 x
// 240 window instead would start from 325, 280 and miss the expected 360, 320.
TEST_F(ResizableDlgTest, RestorePlacementAppliesTheStoredGrowthAndLaysOut) {
    SetScreen(1000, 800);
    CTestDlg dlg([](CTestDlg& d) { d.AddLayoutItem(kButton, LF_MOVE_X | LF_MOVE_Y); }, false);
    dlg.m_sizeGrow = SIZE{50, 40};
    dlg.m_ptOffset = POINT{10, 20};
    dlg.Create();
    dlg.RestorePlacement();
    Settle();
    EXPECT_EQ(dlg.GetWindowRect(), (RECT{360, 320, 360 + 350, 320 + 240}));
    EXPECT_EQ(dlg.m_sizeGrow, (SIZE{50, 40}));
    EXPECT_EQ(dlg.m_ptOffset, (POINT{10, 20}));
    EXPECT_EQ(dlg.Item(kButton)->geometry(), Geometry(250, 190, 100, 50));
}

// Until RestorePlacement has run, moves and resizes must not touch the stored fields; otherwise
// the moves made while the dialog is being set up would overwrite the placement about to be
// restored.
TEST_F(ResizableDlgTest, MovesAndResizesUpdateThePlacementOnlyOnceRestored) {
    SetScreen(1000, 800);
    CTestDlg dlg;
    dlg.m_ptOffset = POINT{7, 8};
    dlg.m_sizeGrow = SIZE{9, 10};
    dlg.Create();
    dlg.show();
    Settle();
    dlg.MoveWindow(RECT{100, 100, 420, 230});
    Settle();
    EXPECT_EQ(dlg.m_ptOffset, (POINT{7, 8}));
    EXPECT_EQ(dlg.m_sizeGrow, (SIZE{9, 10}));

    // Returns to the 300 x 200 starting size and clears the fields, so that the next restore puts
    // the window at 350, 300 with no growth.
    dlg.MoveWindow(RECT{0, 0, 300, 200});
    dlg.m_ptOffset = POINT{0, 0};
    dlg.m_sizeGrow = SIZE{0, 0};
    dlg.RestorePlacement();
    Settle();
    dlg.MoveWindow(RECT{380, 320, 380 + 360, 320 + 230});
    Settle();
    // Position 380, 320 less the centred 350, 300 gives the offset 30, 20; size 360 x 230 less 300
    // x 200 gives the growth 60, 30.
    EXPECT_EQ(dlg.m_ptOffset, (POINT{30, 20}));
    EXPECT_EQ(dlg.m_sizeGrow, (SIZE{60, 30}));

    // A direct call with zero sizes is a restore that keeps the growth.
    dlg.m_nShowState = 1;
    // Deliberately not the window's actual growth of 60, 30, so a recalculation would show up in
    // the check below.
    dlg.m_sizeGrow = SIZE{1, 2};
    dlg.OnSize(SIZE_RESTORED, 0, 0);
    EXPECT_EQ(dlg.m_nShowState, 0);
    EXPECT_EQ(dlg.m_sizeGrow, (SIZE{1, 2}));
}

// Offset and growth describe the normal window. Maximising changes m_nShowState alone, so the
// normal placement is still there to go back to.
TEST_F(ResizableDlgTest, MaximiseAndMinimiseKeepTheNormalPlacement) {
    SetScreen(1000, 800);
    CTestDlg dlg({}, true);
    dlg.m_ptOffset = POINT{30, 20};
    dlg.m_sizeGrow = SIZE{60, 30};
    dlg.Create();
    Settle();
    // Checks the starting point: if clamping had altered the stored values, the later comparisons
    // would prove nothing.
    ASSERT_EQ(dlg.m_ptOffset, (POINT{30, 20}));
    ASSERT_EQ(dlg.m_sizeGrow, (SIZE{60, 30}));

    dlg.ShowWindow(SW_SHOWMAXIMIZED);
    Settle();
    ASSERT_TRUE(dlg.IsZoomed());
    EXPECT_EQ(dlg.m_nShowState, 1);
    EXPECT_EQ(dlg.m_ptOffset, (POINT{30, 20}));
    EXPECT_EQ(dlg.m_sizeGrow, (SIZE{60, 30}));

    dlg.ShowWindow(SW_RESTORE);
    Settle();
    EXPECT_EQ(dlg.m_nShowState, 0);
    EXPECT_EQ(dlg.m_ptOffset, (POINT{30, 20}));
    EXPECT_EQ(dlg.m_sizeGrow, (SIZE{60, 30}));

    dlg.ShowWindow(SW_MINIMIZE);
    Settle();
    // Unlike maximising, minimising is not recorded: the state stays 0.
    EXPECT_EQ(dlg.m_nShowState, 0);
    dlg.ShowWindow(SW_RESTORE);
    Settle();
    EXPECT_EQ(dlg.m_nShowState, 0);
    EXPECT_EQ(dlg.m_ptOffset, (POINT{30, 20}));
    EXPECT_EQ(dlg.m_sizeGrow, (SIZE{60, 30}));
}

TEST_F(ResizableDlgTest, StoredShowStateSelectsTheShowCommand) {
    struct Case {
        int nShowState;
        bool bMaximized;
        bool bMinimized;
    };
    // 0 shows the window normally, 1 maximised and 2 minimised; an unknown value such as 7 falls
    // back to normal.
    const Case cases[] = {{0, false, false}, {1, true, false}, {2, false, true}, {7, false, false}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.nShowState);
        CTestDlg dlg({}, true);
        dlg.m_nShowState = c.nShowState;
        dlg.Create();
        Settle();
        EXPECT_TRUE(dlg.isVisible());
        EXPECT_EQ(dlg.IsZoomed(), c.bMaximized);
        EXPECT_EQ(dlg.IsIconic(), c.bMinimized);
    }
}

// Tool tips.

enum class ToolKind { None, Window, Rect };

// An enabled control that is not a static gets a tool on its own window; a static or disabled one
// gets a rectangle tool on the client widget, identified by the control id. m_bRectTool follows
// from the control alone, which is why the label without a tip still has it set, while a tool is
// added only if there is a tip.
TEST_F(ResizableDlgTest, ToolKindFollowsClassStateAndTip) {
    struct Case {
        int nId;
        uint32_t nTip;
        bool bRectTool;
        ToolKind kind;
    };
    const uint32_t kNone = CTipLayoutItem::kNoTip;
    const Case cases[] = {
        {kButton, kTipA, false, ToolKind::Window},
        {kEdit, kTipA, false, ToolKind::Window},
        {kLabel, kTipA, true, ToolKind::Rect},
        {kMixedCaseStatic, kTipA, true, ToolKind::Rect},
        {kDisabledButton, kTipA, true, ToolKind::Rect},
        {kButton, kNone, false, ToolKind::None},
        {kLabel, kNone, true, ToolKind::None},
        {kMissing, kTipA, false, ToolKind::None},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.nId);
        CTipLayoutItem* pItem = nullptr;
        CTestDlg dlg([&](CTestDlg& d) { pItem = d.AddLayoutItem(c.nId, LF_FIXED, c.nTip); });
        dlg.Create();
        CToolTipCtrl::CToolInfo info;
        const bool bRect =
            dlg.m_toolTip.GetToolInfo(info, dlg.GetClientWidget(), static_cast<uintptr_t>(c.nId));
        // The null test covers kMissing. Both lookups share info, so the rectangle checks below
        // rely on this failing lookup leaving the earlier result in place.
        const bool bWindow =
            dlg.Item(c.nId) != nullptr && dlg.m_toolTip.GetToolInfo(info, dlg.Item(c.nId));
        EXPECT_EQ(pItem->m_bRectTool, c.bRectTool);
        EXPECT_EQ(bRect, c.kind == ToolKind::Rect);
        EXPECT_EQ(bWindow, c.kind == ToolKind::Window);
        EXPECT_EQ(dlg.m_toolTip.GetToolCount(), c.kind == ToolKind::None ? 0 : 1);
        if (c.kind == ToolKind::Rect) {
            EXPECT_EQ(info.rect, dlg.GetControlRect(dlg.Item(c.nId)));
            EXPECT_EQ(info.nIDText, c.nTip);
        }
    }
}

TEST_F(ResizableDlgTest, HoveringAToolShowsItsTipText) {
    struct Case {
        int nTarget;
        bool bShowTips;
        const char* pszExpected; // nullptr: no tip is shown
    };
    const Case cases[] = {
        {kButton, true, "My Computer"},
        {kLabel, true, "Network Computers"},
        {kDisabledButton, true, "Network Computers"},
        {kEdit, true, nullptr},
        {kButton, false, nullptr},
        {kLabel, false, nullptr},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.nTarget);
        CTestDlg dlg([](CTestDlg& d) {
            d.AddLayoutItem(kButton, LF_FIXED, kTipA);
            d.AddLayoutItem(kLabel, LF_FIXED, kTipB);
            d.AddLayoutItem(kDisabledButton, LF_FIXED, kTipB);
            d.AddLayoutItem(kEdit, LF_FIXED);
        });
        dlg.m_bShowTips = c.bShowTips;
        dlg.Create();
        dlg.show();
        Settle();
        QWidget* pTarget = dlg.Item(c.nTarget);
        // Leaves a known text showing, so a row that expects no tip can tell an untouched tip from
        // one that was replaced.
        QToolTip::showText(QPoint(0, 0), QStringLiteral("sentinel"));
        const QPoint pt(5, 5);
        QHelpEvent event(QEvent::ToolTip, pt, pTarget->mapToGlobal(pt));
        // Sending the help event directly avoids waiting for the hover delay, and sendEvent
        // returns after it was handled, so the text can be read at once.
        QApplication::sendEvent(pTarget, &event);
        EXPECT_EQ(QToolTip::text().toStdString(),
                  c.pszExpected != nullptr ? c.pszExpected : "sentinel");
        QToolTip::hideText();
    }
}

// Runs once for a window tool (the button) and once for a rectangle tool (the label). The edit
// control's tool is there to show that removing one tool leaves the other: the count goes from 2
// to 1, not to 0.
TEST_F(ResizableDlgTest, HidingAControlRemovesItsTipAndShowingAddsItOnce) {
    for (int nId : {kButton, kLabel}) {
        SCOPED_TRACE(nId);
        CTipLayoutItem* pItem = nullptr;
        CTestDlg dlg([&](CTestDlg& d) {
            d.AddLayoutItem(kEdit, LF_FIXED, kTipB);
            pItem = d.AddLayoutItem(nId, LF_FIXED, kTipA);
        });
        dlg.m_bShowTips = true;
        dlg.Create();
        dlg.show();
        Settle();
        ASSERT_EQ(dlg.m_toolTip.GetToolCount(), 2);

        EXPECT_TRUE(dlg.ShowLayoutControl(nId, SW_HIDE));
        EXPECT_TRUE(dlg.Item(nId)->isHidden());
        EXPECT_FALSE(pItem->HasTool());
        EXPECT_EQ(dlg.m_toolTip.GetToolCount(), 1);
        CToolTipCtrl::CToolInfo info;
        // Point 15, 15 lies inside the label's rectangle, so this is the telling check for the
        // label. The tip id is read only after a hit, since info holds nothing useful otherwise.
        EXPECT_FALSE(dlg.m_toolTip.HitTest(dlg.GetClientWidget(), POINT{15, 15}, &info) &&
                     info.nIDText == kTipA);

        // For an existing control the result is its previous visibility, as with ShowWindow: false
        // on the first show, true on the second. The second show must not add another tool, so the
        // count below is 2 rather than 3.
        EXPECT_FALSE(dlg.ShowLayoutControl(nId, SW_SHOW));
        EXPECT_TRUE(dlg.ShowLayoutControl(nId, SW_SHOW));
        EXPECT_FALSE(dlg.Item(nId)->isHidden());
        EXPECT_TRUE(pItem->HasTool());
        EXPECT_EQ(dlg.m_toolTip.GetToolCount(), 2);
    }
}

// A rectangle tool holds a copy of the control's area, so each layout pass has to update it.
// Growth of 50, 40 moves the label from 10, 10 to 60, 50; without the update the tip would still
// answer at 15, 15.
TEST_F(ResizableDlgTest, RectangleToolFollowsItsControl) {
    CTestDlg dlg([](CTestDlg& d) { d.AddLayoutItem(kLabel, LF_MOVE_X | LF_MOVE_Y, kTipB); });
    dlg.m_bShowTips = true;
    dlg.Create();
    dlg.show();
    Settle();
    dlg.MoveWindow(RECT{0, 0, 350, 240});
    Settle();
    ASSERT_EQ(dlg.Item(kLabel)->geometry(), Geometry(60, 50, 80, 20));
    CToolTipCtrl::CToolInfo info;
    ASSERT_TRUE(dlg.m_toolTip.GetToolInfo(info, dlg.GetClientWidget(), kLabel));
    EXPECT_EQ(info.rect, (RECT{60, 50, 140, 70}));
    EXPECT_TRUE(dlg.m_toolTip.HitTest(dlg.GetClientWidget(), POINT{65, 55}, nullptr));
    EXPECT_FALSE(dlg.m_toolTip.HitTest(dlg.GetClientWidget(), POINT{15, 15}, nullptr));
}

// Ending the dialog deletes the layout items, so a pointer obtained from AddLayoutItem must not be
// used after EndDialog.
TEST_F(ResizableDlgTest, DestroyDeletesItemsAndTheToolTipControl) {
    CTestDlg dlg([](CTestDlg& d) {
        d.AddLayoutItem(kButton, LF_MOVE_X | LF_MOVE_Y, kTipA);
        d.AddLayoutItem(kLabel, LF_MOVE_RIGHT, kTipB);
    });
    dlg.Create();
    ASSERT_EQ(dlg.GetLayoutCount(), 2);
    ASSERT_TRUE(dlg.m_toolTip.IsWindow());
    dlg.EndDialog(IDCANCEL);
    EXPECT_EQ(dlg.GetLayoutCount(), 0);
    EXPECT_FALSE(dlg.m_toolTip.IsWindow());
    EXPECT_EQ(dlg.m_toolTip.GetToolCount(), 0);
}

// Size grip.

TEST_F(ResizableDlgTest, SizeGripIsPaintedOnlyForANormalThickFrameWindow) {
    // Three pure primaries let each pixel be matched to exactly one of the system colours.
    const COLORREF crFace = RGB(0, 0, 255);
    const COLORREF crShadow = RGB(255, 0, 0);
    const COLORREF crHighlight = RGB(0, 255, 0);
    OverrideSysColor(COLOR_BTNFACE, crFace);
    OverrideSysColor(COLOR_BTNSHADOW, crShadow);
    OverrideSysColor(COLOR_BTNHIGHLIGHT, crHighlight);
    struct Case {
        int nTemplate;
        bool bMaximize;
        bool bGrip;
    };
    const Case cases[] = {{kTemplateThick, false, true},
                          {kTemplateThick, true, false},
                          {kTemplateThin, false, false}};
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.nTemplate << (c.bMaximize ? " maximised" : ""));
        CTestDlg dlg({}, false, c.nTemplate);
        dlg.Create();
        // The button reaches down to the bottom right corner of the 300 x 200 window and would
        // cover the grip.
        dlg.Item(kButton)->hide();
        dlg.ShowWindow(c.bMaximize ? SW_SHOWMAXIMIZED : SW_SHOW);
        Settle();
        ASSERT_EQ(dlg.IsZoomed(), c.bMaximize);
        const QImage image = dlg.GetClientWidget()->grab().toImage();
        // Width and height lie one past the last pixel, so the corner pixel (r - 1, b - 1) has n =
        // 2, the smallest value that occurs.
        const int r = image.width();
        const int b = image.height();
        // Pixel (x, y) lies on the line of length n = r + b - (x + y).
        for (int y = b - 14; y < b; ++y) {
            for (int x = r - 14; x < r; ++x) {
                const int n = r + b - (x + y);
                COLORREF crExpected = crFace;
                // The grip fills the diagonals 2 to 10. Of these, 4, 7 and 10 are highlight and 2,
                // 3, 5, 6, 8 and 9 are shadow, which makes three ridges of two dark lines and a
                // light one. The scanned 14 x 14 square is larger than the grip, so it also shows
                // that the face colour begins right beyond n = 10.
                if (c.bGrip && n >= 2 && n <= 10) {
                    crExpected = (n - 1) % 3 == 0 ? crHighlight : crShadow;
                }
                const QRgb rgb = image.pixel(x, y);
                // An ASSERT stops at the first wrong pixel instead of reporting up to 196 of them.
                ASSERT_EQ(RGB(qRed(rgb), qGreen(rgb), qBlue(rgb)), crExpected)
                    << "at " << x << "," << y;
            }
        }
    }
}

} // namespace
