#pragma once
#include <algorithm>

#include "host/base/PMPoint.h"

// An axis-aligned rectangle: left, top, right, bottom (y grows downwards).
class PMRect {
public:
    // The nine points of a rectangle as the host numbers them (callers also pass the numbers themselves):
    // the edges' midpoints first (top, left, bottom, right), then the corners, then the centre.
    enum PointIndex {
        kTopCenter = 0,
        kLeftCenter = 1,
        kBottomCenter = 2,
        kRightCenter = 3,
        kTopLeft = 4,
        kTopRight = 5,
        kBottomRight = 6,
        kBottomLeft = 7,
        kCenter = 8
    };

    constexpr PMRect() = default;
    constexpr PMRect(PMReal left, PMReal top, PMReal right, PMReal bottom)
        : fLeft(left), fTop(top), fRight(right), fBottom(bottom)
    {
    }
    constexpr PMRect(PMPoint leftTop, PMPoint rightBottom)
        : PMRect(leftTop.X(), leftTop.Y(), rightBottom.X(), rightBottom.Y())
    {
    }

    constexpr PMReal Left() const { return fLeft; }
    constexpr PMReal Top() const { return fTop; }
    constexpr PMReal Right() const { return fRight; }
    constexpr PMReal Bottom() const { return fBottom; }
    void Left(PMReal v) { fLeft = v; }
    void Top(PMReal v) { fTop = v; }
    void Right(PMReal v) { fRight = v; }
    void Bottom(PMReal v) { fBottom = v; }

    constexpr PMReal Width() const { return fRight - fLeft; }
    constexpr PMReal Height() const { return fBottom - fTop; }
    constexpr PMPoint LeftTop() const { return {fLeft, fTop}; }
    constexpr PMPoint RightTop() const { return {fRight, fTop}; }
    constexpr PMPoint LeftBottom() const { return {fLeft, fBottom}; }
    constexpr PMPoint RightBottom() const { return {fRight, fBottom}; }
    constexpr PMPoint GetCenter() const { return {(fLeft + fRight) / 2.0, (fTop + fBottom) / 2.0}; }
    // One of the nine points; the centre for a value outside them.
    constexpr PMPoint GetPoint(PointIndex index) const
    {
        const PMReal cx = (fLeft + fRight) / 2.0, cy = (fTop + fBottom) / 2.0;
        switch (index) {
        case kTopLeft: return {fLeft, fTop};
        case kTopCenter: return {cx, fTop};
        case kTopRight: return {fRight, fTop};
        case kRightCenter: return {fRight, cy};
        case kBottomRight: return {fRight, fBottom};
        case kBottomCenter: return {cx, fBottom};
        case kBottomLeft: return {fLeft, fBottom};
        case kLeftCenter: return {fLeft, cy};
        default: return {cx, cy};
        }
    }
    // Empty when it has no area.
    constexpr bool IsEmpty() const { return !(fRight > fLeft) || !(fBottom > fTop); }
    constexpr bool PointIn(PMPoint p) const
    {
        return p.X() >= fLeft && p.X() <= fRight && p.Y() >= fTop && p.Y() <= fBottom;
    }

    void MoveRel(PMReal dx, PMReal dy)
    {
        fLeft += dx;
        fRight += dx;
        fTop += dy;
        fBottom += dy;
    }
    void Inset(PMReal dx, PMReal dy)
    {
        fLeft += dx;
        fRight -= dx;
        fTop += dy;
        fBottom -= dy;
    }
    // The smallest rectangle holding both.
    PMRect Union(const PMRect& o) const
    {
        return {std::min(fLeft, o.fLeft), std::min(fTop, o.fTop), std::max(fRight, o.fRight),
                std::max(fBottom, o.fBottom)};
    }
    // The common part; empty (zero rectangle) when they do not meet.
    PMRect Intersection(const PMRect& o) const
    {
        PMRect r{std::max(fLeft, o.fLeft), std::max(fTop, o.fTop), std::min(fRight, o.fRight),
                 std::min(fBottom, o.fBottom)};
        return r.IsEmpty() ? PMRect() : r;
    }

    friend constexpr bool operator==(const PMRect&, const PMRect&) = default;

private:
    PMReal fLeft;
    PMReal fTop;
    PMReal fRight;
    PMReal fBottom;
};
