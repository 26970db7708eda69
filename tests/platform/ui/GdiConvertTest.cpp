// The GDI value types in Qt's terms: colour byte order, exclusive rectangle
// edges, and the solid fill.

#include "platform/ui/GdiConvert.h"

#include <QImage>
#include <QPainter>
#include <gtest/gtest.h>

namespace {

TEST(GdiConvertTest, ColoursKeepEachChannel) {
    struct Case {
        COLORREF color;
        int r, g, b;
    };
    // The last row is written as a raw number to pin the byte order 0x00BBGGRR: in 0x00804020 the
    // low byte 0x20 is red, 0x40 is green and 0x80 is blue. Black and white would pass even with
    // red and blue swapped.
    const Case cases[] = {
        {RGB(0, 0, 0), 0, 0, 0},         {RGB(255, 255, 255), 255, 255, 255},
        {RGB(255, 0, 0), 255, 0, 0},     {RGB(0, 0, 255), 0, 0, 255},
        {RGB(12, 200, 34), 12, 200, 34}, {0x00804020, 0x20, 0x40, 0x80},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << std::hex << c.color);
        const QColor color = ToQColor(c.color);
        EXPECT_EQ(color, QColor(c.r, c.g, c.b));
        EXPECT_EQ(color.alpha(), 255);
        EXPECT_EQ(FromQColor(color), c.color);
    }
    // Only the colour's channels count.
    EXPECT_EQ(FromQColor(QColor(1, 2, 3, 4)), RGB(1, 2, 3));
}

TEST(GdiConvertTest, RectanglesCoverTheSamePixels) {
    struct Case {
        RECT rc;
        QRect qrc;
    };
    // RECT stores exclusive right and bottom edges while this QRect constructor takes a size, so
    // {5, 6, 6, 7} is a single pixel, 1 by 1. QRect::right() would give 5 there, not 6, so a
    // conversion through it must allow for one.
    const Case cases[] = {
        {RECT{0, 0, 10, 20}, QRect(0, 0, 10, 20)},
        {RECT{5, 6, 6, 7}, QRect(5, 6, 1, 1)},
        {RECT{-10, -5, 0, 5}, QRect(-10, -5, 10, 10)},
        {RECT{3, 4, 3, 4}, QRect(3, 4, 0, 0)},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.rc.left << "," << c.rc.top);
        EXPECT_EQ(ToQRect(c.rc), c.qrc);
        EXPECT_EQ(FromQRect(c.qrc), c.rc);
        EXPECT_EQ(ToQRect(c.rc).isEmpty(), c.rc.IsRectEmpty());
    }
}

TEST(GdiConvertTest, FillSolidFillsExactlyTheRectangle) {
    struct Case {
        RECT rc;
        int nFilled;
    };
    // The counts are width times height with exclusive edges: {2, 3, 5, 7} covers columns 2 to 4
    // and rows 3 to 6, so 3 * 4 = 12.
    const Case cases[] = {
        {RECT{2, 3, 5, 7}, 12},
        {RECT{0, 0, 1, 1}, 1},
        {RECT{4, 4, 4, 8}, 0},
        {RECT{6, 2, 3, 5}, 0}, // inverted: nothing
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message()
                     << c.rc.left << "," << c.rc.top << "," << c.rc.right << "," << c.rc.bottom);
        // Both overloads must agree. For the inverted rectangle the second one receives a width of
        // 6 to 3, that is -3.
        for (bool bRect : {true, false}) {
            QImage image(10, 10, QImage::Format_RGB32);
            image.fill(Qt::black);
            {
                // The inner scope ends the painter before the image is read, so the drawing is
                // complete by then.
                QPainter painter(&image);
                if (bRect) {
                    FillSolid(painter, c.rc, RGB(255, 0, 0));
                } else {
                    FillSolid(painter, c.rc.left, c.rc.top, c.rc.Width(), c.rc.Height(),
                              RGB(255, 0, 0));
                }
            }
            int nFilled = 0;
            for (int y = 0; y < 10; ++y) {
                for (int x = 0; x < 10; ++x) {
                    // An inverted or empty rectangle satisfies this for no pixel, so the whole
                    // image must stay black.
                    const bool bInside =
                        x >= c.rc.left && x < c.rc.right && y >= c.rc.top && y < c.rc.bottom;
                    const QRgb rgb = image.pixel(x, y);
                    ASSERT_EQ(rgb, bInside ? qRgb(255, 0, 0) : qRgb(0, 0, 0)) << x << "," << y;
                    nFilled += bInside;
                }
            }
            EXPECT_EQ(nFilled, c.nFilled);
        }
    }
}

} // namespace
