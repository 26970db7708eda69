#pragma once

#include <QImage>
#include <QRect>

// The bounding box of the pixels in which two images of the same size
// differ; empty when they are the same.
inline QRect DifferingPixels(const QImage& a, const QImage& b) {
    QRect rc;
    for (int y = 0; y < a.height(); ++y) {
        for (int x = 0; x < a.width(); ++x) {
            if (a.pixel(x, y) != b.pixel(x, y)) {
                rc |= QRect(x, y, 1, 1);
            }
        }
    }
    return rc;
}
