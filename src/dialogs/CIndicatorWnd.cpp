/*
 * Composes an animated picture, stars over a banner, in an off-screen buffer. StartStars draws the
 * first frame and starts the timer; timerEvent passes each tick to OnTimer, which launches and
 * steps stars, redraws the buffer and asks for a repaint. While the stars run, paintEvent only
 * copies that buffer; otherwise it has RenderFrame draw the banner straight to the widget.
 */
#include "dialogs/CIndicatorWnd.h"

#include "platform/CNotSupportedException.h"
#include "platform/ui/BitmapResources.h"
#include "platform/ui/GdiConvert.h"
#include "platform/ui/GuardedHandler.h"
#include "res/ResourceIds.h"

#include <QPainter>
#include <QTimerEvent>
#include <algorithm>
#include <chrono>

CIndicatorWnd::CIndicatorWnd(QWidget* pParent, const RECT& rect, int nID, uint32_t dwStyle,
                             uint32_t nSeed)
    : QWidget(pParent), m_nBitmapID(IDB_BANNER), m_nID(nID), m_random(nSeed) {
    const QImage banner = LoadBitmapResource(m_nBitmapID);
    if (pParent == nullptr || banner.isNull()) {
        throw CNotSupportedException();
    }
    m_bmpBanner = QPixmap::fromImage(banner);
    m_cxBitmap = m_bmpBanner.width();
    m_cyBitmap = m_bmpBanner.height();
    const int cx = std::min(m_cxBitmap, rect.Width());
    const int cy = std::min(m_cyBitmap, rect.Height());
    // A banner 200 wide in a rect 300 wide from left 10 gets cx = 200 and x = 10 + (300 - 200) / 2
    // = 60. If the rect is narrower than the banner, cx is the rect's width and the offset is 0.
    setGeometry(rect.left + (rect.Width() - cx) / 2, rect.top + (rect.Height() - cy) / 2, cx, cy);
    setEnabled((dwStyle & WS_DISABLED) == 0);
    setVisible((dwStyle & WS_VISIBLE) != 0);
}

CIndicatorWnd::~CIndicatorWnd() {
    StopStars();
}

uint32_t CIndicatorWnd::TickCountSeed() {
    const auto since = std::chrono::steady_clock::now().time_since_epoch();
    // The cast keeps the low 32 bits, so the value wraps after about 49.7 days, which does no harm
    // to a seed.
    return static_cast<uint32_t>(
        std::chrono::duration_cast<std::chrono::milliseconds>(since).count());
}

RECT CIndicatorWnd::GetClientRect() const {
    return RECT{0, 0, width(), height()};
}

void CIndicatorWnd::StartStars() {
    // The buffer is filled before m_bRunning is set, because from then on paintEvent shows it
    // instead of the banner, and a new QPixmap of a given size has undefined content.
    m_bmpBuffer = QPixmap(size());
    {
        QPainter dc(&m_bmpBuffer);
        RenderFrame(dc);
    }
    m_bRunning = true;
    m_timer.start(STARS_TICK_MS, this);
}

void CIndicatorWnd::StopStars() {
    if (!m_bRunning) {
        return;
    }
    m_bRunning = false;
    m_timer.stop();
    // Zeroing the count is enough to drop the stars: OnTimer launches a slot again before it is
    // counted, and RenderFrame draws only counted slots.
    m_nStars = 0;
    m_bmpBuffer = QPixmap();
    update();
}

void CIndicatorWnd::OnTimer(int nIDEvent) {
    if (nIDEvent != IDT_STARS || !m_bRunning) {
        return;
    }
    const RECT rcClient = GetClientRect();
    // At most one star is launched a tick, so all 16 are out after 1.6 seconds. The new star is
    // also stepped in the tick that launches it.
    if (m_nStars < MAX_STARS) {
        m_stars[static_cast<size_t>(m_nStars)].Launch(rcClient, m_random);
        ++m_nStars;
    }
    for (int i = 0; i < m_nStars; ++i) {
        m_stars[static_cast<size_t>(i)].Step(m_random);
    }
    // Nobody sees a minimised or hidden window: the frame is not drawn.
    if (!isVisible() || window()->isMinimized()) {
        return;
    }
    {
        QPainter dc(&m_bmpBuffer);
        RenderFrame(dc);
    }
    update();
}

void CIndicatorWnd::RenderFrame(QPainter& dc) const {
    const RECT rcClient = GetClientRect();
    if (rcClient.Width() == m_cxBitmap && rcClient.Height() == m_cyBitmap) {
        dc.drawPixmap(0, 0, m_bmpBanner);
    } else {
        // The save and restore keep the smoothing hint from reaching the stars drawn afterwards.
        dc.save();
        dc.setRenderHint(QPainter::SmoothPixmapTransform);
        dc.drawPixmap(ToQRect(rcClient), m_bmpBanner);
        dc.restore();
    }
    for (int i = 0; i < m_nStars; ++i) {
        m_stars[static_cast<size_t>(i)].Draw(dc);
    }
}

void CIndicatorWnd::paintEvent(QPaintEvent*) {
    RunGuarded([&] {
        QPainter dc(this);
        // While the stars run, the buffer holds the frame of the last tick.
        if (m_bRunning) {
            dc.drawPixmap(0, 0, m_bmpBuffer);
        } else {
            RenderFrame(dc);
        }
    });
}

void CIndicatorWnd::timerEvent(QTimerEvent* pEvent) {
    if (pEvent->timerId() == m_timer.timerId()) {
        RunGuarded([&] { OnTimer(IDT_STARS); });
        return;
    }
    QWidget::timerEvent(pEvent);
}
