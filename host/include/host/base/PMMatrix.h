#pragma once
#include "host/base/PMRect.h"

// A 2-D affine transformation. Points are row vectors: (x, y, 1) * M, so that
//   x' = a*x + c*y + tx,   y' = b*x + d*y + ty.
// A.Concat(B) applies A first, then B.
class PMMatrix {
public:
    constexpr PMMatrix() = default;
    constexpr PMMatrix(PMReal a, PMReal b, PMReal c, PMReal d, PMReal tx, PMReal ty)
        : fA(a), fB(b), fC(c), fD(d), fTx(tx), fTy(ty)
    {
    }

    constexpr PMReal A() const { return fA; }
    constexpr PMReal B() const { return fB; }
    constexpr PMReal C() const { return fC; }
    constexpr PMReal D() const { return fD; }
    constexpr PMReal Tx() const { return fTx; }
    constexpr PMReal Ty() const { return fTy; }
    constexpr PMPoint GetTranslation() const { return {fTx, fTy}; }

    bool IsIdentity() const { return *this == PMMatrix(); }
    PMReal Determinant() const { return fA * fD - fB * fC; }
    bool IsInvertible() const;

    void TransformPoint(PMPoint& p) const { p = Transform(p); }
    PMPoint Transform(PMPoint p) const
    {
        return {fA * p.X() + fC * p.Y() + fTx, fB * p.X() + fD * p.Y() + fTy};
    }
    // Transforms a vector (no translation).
    PMPoint TransformDistance(PMPoint v) const { return {fA * v.X() + fC * v.Y(), fB * v.X() + fD * v.Y()}; }
    // The bounding box of the transformed rectangle.
    PMRect TransformRect(const PMRect& r) const;

    // this, then `then`.
    PMMatrix Concat(const PMMatrix& then) const;
    // The inverse; the identity when the matrix is not invertible.
    PMMatrix Inverse() const;

    // Each appends a transformation to what the matrix already does (it happens after).
    void Translate(PMReal dx, PMReal dy);
    void Scale(PMReal sx, PMReal sy);
    // Rotation about the origin that takes (1, 0) to (cos, sin) of `degrees`: clockwise on the y-down page.
    void Rotate(PMReal degrees);
    void Skew(PMReal degrees);

    // The matrix read as scale, then skew, then rotation, then translation: M = S(sx, sy) K(skew) R(angle) T.
    // The getters give those parts (the x scale is never negative; a mirrored matrix has a negative y scale),
    // the setters replace one part and keep the others. Angles in degrees.
    PMReal GetXScale() const;
    PMReal GetYScale() const;
    PMReal GetSkewAngle() const;
    PMReal GetRotationAngle() const;
    void ScaleTo(PMReal sx, PMReal sy);
    void SkewTo(PMReal degrees);
    void RotateTo(PMReal degrees);

    friend constexpr bool operator==(const PMMatrix&, const PMMatrix&) = default;

private:
    PMReal fA = 1.0;
    PMReal fB = 0.0;
    PMReal fC = 0.0;
    PMReal fD = 1.0;
    PMReal fTx = 0.0;
    PMReal fTy = 0.0;
};
