/*
 * Defines the virtual destructor, which lets shapes be deleted through base pointers.
 */
#include "listchart/CChartShape.h"

CChartShape::~CChartShape() = default;
