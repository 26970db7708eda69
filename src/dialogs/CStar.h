#pragma once

#include "platform/Win32Types.h"

#include <cstdint>
#include <random>

class QPainter;

// One row of the star-kind table: the kind's icon and the bound below which
// a random number from 0 to 99 picks it (the first row whose threshold is
// greater wins).
struct StarKind {
    int nIconID;
    int nThreshold;
};

inline constexpr int STAR_KIND_COUNT = 3;
// Yellow shooting star (80 % of the launches), red one (19 %), grey rocket
// (1 %).
extern const StarKind kStarKinds[STAR_KIND_COUNT];

// The indicator's source of random numbers, seeded once per indicator.
using StarRandom = std::mt19937;

// One star of the indicator: its kind, the position of its icon's top-left
// corner in client coordinates, its speed (equal to the left and
// downwards) and the area it was launched over. The kinds' icons are
// loaded when the first star of the program comes into existence and
// released when the last one goes. User-interface thread only.
class CStar {
public:
    CStar();
    CStar(const CStar&) = delete;
    CStar& operator=(const CStar&) = delete;
    ~CStar();

    // Puts the star at a random place above the area, with a random speed
    // and kind.
    void Launch(const RECT& rcArea, StarRandom& random);
    // Moves the star one tick on; one that has left the area to the left or
    // the bottom is launched again over its area first.
    void Step(StarRandom& random);
    // Draws the icon of the star's kind at its position.
    void Draw(QPainter& dc) const;

    // The kinds' icons are loaded: some star exists.
    static bool AreIconsLoaded();

    int m_nKind = 0;
    int m_x = 0;
    int m_y = 0;
    int m_nSpeedX = 0;
    int m_nSpeedY = 0;
    RECT m_rcArea;
};
