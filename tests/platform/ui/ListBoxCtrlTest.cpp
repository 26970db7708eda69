/*
 * Drives a real CListBoxCtrl with synthetic Qt events and compares what it paints, selects and
 * notifies with expected values. Make() builds a fresh window and list and has to run before
 * Key(), Mouse() or Grab(), which act on the list it creates. Paint requests travel from the
 * control to RecordingOwner, whose record Grab() empties, refills by rendering the viewport and
 * reduces to item numbers. Notification codes collect in m_notifications, so tests can compare
 * exact sequences of them.
 */
#include "platform/ui/CListBoxCtrl.h"

#include <QApplication>
#include <QKeyEvent>
#include <QMouseEvent>
#include <QPainter>
#include <gtest/gtest.h>
#include <string>
#include <vector>

namespace {

// The height the owner reports for an item. Window heights, mouse positions and expected
// rectangles are derived from it.
constexpr int kItemHeight = 16;

// An owner that paints nothing but records what it was asked for.
struct RecordingOwner : IOwnerDraw {
    // A failed ASSERT_NE returns from this function, so a request with a null hDC is flagged but
    // not recorded. The struct is copied, and the tests read only its plain values once the paint
    // is over.
    void OnDrawItem(int nIDCtl, DRAWITEMSTRUCT& dis) override {
        EXPECT_EQ(nIDCtl, 1007);
        EXPECT_EQ(dis.CtlType, ODT_LISTBOX);
        ASSERT_NE(dis.hDC, nullptr);
        drawn.push_back(dis);
    }
    // The new height goes back to the control through the reference. The counter lets tests show
    // that a list measures once and then keeps the result.
    void OnMeasureItem(int nIDCtl, MEASUREITEMSTRUCT& mis) override {
        EXPECT_EQ(nIDCtl, 1007);
        EXPECT_GT(mis.itemHeight, 0u); // arrives with the font's height
        mis.itemHeight = kItemHeight;
        ++nMeasured;
    }
    // Kept in paint order, which matters where tests index it or compare it with Range().
    std::vector<DRAWITEMSTRUCT> drawn;
    int nMeasured = 0;
};

// A list box of nRows whole rows on a window that keeps the focus unless a test moves it.
class ListBoxCtrlTest : public testing::Test {
protected:
    // Replacing m_pWindow destroys the old window together with the list parented to it, so a copy
    // of m_pList taken before a second call dangles afterwards.
    void Make(int nCount, int nRows = 10) {
        m_notifications.clear();
        m_pWindow = std::make_unique<QWidget>();
        m_pWindow->setFocusPolicy(Qt::StrongFocus);
        m_pList = new CListBoxCtrl(1007, &m_owner, m_pWindow.get());
        // One pixel of frame on each side around the rows.
        m_pList->setGeometry(0, 0, 200, nRows * kItemHeight + 2);
        m_pWindow->resize(200, nRows * kItemHeight + 2);
        m_pList->SetCount(nCount);
        // Set after SetCount(), so m_notifications holds nothing from the filling of the list.
        m_pList->SetNotifyHandler([this](int nCode) { m_notifications.push_back(nCode); });
        m_pWindow->show();
        m_pWindow->activateWindow();
        m_pWindow->setFocus();
        // Showing, activation and focus changes arrive as events; they are handled here so that a
        // test starts from a settled window.
        QApplication::processEvents();
    }

    // grab() renders the viewport synchronously, so the result does not wait for pending updates.
    // The full structs stay in m_owner.drawn for closer checks. A request that concerns no item
    // appears as -1.
    std::vector<int> Grab() {
        // Paints run by processEvents() are recorded too and would otherwise mix with this one.
        m_owner.drawn.clear();
        m_pList->viewport()->grab();
        std::vector<int> ids;
        for (const DRAWITEMSTRUCT& dis : m_owner.drawn) {
            ids.push_back(dis.itemID);
        }
        return ids;
    }

    // Sends just the press, directly to the list, whichever widget has the focus. An ignored key
    // travels on to the plain parent window, which ignores it as well, so the flag ends up false.
    void Key(int nKey, const QString& strText = QString()) {
        QKeyEvent event(QEvent::KeyPress, nKey, Qt::NoModifier, strText);
        QApplication::sendEvent(m_pList, &event);
        m_bLastKeyAccepted = event.isAccepted();
    }

    // nRowY is a y coordinate in the viewport, not a row number. As with real input, a move has no
    // button of its own but reports the held one, and a release names its button while none is
    // held any more.
    void Mouse(QEvent::Type type, int nRowY) {
        const QPoint pt(50, nRowY);
        const Qt::MouseButton button = type == QEvent::MouseMove ? Qt::NoButton : Qt::LeftButton;
        const Qt::MouseButtons buttons =
            type == QEvent::MouseButtonRelease ? Qt::NoButton : Qt::LeftButton;
        QMouseEvent event(type, pt, m_pList->viewport()->mapToGlobal(pt), button, buttons,
                          Qt::NoModifier);
        QApplication::sendEvent(m_pList->viewport(), &event);
    }

    // Consecutive item numbers: Range(99990, 10) is 99990 to 99999.
    static std::vector<int> Range(int nFirst, int nCount) {
        std::vector<int> ids;
        for (int i = 0; i < nCount; ++i) {
            ids.push_back(nFirst + i);
        }
        return ids;
    }

    RecordingOwner m_owner;
    std::unique_ptr<QWidget> m_pWindow;
    CListBoxCtrl* m_pList = nullptr;
    std::vector<int> m_notifications;
    bool m_bLastKeyAccepted = false;
};

// Ten rows fit, so each repaint asks for ten items however long the list is. The highest top index
// is 100000 - 10 = 99990.
TEST_F(ListBoxCtrlTest, PaintsOnlyTheVisibleRowsOfAHugeList) {
    Make(100000);
    const struct {
        int nTop;
        std::vector<int> drawn;
    } cases[] = {
        {0, Range(0, 10)},
        {50000, Range(50000, 10)},
        {99990, Range(99990, 10)},
        {100000, Range(99990, 10)}, // the top index stops where the last row is at the bottom
    };
    for (const auto& c : cases) {
        m_pList->SetTopIndex(c.nTop);
        EXPECT_EQ(Grab(), c.drawn) << c.nTop;
    }
    // Refilling costs nothing per item either.
    m_pList->ResetContent();
    for (int i = 0; i < 100000; ++i) {
        m_pList->AddItem();
    }
    EXPECT_EQ(m_pList->GetCount(), 100000);
    // The list was scrolled to 99990 before the reset, so this also shows that emptying it brings
    // the top index back to 0.
    EXPECT_EQ(Grab(), Range(0, 10));
    // Five repaints and a complete refill all used the height measured first.
    EXPECT_EQ(m_owner.nMeasured, 1);
}

// Uses its own owner and a list that is never shown, so no earlier paint can have triggered the
// measuring. The constructor asks nothing; the height, the item rectangle and the paint then share
// one request.
TEST_F(ListBoxCtrlTest, TheItemHeightIsMeasuredOnceWhenFirstNeeded) {
    RecordingOwner owner;
    CListBoxCtrl list(1007, &owner);
    EXPECT_EQ(owner.nMeasured, 0);
    list.resize(200, 100);
    list.SetCount(20);
    EXPECT_EQ(list.GetItemHeight(), kItemHeight);
    EXPECT_EQ(list.GetItemRect(3).top, 3 * kItemHeight);
    list.grab();
    EXPECT_EQ(owner.nMeasured, 1);
}

TEST_F(ListBoxCtrlTest, APartlyVisibleLastRowIsPainted) {
    Make(100);
    // Without the two frame pixels 168 are left: ten rows of 16 and half of an eleventh.
    m_pList->setGeometry(0, 0, 200, 10 * kItemHeight + kItemHeight / 2 + 2);
    QApplication::processEvents();
    EXPECT_EQ(Grab(), Range(0, 11));
    // A page counts whole rows only: 168 / 16 gives 10, although eleven are painted.
    EXPECT_EQ(m_pList->GetPageSize(), 10);
    const RECT rc = m_owner.drawn.back().rcItem;
    // The cut row still gets its full rectangle, 160 to 176, although the viewport ends at 168.
    EXPECT_EQ(rc, (RECT{0, 10 * kItemHeight, m_pList->viewport()->width(), 11 * kItemHeight}));
}

TEST_F(ListBoxCtrlTest, ItemStatesFollowSelectionAndFocus) {
    Make(5);
    m_pList->SetCurSel(2);
    Grab();
    // Asserted because the checks below index the vector. Five items are drawn although ten rows
    // would fit.
    ASSERT_EQ(m_owner.drawn.size(), 5u);
    for (const DRAWITEMSTRUCT& dis : m_owner.drawn) {
        EXPECT_EQ(dis.itemState, dis.itemID == 2 ? ODS_SELECTED : 0u) << dis.itemID;
        EXPECT_EQ(dis.rcItem.top, dis.itemID * kItemHeight);
    }
    // Make() left the focus on the window, so the selected item had ODS_SELECTED alone until now.
    m_pList->setFocus();
    QApplication::processEvents();
    ASSERT_TRUE(m_pList->hasFocus());
    Grab();
    EXPECT_EQ(m_owner.drawn[2].itemState, ODS_SELECTED | ODS_FOCUS);
    EXPECT_EQ(m_owner.drawn[1].itemState, 0u);
}

// Without the focus an empty list asks for nothing. With it, the owner gets one request with
// itemID -1 and a rectangle one item high, which lets it show the focus where the first row would
// be.
TEST_F(ListBoxCtrlTest, AnEmptyFocusedListDrawsTheFocusOfNoItem) {
    Make(0);
    EXPECT_EQ(Grab(), std::vector<int>{});
    m_pList->setFocus();
    QApplication::processEvents();
    EXPECT_EQ(Grab(), std::vector<int>{-1});
    EXPECT_EQ(m_owner.drawn[0].itemState, ODS_FOCUS);
    EXPECT_EQ(m_owner.drawn[0].itemAction, ODA_FOCUS);
    EXPECT_EQ(m_owner.drawn[0].rcItem.bottom, kItemHeight);
}

TEST_F(ListBoxCtrlTest, SetCurSel) {
    Make(50);
    // The rows run in order on one list, so each starts from the state the previous one left.
    // Selecting 45 scrolls to 45 - 10 + 1 = 36, and 40 is then already visible and scrolls
    // nothing. An index out of range changes nothing, while -1 clears the selection and still
    // returns LB_ERR.
    const struct {
        int nIndex;
        int nResult;
        int nSelection;
        int nTop;
    } cases[] = {
        {3, 3, 3, 0},         {45, 45, 45, 36}, // scrolled so that the row is the last whole one
        {50, LB_ERR, 45, 36}, {-5, LB_ERR, 45, 36}, {40, 40, 40, 36},
        {-1, LB_ERR, -1, 36}, {0, 0, 0, 0},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(m_pList->SetCurSel(c.nIndex), c.nResult) << c.nIndex;
        EXPECT_EQ(m_pList->GetCurSel(), c.nSelection) << c.nIndex;
        EXPECT_EQ(m_pList->GetTopIndex(), c.nTop) << c.nIndex;
    }
    // Changes made by calls are not notified, only those made by the user.
    EXPECT_TRUE(m_notifications.empty());
}

TEST_F(ListBoxCtrlTest, KeysMoveTheSelection) {
    // Each case starts with the caret on item 0 and nothing selected. One Down therefore gives 1,
    // and one Up stays on 0 but counts as a change because 0 becomes selected. Two page downs give
    // 9 and then 9 + 9 = 18, with the top at 9. A key that leaves the selection as it is adds no
    // notification.
    const struct {
        std::vector<int> keys;
        int nSelection;
        int nTop;
        int nSelChanges;
    } cases[] = {
        {{Qt::Key_Down}, 1, 0, 1},
        {{Qt::Key_Down, Qt::Key_Down, Qt::Key_Up}, 1, 0, 3},
        {{Qt::Key_Up}, 0, 0, 1},
        {{Qt::Key_Home, Qt::Key_Home}, 0, 0, 1},
        {{Qt::Key_End}, 49, 40, 1},
        {{Qt::Key_End, Qt::Key_Down}, 49, 40, 1},
        {{Qt::Key_End, Qt::Key_Home}, 0, 0, 2},
        // Page down goes to the last whole row first, then a page less one row on.
        {{Qt::Key_PageDown}, 9, 0, 1},
        {{Qt::Key_PageDown, Qt::Key_PageDown}, 18, 9, 2},
        {{Qt::Key_Down, Qt::Key_Down, Qt::Key_PageDown}, 9, 0, 3},
        {{Qt::Key_End, Qt::Key_PageDown}, 49, 40, 1},
        // Page up goes to the top row first, then a page less one row back.
        {{Qt::Key_End, Qt::Key_PageUp}, 40, 40, 2},
        {{Qt::Key_End, Qt::Key_PageUp, Qt::Key_PageUp}, 31, 31, 3},
        {{Qt::Key_End, Qt::Key_Up, Qt::Key_Up, Qt::Key_PageUp}, 40, 40, 4},
        {{Qt::Key_PageUp}, 0, 0, 1},
    };
    for (const auto& c : cases) {
        Make(50);
        for (int nKey : c.keys) {
            Key(nKey);
            // Keys that cannot move any further, such as Down on the last item, are still
            // consumed.
            EXPECT_TRUE(m_bLastKeyAccepted);
        }
        EXPECT_EQ(m_pList->GetCurSel(), c.nSelection) << c.keys.size() << " keys";
        EXPECT_EQ(m_pList->GetCaretIndex(), c.nSelection);
        EXPECT_EQ(m_pList->GetTopIndex(), c.nTop) << c.keys.size() << " keys";
        EXPECT_EQ(m_notifications, std::vector<int>(c.nSelChanges, LBN_SELCHANGE));
    }
}

TEST_F(ListBoxCtrlTest, TypedCharactersGoToTheOwner) {
    Make(20);
    m_pList->SetCurSel(4);
    std::vector<std::pair<std::string, int>> asked;
    // The handler gets the typed text as UTF-8 and the caret index from before the key. An index
    // it returns is selected if such an item exists; for the other answers in this test the
    // selection stays.
    m_pList->SetCharToItemHandler([&asked](const std::string& strChar, int nCaret) {
        asked.emplace_back(strChar, nCaret);
        if (strChar == "b") {
            return 12;
        }
        if (strChar == "\xC3\xA9") { // é
            return LB_CHARTOITEM_DEFAULT;
        }
        if (strChar == "z") {
            return 99; // no such item
        }
        return LB_CHARTOITEM_HANDLED;
    });
    const struct {
        QString strText;
        std::string strAsked;
        int nSelection;
    } cases[] = {
        {"b", "b", 12},
        {"x", "x", 12},
        {QString::fromUtf8("\xC3\xA9"), "\xC3\xA9", 12},
        {"z", "z", 12},
    };
    // What the handler should be told next: 4 from SetCurSel(), then 12 once "b" has moved the
    // caret.
    int nCaret = 4;
    for (const auto& c : cases) {
        asked.clear();
        // With an unknown key code only the text can decide what happens.
        Key(Qt::Key_unknown, c.strText);
        ASSERT_EQ(asked.size(), 1u);
        EXPECT_EQ(asked[0].first, c.strAsked);
        EXPECT_EQ(asked[0].second, nCaret);
        EXPECT_EQ(m_pList->GetCurSel(), c.nSelection);
        nCaret = m_pList->GetCaretIndex();
    }
    EXPECT_EQ(m_notifications, std::vector<int>{LBN_SELCHANGE});
    // Control characters are not typed text: they go on to the dialog.
    asked.clear();
    Key(Qt::Key_Return, "\r");
    EXPECT_TRUE(asked.empty());
    EXPECT_FALSE(m_bLastKeyAccepted);
}

TEST_F(ListBoxCtrlTest, MouseSelectsAndDoubleClickNotifies) {
    Make(3);
    // The cases share one list, so the selection carries over. A double click on another row
    // selects it first and then reports LBN_DBLCLK; on the selected row only LBN_DBLCLK comes.
    // Three items end at y 48, so y 80 hits none.
    const struct {
        QEvent::Type type;
        int y;
        int nSelection;
        std::vector<int> notifications;
    } cases[] = {
        {QEvent::MouseButtonPress, kItemHeight * 1 + 3, 1, {LBN_SELCHANGE}},
        {QEvent::MouseButtonRelease, kItemHeight * 1 + 3, 1, {}},
        {QEvent::MouseButtonPress, kItemHeight * 1 + 5, 1, {}}, // the same row again
        {QEvent::MouseButtonRelease, kItemHeight * 1 + 5, 1, {}},
        {QEvent::MouseButtonDblClick, kItemHeight * 2 + 1, 2, {LBN_SELCHANGE, LBN_DBLCLK}},
        {QEvent::MouseButtonRelease, kItemHeight * 2 + 1, 2, {}},
        {QEvent::MouseButtonDblClick, kItemHeight * 2 + 1, 2, {LBN_DBLCLK}},
        {QEvent::MouseButtonRelease, kItemHeight * 2 + 1, 2, {}},
        // Below the last item nothing is hit.
        {QEvent::MouseButtonPress, kItemHeight * 5, 2, {}},
        {QEvent::MouseButtonRelease, kItemHeight * 5, 2, {}},
        {QEvent::MouseButtonDblClick, kItemHeight * 5, 2, {}},
    };
    for (const auto& c : cases) {
        m_notifications.clear();
        Mouse(c.type, c.y);
        EXPECT_EQ(m_pList->GetCurSel(), c.nSelection) << c.type << " at " << c.y;
        EXPECT_EQ(m_notifications, c.notifications) << c.type << " at " << c.y;
    }
    EXPECT_TRUE(m_pList->hasFocus());
}

TEST_F(ListBoxCtrlTest, DraggingTheMouseMovesTheSelection) {
    Make(30);
    Mouse(QEvent::MouseButtonPress, 2);
    // y is 66 here, and 66 / 16 gives row 4.
    Mouse(QEvent::MouseMove, kItemHeight * 4 + 2);
    EXPECT_EQ(m_pList->GetCurSel(), 4);
    // Below the rows the list scrolls by one row per move.
    Mouse(QEvent::MouseMove, kItemHeight * 10 + 5);
    Mouse(QEvent::MouseMove, kItemHeight * 10 + 5);
    // The first move below the rows made the top 1 and the selection 10, the second 2 and 11.
    EXPECT_EQ(m_pList->GetCurSel(), 11);
    EXPECT_EQ(m_pList->GetTopIndex(), 2);
    Mouse(QEvent::MouseButtonRelease, kItemHeight * 10 + 5);
    // Mouse() reports the left button as held for any move, so the selection stays only because
    // the release ended the drag.
    Mouse(QEvent::MouseMove, 2);
    EXPECT_EQ(m_pList->GetCurSel(), 11);
}

TEST_F(ListBoxCtrlTest, InvertedFramesStayUntilDrawnAgain) {
    Make(3);
    const QImage before = m_pList->viewport()->grab().toImage();
    // The viewport is 198 by 160, so the top edge at -2 and the right and bottom edges near 400
    // fall outside it.
    const RECT rc{20, -2, 400, 400};
    m_pList->InvertFocusRect(rc);
    // grab() paints the viewport anew, so the frame shows up only if the control draws it again
    // with each paint.
    const QImage with = m_pList->viewport()->grab().toImage();
    EXPECT_NE(with, before);
    // Only the left edge lies inside the client area.
    for (int y = 0; y < 8; ++y) {
        // The frame is dotted: a pixel is inverted where x + y is even, so in column 20 these are
        // rows 0, 2, 4 and 6. The neighbouring columns show that it is one pixel wide.
        const bool bDot = ((20 + y) & 1) == 0;
        EXPECT_EQ(with.pixel(20, y) != before.pixel(20, y), bDot) << y;
        EXPECT_EQ(with.pixel(21, y), before.pixel(21, y));
        EXPECT_EQ(with.pixel(19, y), before.pixel(19, y));
    }
    // Inverting the same rectangle a second time cancels the first.
    m_pList->InvertFocusRect(rc);
    EXPECT_EQ(m_pList->viewport()->grab().toImage(), before);
}

TEST_F(ListBoxCtrlTest, WindowRectangleInClientCoordinates) {
    Make(3);
    const RECT rcClient = m_pList->GetClientRect();
    EXPECT_EQ(rcClient, (RECT{0, 0, 198, 10 * kItemHeight}));
    // The frame lies outside the client area, so the window starts at -1 and extends one pixel
    // past the client area on the far sides: 200 by 162 in all.
    EXPECT_EQ(m_pList->GetWindowRectInClient(), (RECT{-1, -1, 199, 10 * kItemHeight + 1}));
}

} // namespace
