/*
 * Rotates a point by applying the rotation formula to its offsets from the centre.
 */
#include "listchart/CDoublePoint.h"

#include <cmath>
#include <numbers>

void CDoublePoint::Rotate(double dAngle, const CDoublePoint& ptCenter) {
    if (dAngle > -0.0001 && dAngle < 0.0001) {
        return;
    }
    while (dAngle < 0.0) {
        dAngle += 360.0;
    }
    while (dAngle >= 360.0) {
        dAngle -= 360.0;
    }
    const double dRho = dAngle * std::numbers::pi / 180.0;
    // Both offsets are taken before m_dX changes, as the new y also needs the old x. An offset of
    // (1, 0) turned by 90 degrees becomes (0, 1).
    const double dDx = m_dX - ptCenter.m_dX;
    const double dDy = m_dY - ptCenter.m_dY;
    const double dCos = std::cos(dRho);
    const double dSin = std::sin(dRho);
    m_dX = ptCenter.m_dX + dDx * dCos - dDy * dSin;
    m_dY = ptCenter.m_dY + dDx * dSin + dDy * dCos;
}
