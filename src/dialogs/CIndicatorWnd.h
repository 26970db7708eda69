#pragma once

#include "dialogs/CStar.h"
#include "platform/Win32Types.h"

#include <QBasicTimer>
#include <QPixmap>
#include <QWidget>
#include <array>
#include <cstdint>

// The animation timer's id and its period.
constexpr int IDT_STARS = 1;
constexpr int STARS_TICK_MS = 100;
// Stars on the banner at the most.
constexpr int MAX_STARS = 16;

// The star indicator: a child window of the main window that shows the
// banner and, while a calculation runs, shooting stars flying across it
// from the upper right to the lower left, one tick every 100 ms. The main
// window owns it, starts the stars when a calculation starts and stops
// them when it ends. It takes no input. Each frame is composed in a back
// buffer that exists only while the stars run; while the window is
// minimised or hidden the stars move on but nothing is drawn.
// User-interface thread only.
class CIndicatorWnd : public QWidget {
public:
    // A child of pParent, at most the banner's size, centred in rect
    // (pParent's client coordinates), with the given WS_* style. The stars'
    // random numbers come from a generator seeded with nSeed (the tick
    // count unless a test gives one). Throws CNotSupportedException when
    // the window cannot be made: no parent, or no banner.
    CIndicatorWnd(QWidget* pParent, const RECT& rect, int nID, uint32_t dwStyle,
                  uint32_t nSeed = TickCountSeed());
    CIndicatorWnd(const CIndicatorWnd&) = delete;
    CIndicatorWnd& operator=(const CIndicatorWnd&) = delete;
    ~CIndicatorWnd() override;

    void StartStars();
    // Back to the plain banner; does nothing when the stars do not run.
    void StopStars();
    // One animation step, as timer IDT_STARS runs it: a new star while
    // there are fewer than MAX_STARS, every star moved on, the frame drawn.
    void OnTimer(int nIDEvent);

    bool IsRunning() const { return m_bRunning; }
    int GetStarCount() const { return m_nStars; }
    const CStar& GetStar(int nIndex) const { return m_stars[static_cast<size_t>(nIndex)]; }
    // The last frame composed; null while the stars do not run.
    const QPixmap& GetBuffer() const { return m_bmpBuffer; }
    int GetDlgCtrlID() const { return m_nID; }

    // Milliseconds since the system started, cut to 32 bits.
    static uint32_t TickCountSeed();

protected:
    void paintEvent(QPaintEvent* pEvent) override;
    void timerEvent(QTimerEvent* pEvent) override;

private:
    // The banner, 1:1 or stretched over the client area, and the launched
    // stars on it, later ones on top.
    void RenderFrame(QPainter& dc) const;
    RECT GetClientRect() const;

    int m_nBitmapID;
    int m_cxBitmap = 0;
    int m_cyBitmap = 0;
    bool m_bRunning = false;
    QPixmap m_bmpBanner;
    QPixmap m_bmpBuffer;
    int m_nStars = 0;
    std::array<CStar, MAX_STARS> m_stars;
    int m_nID;
    QBasicTimer m_timer;
    StarRandom m_random;
};
