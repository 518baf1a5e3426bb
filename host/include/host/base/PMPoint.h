/*
 * Pairs two PMReal coordinates, moved in place by MoveRel or combined into new points by the
 * operators.
 */
#pragma once
#include "host/base/PMReal.h"

// A point in points; y grows downwards.
class PMPoint {
public:
    constexpr PMPoint() = default;
    constexpr PMPoint(PMReal x, PMReal y) : fX(x), fY(y) {}

    constexpr PMReal X() const { return fX; }
    constexpr PMReal Y() const { return fY; }
    void X(PMReal x) { fX = x; }
    void Y(PMReal y) { fY = y; }
    void MoveRel(PMReal dx, PMReal dy)
    {
        fX += dx;
        fY += dy;
    }

    friend constexpr PMPoint operator+(PMPoint a, PMPoint b) { return {a.fX + b.fX, a.fY + b.fY}; }
    friend constexpr PMPoint operator-(PMPoint a, PMPoint b) { return {a.fX - b.fX, a.fY - b.fY}; }
    friend constexpr PMPoint operator*(PMPoint a, PMReal s) { return {a.fX * s, a.fY * s}; }
    // No tolerance is applied: points with x of 0.1 + 0.2 and of 0.3 differ.
    friend constexpr bool operator==(PMPoint a, PMPoint b) { return a.fX == b.fX && a.fY == b.fY; }

private:
    // Both start at zero through PMReal's own default, so a default-constructed point is the
    // origin.
    PMReal fX;
    PMReal fY;
};
