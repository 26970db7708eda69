#pragma once

#include <QIcon>
#include <QImage>

// The pictures of the star indicator, drawn by our own code.

// Bitmap 142, 228 x 62: the program's title in yellow on a dark-blue
// starry sky.
inline constexpr int BANNER_WIDTH = 228;
inline constexpr int BANNER_HEIGHT = 62;
QImage LoadBannerBitmap();

// Icons 144, 145 and 168, 32 x 32, transparent round the picture: a yellow
// and a red shooting star with the head at the lower left and the tail to
// the upper right, and a grey rocket flying to the lower left.
inline constexpr int STAR_ICON_SIZE = 32;
QIcon LoadYellowStarIcon();
QIcon LoadRedStarIcon();
QIcon LoadRocketIcon();
