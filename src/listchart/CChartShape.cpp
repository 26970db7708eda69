#include "CChartShape.h"

CChartShape::~CChartShape() = default;
