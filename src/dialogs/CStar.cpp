/*
 * Keeps diagonally falling star icons moving for an animated indicator. Launch picks a start above
 * the area, a speed and a kind; Step moves the star and launches it again once it is out of sight;
 * Draw paints it from an icon set shared by the living stars. A count of living stars decides when
 * that set is loaded and released.
 */
#include "dialogs/CStar.h"

#include "platform/ui/IconResources.h"
#include "platform/ui/SystemMetrics.h"
#include "res/ResourceIds.h"

#include <QPainter>
#include <QPixmap>
#include <array>
#include <memory>

const StarKind kStarKinds[STAR_KIND_COUNT] = {
    {IDI_STAR_YELLOW, 80},
    {IDI_STAR_RED, 99},
    {IDI_ROCKET, 100},
};

namespace {

constexpr int kIconSize = 32;

int g_nLivingStars = 0;
std::unique_ptr<std::array<QPixmap, STAR_KIND_COUNT>> g_pIcons;

// A non-negative random number.
int NextRandom(StarRandom& random) {
    // Dropping the lowest of the 32 random bits keeps the value within a positive int, so the
    // remainders taken from it are never negative.
    return static_cast<int>(random() >> 1);
}

} // namespace

CStar::CStar() {
    if (g_nLivingStars++ == 0) {
        g_pIcons = std::make_unique<std::array<QPixmap, STAR_KIND_COUNT>>();
        for (int i = 0; i < STAR_KIND_COUNT; ++i) {
            (*g_pIcons)[static_cast<size_t>(i)] =
                LoadIconResource(kStarKinds[i].nIconID).pixmap(kIconSize, kIconSize);
        }
    }
}

CStar::~CStar() {
    if (--g_nLivingStars == 0) {
        g_pIcons.reset();
    }
}

bool CStar::AreIconsLoaded() {
    return g_pIcons != nullptr;
}

// For an area from (0, 0) to (200, 100), x falls between 0 and 300. A star starting near 300
// drifts left as fast as it falls and so still reaches the lower right part.
void CStar::Launch(const RECT& rcArea, StarRandom& random) {
    // A height of 32 gives a y from -48 to -32.
    const int cy = GetSystemMetrics(SM_CYICON);
    // Kept because Step launches the star again without being given an area.
    m_rcArea = rcArea;
    // Over the area's width plus its height, so that the diagonal flights
    // cover the whole area.
    m_x = rcArea.left +
          NextRandom(random) % (rcArea.right + rcArea.bottom - rcArea.top - rcArea.left + 1);
    // Between 1.5 and 1 icon heights above the top.
    m_y = NextRandom(random) % (cy / 2 + 1) - cy / 2 - cy;
    m_nKind = 0;
    const int nSpeed = NextRandom(random) % 6 + 1;
    m_nSpeedX = nSpeed;
    m_nSpeedY = nSpeed;
    // Picks 0 to 79 take the first row, 80 to 98 the second and 99 the third. The last threshold,
    // 100, exceeds every pick, so some row always wins.
    const int nPick = NextRandom(random) % 100;
    for (int i = 0; i < STAR_KIND_COUNT; ++i) {
        if (kStarKinds[i].nThreshold > nPick) {
            m_nKind = i;
            break;
        }
    }
}

void CStar::Step(StarRandom& random) {
    // One icon width past the left edge, so the star is fully hidden before it jumps. A star
    // launched here also makes its first move in the same tick.
    if (m_x < -GetSystemMetrics(SM_CXICON) || m_y > m_rcArea.bottom) {
        Launch(m_rcArea, random);
    }
    m_x -= m_nSpeedX;
    m_y += m_nSpeedY;
}

void CStar::Draw(QPainter& dc) const {
    dc.drawPixmap(m_x, m_y, (*g_pIcons)[static_cast<size_t>(m_nKind)]);
}
