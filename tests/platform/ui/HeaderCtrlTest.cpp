/*
 * Drives a CHeaderCtrl with synthetic mouse events and checks what its owner and its notify
 * handler get to see. The fixture builds a header, records notifications in one vector and draw
 * requests in another, and the tests compare those records with the expected sequences. Geometry
 * comes first, since the mouse tests choose their x positions from the running sum of the item
 * widths. Make must run before the mouse or drawing helpers, because it creates the header they
 * use, and the records must be cleared between cases that share a fixture.
 */
#include "platform/ui/CHeaderCtrl.h"

#include <QApplication>
#include <QMouseEvent>
#include <gtest/gtest.h>
#include <vector>

namespace {

constexpr int kHeight = 20;

struct Notification {
    int nCode;
    int nItem;
    int nWidth;
    bool operator==(const Notification&) const = default;
};

// Found by gtest through argument-dependent lookup, so a failed vector comparison prints readable
// triples instead of raw bytes.
std::ostream& operator<<(std::ostream& os, const Notification& n) {
    return os << "{" << n.nCode << ", " << n.nItem << ", " << n.nWidth << "}";
}

// An owner that records the items it is asked to draw.
struct RecordingOwner : IOwnerDraw {
    void OnDrawItem(int nIDCtl, DRAWITEMSTRUCT& dis) override {
        EXPECT_EQ(nIDCtl, 1008);
        EXPECT_EQ(dis.CtlType, ODT_HEADER);
        drawn.push_back(dis);
    }
    void OnMeasureItem(int, MEASUREITEMSTRUCT&) override {}
    std::vector<DRAWITEMSTRUCT> drawn;
};

// A header of 300 pixels with owner-drawn items of the given widths.
class HeaderCtrlTest : public testing::Test {
protected:
    // May be called again within a test: the new header replaces the old one, but m_notifications
    // keeps its entries. The handler is set after the items are inserted, so nothing sent during
    // insertion could be recorded.
    void Make(const std::vector<int>& widths) {
        m_pHeader = std::make_unique<CHeaderCtrl>(1008, &m_owner);
        m_pHeader->resize(300, kHeight);
        for (int nWidth : widths) {
            m_pHeader->InsertItem(m_pHeader->GetItemCount(), nWidth, HDF_OWNERDRAW);
        }
        m_pHeader->SetNotifyHandler([this](int nCode, const NMHEADER& nm) -> intptr_t {
            m_notifications.push_back({nCode, nm.iItem, nm.cxy});
            // Only the answer to HDN_BEGINTRACK can be changed by a test; a nonzero value there
            // refuses the drag.
            return nCode == HDN_BEGINTRACK ? m_nBeginTrackResult : 0;
        });
        m_pHeader->show();
        QApplication::processEvents();
    }

    // Follows Qt's convention: a move names no button of its own but reports the left one as held,
    // and a release names the left button while no longer listing it as held. The event goes
    // straight to the header, so x may lie outside the widget, as a captured drag would.
    void Mouse(QEvent::Type type, int x) {
        const QPoint pt(x, kHeight / 2);
        const Qt::MouseButton button = type == QEvent::MouseMove ? Qt::NoButton : Qt::LeftButton;
        const Qt::MouseButtons buttons =
            type == QEvent::MouseButtonRelease ? Qt::NoButton : Qt::LeftButton;
        QMouseEvent event(type, pt, m_pHeader->mapToGlobal(pt), button, buttons, Qt::NoModifier);
        QApplication::sendEvent(m_pHeader.get(), &event);
    }

    void Grab() {
        // Showing the header may already have painted it, so earlier records are dropped and only
        // this grab's items remain.
        m_owner.drawn.clear();
        m_pHeader->grab();
    }

    // Declared before m_pHeader and so destroyed after it, because the header is given a pointer
    // to this owner.
    RecordingOwner m_owner;
    std::unique_ptr<CHeaderCtrl> m_pHeader;
    std::vector<Notification> m_notifications;
    intptr_t m_nBeginTrackResult = 0;
};

TEST_F(HeaderCtrlTest, ItemsLieSideBySide) {
    Make({30, 0, 40, 100});
    // Item 2 starts after 30 + 0 pixels and ends at 30 + 40 = 70. Index 4 is one past the last
    // item and yields an empty rectangle and width 0.
    EXPECT_EQ(m_pHeader->GetItemRect(2), (RECT{30, 0, 70, kHeight}));
    EXPECT_EQ(m_pHeader->GetItemRect(4), (RECT{}));
    EXPECT_EQ(m_pHeader->GetItemWidth(4), 0);
    Grab();
    // Items without width are not drawn.
    ASSERT_EQ(m_owner.drawn.size(), 3u);
    EXPECT_EQ(m_owner.drawn[0].itemID, 0);
    EXPECT_EQ(m_owner.drawn[1].itemID, 2);
    EXPECT_EQ(m_owner.drawn[1].rcItem, (RECT{30, 0, 70, kHeight}));
    EXPECT_EQ(m_owner.drawn[2].rcItem, (RECT{70, 0, 170, kHeight}));
    EXPECT_EQ(m_owner.drawn[2].itemState, 0u);

    EXPECT_EQ(m_pHeader->InsertItem(1, 25, HDF_OWNERDRAW), 1);
    // The widths are now 30, 25, 0, 40, 100, so item 3 spans 55 to 95. Deleting item 0 then leaves
    // four items, which is why index 4 is refused.
    EXPECT_EQ(m_pHeader->GetItemRect(3), (RECT{55, 0, 95, kHeight}));
    EXPECT_TRUE(m_pHeader->DeleteItem(0));
    EXPECT_FALSE(m_pHeader->DeleteItem(4));
    EXPECT_EQ(m_pHeader->GetItemRect(0), (RECT{0, 0, 25, kHeight}));
}

TEST_F(HeaderCtrlTest, HitTestPrefersTheDividerThatOpensAHiddenColumn) {
    Make({50, 0, 50});
    const struct {
        int x;
        int nItem;
        bool bOnDivider;
    } cases[] = {
        {10, 0, false}, {47, 0, true}, {49, 0, true},  {50, 1, true},    {53, 1, true},
        {54, 2, false}, {98, 2, true}, {103, 2, true}, {104, -1, false}, {-4, -1, false},
    };
    for (const auto& c : cases) {
        bool bOnDivider = false;
        EXPECT_EQ(m_pHeader->HitTest(QPoint(c.x, 5), bOnDivider), c.nItem) << c.x;
        EXPECT_EQ(bOnDivider, c.bOnDivider) << c.x;
    }
}

TEST_F(HeaderCtrlTest, AButtonClicksWhenReleasedOverItself) {
    Make({50, 60, 70});
    const struct {
        int xPress;
        int xRelease;
        std::vector<Notification> notifications;
    } cases[] = {
        {20, 25, {{HDN_ITEMCLICK, 0, 0}}},
        {80, 70, {{HDN_ITEMCLICK, 1, 0}}},
        {80, 30, {}},   // released over another button
        {250, 250, {}}, // right of the last item
    };
    for (const auto& c : cases) {
        m_notifications.clear();
        Mouse(QEvent::MouseButtonPress, c.xPress);
        Mouse(QEvent::MouseMove, c.xRelease);
        Mouse(QEvent::MouseButtonRelease, c.xRelease);
        EXPECT_EQ(m_notifications, c.notifications) << c.xPress;
    }
}

TEST_F(HeaderCtrlTest, APressedButtonIsDrawnSelected) {
    Make({50, 60});
    // The button stays pressed across the moves below, so returning to it selects it again without
    // a second press.
    Mouse(QEvent::MouseButtonPress, 70);
    Grab();
    ASSERT_EQ(m_owner.drawn.size(), 2u);
    EXPECT_EQ(m_owner.drawn[0].itemState, 0u);
    EXPECT_EQ(m_owner.drawn[1].itemState, ODS_SELECTED);
    Mouse(QEvent::MouseMove, 20); // off the button: it pops up
    Grab();
    EXPECT_EQ(m_owner.drawn[1].itemState, 0u);
    Mouse(QEvent::MouseMove, 70);
    Grab();
    EXPECT_EQ(m_owner.drawn[1].itemState, ODS_SELECTED);
    Mouse(QEvent::MouseButtonRelease, 70);
    Grab();
    EXPECT_EQ(m_owner.drawn[1].itemState, 0u);
}

TEST_F(HeaderCtrlTest, DraggingADividerTracksAndSetsTheWidthAtTheEnd) {
    const struct {
        std::vector<int> moves;
        int nRelease;
        std::vector<Notification> notifications;
        int nWidth;
    } cases[] = {
        {{60, 70},
         70,
         {{HDN_BEGINTRACK, 0, 50}, {HDN_TRACK, 0, 60}, {HDN_TRACK, 0, 70}, {HDN_ENDTRACK, 0, 70}},
         70},
        {{20, -30},
         -30,
         {{HDN_BEGINTRACK, 0, 50}, {HDN_TRACK, 0, 20}, {HDN_TRACK, 0, 0}, {HDN_ENDTRACK, 0, 0}},
         0},
        {{}, 50, {{HDN_BEGINTRACK, 0, 50}, {HDN_ENDTRACK, 0, 50}}, 50},
    };
    for (const auto& c : cases) {
        Make({50, 60});
        // No item has width -1, so the later check for 50 also proves that HDN_ENDTRACK arrived.
        int nWidthDuringDrag = -1;
        m_pHeader->SetNotifyHandler([&](int nCode, const NMHEADER& nm) -> intptr_t {
            m_notifications.push_back({nCode, nm.iItem, nm.cxy});
            if (nCode == HDN_ENDTRACK) {
                // Read inside the handler to show that the item still has its old width at this
                // moment; the new one is in force only once the release has been handled.
                nWidthDuringDrag = m_pHeader->GetItemWidth(0);
            }
            return 0;
        });
        m_notifications.clear();
        Mouse(QEvent::MouseButtonPress, 50);
        for (int x : c.moves) {
            Mouse(QEvent::MouseMove, x);
        }
        Mouse(QEvent::MouseButtonRelease, c.nRelease);
        EXPECT_EQ(m_notifications, c.notifications) << c.nRelease;
        EXPECT_EQ(nWidthDuringDrag, 50) << c.nRelease;
        EXPECT_EQ(m_pHeader->GetItemWidth(0), c.nWidth) << c.nRelease;
        EXPECT_EQ(m_pHeader->GetItemWidth(1), 60);
    }
}

TEST_F(HeaderCtrlTest, ARefusedTrackDoesNothing) {
    Make({50, 60});
    m_nBeginTrackResult = 1;
    // 110 is the divider of item 1, at 50 + 60. After the refusal neither the move nor the release
    // may add a notification, not even a click.
    Mouse(QEvent::MouseButtonPress, 110);
    Mouse(QEvent::MouseMove, 150);
    Mouse(QEvent::MouseButtonRelease, 150);
    EXPECT_EQ(m_notifications, (std::vector<Notification>{{HDN_BEGINTRACK, 1, 60}}));
    EXPECT_EQ(m_pHeader->GetItemWidth(1), 60);
}

TEST_F(HeaderCtrlTest, DoubleClickOnADivider) {
    Make({50, 60});
    const struct {
        int x;
        std::vector<Notification> notifications;
    } cases[] = {
        {111, {{HDN_DIVIDERDBLCLICK, 1, 0}}},
        {48, {{HDN_DIVIDERDBLCLICK, 0, 0}}},
        {80, {}}, // on a button: no click either
    };
    for (const auto& c : cases) {
        m_notifications.clear();
        Mouse(QEvent::MouseButtonDblClick, c.x);
        Mouse(QEvent::MouseButtonRelease, c.x);
        EXPECT_EQ(m_notifications, c.notifications) << c.x;
    }
}

} // namespace
