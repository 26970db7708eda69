#pragma once

#include <QImage>

// Bitmap resources by id. The resources register a loader for each bitmap
// once at start-up; the bitmap is made when it is asked for.
using BitmapLoader = QImage (*)();

void RegisterBitmapResource(int nId, BitmapLoader pfnLoad);
// The bitmap, or a null image for an id without a loader.
QImage LoadBitmapResource(int nId);
