// The gradient title bar on Qt's offscreen platform: colour ramp, base
// colour, gradient fill, the painted caption of a shown window, its parts,
// the title font, and switching the effect.

#include "dialogs/CColorRamp.h"
#include "dialogs/CGradation.h"
#include "dialogs/CGradientCaptionDlg.h"
#include "platform/ui/PathElision.h"
#include "platform/ui/SystemMetrics.h"
#include "res/StringTable.h"
#include "support/ImageDiff.h"

#include <QApplication>
#include <QFontInfo>
#include <QFontMetrics>
#include <QHelpEvent>
#include <QIcon>
#include <QImage>
#include <QMouseEvent>
#include <QPainter>
#include <QPixmap>
#include <QToolTip>
#include <algorithm>
#include <functional>
#include <gtest/gtest.h>
#include <initializer_list>
#include <string>
#include <vector>

namespace {

constexpr int kTemplateCaption = 9201;
constexpr int kButton = 100;

// The template position is in dialog units, which depend on the font. The test dialog overwrites
// it with pixels in OnInitDialog, so these four numbers do not reach the expected geometry.
const CControlTemplate kControls[] = {
    {kButton, "BUTTON", "Button", WS_TABSTOP, 4, 4, 40, 14},
};

const CDialogTemplate kCaption = {kTemplateCaption,
                                  200,
                                  134,
                                  "Arial",
                                  8,
                                  "Gradient",
                                  0,
                                  WS_CAPTION | WS_SYSMENU | WS_THICKFRAME,
                                  kControls,
                                  std::size(kControls)};

// Navy has a single non-zero byte, so a ramp from navy to black moves the blue value alone and
// each expected entry below is one number, such as 124 or 120.
constexpr COLORREF kNavy = RGB(0, 0, 128);
constexpr COLORREF kWhite = RGB(255, 255, 255);
constexpr COLORREF kBlack = RGB(0, 0, 0);
constexpr COLORREF kFace = RGB(212, 208, 200);

// QRgb keeps red in the high colour byte, COLORREF in the low one. The bytes are repacked here,
// since comparing the raw values would swap red and blue. Alpha is dropped.
COLORREF At(const QImage& image, int x, int y) {
    const QRgb rgb = image.pixel(x, y);
    return RGB(qRed(rgb), qGreen(rgb), qBlue(rgb));
}

QIcon RedIcon() {
    QPixmap pixmap(16, 16);
    pixmap.fill(Qt::red);
    return QIcon(pixmap);
}

// The dialog under test with protected state opened up, so that tests can paint single parts with
// PaintNonClient, set the flags directly and read the minimum size.
class CTestCaptionDlg : public CGradientCaptionDlg {
public:
    // The comma operator registers the template before its id reaches the base constructor. A
    // registration in the constructor body would run after the base class had already been given
    // the id.
    CTestCaptionDlg()
        : CGradientCaptionDlg((RegisterDialogTemplate(&kCaption), kTemplateCaption)) {}

    using CGradientCaptionDlg::m_bGradient;
    using CGradientCaptionDlg::m_bInDefaultPaint;
    using CGradientCaptionDlg::m_sizeMin;
    using CGradientCaptionDlg::PaintNonClient;
    using CGradientCaptionDlg::QueryCaptionIcon;
    using CGradientCaptionDlg::QueryCaptionText;

protected:
    bool OnInitDialog() override {
        // Window and button get fixed pixel places before the base class initialises, so the sizes
        // it starts from do not vary with the font.
        MoveWindow(RECT{0, 0, 400, 200}, false);
        GetDlgItem(kButton)->setGeometry(10, 10, 80, 20);
        CGradientCaptionDlg::OnInitDialog();
        // The button is tied to both axes, which makes it move if the client area changes size.
        // The switching test relies on this: an unchanged button position shows that the layout
        // saw no resize.
        AddLayoutItem(kButton, LF_MOVE_X | LF_MOVE_Y);
        SetCaptionFonts(IDS_CAPTION_FONTS);
        return true;
    }
};

// Runs a fixed three rounds of the event loop, because handling show, resize or paint events can
// queue further ones. It does not wait for idle, so work driven by longer timers may still be
// pending afterwards.
void Settle() {
    for (int i = 0; i < 3; ++i) {
        QApplication::processEvents();
    }
}

// Fixes the system colours, then offers two helpers: ShowWithGradient brings up a dialog of known
// size, and Reference paints the bare gradient at the same coordinates, so the two images can be
// compared pixel by pixel.
class GradientCaptionTest : public ::testing::Test {
protected:
    void SetUp() override {
        // Active and inactive captions share the same colours, so the expected pixels hold whether
        // or not the platform activates the shown window. The test of the active state overrides
        // the inactive pair again.
        OverrideSysColor(COLOR_ACTIVECAPTION, kNavy);
        OverrideSysColor(COLOR_INACTIVECAPTION, kNavy);
        OverrideSysColor(COLOR_CAPTIONTEXT, kWhite);
        OverrideSysColor(COLOR_INACTIVECAPTIONTEXT, kWhite);
        OverrideSysColor(COLOR_BTNFACE, kFace);
        OverrideSysColor(COLOR_BTNHIGHLIGHT, kWhite);
        OverrideSysColor(COLOR_BTNSHADOW, RGB(128, 128, 128));
        OverrideSysColor(COLOR_BTNTEXT, kBlack);
    }

    // The overrides outlive the fixture object, so each index set in SetUp has to be listed here
    // too, or its colour would leak into later tests.
    void TearDown() override {
        for (int nIndex : {COLOR_ACTIVECAPTION, COLOR_INACTIVECAPTION, COLOR_CAPTIONTEXT,
                           COLOR_INACTIVECAPTIONTEXT, COLOR_BTNFACE, COLOR_BTNHIGHLIGHT,
                           COLOR_BTNSHADOW, COLOR_BTNTEXT}) {
            // No RGB value equals -1, so it can serve as the mark for removing an override.
            OverrideSysColor(nIndex, -1);
        }
        // One font test overrides this metric. Resetting it here covers that test even when an
        // assertion ends it early.
        OverrideSystemMetric(SM_CYSMICON, -1);
    }

    // A shown dialog with the effect on whose title bar is 400 pixels wide.
    static void ShowWithGradient(CTestCaptionDlg& dlg, const std::string& strTitle = "") {
        dlg.Create();
        // The effect goes on before the window is sized, because the own frame changes the outer
        // size. With the frame in place, 408 pixels less 4 on each side leave the 400 pixel bar
        // that the expected positions are worked out for.
        dlg.SetGradientOn(true);
        dlg.MoveWindow(RECT{0, 0, 408, 250});
        // The default title is empty, so no glyphs cover the gradient where pixels are compared.
        dlg.SetWindowText(strTitle);
        dlg.show();
        Settle();
    }

    // The gradient alone, painted over a window-sized image.
    static QImage Reference(const QSize& size, const RECT& q, COLORREF crBack,
                            const CGradation& gradation) {
        QImage image(size, QImage::Format_RGB32);
        // Magenta occurs in none of the expected colours, so a pixel that the fill misses shows up
        // as a mismatch.
        image.fill(Qt::magenta);
        QPainter painter(&image);
        CGradientCaptionDlg::FillGradient(painter, q, crBack, gradation);
        return image;
    }
};

// Colours.

TEST_F(GradientCaptionTest, ColorRampInterpolatesEachByteWithTruncation) {
    struct Case {
        int nColors;
        COLORREF crFrom, crTo;
        int nSize;
        int i;
        COLORREF crExpected; // without the palette flag
    };
    // Entry i is from + (to - from) * i * 100 / ((n - 1) * 100), cut towards zero. Entry 30 of 32
    // gives 128 - 384000 / 3100 = 128 - 123 = 5. The end entries hit both colours exactly, a
    // single entry holds the start colour, and a count of zero or less gives 16 entries.
    const Case cases[] = {
        {32, kNavy, kBlack, 32, 0, kNavy},
        // 128 + (-128 * 100) / 3100 = 128 - 4.
        {32, kNavy, kBlack, 32, 1, RGB(0, 0, 124)},
        {32, kNavy, kBlack, 32, 2, RGB(0, 0, 120)},
        {32, kNavy, kBlack, 32, 30, RGB(0, 0, 5)},
        {32, kNavy, kBlack, 32, 31, kBlack},
        // -127.5 truncates towards zero, +127.5 likewise.
        {3, kWhite, kBlack, 3, 1, RGB(128, 128, 128)},
        {3, kBlack, kWhite, 3, 1, RGB(127, 127, 127)},
        {3, RGB(10, 200, 0), RGB(200, 10, 255), 3, 1, RGB(105, 105, 127)},
        {3, RGB(10, 200, 0), RGB(200, 10, 255), 3, 2, RGB(200, 10, 255)},
        {1, kNavy, kWhite, 1, 0, kNavy},
        {0, kNavy, kWhite, 16, 15, kWhite},
        {-5, kNavy, kWhite, 16, 0, kNavy},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << "N " << c.nColors << " entry " << c.i);
        const CColorRamp ramp(c.nColors, c.crFrom, c.crTo);
        // The size is asserted first, because the next line indexes the ramp and a shorter one
        // would be read past its end.
        ASSERT_EQ(ramp.GetSize(), c.nSize);
        // Each entry carries the palette flag in addition to its colour, so it never equals a
        // plain RGB value without the OR.
        EXPECT_EQ(ramp[c.i], c.crExpected | CColorRamp::kPaletteRelative);
    }
}

TEST_F(GradientCaptionTest, AutoBaseColorTruncatesEachLuminanceTerm) {
    struct Case {
        COLORREF cr;
        COLORREF crExpected;
    };
    // The result is white from a sum of 128 upwards and black below. Cutting each term separately
    // matters at the edge: grey 128 would sum to 128 unrounded, but 38 + 75 + 14 gives 127 and so
    // black.
    const Case cases[] = {
        {kNavy, kBlack},
        {RGB(192, 192, 192), kWhite}, // 21 + 113 + 57 = 191
        {RGB(128, 128, 128), kBlack}, // 14 + 75 + 38 = 127
        {RGB(129, 129, 129), kWhite}, // 14 + 76 + 38 = 128
        {RGB(255, 100, 0), kWhite},   // red is the low byte: 0 + 59 + 76
        {RGB(0, 100, 255), kBlack},   // 28 + 59 + 0
        {RGB(0, 255, 0), kWhite},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(CGradientCaptionDlg::AutoBaseColor(c.cr), c.crExpected) << std::hex << c.cr;
    }
}

TEST_F(GradientCaptionTest, GradationDefaultsAndComparesAllSevenValues) {
    CGradation gradation;
    EXPECT_EQ(gradation.CapGradNum, 32);
    EXPECT_EQ(gradation.CapValidNum, 100);
    EXPECT_EQ(gradation.CapGradArea, 60);
    EXPECT_EQ(gradation.CapBaseSide, 0);
    EXPECT_EQ(gradation.CapUsePal, 0);
    EXPECT_EQ(gradation.CapAutoColor, 1);
    EXPECT_EQ(gradation.CapOtherSide, 0);
    // Walks the fields by member pointer, so a field left out of the comparison or of SetDefault
    // fails by itself. A field added to CGradation has to be added to this list to be covered.
    for (int32_t CGradation::*pField :
         {&CGradation::CapGradNum, &CGradation::CapValidNum, &CGradation::CapGradArea,
          &CGradation::CapBaseSide, &CGradation::CapUsePal, &CGradation::CapAutoColor,
          &CGradation::CapOtherSide}) {
        CGradation other;
        EXPECT_TRUE(other == gradation);
        // One changed field must be enough to make the values unequal, while a copy must carry
        // that change along.
        other.*pField += 1;
        EXPECT_FALSE(other == gradation);
        const CGradation copy = other;
        EXPECT_TRUE(copy == other);
        other.SetDefault();
        EXPECT_TRUE(other == gradation);
    }
}

// The gradient fill.

TEST_F(GradientCaptionTest, FillGradientOfA400PixelBarWithTheDefaults) {
    // The image is one row taller than the filled rectangle, so the row below it can show whether
    // the fill stops in time.
    QImage image(400, 19, QImage::Format_RGB32);
    image.fill(Qt::magenta);
    {
        // The inner scope ends the painter before the pixels are read.
        QPainter painter(&image);
        CGradientCaptionDlg::FillGradient(painter, RECT{0, 0, 400, 18}, kNavy, CGradation());
    }
    struct Probe {
        int x;
        COLORREF cr;
    };
    // The gradient takes 60 percent of 400, or 240 pixels, and 240 / 32 is cut to bands of 7.
    // Entry i covers 7 pixels ending just before 240 - 7 * i: entry 1 is 226 to 232 and entry 30
    // is 23 to 29. The 16 pixels left over by the division go to the last entry, which runs from
    // 22 down to 0.
    const Probe probes[] = {
        {399, kNavy},          {240, kNavy},          {239, kNavy},          {233, kNavy},
        {232, RGB(0, 0, 124)}, {226, RGB(0, 0, 124)}, {225, RGB(0, 0, 120)}, {30, RGB(0, 0, 9)},
        {29, RGB(0, 0, 5)},    {23, RGB(0, 0, 5)},    {22, kBlack},          {0, kBlack},
    };
    for (const Probe& p : probes) {
        for (int y = 0; y < 18; ++y) {
            // An assertion stops at the first wrong pixel, where an expectation would report every
            // row.
            ASSERT_EQ(At(image, p.x, y), p.cr) << "x " << p.x << " y " << y;
        }
    }
    // The bottom edge is exclusive.
    EXPECT_EQ(image.pixel(100, 18), QColor(Qt::magenta).rgb());
    // Bands of 7 pixels leftwards from x = 240, each darker than its right neighbour.
    for (int x = 233; x >= 23; x -= 7) {
        for (int i = 1; i < 7; ++i) {
            EXPECT_EQ(At(image, x + i, 5), At(image, x, 5)) << x;
        }
        EXPECT_LT(GetBValue(At(image, x - 1, 5)), GetBValue(At(image, x, 5))) << x;
    }
}

TEST_F(GradientCaptionTest, FillGradientEdgeCases) {
    struct Probe {
        int x;
        COLORREF cr;
    };
    struct Case {
        const char* pszName;
        std::function<void(CGradation&)> change;
        COLORREF crBack;
        std::vector<Probe> probes;
        bool bPlain; // the whole bar has the caption colour
    };
    // A gradient without width, with a single colour or with no valid colours leaves the plain
    // caption colour. With base side 1 the picture is mirrored: plain up to 159, entry 0 from 160
    // to 166, entry 31 from 377 to the right end. Half the colours still index the full ramp of
    // 32, so entry 15 is 128 - 61 = 67 and the base colour is not reached.
    const std::vector<Case> cases = {
        {"area 0", [](CGradation& g) { g.CapGradArea = 0; }, kNavy, {}, true},
        {"one colour", [](CGradation& g) { g.CapGradNum = 1; }, kNavy, {}, true},
        {"no valid colours", [](CGradation& g) { g.CapValidNum = 0; }, kNavy, {}, true},
        // g = 400, n = 32, w = 12; the last band runs from 0 to 28.
        {"area 100",
         [](CGradation& g) { g.CapGradArea = 100; },
         kNavy,
         {{399, kNavy},
          {388, kNavy},
          {387, RGB(0, 0, 124)},
          {28, RGB(0, 0, 5)},
          {27, kBlack},
          {0, kBlack}},
         false},
        {"right base side",
         [](CGradation& g) { g.CapBaseSide = 1; },
         kNavy,
         {{0, kNavy},
          {159, kNavy},
          {166, kNavy},
          {167, RGB(0, 0, 124)},
          {376, RGB(0, 0, 5)},
          {377, kBlack},
          {399, kBlack}},
         false},
        {"light grey fades to white",
         [](CGradation&) {},
         RGB(192, 192, 192),
         {{399, RGB(192, 192, 192)}, {0, kWhite}, {232, RGB(194, 194, 194)}},
         false},
        {"chosen base colour",
         [](CGradation& g) {
             g.CapAutoColor = 0;
             g.CapOtherSide = static_cast<int32_t>(RGB(255, 0, 0));
         },
         kNavy,
         {{399, kNavy}, {0, RGB(255, 0, 0)}},
         false},
        // n = 16, w = 15: entry 15 of 32 is the last one painted.
        {"half the colours",
         [](CGradation& g) { g.CapValidNum = 50; },
         kNavy,
         {{240, kNavy},
          {225, kNavy},
          {224, RGB(0, 0, 124)},
          {0, RGB(0, 0, 67)},
          {14, RGB(0, 0, 67)}},
         false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.pszName);
        CGradation gradation;
        // Each case starts from fresh defaults, so a change made by one cannot carry over to the
        // next.
        c.change(gradation);
        QImage image(400, 18, QImage::Format_RGB32);
        image.fill(Qt::magenta);
        {
            QPainter painter(&image);
            CGradientCaptionDlg::FillGradient(painter, RECT{0, 0, 400, 18}, c.crBack, gradation);
        }
        if (c.bPlain) {
            for (int x = 0; x < 400; ++x) {
                ASSERT_EQ(At(image, x, 9), c.crBack) << x;
            }
        }
        for (const Probe& p : c.probes) {
            EXPECT_EQ(At(image, p.x, 9), p.cr) << "x " << p.x;
        }
    }
}

// The painted title bar of a shown window.

TEST_F(GradientCaptionTest, ShownWindowHasTheGradientUnderItsCaptionButtons) {
    // With base side 0 the buttons stand on the plain navy part. With base side 1 the gradient
    // runs beneath them, and the background between their pixels is really put to the test.
    for (int nBaseSide : {0, 1}) {
        SCOPED_TRACE(nBaseSide);
        CTestCaptionDlg dlg;
        ShowWithGradient(dlg);
        CGradation gradation;
        gradation.CapBaseSide = nBaseSide;
        dlg.SetGradation(gradation);
        const RECT q = dlg.GetCaptionRect();
        // 408 less two frame widths of 4, with 18 rows of gradient. The fixed positions further
        // down depend on this, so a mismatch ends the test.
        ASSERT_EQ(q, (RECT{4, 4, 404, 22}));

        const QImage window = dlg.grab().toImage();
        // Part flags of 0 give the default painting alone, which serves as the baseline. The
        // active state is the window's own, so both images are painted in the same state.
        const QImage plain = dlg.PaintNonClient(0, dlg.isActiveWindow());
        const QImage reference = Reference(window.size(), q, kNavy, gradation);
        // Three square buttons as wide as the bar is high: 404 - 3 * 18 = 350.
        const int nStripLeft = q.right - 3 * (q.bottom - q.top);
        for (int y = q.top; y < q.bottom; ++y) {
            for (int x = q.left; x < q.right; ++x) {
                // The buttons' own pixels stay; their caption-coloured background
                // shows the gradient.
                const bool bButton = x >= nStripLeft && At(plain, x, y) != kNavy;
                ASSERT_EQ(At(window, x, y), bButton ? At(plain, x, y) : At(reference, x, y))
                    << x << "," << y;
            }
        }
        // The caption's last row and the frame are the default painting's.
        for (int x = 0; x < window.width(); ++x) {
            ASSERT_EQ(At(window, x, q.bottom), At(plain, x, q.bottom)) << x;
            ASSERT_EQ(At(window, x, 0), At(plain, x, 0)) << x;
        }
        if (nBaseSide == 0) {
            // The 4 is the bar's left edge within the window. The offsets after it are the same
            // band edges as in a 400 pixel bar starting at 0.
            EXPECT_EQ(At(window, 4 + 239, 10), kNavy);
            EXPECT_EQ(At(window, 4 + 232, 10), RGB(0, 0, 124));
            EXPECT_EQ(At(window, 4 + 22, 10), kBlack);
            EXPECT_EQ(At(window, 4 + 23, 10), RGB(0, 0, 5));
        }
    }
}

TEST_F(GradientCaptionTest, ClickingACaptionButtonKeepsTheGradientAroundTheButtons) {
    CTestCaptionDlg dlg;
    ShowWithGradient(dlg);
    CGradation gradation;
    // Puts the gradient on the button side, as the check below needs colours other than navy
    // there.
    gradation.CapBaseSide = 1;
    dlg.SetGradation(gradation);
    RECT q = dlg.GetCaptionRect();
    const int h = q.bottom - q.top;
    // The centre of the second of the three buttons: 404 - 54 + 18 + 9 = 377 across and 4 + 9 = 13
    // down.
    const QPointF ptMaximize(q.right - 3 * h + h + h / 2, q.top + h / 2);
    QMouseEvent press(QEvent::MouseButtonPress, ptMaximize, dlg.mapToGlobal(ptMaximize),
                      Qt::LeftButton, Qt::LeftButton, Qt::NoModifier);
    QApplication::sendEvent(&dlg, &press);
    // The release names the left button as the cause but reports no buttons held, which is the
    // state Qt gives after the last button goes up.
    QMouseEvent release(QEvent::MouseButtonRelease, ptMaximize, dlg.mapToGlobal(ptMaximize),
                        Qt::LeftButton, Qt::NoButton, Qt::NoModifier);
    QApplication::sendEvent(&dlg, &release);
    Settle();
    // Proves that the click reached the button. Without it the checks below could pass on a window
    // that was never repainted for a new state.
    ASSERT_TRUE(dlg.IsZoomed());

    // Maximising changes the bar's width, so the rectangle is read again before the button strip
    // is located.
    q = dlg.GetCaptionRect();
    const QImage window = dlg.grab().toImage();
    const QImage plain = dlg.PaintNonClient(0, dlg.isActiveWindow());
    const QImage reference = Reference(window.size(), q, kNavy, gradation);
    // Counts the background pixels where the gradient differs from navy. If there were none, the
    // comparison would pass even with no gradient painted around the buttons.
    int nGradientPixels = 0;
    for (int y = q.top; y < q.bottom; ++y) {
        for (int x = q.right - 3 * h; x < q.right; ++x) {
            if (At(plain, x, y) == kNavy) {
                ASSERT_EQ(At(window, x, y), At(reference, x, y)) << x << "," << y;
                nGradientPixels += At(reference, x, y) != kNavy;
            } else {
                ASSERT_EQ(At(window, x, y), At(plain, x, y)) << x << "," << y;
            }
        }
    }
    EXPECT_GT(nGradientPixels, 0);
}

TEST_F(GradientCaptionTest, PartFlagsSelectWhatIsRepaintedAndTheDefaultPaintingHasNoTitle) {
    CTestCaptionDlg dlg;
    dlg.SetIcon(RedIcon());
    ShowWithGradient(dlg, "HHHH Title");
    CGradation gradation;
    gradation.CapBaseSide = 1; // the buttons and part of the text stand on the gradient
    dlg.SetGradation(gradation);
    const RECT q = dlg.GetCaptionRect();
    const int h = q.bottom - q.top;
    // The bar is split into three areas that do not overlap: an icon cell one pixel in from the
    // left, the text, and the three buttons. Each part flag can then be tied to one area.
    const QRect rcCell(q.left + 1, q.top, 18, 18);
    const QRect rcText(q.left + 1 + 18, q.top, q.right - 3 * h - (q.left + 1 + 18), h);
    const QRect rcStrip(q.right - 3 * h, q.top, 3 * h, h);

    auto same = [](const QImage& a, const QImage& b, const QRect& rc) {
        // QRect's right and bottom are the last pixels inside it, hence the inclusive bounds,
        // unlike the exclusive ones of RECT.
        for (int y = rc.top(); y <= rc.bottom(); ++y) {
            for (int x = rc.left(); x <= rc.right(); ++x) {
                if (a.pixel(x, y) != b.pixel(x, y)) {
                    return false;
                }
            }
        }
        return true;
    };
    auto allColour = [](const QImage& a, const QRect& rc, COLORREF cr) {
        for (int y = rc.top(); y <= rc.bottom(); ++y) {
            for (int x = rc.left(); x <= rc.right(); ++x) {
                if (At(a, x, y) != cr) {
                    return false;
                }
            }
        }
        return true;
    };

    const QImage plain = dlg.PaintNonClient(0, true);
    // The default painting ran without title and icon.
    EXPECT_TRUE(allColour(plain, rcCell, kNavy));
    EXPECT_TRUE(allColour(plain, rcText, kNavy));
    // Both are back once painting has finished, so the hiding does not outlast the default
    // painting.
    EXPECT_EQ(dlg.QueryCaptionText(), "HHHH Title");
    EXPECT_FALSE(dlg.QueryCaptionIcon().isNull());

    for (unsigned nParts : {CPF_ICON, CPF_TEXT, CPF_BUTTONS, CPF_ICON | CPF_TEXT,
                            CPF_ICON | CPF_TEXT | CPF_BUTTONS}) {
        SCOPED_TRACE(nParts);
        const QImage image = dlg.PaintNonClient(nParts, true);
        // The comparison works both ways: an area must change when its flag is set and stay
        // identical when it is not. The loop therefore also catches a part that paints into its
        // neighbour.
        EXPECT_EQ(same(image, plain, rcCell), !(nParts & CPF_ICON));
        EXPECT_EQ(same(image, plain, rcText), !(nParts & CPF_TEXT));
        EXPECT_EQ(same(image, plain, rcStrip), !(nParts & CPF_BUTTONS));
        if (nParts & CPF_ICON) {
            // The 16 pixel icon starts 2 pixels right of and 1 pixel below the bar's corner, so an
            // offset of 8 probes its middle.
            EXPECT_EQ(At(image, q.left + 2 + 8, q.top + 1 + 8), RGB(255, 0, 0));
        }
        // Outside the title bar nothing changes.
        EXPECT_TRUE(same(image, plain, QRect(0, q.bottom, image.width(), 10)));
    }
}

TEST_F(GradientCaptionTest, TitleTextStartsAfterTheIconCellAndIsClippedBeforeTheButtons) {
    struct Case {
        bool bIcon;
        std::string strTitle;
        int nTextLeft; // left of the text rectangle
    };
    const Case cases[] = {
        {false, "HHHH", 4},
        {true, "HHHH", 4 + 18},
        {false, std::string(200, 'W'), 4},
        {true, "æ¥æ¬", 4 + 18},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.bIcon << " " << c.strTitle.size());
        // Two dialogs that differ in nothing but the title. What differs between their images is
        // the text, and its bounding rectangle gives the drawn position without knowledge of glyph
        // shapes.
        CTestCaptionDlg dlgText;
        CTestCaptionDlg dlgEmpty;
        if (c.bIcon) {
            dlgText.SetIcon(RedIcon());
            dlgEmpty.SetIcon(RedIcon());
        }
        ShowWithGradient(dlgText, c.strTitle);
        ShowWithGradient(dlgEmpty, "");
        const RECT q = dlgText.GetCaptionRect();
        const QRect rcText =
            DifferingPixels(dlgText.PaintNonClient(7, true), dlgEmpty.PaintNonClient(7, true));
        ASSERT_FALSE(rcText.isEmpty());
        // Drawn at the text rectangle's left + 2 (a glyph's bearing aside),
        // clipped to the title bar's rows and to the left of the buttons.
        EXPECT_GE(rcText.left(), c.nTextLeft);
        // Two pixels of indent plus up to three for the first glyph's own left bearing.
        EXPECT_LE(rcText.left(), c.nTextLeft + 2 + 3);
        EXPECT_GE(rcText.top(), q.top);
        EXPECT_LT(rcText.bottom(), q.bottom);
        EXPECT_LT(rcText.right(), q.right - 3 * (q.bottom - q.top));
        if (c.strTitle.size() > 100) {
            // Shortened to fit: it fills the room but for part of a letter.
            const int cxLetter =
                QFontMetrics(dlgText.CreateCaptionFont(c.strTitle)).horizontalAdvance('W');
            // Shortening removes whole letters, so the gap before the buttons may be almost one
            // letter wide. The 3 allows for bearings.
            EXPECT_GE(rcText.right(), q.right - 3 * (q.bottom - q.top) - 3 - cxLetter);
        }
    }
}

TEST_F(GradientCaptionTest, ActiveStateSelectsCaptionAndTextColours) {
    // Gives the inactive state colours of its own, since the fixture makes both states alike.
    OverrideSysColor(COLOR_INACTIVECAPTION, RGB(128, 128, 128));
    OverrideSysColor(COLOR_INACTIVECAPTIONTEXT, RGB(192, 192, 192));
    struct Case {
        bool bActive;
        COLORREF crCaption;
    };
    const Case cases[] = {{true, kNavy}, {false, RGB(128, 128, 128)}};
    for (const Case& c : cases) {
        CTestCaptionDlg dlg;
        ShowWithGradient(dlg);
        // The state is passed in and not taken from the window, so both cases run whether or not
        // the platform activates it.
        const QImage image = dlg.PaintNonClient(7, c.bActive);
        const RECT q = dlg.GetCaptionRect();
        // The plain part is the caption colour; the base end is black for both.
        EXPECT_EQ(At(image, q.left + 300, q.top + 5), c.crCaption);
        EXPECT_EQ(At(image, q.left, q.top + 5), kBlack);
    }
}

TEST_F(GradientCaptionTest, NothingIsPaintedWhenHiddenMinimisedOrOff) {
    struct Case {
        const char* pszName;
        std::function<void(CTestCaptionDlg&)> prepare;
    };
    const Case cases[] = {
        {"hidden", [](CTestCaptionDlg& d) { d.hide(); }},
        {"minimised", [](CTestCaptionDlg& d) { d.ShowWindow(SW_MINIMIZE); }},
        {"effect off", [](CTestCaptionDlg& d) { d.m_bGradient = false; }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.pszName);
        CTestCaptionDlg dlg;
        ShowWithGradient(dlg);
        c.prepare(dlg);
        Settle();
        QImage surface(dlg.size(), QImage::Format_RGB32);
        surface.fill(Qt::magenta);
        const QImage before = surface;
        // Paints straight onto a marked surface. Comparing the whole image then shows that not a
        // single pixel was touched, which a grab of the window could not tell.
        dlg.PaintCaption(surface, 7, true);
        EXPECT_TRUE(surface == before);
    }
}

// Title font.

TEST_F(GradientCaptionTest, CaptionFaceFollowsTheTitleAndTheFontString) {
    struct Case {
        const char* pszTitle;
        const char* pszFonts;
        const char* pszFace;
        int nCharSet;
    };
    // The list is split at tabs. An ASCII title takes the second face and any other title here the
    // first; a lone face serves both, and a third is ignored. The character set follows the chosen
    // face's name and not the title: a title outside ASCII with Face1 still gives 0.
    const Case cases[] = {
        {"Title", "Arial\tArial", "Arial", 0},
        {"Title", "Face1\tFace2", "Face2", 0},
        {"Title", "A\tB\tC", "B", 0},
        {"\xE6\x97\xA5\xE6\x9C\xAC", "Face1\tFace2", "Face1", 0},
        {"\xE6\x97\xA5\xE6\x9C\xAC", "\xEF\xBC\xAD\xEF\xBC\xB3\tArial", "\xEF\xBC\xAD\xEF\xBC\xB3",
         128},
        {"Title", "\xEF\xBC\xAD\xEF\xBC\xB3\tArial", "Arial", 0},
        {"Title", "Face1", "Face1", 0},
        {"\xE6\x97\xA5", "Face1", "Face1", 0},
        {"Title", "", "", 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.pszTitle << " / " << c.pszFonts);
        // Starts at a value that no case expects, so a call that fails to write the character set
        // is noticed even where 0 is right.
        int nCharSet = -1;
        EXPECT_EQ(CGradientCaptionDlg::ChooseCaptionFace(c.pszTitle, c.pszFonts, &nCharSet),
                  c.pszFace);
        EXPECT_EQ(nCharSet, c.nCharSet);
    }
}

TEST_F(GradientCaptionTest, CaptionFontIsBoldItalicWithACellHeightOfTheSmallIcon) {
    for (int nHeight : {16, 32}) {
        SCOPED_TRACE(nHeight);
        // The metric is overridden before the dialog exists, so that whatever reads it during
        // creation sees the new value as well.
        OverrideSystemMetric(SM_CYSMICON, nHeight);
        CTestCaptionDlg dlg;
        dlg.Create();
        EXPECT_EQ(dlg.GetCaptionFonts(), "Arial\tArial");
        const QFont font = dlg.CreateCaptionFont("Title");
        EXPECT_TRUE(font.bold());
        EXPECT_TRUE(font.italic());
        // QFontInfo names the font really used, not the Arial that was asked for. The check
        // therefore depends on the fonts installed where the tests run.
        EXPECT_EQ(QFontInfo(font).family(), "Liberation Sans");
        // Cell height is ascent plus descent, so it covers the whole line and not the letters
        // alone. It may fall short of the icon height because font sizes come in steps: 13 to 16
        // pixels pass for 16, and 25 to 32 for 32.
        const int nCell = QFontMetrics(font).height();
        EXPECT_LE(nCell, nHeight);
        EXPECT_GT(nCell, nHeight * 3 / 4);
    }
}

// Switching the effect.

TEST_F(GradientCaptionTest, SwitchingTheEffectTogglesTheOwnFrameAndKeepsTheLayout) {
    CTestCaptionDlg dlg;
    dlg.Create();
    dlg.show();
    Settle();
    // Recorded while the effect is off, as the reference for both switches below.
    const SIZE sizeMin = dlg.m_sizeMin;
    const QRect rcButton = dlg.GetDlgItem(kButton)->geometry();
    const RECT rcClient = dlg.GetClientRect();

    // The return value is the previous state, so the first call gives false and a repeated one
    // gives true.
    EXPECT_FALSE(dlg.SetGradientOn(true));
    Settle();
    // Switching on twice must not add the frame twice; the minimum size below would then be too
    // large.
    EXPECT_TRUE(dlg.SetGradientOn(true));
    EXPECT_TRUE(dlg.HasOwnFrame());
    EXPECT_TRUE(dlg.windowFlags() & Qt::FramelessWindowHint);
    const int b = GetSystemMetrics(SM_CXFRAME);
    // With its own frame the window's outer size includes border and caption, so the minimum grows
    // by two borders each way and by the caption height. Without this the client area could be
    // shrunk further than before.
    EXPECT_EQ(dlg.m_sizeMin,
              (SIZE{sizeMin.cx + 2 * b, sizeMin.cy + 2 * b + GetSystemMetrics(SM_CYCAPTION)}));
    EXPECT_EQ(dlg.GetClientRect(), rcClient);
    EXPECT_EQ(dlg.GetDlgItem(kButton)->geometry(), rcButton);

    EXPECT_TRUE(dlg.SetGradientOn(false));
    Settle();
    EXPECT_FALSE(dlg.HasOwnFrame());
    EXPECT_FALSE(dlg.windowFlags() & Qt::FramelessWindowHint);
    // Back to the exact starting value, so repeated switching does not let the size drift.
    EXPECT_EQ(dlg.m_sizeMin, sizeMin);
    EXPECT_EQ(dlg.GetClientRect(), rcClient);
    EXPECT_EQ(dlg.GetDlgItem(kButton)->geometry(), rcButton);
}

TEST_F(GradientCaptionTest, TitleAndIconAreHiddenOnlyDuringTheDefaultPaintingWithTheEffectOn) {
    struct Case {
        bool bGradient;
        bool bInDefaultPaint;
        bool bHidden;
    };
    const Case cases[] = {
        {false, false, false}, {false, true, false}, {true, false, false}, {true, true, true}};
    CTestCaptionDlg dlg;
    dlg.SetIcon(RedIcon());
    dlg.Create();
    dlg.SetWindowText("Caption");
    for (const Case& c : cases) {
        // The flags are set by hand on a dialog that is never shown, so no painting changes them
        // between here and the checks.
        dlg.m_bGradient = c.bGradient;
        dlg.m_bInDefaultPaint = c.bInDefaultPaint;
        EXPECT_EQ(dlg.QueryCaptionText(), c.bHidden ? "" : "Caption");
        EXPECT_EQ(dlg.QueryCaptionIcon().isNull(), c.bHidden);
    }
    // The last case leaves the flag set. It is cleared so that the dialog is not destroyed in the
    // state of a running paint.
    dlg.m_bInDefaultPaint = false;
}

TEST_F(GradientCaptionTest, SetGradationRepaintsWithTheNewValues) {
    CTestCaptionDlg dlg;
    ShowWithGradient(dlg);
    const RECT q = dlg.GetCaptionRect();
    EXPECT_EQ(At(dlg.grab().toImage(), q.left, q.top + 5), kBlack);
    CGradation gradation;
    // A gradient width of zero turns the black left end navy, so an old image kept after
    // SetGradation would be noticed at once.
    gradation.CapGradArea = 0;
    dlg.SetGradation(gradation);
    EXPECT_TRUE(dlg.GetGradation() == gradation);
    const QImage image = dlg.grab().toImage();
    // Stops before the buttons, whose own pixels are not navy.
    for (int x = q.left; x < q.right - 3 * (q.bottom - q.top); ++x) {
        ASSERT_EQ(At(image, x, q.top + 5), kNavy) << x;
    }
}

} // namespace

TEST_F(GradientCaptionTest, LongPathTitleKeepsItsFirstAndLastNamesAndShowsWholeInATip) {
    std::string strTitle = "/home";
    while (strTitle.size() < 280) {
        // The current length goes into each name, as in /folder5 and then /folder13, so the
        // folders differ and the path grows well past the width of the bar.
        strTitle += "/folder" + std::to_string(strTitle.size());
    }
    strTitle += "/target - Tormaven";
    CTestCaptionDlg dlgLong;
    ShowWithGradient(dlgLong, strTitle);
    // The room for the text runs from the bar's left edge at 4 plus an indent of 2 to the buttons
    // at 350: 404 - 54 - 4 - 2 = 344 pixels. It must match the width used in painting, or the two
    // images below would differ.
    const QString strShown = ElidePath(QString::fromStdString(strTitle),
                                       QFontMetrics(dlgLong.CreateCaptionFont(strTitle)),
                                       dlgLong.GetCaptionRect().right - 3 * 18 - 4 - 2);
    ASSERT_TRUE(strShown.startsWith("/home/\u2026/")) << strShown.toStdString();
    ASSERT_TRUE(strShown.endsWith("/target - Tormaven")) << strShown.toStdString();
    // The bar shows the shortened path, not the whole one cut at the buttons.
    CTestCaptionDlg dlgShort;
    // This title is already short enough to be drawn as it stands, so equal images show that the
    // long title was shortened to the same string.
    ShowWithGradient(dlgShort, strShown.toStdString());
    EXPECT_TRUE(dlgLong.PaintNonClient(7, true) == dlgShort.PaintNonClient(7, true));
    // Shortening affects the drawing alone; the window keeps the full title, and the tip takes its
    // text from the whole path.
    EXPECT_EQ(dlgLong.windowTitle().toStdString(), strTitle);
    const RECT q = dlgLong.GetCaptionRect();
    const QPoint ptText(q.left + 40, (q.top + q.bottom) / 2);
    QHelpEvent help(QEvent::ToolTip, ptText, dlgLong.mapToGlobal(ptText));
    // Sending the help event directly delivers it at once, without waiting for the hover delay.
    QApplication::sendEvent(&dlgLong, &help);
    EXPECT_EQ(QToolTip::text().toStdString(), strTitle);
    // The tip is shared by the whole application, so it is hidden to keep it out of later tests.
    QToolTip::hideText();
}
