#pragma once

#include "platform/Win32Types.h"
#include "platform/ui/GdiConvert.h"

#include <QString>

class QFontMetrics;
class QPainter;

// The few text and line services of a device context that the folder list draws with,
// on a QPainter, beside the colour and rectangle conversions of GdiConvert.h: its pen
// colour is the text colour, text is written with a transparent background, and a text
// position is the top of the text cell, as with GDI's default alignment.

inline constexpr unsigned TA_LEFT = 0;
inline constexpr unsigned TA_RIGHT = 2;

// Width of the text and height of the font (GetTextExtentPoint).
SIZE GetTextExtentPoint(const QFontMetrics& dc, const QString& strText);

// A one-pixel line in the pen's colour from (x0, y0) to (x1, y1) as MoveTo and LineTo draw
// it: the first pixel is drawn, the last one is left for the next line.
void DrawLineTo(QPainter& dc, int x0, int y0, int x1, int y1);

// Writes the text with its top at y, starting at x (TA_LEFT) or ending at x (TA_RIGHT),
// clipped to rcClip (ExtTextOut with ETO_CLIPPED).
void ExtTextOutClipped(QPainter& dc, int x, int y, unsigned nAlign, const RECT& rcClip,
                       const QString& strText);
