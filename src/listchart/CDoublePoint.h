#pragma once

// A point in device pixels with double coordinates (y grows downward).
class CDoublePoint {
public:
    CDoublePoint() = default;
    CDoublePoint(double dX, double dY) : m_dX(dX), m_dY(dY) {}

    // Turns the point in place by dAngle degrees about ptCenter; a growing
    // angle turns clockwise on the screen. Angles within 0.0001 of 0 leave
    // the point unchanged.
    void Rotate(double dAngle, const CDoublePoint& ptCenter);

    double m_dX = 0.0;
    double m_dY = 0.0;
};
