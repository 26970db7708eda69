/*
 * Gives the circle a Draw that leaves the painter untouched.
 */
#include "listchart/CChartCircle.h"

CChartCircle::~CChartCircle() = default;

void CChartCircle::Draw(QPainter& /*dc*/) {}
