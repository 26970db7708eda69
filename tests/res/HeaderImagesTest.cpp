/*
 * Loads the header picture strip and checks that it is one row of square cells, painted in basic
 * colours only, with each cell partly in the mask colour and no two cells alike.
 */
#include "res/HeaderImages.h"

#include <QColor>
#include <gtest/gtest.h>
#include <set>

namespace {

TEST(HeaderImages, FivePicturesInSixteenColours) {
    const QImage strip = LoadHeaderImages();
    // Asserted because the loops below read pixels up to exactly this size.
    ASSERT_EQ(strip.width(), HEADER_IMAGE_SIZE * HEADER_IMAGE_COUNT);
    ASSERT_EQ(strip.height(), HEADER_IMAGE_SIZE);
    // The sixteen basic colours: every channel 0, 128 or 255, or silver.
    auto isBasic = [](QRgb rgb) {
        const QColor color = QColor::fromRgb(rgb);
        if (color == QColor(192, 192, 192)) {
            return true;
        }
        const int channels[] = {color.red(), color.green(), color.blue()};
        // Bright and dark channels may not mix: with one channel at 255 the others must be 0 or
        // 255, otherwise 0 or 128. So (128, 0, 128) passes and (255, 128, 0) does not.
        const bool bBright = color.red() == 255 || color.green() == 255 || color.blue() == 255;
        for (int c : channels) {
            if (c != 0 && c != (bBright ? 255 : 128)) {
                return false;
            }
        }
        return true;
    };
    std::set<std::vector<QRgb>> pictures;
    for (int i = 0; i < HEADER_IMAGE_COUNT; ++i) {
        std::vector<QRgb> pixels;
        int nDrawn = 0;
        for (int y = 0; y < HEADER_IMAGE_SIZE; ++y) {
            for (int x = 0; x < HEADER_IMAGE_SIZE; ++x) {
                // Forcing full opacity makes the comparisons depend on the colour alone.
                const QRgb rgb = strip.pixel(i * HEADER_IMAGE_SIZE + x, y) | 0xFF000000u;
                ASSERT_TRUE(isBasic(rgb)) << i << " " << x << "," << y;
                pixels.push_back(rgb);
                nDrawn += rgb != HEADER_IMAGE_MASK ? 1 : 0;
            }
        }
        // Each picture covers a good part of its cell and leaves some of it transparent.
        EXPECT_GT(nDrawn, HEADER_IMAGE_SIZE * HEADER_IMAGE_SIZE / 4) << i;
        EXPECT_LT(nDrawn, HEADER_IMAGE_SIZE * HEADER_IMAGE_SIZE) << i;
        pictures.insert(pixels);
    }
    // The set drops duplicates, so its size reaches the count only if all pictures differ.
    EXPECT_EQ(pictures.size(), static_cast<size_t>(HEADER_IMAGE_COUNT));
}

} // namespace
