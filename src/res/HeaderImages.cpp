#include "res/HeaderImages.h"

#include <QPainter>
#include <QPolygon>

namespace {

// The basic colours the pictures use.
const QColor kBlack(0, 0, 0);
const QColor kWhite(255, 255, 255);
const QColor kGrey(128, 128, 128);
const QColor kSilver(192, 192, 192);
const QColor kRed(255, 0, 0);
const QColor kBlue(0, 0, 255);
const QColor kNavy(0, 0, 128);
const QColor kYellow(255, 255, 0);
const QColor kOlive(128, 128, 0);

// A page with a folded top right corner in the 14 x 14 cell at the painter's origin.
void DrawPage(QPainter& dc) {
    const QPolygon page({QPoint(2, 0), QPoint(8, 0), QPoint(11, 3), QPoint(11, 13), QPoint(2, 13)});
    dc.setPen(kBlack);
    dc.setBrush(kWhite);
    dc.drawPolygon(page);
    dc.setBrush(kSilver);
    dc.drawPolygon(QPolygon({QPoint(8, 0), QPoint(8, 3), QPoint(11, 3)}));
}

void DrawSizeDocument(QPainter& dc) {
    DrawPage(dc);
    // A pie of two slices on the page: blue whole, a red quarter cut out.
    dc.setPen(kBlack);
    dc.setBrush(kBlue);
    dc.drawEllipse(QRect(3, 5, 7, 7));
    dc.setBrush(kRed);
    dc.drawPie(QRect(3, 5, 7, 7), 0, 90 * 16);
}

void DrawDiskDrum(QPainter& dc) {
    // A cylinder: silver body between a grey bottom rim and a lit top face.
    dc.setPen(kBlack);
    dc.setBrush(kSilver);
    dc.drawRect(QRect(1, 3, 11, 7));
    dc.setBrush(kGrey);
    dc.drawEllipse(QRect(1, 8, 11, 4));
    dc.setPen(Qt::NoPen);
    dc.setBrush(kSilver);
    dc.drawRect(QRect(2, 4, 10, 6));
    dc.setPen(kBlack);
    dc.setBrush(kWhite);
    dc.drawEllipse(QRect(1, 1, 11, 4));
    dc.setPen(kRed);
    dc.drawPoint(10, 9);
}

void DrawDocument(QPainter& dc) {
    DrawPage(dc);
    // Lines of text.
    dc.setPen(kNavy);
    for (int y = 5; y <= 11; y += 2) {
        dc.drawLine(4, y, 9, y);
    }
}

void DrawFolder(QPainter& dc) {
    dc.setPen(kBlack);
    dc.setBrush(kOlive);
    dc.drawPolygon(QPolygon({QPoint(0, 3), QPoint(1, 2), QPoint(5, 2), QPoint(6, 3), QPoint(12, 3),
                             QPoint(12, 12), QPoint(0, 12)}));
    dc.setBrush(kYellow);
    dc.drawPolygon(QPolygon({QPoint(0, 12), QPoint(2, 6), QPoint(13, 6), QPoint(12, 12)}));
}

void DrawNameTag(QPainter& dc) {
    // A tag pointing left with its string hole, and two lines written on it.
    dc.setPen(kBlack);
    dc.setBrush(kYellow);
    dc.drawPolygon(
        QPolygon({QPoint(0, 7), QPoint(4, 3), QPoint(13, 3), QPoint(13, 11), QPoint(4, 11)}));
    dc.setBrush(kWhite);
    dc.drawRect(QRect(3, 6, 2, 2));
    dc.setPen(kRed);
    dc.drawLine(7, 6, 11, 6);
    dc.drawLine(7, 8, 10, 8);
}

} // namespace

QImage LoadHeaderImages() {
    QImage strip(HEADER_IMAGE_SIZE * HEADER_IMAGE_COUNT, HEADER_IMAGE_SIZE, QImage::Format_RGB32);
    strip.fill(HEADER_IMAGE_MASK);
    QPainter dc(&strip);
    dc.setRenderHint(QPainter::Antialiasing, false);
    void (*const draw[HEADER_IMAGE_COUNT])(QPainter&) = {DrawSizeDocument, DrawDiskDrum,
                                                         DrawDocument, DrawFolder, DrawNameTag};
    for (int i = 0; i < HEADER_IMAGE_COUNT; ++i) {
        dc.save();
        dc.setClipRect(QRect(i * HEADER_IMAGE_SIZE, 0, HEADER_IMAGE_SIZE, HEADER_IMAGE_SIZE));
        dc.translate(i * HEADER_IMAGE_SIZE, 0);
        draw[i](dc);
        dc.restore();
    }
    return strip;
}
