#pragma once

#include <QCursor>

// Cursors 150 and 151, the two frames of the animated wait cursor, 32 x 32
// with the hot spot in the middle, drawn by our own code: an hourglass with
// its sand in the upper bulb, and one with the sand running into the lower.
inline constexpr int WAIT_CURSOR_SIZE = 32;
QCursor LoadHourglassFullCursor();
QCursor LoadHourglassRunCursor();
