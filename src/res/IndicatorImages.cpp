/*
 * Paints the banner and the three icons with QPainter at each call, with no image file and nothing
 * cached. The banner is built up from back to front: sky gradient, stars, then the title over its
 * shadow. Both star icons come from one routine that differs only in its colours, while the rocket
 * is drawn lying flat and turned by the painter. The functions need a running QGuiApplication,
 * since they use pixmaps and fonts.
 */
#include "res/IndicatorImages.h"

#include <QFont>
#include <QLinearGradient>
#include <QPainter>
#include <QPainterPath>
#include <QPixmap>
#include <QPolygonF>
#include <cmath>
#include <cstdint>
#include <numbers>

namespace {

// The sky's small stars: a fixed sequence, so that the banner is the same
// picture on every run.
void DrawSkyStars(QPainter& dc) {
    // Unsigned arithmetic wraps at 32 bits by definition, so the sequence is the same on every
    // platform. The shift drops the low bits, which repeat soonest in such a generator.
    uint32_t nState = 20240611U;
    auto next = [&nState] {
        nState = nState * 1664525U + 1013904223U;
        return nState >> 8;
    };
    // Each star takes three numbers in the order x, y, brightness. Another order, or one more
    // call, would move all the stars that follow.
    for (int i = 0; i < 60; ++i) {
        const int x = static_cast<int>(next() % BANNER_WIDTH);
        const int y = static_cast<int>(next() % BANNER_HEIGHT);
        // The remainder is 0 to 105, so the brightness runs from 150 to 255.
        const int nLight = 150 + static_cast<int>(next() % 106);
        dc.setPen(QColor(nLight, nLight, 255));
        dc.drawPoint(x, y);
        // True for 0, 12, 24, 36 and 48: five of the sixty stars.
        if (i % 12 == 0) {
            // A brighter star with four short rays.
            dc.setPen(QColor(255, 255, 255));
            dc.drawLine(x - 1, y, x + 1, y);
            dc.drawLine(x, y - 1, x, y + 1);
        }
    }
}

// A five-pointed star round (cx, cy).
QPolygonF StarShape(double cx, double cy, double dOuter, double dInner) {
    QPolygonF star;
    for (int i = 0; i < 10; ++i) {
        const double dRadius = i % 2 == 0 ? dOuter : dInner;
        // Starts straight up, as y grows downwards, and steps by 36 degrees. With centre (10, 22)
        // and outer radius 8 the first point is (10, 14).
        const double dAngle = -std::numbers::pi / 2 + i * std::numbers::pi / 5;
        star << QPointF(cx + dRadius * std::cos(dAngle), cy + dRadius * std::sin(dAngle));
    }
    return star;
}

QPixmap EmptyIconPixmap() {
    QPixmap pixmap(STAR_ICON_SIZE, STAR_ICON_SIZE);
    // A new pixmap has undefined contents; without the fill, stray pixels could show round the
    // picture.
    pixmap.fill(Qt::transparent);
    return pixmap;
}

// A shooting star: a tail fading to the upper right behind a star whose
// head sits at the lower left.
QIcon ShootingStarIcon(const QColor& head, const QColor& outline, const QColor& tail) {
    QPixmap pixmap = EmptyIconPixmap();
    QPainter dc(&pixmap);
    dc.setRenderHint(QPainter::Antialiasing);
    const QPointF ptHead(10, 22);
    QLinearGradient fade(ptHead, QPointF(31, 1));
    fade.setColorAt(0, tail);
    // The same colour with alpha 0, so that the tail keeps its hue while it fades.
    QColor gone = tail;
    gone.setAlpha(0);
    fade.setColorAt(1, gone);
    dc.setPen(Qt::NoPen);
    dc.setBrush(fade);
    // The tail's wide end lies under the head, so it has to be drawn before the star.
    dc.drawPolygon(QPolygonF({QPointF(6, 19), QPointF(13, 26), QPointF(31, 1)}));
    dc.setPen(QPen(outline, 1));
    dc.setBrush(head);
    dc.drawPolygon(StarShape(ptHead.x(), ptHead.y(), 8, 3.5));
    return QIcon(pixmap);
}

} // namespace

QImage LoadBannerBitmap() {
    QImage banner(BANNER_WIDTH, BANNER_HEIGHT, QImage::Format_RGB32);
    QPainter dc(&banner);
    QLinearGradient sky(0, 0, 0, BANNER_HEIGHT);
    sky.setColorAt(0, QColor(0, 0, 40));
    sky.setColorAt(1, QColor(0, 16, 112));
    dc.fillRect(banner.rect(), sky);
    // Drawn before antialiasing is switched on, which keeps the stars sharp single pixels.
    DrawSkyStars(dc);
    dc.setRenderHint(QPainter::Antialiasing);
    dc.setRenderHint(QPainter::TextAntialiasing);
    QFont font(QStringLiteral("Arial"));
    font.setPixelSize(34);
    font.setBold(true);
    font.setItalic(true);
    dc.setFont(font);
    // Raising only the bottom edge by 4 moves the centred title up by 2 pixels.
    const QRect rcText = banner.rect().adjusted(0, 0, 0, -4);
    dc.setPen(QColor(120, 60, 0));
    // The shadow, 2 pixels right and down, goes first so that the yellow title covers it.
    dc.drawText(rcText.translated(2, 2), Qt::AlignCenter, QStringLiteral("Tormaven"));
    dc.setPen(QColor(255, 230, 0));
    dc.drawText(rcText, Qt::AlignCenter, QStringLiteral("Tormaven"));
    return banner;
}

QIcon LoadYellowStarIcon() {
    return ShootingStarIcon(QColor(255, 232, 0), QColor(176, 120, 0), QColor(255, 240, 120));
}

QIcon LoadRedStarIcon() {
    return ShootingStarIcon(QColor(232, 24, 24), QColor(112, 0, 0), QColor(255, 128, 64));
}

QIcon LoadRocketIcon() {
    QPixmap pixmap = EmptyIconPixmap();
    QPainter dc(&pixmap);
    dc.setRenderHint(QPainter::Antialiasing);
    // Drawn along the x axis, then turned so that the nose points to the
    // lower left.
    dc.translate(16, 16);
    // Positive angles turn clockwise on screen. The nose at (15, 0) goes to about (-10.6, 10.6),
    // and the shift by 16 puts it near (5.4, 26.6).
    dc.rotate(135);
    const QColor dark(64, 64, 64);
    // The flame behind the tail.
    dc.setPen(Qt::NoPen);
    dc.setBrush(QColor(255, 140, 0));
    dc.drawPolygon(QPolygonF({QPointF(-9, -3), QPointF(-16, 0), QPointF(-9, 3)}));
    dc.setBrush(QColor(255, 230, 80));
    dc.drawPolygon(QPolygonF({QPointF(-9, -1.5), QPointF(-13, 0), QPointF(-9, 1.5)}));
    // Fins, body and nose.
    dc.setPen(QPen(dark, 1));
    dc.setBrush(QColor(112, 112, 112));
    // The fins come before the body, whose outline then covers their roots.
    dc.drawPolygon(QPolygonF({QPointF(-9, -4), QPointF(-12, -8), QPointF(-4, -4)}));
    dc.drawPolygon(QPolygonF({QPointF(-9, 4), QPointF(-12, 8), QPointF(-4, 4)}));
    QPainterPath body;
    body.moveTo(-9, -4);
    body.lineTo(6, -4);
    // Two mirrored curves meet at the nose, (15, 0).
    body.quadTo(12, -3, 15, 0);
    body.quadTo(12, 3, 6, 4);
    body.lineTo(-9, 4);
    body.closeSubpath();
    dc.setBrush(QColor(176, 176, 176));
    dc.drawPath(body);
    dc.setBrush(QColor(96, 144, 200));
    dc.drawEllipse(QPointF(3, 0), 2, 2);
    return QIcon(pixmap);
}
