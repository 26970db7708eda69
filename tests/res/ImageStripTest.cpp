/*
 * Checks that the header and tree image strips hold as many pictures as their constants say, all
 * of them different and drawn in the sixteen basic colours. A table row describes each strip, and
 * the test walks its cells pixel by pixel, gathering the colours of a cell into a vector that
 * serves as its key in a set.
 */
#include "res/HeaderImages.h"
#include "res/TreeImages.h"

#include <QColor>
#include <QImage>
#include <gtest/gtest.h>
#include <set>
#include <vector>

namespace {

// A strip of square pictures side by side on a mask colour.
struct StripCase {
    const char* pszName;
    QImage (*pfnLoad)();
    int nSize;
    int nCount;
    QRgb rgbMask;
};

TEST(ImageStrip, DistinctPicturesInSixteenColours) {
    const StripCase cases[] = {
        {"header images", &LoadHeaderImages, HEADER_IMAGE_SIZE, HEADER_IMAGE_COUNT,
         HEADER_IMAGE_MASK},
        {"tree images", &LoadTreeImages, TREE_IMAGE_SIZE, TREE_IMAGE_COUNT, TREE_IMAGE_MASK},
    };
    // The sixteen basic colours: every channel 0, 128 or 255, or silver.
    auto isBasic = [](QRgb rgb) {
        const QColor color = QColor::fromRgb(rgb);
        if (color == QColor(192, 192, 192)) {
            return true;
        }
        const int channels[] = {color.red(), color.green(), color.blue()};
        // One channel at 255 makes the colour a bright one, and 128 is then refused in the others:
        // (255, 0, 255) passes, (255, 128, 0) does not, and (128, 128, 0) passes as a dark one.
        const bool bBright = color.red() == 255 || color.green() == 255 || color.blue() == 255;
        for (int c : channels) {
            if (c != 0 && c != (bBright ? 255 : 128)) {
                return false;
            }
        }
        return true;
    };
    for (const StripCase& c : cases) {
        SCOPED_TRACE(c.pszName);
        const QImage strip = c.pfnLoad();
        ASSERT_EQ(strip.width(), c.nSize * c.nCount);
        ASSERT_EQ(strip.height(), c.nSize);
        std::set<std::vector<QRgb>> pictures;
        for (int i = 0; i < c.nCount; ++i) {
            std::vector<QRgb> pixels;
            int nDrawn = 0;
            for (int y = 0; y < c.nSize; ++y) {
                for (int x = 0; x < c.nSize; ++x) {
                    // Alpha is forced to 255, so that transparency plays no part in the
                    // comparisons; the mask matches below if it carries alpha 255 too.
                    const QRgb rgb = strip.pixel(i * c.nSize + x, y) | 0xFF000000u;
                    ASSERT_TRUE(isBasic(rgb)) << i << " " << x << "," << y;
                    pixels.push_back(rgb);
                    nDrawn += rgb != c.rgbMask ? 1 : 0;
                }
            }
            // Each picture covers a good part of its cell and leaves some of
            // it transparent.
            EXPECT_GT(nDrawn, c.nSize * c.nSize / 4) << i;
            EXPECT_LT(nDrawn, c.nSize * c.nSize) << i;
            pictures.insert(pixels);
        }
        // Cells with equal pixels fall together in the set, so a repeated picture leaves it
        // smaller than nCount.
        EXPECT_EQ(pictures.size(), static_cast<size_t>(c.nCount));
    }
}

} // namespace
