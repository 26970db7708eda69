// The self-drawn window frame on Qt's offscreen platform: sizes, hit-testing
// of borders, caption and caption buttons at exact pixels, cursors, what a
// press or double-click does to the window, and the painted frame.

#include "platform/ui/CDialogFrame.h"
#include "platform/ui/SystemMetrics.h"
#include "support/ImageDiff.h"

#include <QApplication>
#include <QIcon>
#include <QImage>
#include <QMouseEvent>
#include <QPainter>
#include <QPixmap>
#include <QWidget>
#include <gtest/gtest.h>
#include <initializer_list>
#include <optional>

namespace {

// The colours of face, highlight, shadow, glyph and both captions all differ, so a pixel tells
// which part of the frame was painted there.
constexpr COLORREF kFace = RGB(200, 200, 200);
constexpr COLORREF kHighlight = RGB(255, 255, 255);
constexpr COLORREF kShadow = RGB(100, 100, 100);
constexpr COLORREF kText = RGB(0, 0, 0);
constexpr COLORREF kCaption = RGB(0, 0, 128);
constexpr COLORREF kInactiveCaption = RGB(128, 128, 128);
constexpr COLORREF kCaptionText = RGB(255, 255, 0);

// A window of 300 x 200: borders of 4, the strip from (4, 4) to (296, 22),
// so h = 18 and the buttons start at x = 296 - 3 * 18 = 242.
constexpr int kWidth = 300;
constexpr int kHeight = 200;

// Reads a pixel as a COLORREF without its alpha, so that it can be compared with the constants
// directly.
COLORREF At(const QImage& image, int x, int y) {
    const QRgb rgb = image.pixel(x, y);
    return RGB(qRed(rgb), qGreen(rgb), qBlue(rgb));
}

// Changes of the window state arrive as events, and handling one may queue another, hence several
// rounds. Without them isMaximized and the window's size could still show the old state.
void Settle() {
    for (int i = 0; i < 3; ++i) {
        QApplication::processEvents();
    }
}

// Puts a frame on a plain window and calls its methods directly with events built by hand, so the
// tests need no real mouse. The system colours are replaced for each test, because the painted
// frame is compared pixel by pixel.
class DialogFrameTest : public ::testing::Test {
protected:
    // The callback counts the requests to close. The counter is declared after the frame and set
    // to 0 only after the frame is built, so a request during construction would be lost.
    DialogFrameTest() : m_frame(&m_window, [this] { ++m_nCloses; }) {
        m_window.resize(kWidth, kHeight);
        m_frame.SetOn(true);
    }

    void SetUp() override {
        for (const auto& [nIndex, color] :
             {std::pair{COLOR_BTNFACE, kFace}, std::pair{COLOR_BTNHIGHLIGHT, kHighlight},
              std::pair{COLOR_BTNSHADOW, kShadow}, std::pair{COLOR_BTNTEXT, kText},
              std::pair{COLOR_ACTIVECAPTION, kCaption},
              std::pair{COLOR_INACTIVECAPTION, kInactiveCaption},
              std::pair{COLOR_CAPTIONTEXT, kCaptionText},
              std::pair{COLOR_INACTIVECAPTIONTEXT, kCaptionText}}) {
            OverrideSysColor(nIndex, color);
        }
    }

    // The overrides are shared by the whole process; -1 takes each one back. Both lists must name
    // the same indices, or a test colour would leak into later tests.
    void TearDown() override {
        for (int nIndex : {COLOR_BTNFACE, COLOR_BTNHIGHLIGHT, COLOR_BTNSHADOW, COLOR_BTNTEXT,
                           COLOR_ACTIVECAPTION, COLOR_INACTIVECAPTION, COLOR_CAPTIONTEXT,
                           COLOR_INACTIVECAPTIONTEXT}) {
            OverrideSysColor(nIndex, -1);
        }
    }

    // Paints into an image of the window's size without showing the window. The magenta ground is
    // none of the frame's colours, so a spot left unpainted stands out.
    QImage Paint(bool bActive, const std::string& strText = "", const QIcon& icon = QIcon()) {
        QImage image(m_window.size(), QImage::Format_RGB32);
        image.fill(Qt::magenta);
        QPainter painter(&image);
        m_frame.Paint(painter, bActive, strText, icon);
        return image;
    }

    // Answers whether the frame took the press. The event carries the local and the global
    // position, as one from Qt would.
    bool Press(const QPoint& pt, Qt::MouseButton button = Qt::LeftButton) {
        QMouseEvent event(QEvent::MouseButtonPress, QPointF(pt), m_window.mapToGlobal(QPointF(pt)),
                          button, button, Qt::NoModifier);
        return m_frame.MousePress(event);
    }

    bool DoubleClick(const QPoint& pt) {
        QMouseEvent event(QEvent::MouseButtonDblClick, QPointF(pt),
                          m_window.mapToGlobal(QPointF(pt)), Qt::LeftButton, Qt::LeftButton,
                          Qt::NoModifier);
        return m_frame.MouseDoubleClick(event);
    }

    // Sent with no button held, so it is a plain hover and not a drag.
    void Move(const QPoint& pt) {
        QMouseEvent event(QEvent::MouseMove, QPointF(pt), m_window.mapToGlobal(QPointF(pt)),
                          Qt::NoButton, Qt::NoButton, Qt::NoModifier);
        m_frame.MouseMove(event);
    }

    // Must be declared before m_frame, which is given its address: the window is then built first
    // and destroyed last.
    QWidget m_window;
    CDialogFrame m_frame;
    int m_nCloses = 0;
};

TEST_F(DialogFrameTest, SizesFollowTheMetricsAndVanishWhileOff) {
    EXPECT_EQ(m_frame.BorderWidth(), 4);
    EXPECT_EQ(m_frame.CaptionHeight(), 19);
    // The caption's 19 rows run from 4 to 22, so here the rectangle's bottom of 22 is itself a row
    // of the caption, while its right side of 296 already belongs to the border.
    EXPECT_EQ(m_frame.GetCaptionStripRect(), (RECT{4, 4, 296, 22}));

    m_frame.SetOn(false);
    EXPECT_FALSE(m_frame.IsOn());
    EXPECT_EQ(m_frame.BorderWidth(), 0);
    EXPECT_EQ(m_frame.CaptionHeight(), 0);
    // Nothing is hit and no event is taken.
    for (const QPoint& pt : {QPoint(0, 0), QPoint(250, 10), QPoint(290, 10)}) {
        EXPECT_EQ(m_frame.CaptionButtonAt(pt), CaptionButton::None);
        EXPECT_FALSE(m_frame.IsOnCaption(pt));
        EXPECT_EQ(m_frame.ResizeEdgesAt(pt), Qt::Edges());
        EXPECT_FALSE(Press(pt));
        EXPECT_FALSE(DoubleClick(pt));
    }
    // The window's own cursor stays.
    m_window.setCursor(Qt::IBeamCursor);
    Move(QPoint(0, 0));
    Move(QPoint(150, 100));
    // A frame that is off must neither set nor clear a cursor. Moving over the corner and then
    // over the middle would show either.
    EXPECT_EQ(m_window.cursor().shape(), Qt::IBeamCursor);
    EXPECT_EQ(m_nCloses, 0);
}

// Asks four questions about each point: the caption button, the caption, the resize edges and the
// cursor. The points lie in pairs on either side of a limit, so a shift by a single pixel shows
// up.
TEST_F(DialogFrameTest, HitTestingAtExactPixels) {
    struct Case {
        QPoint pt;
        CaptionButton button;
        bool bCaption;
        Qt::Edges edges;
        // nullopt means that the point calls for no resize cursor.
        std::optional<Qt::CursorShape> cursor;
    };
    const Qt::Edges none;
    // The buttons start at 242, 242 + 18 = 260 and 278 and end 17 columns later, at 259, 277 and
    // 295. Border pixels are x and y from 0 to 3, x from 296 and y from 196. A point can be
    // caption and edge at once, as (3, 10) is, and a button counts as caption as well.
    const Case cases[] = {
        // The caption strip's first and last rows and columns.
        {{4, 4}, CaptionButton::None, true, none, std::nullopt},
        {{241, 22}, CaptionButton::None, true, none, std::nullopt},
        {{4, 23}, CaptionButton::None, false, none, std::nullopt},
        // The buttons: columns of 18 pixels over the strip's 19 rows.
        {{242, 4}, CaptionButton::Minimize, true, none, std::nullopt},
        {{259, 22}, CaptionButton::Minimize, true, none, std::nullopt},
        {{260, 4}, CaptionButton::Maximize, true, none, std::nullopt},
        {{277, 22}, CaptionButton::Maximize, true, none, std::nullopt},
        {{278, 4}, CaptionButton::Close, true, none, std::nullopt},
        {{295, 22}, CaptionButton::Close, true, none, std::nullopt},
        {{260, 23}, CaptionButton::None, false, none, std::nullopt},
        // The borders beside the strip count as its rows.
        {{296, 10}, CaptionButton::None, true, Qt::RightEdge, Qt::SizeHorCursor},
        {{3, 10}, CaptionButton::None, true, Qt::LeftEdge, Qt::SizeHorCursor},
        {{250, 3}, CaptionButton::None, false, Qt::TopEdge, Qt::SizeVerCursor},
        // Borders and corners.
        {{0, 0}, CaptionButton::None, false, Qt::TopEdge | Qt::LeftEdge, Qt::SizeFDiagCursor},
        {{3, 3}, CaptionButton::None, false, Qt::TopEdge | Qt::LeftEdge, Qt::SizeFDiagCursor},
        {{299, 0}, CaptionButton::None, false, Qt::TopEdge | Qt::RightEdge, Qt::SizeBDiagCursor},
        {{0, 199}, CaptionButton::None, false, Qt::BottomEdge | Qt::LeftEdge, Qt::SizeBDiagCursor},
        {{296, 196},
         CaptionButton::None,
         false,
         Qt::BottomEdge | Qt::RightEdge,
         Qt::SizeFDiagCursor},
        {{2, 100}, CaptionButton::None, false, Qt::LeftEdge, Qt::SizeHorCursor},
        {{150, 196}, CaptionButton::None, false, Qt::BottomEdge, Qt::SizeVerCursor},
        {{150, 195}, CaptionButton::None, false, none, std::nullopt},
        {{295, 195}, CaptionButton::None, false, none, std::nullopt},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.pt.x() << "," << c.pt.y());
        EXPECT_EQ(m_frame.CaptionButtonAt(c.pt), c.button);
        EXPECT_EQ(m_frame.IsOnCaption(c.pt), c.bCaption);
        EXPECT_EQ(m_frame.ResizeEdgesAt(c.pt), c.edges);
        EXPECT_EQ(m_frame.CursorAt(c.pt), c.cursor);
    }
}

TEST_F(DialogFrameTest, ButtonRectanglesAnswerToTheirHitsAndHoldTheirFaces) {
    struct Case {
        CaptionButton button;
        QRect rcHit;
        QRect rcFace;
    };
    // The face is one column in from each side of the hit rectangle and two rows from its top and
    // bottom: 18 - 2 = 16 wide and 19 - 4 = 15 high. A press on that rim still hits the button.
    // None gives empty rectangles.
    const Case cases[] = {
        {CaptionButton::Minimize, QRect(242, 4, 18, 19), QRect(243, 6, 16, 15)},
        {CaptionButton::Maximize, QRect(260, 4, 18, 19), QRect(261, 6, 16, 15)},
        {CaptionButton::Close, QRect(278, 4, 18, 19), QRect(279, 6, 16, 15)},
        {CaptionButton::None, QRect(), QRect()},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(static_cast<int>(c.button));
        EXPECT_EQ(m_frame.GetCaptionButtonHitRect(c.button), c.rcHit);
        EXPECT_EQ(m_frame.GetCaptionButtonFaceRect(c.button), c.rcFace);
    }
    // Every pixel of the window hits the button whose rectangle holds it.
    for (int y = 0; y < kHeight; ++y) {
        // Starts 42 columns left of the first button and covers the full height, so a button
        // reaching too far in any direction is found.
        for (int x = 200; x < kWidth; ++x) {
            CaptionButton expected = CaptionButton::None;
            for (const Case& c : cases) {
                // The empty rectangle of None contains no point, so that row never sets the
                // expected button.
                if (c.rcHit.contains(x, y)) {
                    expected = c.button;
                }
            }
            // An assertion, so that a shifted rectangle stops at its first wrong pixel instead of
            // reporting thousands.
            ASSERT_EQ(m_frame.CaptionButtonAt(QPoint(x, y)), expected) << x << "," << y;
        }
    }
}

TEST_F(DialogFrameTest, MaximisedWindowHasNoBordersAndTheStripAtTheTop) {
    m_window.showMaximized();
    Settle();
    ASSERT_TRUE(m_window.isMaximized());
    // The maximised width depends on the screen, so the columns below are counted from the right:
    // three buttons of 18 start at w - 54.
    const int w = m_window.width();
    EXPECT_EQ(m_frame.BorderWidth(), 0);
    EXPECT_EQ(m_frame.CaptionHeight(), 19);
    // With no border the strip starts at (0, 0), and its 19 rows are 0 to 18, the bottom row
    // included as before.
    EXPECT_EQ(m_frame.GetCaptionStripRect(), (RECT{0, 0, w, 18}));
    EXPECT_EQ(m_frame.ResizeEdgesAt(QPoint(0, 0)), Qt::Edges());
    // The last pixel of the window would be a resize corner in the normal state.
    EXPECT_EQ(m_frame.CursorAt(QPoint(w - 1, m_window.height() - 1)), std::nullopt);
    EXPECT_EQ(m_frame.CaptionButtonAt(QPoint(w - 54, 0)), CaptionButton::Minimize);
    EXPECT_EQ(m_frame.CaptionButtonAt(QPoint(w - 1, 18)), CaptionButton::Close);
    EXPECT_EQ(m_frame.CaptionButtonAt(QPoint(w - 55, 0)), CaptionButton::None);
    EXPECT_TRUE(m_frame.IsOnCaption(QPoint(0, 18)));
    EXPECT_FALSE(m_frame.IsOnCaption(QPoint(0, 19)));
}

TEST_F(DialogFrameTest, CaptionButtonsMinimiseToggleMaximiseAndClose) {
    m_window.show();
    Settle();
    // Maximise, and from the maximised strip back.
    EXPECT_TRUE(Press(m_frame.GetCaptionButtonHitRect(CaptionButton::Maximize).center()));
    Settle();
    EXPECT_TRUE(m_window.isMaximized());
    // The rectangle is asked for again because the button has moved with the maximised window; the
    // earlier point would miss it.
    EXPECT_TRUE(Press(m_frame.GetCaptionButtonHitRect(CaptionButton::Maximize).center()));
    Settle();
    EXPECT_FALSE(m_window.isMaximized());
    EXPECT_EQ(m_nCloses, 0);

    // Close only reports; the window stays as it is.
    EXPECT_TRUE(Press(m_frame.GetCaptionButtonHitRect(CaptionButton::Close).topLeft()));
    Settle();
    // The frame only calls the callback it was built with; closing the window is left to the
    // owner.
    EXPECT_EQ(m_nCloses, 1);
    EXPECT_TRUE(m_window.isVisible());
    EXPECT_FALSE(m_window.isMinimized());

    // Other buttons than the left one are left to the window.
    EXPECT_FALSE(
        Press(m_frame.GetCaptionButtonHitRect(CaptionButton::Minimize).center(), Qt::RightButton));
    EXPECT_FALSE(m_window.isMinimized());
    // The same point as the right press just above, so only the mouse button makes the difference.
    EXPECT_TRUE(Press(m_frame.GetCaptionButtonHitRect(CaptionButton::Minimize).center()));
    Settle();
    EXPECT_TRUE(m_window.isMinimized());
    EXPECT_EQ(m_nCloses, 1);
}

TEST_F(DialogFrameTest, LeftPressesAnywhereAreTakenWithoutChangingTheWindow) {
    m_window.show();
    Settle();
    // Caption, corner, bottom border and the middle of the window. While the frame is on, it takes
    // a left press even inside its borders, where no part of it lies.
    for (const QPoint& pt : {QPoint(100, 10), QPoint(0, 0), QPoint(150, 196), QPoint(150, 100)}) {
        SCOPED_TRACE(testing::Message() << pt.x() << "," << pt.y());
        EXPECT_TRUE(Press(pt));
        Settle();
        EXPECT_FALSE(m_window.isMaximized());
        EXPECT_FALSE(m_window.isMinimized());
    }
    EXPECT_EQ(m_nCloses, 0);
}

TEST_F(DialogFrameTest, DoubleClickOnTheCaptionOutsideTheButtonsTogglesMaximise) {
    m_window.show();
    Settle();
    struct Case {
        QPoint pt;
        bool bTaken;
    };
    // (3, 22) lies on the left border but in a row of the strip, so it counts as caption. (241, 4)
    // is the last column before the buttons and (242, 4) the first of Minimise; row 23 is the
    // first below the caption.
    const Case cases[] = {
        {{100, 10}, true},  {{3, 22}, true},    {{241, 4}, true},    {{242, 4}, false},
        {{290, 10}, false}, {{100, 23}, false}, {{100, 150}, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.pt.x() << "," << c.pt.y());
        // The case before may have left the window maximised; each one has to start from the
        // normal state, since the double-click toggles.
        m_window.showNormal();
        Settle();
        ASSERT_FALSE(m_window.isMaximized());
        EXPECT_EQ(DoubleClick(c.pt), c.bTaken);
        Settle();
        // One flag serves both checks: a double-click that is taken maximises, and one that is not
        // leaves the window as it was.
        EXPECT_EQ(m_window.isMaximized(), c.bTaken);
    }
    // From maximised back to normal.
    m_window.showMaximized();
    Settle();
    EXPECT_TRUE(DoubleClick(QPoint(100, 10)));
    Settle();
    EXPECT_FALSE(m_window.isMaximized());
}

TEST_F(DialogFrameTest, MovingSetsTheResizeCursorOverBordersAndClearsItElsewhere) {
    struct Case {
        QPoint pt;
        std::optional<Qt::CursorShape> cursor;
    };
    // Points over a border and points elsewhere are mixed, so a cursor that was not cleared would
    // show at (150, 100) and (100, 10).
    const Case cases[] = {
        {{0, 0}, Qt::SizeFDiagCursor},   {{150, 100}, std::nullopt},
        {{299, 100}, Qt::SizeHorCursor}, {{299, 199}, Qt::SizeFDiagCursor},
        {{100, 10}, std::nullopt},       {{150, 199}, Qt::SizeVerCursor},
        {{0, 199}, Qt::SizeBDiagCursor},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.pt.x() << "," << c.pt.y());
        Move(c.pt);
        // Qt answers ArrowCursor for a widget without a cursor of its own, which is what the
        // window has after clearing.
        EXPECT_EQ(m_window.cursor().shape(), c.cursor.value_or(Qt::ArrowCursor));
    }
}

TEST_F(DialogFrameTest, PaintsOutlineCaptionAndButtons) {
    struct Case {
        bool bActive;
        COLORREF crCaption;
    };
    // The active state changes the caption colour alone; the outline, the buttons and their glyphs
    // must be the same in both rounds.
    for (const Case& c : {Case{true, kCaption}, Case{false, kInactiveCaption}}) {
        SCOPED_TRACE(c.bActive);
        const QImage image = Paint(c.bActive);
        struct Probe {
            int x, y;
            COLORREF cr;
        };
        // The glyphs sit at the same offset in each face: columns 4 to 11 from its left, and down
        // to row 11 from its top. For Minimise that is 243 + 4 = 247 to 254 at row 6 + 11 = 17.
        // Where highlight and shadow meet, at the top-right and bottom-left corners of a face, the
        // shadow wins.
        const Probe probes[] = {
            // Raised outline: highlight at the top and left, shadow at the
            // right and bottom; face inside.
            {0, 0, kHighlight},
            {150, 0, kHighlight},
            {0, 100, kHighlight},
            {299, 100, kShadow},
            {150, 199, kShadow},
            {299, 199, kShadow},
            {1, 1, kFace},
            {3, 100, kFace},
            {150, 23, kFace},
            {150, 195, kFace},
            // The caption colour over the strip's rows, its last one included.
            {4, 4, c.crCaption},
            {241, 22, c.crCaption},
            {4, 23, kFace},
            {296, 10, kFace},
            // Around and between the faces the caption colour shows.
            {242, 10, c.crCaption},
            {243, 5, c.crCaption},
            {243, 21, c.crCaption},
            {260, 10, c.crCaption},
            // Minimise face (243, 6, 16, 15): highlight top-left, shadow
            // bottom-right, face inside, glyph line along the bottom.
            {243, 6, kHighlight},
            {258, 6, kShadow},
            {243, 20, kShadow},
            {258, 20, kShadow},
            {244, 7, kFace},
            {247, 17, kText},
            {254, 17, kText},
            {246, 17, kFace},
            {255, 17, kFace},
            {250, 16, kFace},
            // Maximise face (261, 6, 16, 15): a box with a thick top.
            {261, 6, kHighlight},
            {265, 9, kText},
            {272, 9, kText},
            {265, 10, kText},
            {271, 10, kText},
            {265, 17, kText},
            {272, 17, kText},
            {268, 13, kFace},
            // Close face (279, 6, 16, 15): a cross.
            {279, 6, kHighlight},
            {283, 9, kText},
            {290, 17, kText},
            {290, 9, kText},
            {283, 17, kText},
            {286, 9, kFace},
        };
        for (const Probe& p : probes) {
            EXPECT_EQ(At(image, p.x, p.y), p.cr) << p.x << "," << p.y;
        }
    }
}

TEST_F(DialogFrameTest, IconSitsInItsCellAndTheTitleAfterItBeforeTheButtons) {
    QPixmap red(16, 16);
    red.fill(Qt::red);
    const QIcon icon(red);
    const QImage plain = Paint(true);
    // The 16-pixel icon centred in a cell of 18 from x = 5.
    EXPECT_EQ(DifferingPixels(Paint(true, "", icon), plain), QRect(6, 5, 16, 16));

    struct Case {
        bool bIcon;
        std::string strText;
        int nTextLeft;
    };
    // With an icon the title starts after its cell, at 5 + 18 = 23. The 200 letters are far wider
    // than the strip, so that row tests the clipping.
    const Case cases[] = {
        {false, "Title", 6},
        {true, "Title", 23},
        {false, std::string(200, 'W'), 6},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.bIcon << " " << c.strText.size());
        // Painted with the same icon but no title, so the difference is the title alone.
        const QImage base = Paint(true, "", c.bIcon ? icon : QIcon());
        const QRect rcText =
            DifferingPixels(Paint(true, c.strText, c.bIcon ? icon : QIcon()), base);
        // An empty rectangle would mean that no title was painted, and the limits below would say
        // nothing about it.
        ASSERT_FALSE(rcText.isEmpty());
        // From the text's left, a glyph's bearing aside.
        EXPECT_GE(rcText.left(), c.nTextLeft - 1);
        // The exact column depends on the font, whose first glyph may begin a little beside its
        // origin, so a few pixels are allowed.
        EXPECT_LE(rcText.left(), c.nTextLeft + 3);
        EXPECT_GE(rcText.top(), 4);
        EXPECT_LT(rcText.bottom(), 22);
        // Clipped before the buttons.
        EXPECT_LT(rcText.right(), 242);
    }
}

} // namespace

// A fixed frame keeps its caption and Close where they were, but gives up the two other buttons
// and the resize edges.
TEST_F(DialogFrameTest, FixedFrameHasOnlyTheCloseButtonAndNoResizing) {
    m_frame.SetFixed(true);
    m_window.show();
    Settle();
    // The columns of Minimise and Maximise belong to the caption.
    struct Case {
        QPoint pt;
        CaptionButton button;
    };
    const Case cases[] = {
        {{250, 10}, CaptionButton::None},
        {{270, 10}, CaptionButton::None},
        {{290, 10}, CaptionButton::Close},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(m_frame.CaptionButtonAt(c.pt), c.button) << c.pt.x();
        // Close is part of the caption too, so all three points answer true.
        EXPECT_TRUE(m_frame.IsOnCaption(c.pt));
    }
    for (const QPoint& pt : {QPoint(0, 0), QPoint(299, 199), QPoint(150, 198), QPoint(1, 100)}) {
        // These points lie on the borders and corners, which still exist but no longer resize.
        EXPECT_EQ(m_frame.ResizeEdgesAt(pt), Qt::Edges()) << pt.x() << "," << pt.y();
        EXPECT_EQ(m_frame.CursorAt(pt), std::nullopt) << pt.x() << "," << pt.y();
    }
    // Neither a press on the Maximise column nor a double-click maximises.
    EXPECT_TRUE(Press(QPoint(270, 10)));
    // The double-click is still taken, although it changes nothing; a resizable frame would have
    // maximised here.
    EXPECT_TRUE(DoubleClick(QPoint(100, 10)));
    Settle();
    EXPECT_FALSE(m_window.isMaximized());
    EXPECT_FALSE(m_window.isMinimized());
    EXPECT_TRUE(Press(QPoint(290, 10)));
    EXPECT_EQ(m_nCloses, 1);

    // Only the Close face is painted; the caption colour runs on to it.
    const QImage image = Paint(true);
    // On a resizable frame these pixels are the highlight corner and the glyph of Minimise and of
    // Maximise, so the plain caption colour shows that neither is drawn.
    for (const QPoint& pt : {QPoint(243, 6), QPoint(250, 17), QPoint(261, 6), QPoint(268, 9)}) {
        EXPECT_EQ(At(image, pt.x(), pt.y()), kCaption) << pt.x() << "," << pt.y();
    }
    EXPECT_EQ(At(image, 279, 6), kHighlight);
    EXPECT_EQ(At(image, 283, 9), kText);
}
