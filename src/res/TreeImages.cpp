/*
 * Draws the folder tree's pictures in code and joins them into one strip. LoadTreeImages moves the
 * painter to each cell in turn and calls the matching drawing function, which works in coordinates
 * from 0 to 15. Some functions build on shared parts such as DrawDriveBox or DrawComputerAt.
 * LoadTreeImagesMasked then takes the finished strip and clears the pixels that still have the
 * mask colour, so no picture may use that colour itself.
 */
#include "res/TreeImages.h"

#include <QPainter>
#include <QPolygon>

namespace {

// The basic colours the pictures use.
const QColor kBlack(0, 0, 0);
const QColor kWhite(255, 255, 255);
const QColor kGrey(128, 128, 128);
const QColor kSilver(192, 192, 192);
const QColor kRed(255, 0, 0);
const QColor kGreen(0, 128, 0);
const QColor kLime(0, 255, 0);
const QColor kBlue(0, 0, 255);
const QColor kNavy(0, 0, 128);
const QColor kTeal(0, 128, 128);
const QColor kYellow(255, 255, 0);
const QColor kOlive(128, 128, 0);

// A closed folder in the 16 x 16 cell at the painter's origin.
void DrawClosedFolder(QPainter& dc) {
    dc.setPen(kBlack);
    dc.setBrush(kYellow);
    dc.drawPolygon(QPolygon({QPoint(0, 4), QPoint(1, 3), QPoint(6, 3), QPoint(7, 4), QPoint(14, 4),
                             QPoint(14, 13), QPoint(0, 13)}));
    dc.setPen(kWhite);
    dc.drawLine(1, 5, 13, 5);
}

// The olive back is drawn first and the yellow front overlaps it, which makes the folder look
// open.
void DrawOpenFolder(QPainter& dc) {
    dc.setPen(kBlack);
    dc.setBrush(kOlive);
    dc.drawPolygon(QPolygon({QPoint(0, 4), QPoint(1, 3), QPoint(6, 3), QPoint(7, 4), QPoint(13, 4),
                             QPoint(13, 13), QPoint(0, 13)}));
    dc.setBrush(kYellow);
    dc.drawPolygon(QPolygon({QPoint(0, 13), QPoint(3, 7), QPoint(15, 7), QPoint(13, 13)}));
}

void DrawUnknown(QPainter& dc) {
    DrawClosedFolder(dc);
    // A question mark on the folder.
    dc.setPen(kNavy);
    dc.drawLine(6, 7, 9, 7);
    dc.drawLine(9, 7, 9, 9);
    dc.drawLine(8, 9, 8, 10);
    dc.drawPoint(8, 12);
}

// A monitor on a stand of width nWidth at (x, y), screen in cColor.
void DrawComputerAt(QPainter& dc, int x, int y, int nWidth, const QColor& cColor) {
    // Integer division rounds down: widths 14, 10, 8 and 7 give heights 10, 7, 6 and 5.
    const int nHeight = nWidth * 3 / 4;
    dc.setPen(kBlack);
    dc.setBrush(kSilver);
    // An outlined rectangle covers one pixel more than its size each way, hence the minus 1. The
    // screen below has no pen and fills its exact size, leaving a frame of 2 pixels; at width 7 it
    // is 3 by 1.
    dc.drawRect(QRect(x, y, nWidth - 1, nHeight - 1));
    dc.setPen(Qt::NoPen);
    dc.setBrush(cColor);
    dc.drawRect(QRect(x + 2, y + 2, nWidth - 4, nHeight - 4));
    dc.setPen(kBlack);
    dc.setBrush(kGrey);
    // With its outline the stand takes two rows, so a computer needs nHeight + 2 rows in all.
    dc.drawRect(QRect(x + nWidth / 4, y + nHeight, nWidth / 2, 1));
}

void DrawMachine(QPainter& dc) {
    // Monitor and stand fill rows 1 to 12, so the case below can start at row 13.
    DrawComputerAt(dc, 1, 1, 14, kTeal);
    dc.setPen(kBlack);
    dc.setBrush(kSilver);
    dc.drawRect(QRect(0, 13, 15, 2));
}

void DrawNetwork(QPainter& dc) {
    dc.setPen(kBlack);
    dc.setBrush(kBlue);
    dc.drawEllipse(QRect(1, 1, 13, 13));
    // Land.
    dc.setPen(Qt::NoPen);
    dc.setBrush(kGreen);
    dc.drawPolygon(QPolygon({QPoint(4, 3), QPoint(8, 3), QPoint(7, 7), QPoint(4, 8)}));
    dc.drawPolygon(QPolygon({QPoint(9, 8), QPoint(12, 7), QPoint(11, 12), QPoint(9, 11)}));
    dc.setPen(kWhite);
    dc.drawLine(2, 8, 13, 8);
}

void DrawNetContainer(QPainter& dc) {
    dc.setPen(kBlack);
    // The lines come first so that the computers cover their ends. The lowest computer starts at
    // row 9 and its stand ends at row 15, the last row of the cell.
    dc.drawLine(4, 5, 11, 5);
    dc.drawLine(4, 5, 8, 10);
    dc.drawLine(11, 5, 8, 10);
    DrawComputerAt(dc, 0, 0, 7, kLime);
    DrawComputerAt(dc, 9, 0, 7, kLime);
    DrawComputerAt(dc, 5, 9, 7, kLime);
}

void DrawNetOther(QPainter& dc) {
    dc.setPen(kBlack);
    dc.drawLine(5, 8, 11, 8);
    DrawComputerAt(dc, 0, 4, 8, kTeal);
    DrawComputerAt(dc, 8, 4, 8, kTeal);
}

void DrawServer(QPainter& dc) {
    // A tower beside its monitor.
    dc.setPen(kBlack);
    dc.setBrush(kSilver);
    dc.drawRect(QRect(10, 2, 5, 12));
    dc.setPen(kLime);
    dc.drawPoint(12, 4);
    // The monitor ends at column 9, right beside the tower that starts at column 10.
    DrawComputerAt(dc, 0, 3, 10, kTeal);
}

// A drive's box, with a slot or a light drawn by the caller.
void DrawDriveBox(QPainter& dc) {
    // The box covers rows 5 to 12. The pen is left grey at the end, so a caller must set its own
    // before drawing on it.
    dc.setPen(kBlack);
    dc.setBrush(kSilver);
    dc.drawRect(QRect(0, 5, 15, 7));
    dc.setPen(kWhite);
    dc.drawLine(1, 6, 13, 6);
    dc.setPen(kGrey);
    dc.drawLine(1, 11, 14, 11);
}

void DrawFixed(QPainter& dc) {
    DrawDriveBox(dc);
    dc.setPen(kLime);
    dc.drawLine(11, 9, 12, 9);
}

void DrawRemovable(QPainter& dc) {
    DrawDriveBox(dc);
    dc.setPen(kBlack);
    dc.drawLine(3, 8, 11, 8);
    dc.setPen(kRed);
    dc.drawPoint(13, 10);
}

void DrawRemote(QPainter& dc) {
    dc.setPen(kBlack);
    dc.setBrush(kSilver);
    // This box sits higher than the one in DrawDriveBox, at rows 1 to 8, to leave room for the
    // cable.
    dc.drawRect(QRect(0, 1, 15, 7));
    dc.setPen(kLime);
    dc.drawLine(11, 5, 12, 5);
    // The cable to the network below the drive.
    dc.setPen(kBlack);
    dc.drawLine(7, 9, 7, 12);
    dc.drawLine(1, 13, 14, 13);
    dc.setPen(kNavy);
    dc.drawLine(1, 14, 14, 14);
}

void DrawCdRom(QPainter& dc) {
    DrawDriveBox(dc);
    // The disc above the drive.
    dc.setPen(kBlack);
    dc.setBrush(kYellow);
    // Drawn after the box, so that the lower rim in row 5 covers the box's top edge.
    dc.drawEllipse(QRect(3, 0, 9, 5));
    dc.setBrush(kWhite);
    dc.drawEllipse(QRect(6, 1, 3, 2));
}

void DrawRamDisk(QPainter& dc) {
    dc.setPen(kBlack);
    dc.setBrush(kGreen);
    dc.drawRect(QRect(0, 4, 15, 7));
    dc.setBrush(kBlack);
    dc.drawRect(QRect(2, 6, 4, 3));
    dc.drawRect(QRect(9, 6, 4, 3));
    // Contacts along the bottom edge.
    dc.setPen(kYellow);
    // Seven contacts at the odd columns 1 to 13, starting just below the chip, whose outline ends
    // at row 11.
    for (int x = 1; x < 15; x += 2) {
        dc.drawLine(x, 12, x, 13);
    }
}

} // namespace

QImage LoadTreeImages() {
    QImage strip(TREE_IMAGE_SIZE * TREE_IMAGE_COUNT, TREE_IMAGE_SIZE, QImage::Format_RGB32);
    strip.fill(TREE_IMAGE_MASK);
    QPainter dc(&strip);
    // Smoothed edges would mix with the magenta, and such pixels would no longer equal the mask
    // and would stay visible as a fringe.
    dc.setRenderHint(QPainter::Antialiasing, false);
    // The order must match the TreeImage values, as the index is the cell number. If
    // TREE_IMAGE_COUNT grew without a new function here, the last pointer would be null and the
    // call below would fail.
    void (*const draw[TREE_IMAGE_COUNT])(QPainter&) = {
        DrawUnknown, DrawMachine,      DrawNetwork,   DrawNetContainer, DrawNetOther,
        DrawServer,  DrawFixed,        DrawRemovable, DrawRemote,       DrawCdRom,
        DrawRamDisk, DrawClosedFolder, DrawOpenFolder};
    for (int i = 0; i < TREE_IMAGE_COUNT; ++i) {
        dc.save();
        // The clip is set before the translation and so is in strip coordinates: picture 3 may
        // paint only in columns 48 to 63. Restoring afterwards keeps the shifts from adding up and
        // stops pen and brush from passing to the next picture.
        dc.setClipRect(QRect(i * TREE_IMAGE_SIZE, 0, TREE_IMAGE_SIZE, TREE_IMAGE_SIZE));
        dc.translate(i * TREE_IMAGE_SIZE, 0);
        draw[i](dc);
        dc.restore();
    }
    return strip;
}

QImage LoadTreeImagesMasked() {
    // The conversion gives each pixel full alpha, so untouched ones equal TREE_IMAGE_MASK in all
    // 32 bits, and each pixel can be read as one QRgb.
    QImage images = LoadTreeImages().convertToFormat(QImage::Format_ARGB32);
    for (int y = 0; y < images.height(); ++y) {
        auto* pLine = reinterpret_cast<QRgb*>(images.scanLine(y));
        for (int x = 0; x < images.width(); ++x) {
            if (pLine[x] == TREE_IMAGE_MASK) {
                // Zero clears the alpha and the colour as well, so no magenta is left behind.
                pLine[x] = 0;
            }
        }
    }
    return images;
}
