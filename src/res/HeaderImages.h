#pragma once

#include <QImage>

// Bitmap 167: the images of the folder list's header, five pictures of 14 x 14 pixels side by
// side in the sixteen basic colours, on magenta, which stands for transparent.
inline constexpr int IDB_HEADER_IMAGES = 167;
inline constexpr int HEADER_IMAGE_SIZE = 14;
inline constexpr int HEADER_IMAGE_COUNT = 5;
inline constexpr QRgb HEADER_IMAGE_MASK = 0xFFFF00FF;

// Image indexes in the strip.
enum HeaderImage : int {
    HDI_SIZE_DOCUMENT = 0, // a document with a pie slice (file size)
    HDI_DISK_DRUM = 1,     // a disk drum (allocation)
    HDI_DOCUMENT = 2,      // a document (files)
    HDI_FOLDER = 3,        // a folder (folders)
    HDI_NAME_TAG = 4,      // a name tag (name)
};

// The strip, 70 x 14 pixels, opaque (RGB32) with the mask colour where nothing is drawn.
QImage LoadHeaderImages();
