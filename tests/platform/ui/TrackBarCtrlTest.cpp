// The trackbar on Qt's offscreen platform: range, position and selection,
// the scroll codes of keys and mouse, and the painted channel, selection,
// ticks and thumb.

#include "platform/ui/CTrackBarCtrl.h"
#include "platform/ui/SystemMetrics.h"

#include <QApplication>
#include <QImage>
#include <QKeyEvent>
#include <QMouseEvent>
#include <gtest/gtest.h>
#include <initializer_list>
#include <utility>
#include <vector>

namespace {

// Fixed colours let a test tell from one pixel which part was painted. kWindow is slightly off
// white so that it differs from the pure white SetUp() gives COLOR_BTNHIGHLIGHT.
constexpr COLORREF kFace = RGB(200, 200, 200);
constexpr COLORREF kWindow = RGB(255, 255, 240);
constexpr COLORREF kHighlight = RGB(0, 0, 160);
constexpr COLORREF kText = RGB(0, 0, 0);

constexpr uint32_t kDialogStyle = TBS_AUTOTICKS | TBS_ENABLESELRANGE;

// QRgb and COLORREF keep red and blue in opposite places, so the channels are taken apart and
// reassembled rather than the value cast. Alpha is dropped.
COLORREF At(const QImage& image, int x, int y) {
    const QRgb rgb = image.pixel(x, y);
    return RGB(qRed(rgb), qGreen(rgb), qBlue(rgb));
}

// One call of the scroll handler. The defaulted comparison lets a test check a whole sequence of
// calls with a single EXPECT_EQ.
struct Scroll {
    unsigned nCode;
    int nPos;
    bool operator==(const Scroll&) const = default;
};

// Declared in the namespace of Scroll, where GoogleTest finds it by argument lookup and prints
// codes and positions instead of raw bytes.
std::ostream& operator<<(std::ostream& os, const Scroll& s) {
    return os << "{" << s.nCode << ", " << s.nPos << "}";
}

// The trackbar is a member and is never shown: events are sent to it directly and grab() renders
// it. GoogleTest creates a new fixture for each test, so each starts at position 0 with no
// recorded scrolls.
class TrackBarCtrlTest : public ::testing::Test {
protected:
    // The gradation dialog's trackbar: 195 x 24 pixels, 0 to 100.
    explicit TrackBarCtrlTest(uint32_t dwStyle = kDialogStyle) : m_trackBar(dwStyle) {
        m_trackBar.resize(195, 24);
        m_trackBar.SetScrollHandler([this](unsigned nCode, int nPos) {
            m_scrolls.push_back({nCode, nPos});
        });
    }

    // The overrides are not part of the fixture object and would outlast the test, so TearDown()
    // passes -1 for the same eight indices. An index added to one list belongs in the other too.
    void SetUp() override {
        for (const auto& [nIndex, color] :
             {std::pair{COLOR_BTNFACE, kFace}, std::pair{COLOR_WINDOW, kWindow},
              std::pair{COLOR_HIGHLIGHT, kHighlight}, std::pair{COLOR_BTNTEXT, kText},
              std::pair{COLOR_BTNHIGHLIGHT, RGB(255, 255, 255)},
              std::pair{COLOR_BTNSHADOW, RGB(128, 128, 128)},
              std::pair{COLOR_3DDKSHADOW, RGB(64, 64, 64)},
              std::pair{COLOR_3DLIGHT, RGB(224, 224, 224)}}) {
            OverrideSysColor(nIndex, color);
        }
    }

    void TearDown() override {
        for (int nIndex : {COLOR_BTNFACE, COLOR_WINDOW, COLOR_HIGHLIGHT, COLOR_BTNTEXT,
                           COLOR_BTNHIGHLIGHT, COLOR_BTNSHADOW, COLOR_3DDKSHADOW, COLOR_3DLIGHT}) {
            OverrideSysColor(nIndex, -1);
        }
    }

    // Press and release are separate events because they report separately: the press gives the
    // code of the movement, the release TB_ENDTRACK.
    void Key(int nKey, bool bRelease = true) {
        QKeyEvent press(QEvent::KeyPress, nKey, Qt::NoModifier);
        QApplication::sendEvent(&m_trackBar, &press);
        if (bRelease) {
            QKeyEvent release(QEvent::KeyRelease, nKey, Qt::NoModifier);
            QApplication::sendEvent(&m_trackBar, &release);
        }
    }

    // The height is fixed at y 8, a row that crosses the thumb, so x alone decides whether the
    // thumb is hit. buttons is what is held after the event, hence Qt::NoButton for a release.
    void Mouse(QEvent::Type type, int x, Qt::MouseButtons buttons) {
        const QPointF pt(x, 8);
        QMouseEvent event(type, pt, m_trackBar.mapToGlobal(pt), Qt::LeftButton, buttons,
                          Qt::NoModifier);
        QApplication::sendEvent(&m_trackBar, &event);
    }

    // The x coordinates in row y that have colour cr.
    std::vector<int> ColumnsOf(const QImage& image, int y, COLORREF cr) const {
        // Only exact matches count. The columns come out in ascending order, so they can be
        // compared with a list built from left to right.
        std::vector<int> columns;
        for (int x = 0; x < image.width(); ++x) {
            if (At(image, x, y) == cr) {
                columns.push_back(x);
            }
        }
        return columns;
    }

    CTrackBarCtrl m_trackBar;
    std::vector<Scroll> m_scrolls;
};

TEST_F(TrackBarCtrlTest, RangeKeepsThePositionAndCallsNotifyNothing) {
    EXPECT_EQ(m_trackBar.GetRangeMin(), 0);
    EXPECT_EQ(m_trackBar.GetRangeMax(), 100);
    EXPECT_EQ(m_trackBar.GetPos(), 0);
    // A position outside the range is moved to the nearer end: 140 becomes 100 and -3 becomes 0.
    m_trackBar.SetPos(140);
    EXPECT_EQ(m_trackBar.GetPos(), 100);
    m_trackBar.SetPos(-3);
    EXPECT_EQ(m_trackBar.GetPos(), 0);
    m_trackBar.SetPos(60);
    // Narrowing the range takes the position along, from 60 to the new maximum of 50, and below
    // from 50 to 20.
    m_trackBar.SetRangeMax(50, true);
    EXPECT_EQ(m_trackBar.GetPos(), 50);
    m_trackBar.SetRangeMin(10, true);
    m_trackBar.SetRangeMax(20, true);
    EXPECT_EQ(m_trackBar.GetPos(), 20);
    // The page follows the range: a fifth of 20 - 10 is 2, just as the range of 100 gives the page
    // of 20 that the key test relies on.
    EXPECT_EQ(m_trackBar.GetPageSize(), 2);
    m_trackBar.SetSelStart(12);
    m_trackBar.SetSelEnd(18);
    EXPECT_EQ(m_trackBar.GetSelStart(), 12);
    EXPECT_EQ(m_trackBar.GetSelEnd(), 18);
    EXPECT_TRUE(m_scrolls.empty());
}

TEST_F(TrackBarCtrlTest, KeysMoveByLineAndPageToTheEndsAndEndTheirTrack) {
    struct Case {
        int nStart;
        int nKey;
        int nPos;
        unsigned nCode;
    };
    // Line keys move by 1 and page keys by 20, cut at the ends: 10 - 20 stops at 0 and 95 + 20 at
    // 100.
    const Case cases[] = {
        {50, Qt::Key_Left, 49, TB_LINEUP},    {50, Qt::Key_Up, 49, TB_LINEUP},
        {50, Qt::Key_Right, 51, TB_LINEDOWN}, {50, Qt::Key_Down, 51, TB_LINEDOWN},
        {50, Qt::Key_PageUp, 30, TB_PAGEUP},  {50, Qt::Key_PageDown, 70, TB_PAGEDOWN},
        {10, Qt::Key_PageUp, 0, TB_PAGEUP},   {95, Qt::Key_PageDown, 100, TB_PAGEDOWN},
        {50, Qt::Key_Home, 0, TB_TOP},        {50, Qt::Key_End, 100, TB_BOTTOM},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.nStart << " key " << c.nKey);
        m_trackBar.SetPos(c.nStart);
        m_scrolls.clear();
        Key(c.nKey);
        EXPECT_EQ(m_trackBar.GetPos(), c.nPos);
        // Key codes carry 0 in place of a position, so a handler has to ask GetPos() for the new
        // one.
        EXPECT_EQ(m_scrolls, (std::vector<Scroll>{{c.nCode, 0}, {TB_ENDTRACK, 0}}));
    }
    // At an end the move changes nothing and is not reported; the release still is.
    m_trackBar.SetPos(0);
    m_scrolls.clear();
    Key(Qt::Key_Left);
    Key(Qt::Key_Home);
    EXPECT_EQ(m_trackBar.GetPos(), 0);
    EXPECT_EQ(m_scrolls, (std::vector<Scroll>{{TB_ENDTRACK, 0}, {TB_ENDTRACK, 0}}));
    // Other keys go to the parent.
    m_scrolls.clear();
    // Built by hand because Key() does not hand back whether the event was accepted.
    QKeyEvent enter(QEvent::KeyPress, Qt::Key_Return, Qt::NoModifier);
    QApplication::sendEvent(&m_trackBar, &enter);
    EXPECT_FALSE(enter.isAccepted());
    EXPECT_TRUE(m_scrolls.empty());
}

TEST_F(TrackBarCtrlTest, DraggingTheThumbTracksAndEndsAtItsPosition) {
    m_trackBar.SetPos(20);
    const int xStart = m_trackBar.PositionToX(20);
    // A press outside the thumb would page instead of starting a drag, so the rest of the test
    // depends on this.
    ASSERT_TRUE(m_trackBar.GetThumbRect().contains(xStart + 2, 8));
    // Pressed two pixels right of the thumb's centre: the thumb keeps that offset.
    Mouse(QEvent::MouseButtonPress, xStart + 2, Qt::LeftButton);
    EXPECT_TRUE(m_scrolls.empty());
    // The two pixels cancel the offset of the press, so the thumb's centre lands on position 70.
    Mouse(QEvent::MouseMove, m_trackBar.PositionToX(70) + 2, Qt::LeftButton);
    // The same place again changes no position, which is why TB_THUMBTRACK with 70 is expected
    // only once.
    Mouse(QEvent::MouseMove, m_trackBar.PositionToX(70) + 2, Qt::LeftButton);
    // Far outside the 195 pixel wide control: the drag goes on and the position stops at 100.
    Mouse(QEvent::MouseMove, 1000, Qt::LeftButton);
    // The release first reports the final position with TB_THUMBPOSITION and then ends the track.
    Mouse(QEvent::MouseButtonRelease, 1000, Qt::NoButton);
    EXPECT_EQ(m_trackBar.GetPos(), 100);
    EXPECT_EQ(
        m_scrolls,
        (std::vector<Scroll>{
            {TB_THUMBTRACK, 70}, {TB_THUMBTRACK, 100}, {TB_THUMBPOSITION, 100}, {TB_ENDTRACK, 0}}));
    // The thumb's centre follows the position over the whole channel.
    EXPECT_EQ(m_trackBar.GetThumbRect().center().x(), m_trackBar.PositionToX(100));
    // One step of the position moves the thumb by at least a pixel, and both end positions lie
    // inside the channel, not on its edges.
    EXPECT_LT(m_trackBar.PositionToX(0), m_trackBar.PositionToX(1));
    EXPECT_GT(m_trackBar.GetChannelRect().right(), m_trackBar.PositionToX(100));
    EXPECT_LT(m_trackBar.GetChannelRect().left(), m_trackBar.PositionToX(0));
}

// A press beside the thumb moves it one page towards the mouse, not to the mouse: pressing at 90
// takes 50 to 70, and pressing at 5 then takes 70 back to 50.
TEST_F(TrackBarCtrlTest, PressBesideTheThumbPagesTowardsIt) {
    m_trackBar.SetPos(50);
    Mouse(QEvent::MouseButtonPress, m_trackBar.PositionToX(90), Qt::LeftButton);
    Mouse(QEvent::MouseButtonRelease, m_trackBar.PositionToX(90), Qt::NoButton);
    EXPECT_EQ(m_trackBar.GetPos(), 70);
    Mouse(QEvent::MouseButtonPress, m_trackBar.PositionToX(5), Qt::LeftButton);
    Mouse(QEvent::MouseButtonRelease, m_trackBar.PositionToX(5), Qt::NoButton);
    EXPECT_EQ(m_trackBar.GetPos(), 50);
    EXPECT_EQ(m_scrolls,
              (std::vector<Scroll>{
                  {TB_PAGEDOWN, 0}, {TB_ENDTRACK, 0}, {TB_PAGEUP, 0}, {TB_ENDTRACK, 0}}));
}

TEST_F(TrackBarCtrlTest, SelectionIsHighlightedInTheChannelBetweenItsEnds) {
    // The thumb stands on the end of the selection, so the highlight runs right up to its left
    // edge and the window colour starts at its right edge.
    m_trackBar.SetPos(60);
    m_trackBar.SetSelStart(0);
    m_trackBar.SetSelEnd(60);
    const QImage image = m_trackBar.grab().toImage();
    const QRect rcChannel = m_trackBar.GetChannelRect();
    // The middle row of the channel's inside, left of the thumb: highlighted
    // from the first position on, the window colour right of the thumb.
    const int y = rcChannel.center().y();
    const QRect rcThumb = m_trackBar.GetThumbRect();
    EXPECT_EQ(At(image, m_trackBar.PositionToX(0), y), kHighlight);
    EXPECT_EQ(At(image, m_trackBar.PositionToX(30), y), kHighlight);
    // QRect::right() is the last column inside the rectangle, so one less than left() and one more
    // than right() are the first pixels beside the thumb.
    EXPECT_EQ(At(image, rcThumb.left() - 1, y), kHighlight);
    EXPECT_EQ(At(image, rcThumb.right() + 1, y), kWindow);
    EXPECT_EQ(At(image, m_trackBar.PositionToX(100), y), kWindow);
    // The thumb covers the channel; the face shows around the parts.
    EXPECT_EQ(At(image, rcThumb.center().x(), y), kFace);
    EXPECT_EQ(At(image, 0, 0), kFace);

    // An empty selection highlights nothing.
    m_trackBar.SetSelEnd(0, true);
    const QImage empty = m_trackBar.grab().toImage();
    EXPECT_TRUE(ColumnsOf(empty, y, kHighlight).empty());
}

TEST_F(TrackBarCtrlTest, TicksStandBelowTheThumbAtTheirFrequency) {
    m_trackBar.SetTicFreq(5);
    const QRect rcThumb = m_trackBar.GetThumbRect();
    // The last row of the ticks, below the thumb's point.
    const int y = rcThumb.bottom() + 4;
    // The row has to lie within the image, since ColumnsOf() reads its pixels.
    ASSERT_LT(y, m_trackBar.height());
    const std::vector<int> ticks = ColumnsOf(m_trackBar.grab().toImage(), y, kText);
    std::vector<int> expected;
    // Ticks at 0, 5 and so on to 100 make 21 columns. Comparing the full lists also catches a tick
    // that should not be there.
    for (int nPos = 0; nPos <= 100; nPos += 5) {
        expected.push_back(m_trackBar.PositionToX(nPos));
    }
    EXPECT_EQ(ticks, expected);
}

// Runs the same fixture with the style taken from the test parameter. GoogleTest sets the
// parameter before it constructs the fixture, so GetParam() may be used in the constructor.
class TrackBarStyleTest : public TrackBarCtrlTest, public ::testing::WithParamInterface<uint32_t> {
protected:
    TrackBarStyleTest() : TrackBarCtrlTest(GetParam()) {}
};

// Without TBS_AUTOTICKS only the ends have ticks, with TBS_NOTICKS none; the
// channel without the selection range is narrow and shows no window colour.
TEST_P(TrackBarStyleTest, TicksAndChannelFollowTheStyle) {
    // The tick frequency and the selection are set although the style enables neither, so the
    // checks show that both are without effect.
    m_trackBar.SetTicFreq(5);
    m_trackBar.SetSelEnd(50);
    const QImage image = m_trackBar.grab().toImage();
    const int y = m_trackBar.GetThumbRect().bottom() + 4;
    std::vector<int> expected;
    // The tick row is read only if there are ticks. Without them the thumb reaches down to row 21
    // of 24, and four rows further would be outside the image.
    if (!(GetParam() & TBS_NOTICKS)) {
        expected = {m_trackBar.PositionToX(0), m_trackBar.PositionToX(100)};
        EXPECT_EQ(ColumnsOf(image, y, kText), expected);
    } else {
        EXPECT_EQ(m_trackBar.GetThumbRect().bottom(), m_trackBar.height() - 3);
    }
    EXPECT_EQ(m_trackBar.GetChannelRect().height(), 4);
    // Searches the entire image. ASSERT_NE ends the test at the first wrong pixel instead of
    // reporting thousands.
    for (int x = 0; x < image.width(); ++x) {
        for (int yy = 0; yy < image.height(); ++yy) {
            ASSERT_NE(At(image, x, yy), kHighlight) << x << "," << yy;
            ASSERT_NE(At(image, x, yy), kWindow) << x << "," << yy;
        }
    }
}

// Neither value contains TBS_AUTOTICKS or TBS_ENABLESELRANGE: 0 leaves the two end ticks,
// TBS_NOTICKS removes them as well.
INSTANTIATE_TEST_SUITE_P(Styles, TrackBarStyleTest, ::testing::Values(0u, TBS_NOTICKS));

} // namespace
