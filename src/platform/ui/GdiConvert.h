#pragma once

#include "platform/Win32Types.h"

#include <QColor>
#include <QRect>

class QPainter;

// The GDI value types in Qt's terms and back, and the solid fill of a
// rectangle that the painting code draws its lines and faces with. A RECT
// excludes its right and bottom edges; the QRect of the same pixels has
// the RECT's width and height.

QColor ToQColor(COLORREF color);
COLORREF FromQColor(const QColor& color);
QRect ToQRect(const RECT& rc);
RECT FromQRect(const QRect& rc);

// Fills the rectangle with a colour (FillSolidRect); an empty rectangle
// fills nothing.
void FillSolid(QPainter& painter, const RECT& rc, COLORREF color);
void FillSolid(QPainter& painter, int x, int y, int cx, int cy, COLORREF color);
