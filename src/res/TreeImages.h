#pragma once

#include <QImage>

// Bitmap 149: the images of the folder tree, thirteen pictures of 16 x 16 pixels side by side
// in the sixteen basic colours, on magenta, which stands for transparent. The two folder
// pictures stay the last two, since the tree finds them from the image count.
inline constexpr int IDB_TREE_IMAGES = 149;
inline constexpr int TREE_IMAGE_SIZE = 16;
inline constexpr int TREE_IMAGE_COUNT = 13;
inline constexpr QRgb TREE_IMAGE_MASK = 0xFFFF00FF;

// Image indexes in the strip.
enum TreeImage : int {
    TRI_UNKNOWN = 0,        // a folder with a question mark
    TRI_MACHINE = 1,        // a computer
    TRI_NETWORK = 2,        // a globe
    TRI_NETCONTAINER = 3,   // three connected computers
    TRI_NETOTHER = 4,       // two computers
    TRI_SERVER = 5,         // a computer
    TRI_FIXED = 6,          // a hard disk
    TRI_REMOVABLE = 7,      // a floppy drive
    TRI_REMOTE = 8,         // a network drive
    TRI_CDROM = 9,          // a CD-ROM drive
    TRI_RAMDISK = 10,       // a memory chip
    TRI_FOLDER_CLOSED = 11, // a closed folder
    TRI_FOLDER_OPEN = 12,   // an open folder
};

// The strip, 208 x 16 pixels, opaque (RGB32) with the mask colour where nothing is drawn.
QImage LoadTreeImages();
// The strip with its mask colour made transparent (ARGB32).
QImage LoadTreeImagesMasked();
