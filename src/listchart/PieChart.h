#pragma once

#include "platform/Win32Types.h"

class CDirInfoThread;
class QPainter;

// Paints the chart control's two-pixel sunken frame and its button-face
// area, and shrinks rc by 2 pixels on every side to the area inside.
void DrawChartFrame(QPainter& dc, RECT& rc);

// Paints the children of the calculation's current folder as pie slices in
// the item palette's colours, clockwise from 12 o'clock in child order, or
// "No folder" centred when the folder has no children. nPieChart 1 uses the
// allocated figure's shares, any other value the size figure's. Returns 0
// (painting nothing) when pCalc is null, otherwise 1.
int DrawPieChart(QPainter& dc, const RECT& rc, CDirInfoThread* pCalc, int nPieChart);
