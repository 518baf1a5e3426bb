/*
 * Composes, inverts and takes apart affine matrices that act on row vectors, so Concat applies the
 * receiver first and its argument second. Translate, Scale, Rotate and Skew append a step through
 * Concat, which also transforms the translation already there. The getters and the setters ending
 * in To go through Decompose instead, and those setters rebuild with Compose, leaving the
 * translation as it was.
 */
#include "host/base/PMMatrix.h"

#include <cmath>
#include <numbers>

// The determinant is an area factor, so small scales fail too: 1e-7 both ways gives 1e-14 and
// counts as singular.
bool PMMatrix::IsInvertible() const { return std::fabs(ToDouble(Determinant())) > 1e-12; }

PMRect PMMatrix::TransformRect(const PMRect& r) const
{
    const PMPoint corners[4] = {Transform(r.LeftTop()), Transform(r.RightTop()), Transform(r.RightBottom()),
                                Transform(r.LeftBottom())};
    // Starting from a corner keeps points outside the result, such as the origin, from widening
    // the box.
    PMRect box(corners[0], corners[0]);
    for (const PMPoint& p : corners) box = box.Union(PMRect(p, p));
    return box;
}

PMMatrix PMMatrix::Concat(const PMMatrix& m) const
{
    return {fA * m.fA + fB * m.fC, fA * m.fB + fB * m.fD, fC * m.fA + fD * m.fC,
            fC * m.fB + fD * m.fD, fTx * m.fA + fTy * m.fC + m.fTx, fTx * m.fB + fTy * m.fD + m.fTy};
}

PMMatrix PMMatrix::Inverse() const
{
    // A singular matrix yields a default-constructed one and no error, so a caller that must know
    // tests IsInvertible first.
    if (!IsInvertible()) return {};
    const PMReal det = Determinant();
    const PMReal a = fD / det;
    const PMReal b = -fB / det;
    const PMReal c = -fC / det;
    const PMReal d = fA / det;
    return {a, b, c, d, -(fTx * a + fTy * c), -(fTx * b + fTy * d)};
}

void PMMatrix::Translate(PMReal dx, PMReal dy) { *this = Concat(PMMatrix(1, 0, 0, 1, dx, dy)); }

void PMMatrix::Scale(PMReal sx, PMReal sy) { *this = Concat(PMMatrix(sx, 0, 0, sy, 0, 0)); }

void PMMatrix::Rotate(PMReal degrees)
{
    const double r = ToDouble(degrees) * std::numbers::pi / 180.0;
    // At 90 degrees this comes out near 6e-17, not 0.
    double c = std::cos(r);
    double s = std::sin(r);
    // Exact quarter turns keep exact coordinates.
    if (std::fabs(c) < 1e-15) c = 0.0;
    if (std::fabs(s) < 1e-15) s = 0.0;
    *this = Concat(PMMatrix(c, s, -s, c, 0, 0));
}

void PMMatrix::Skew(PMReal degrees)
{
    const double t = std::tan(ToDouble(degrees) * std::numbers::pi / 180.0);
    *this = Concat(PMMatrix(1, 0, t, 1, 0, 0));
}

namespace {

struct MatrixParts {
    double sx = 1, sy = 1, skew = 0, angle = 0;  // angles in degrees
};

constexpr double kDegrees = 180.0 / std::numbers::pi;

// Reads the matrix as scale, then skew, then rotation, the order Compose applies. sx is never
// negative: a mirror in x (-1, 0, 0, 1) comes out as sx 1, angle 180 and sy -1.
MatrixParts Decompose(const PMMatrix& m)
{
    const double a = ToDouble(m.A()), b = ToDouble(m.B()), c = ToDouble(m.C()), d = ToDouble(m.D());
    MatrixParts p;
    p.sx = std::hypot(a, b);
    const double r = p.sx > 0 ? std::atan2(b, a) : 0.0;
    p.angle = r * kDegrees;
    // (c, d) times the inverse rotation is (sy * tan(skew), sy).
    const double cs = std::cos(r), sn = std::sin(r);
    const double shear = c * cs + d * sn;
    p.sy = -c * sn + d * cs;
    p.skew = p.sy != 0 ? std::atan(shear / p.sy) * kDegrees : 0.0;
    return p;
}

PMMatrix Compose(const MatrixParts& p, PMReal tx, PMReal ty)
{
    PMMatrix m(p.sx, 0, 0, p.sy, 0, 0);
    m.Skew(p.skew);
    m.Rotate(p.angle);
    return {m.A(), m.B(), m.C(), m.D(), tx, ty};
}

}  // namespace

PMReal PMMatrix::GetXScale() const { return Decompose(*this).sx; }
PMReal PMMatrix::GetYScale() const { return Decompose(*this).sy; }
PMReal PMMatrix::GetSkewAngle() const { return Decompose(*this).skew; }
PMReal PMMatrix::GetRotationAngle() const { return Decompose(*this).angle; }

void PMMatrix::ScaleTo(PMReal sx, PMReal sy)
{
    MatrixParts p = Decompose(*this);
    p.sx = ToDouble(sx);
    p.sy = ToDouble(sy);
    *this = Compose(p, fTx, fTy);
}

void PMMatrix::SkewTo(PMReal degrees)
{
    MatrixParts p = Decompose(*this);
    p.skew = ToDouble(degrees);
    *this = Compose(p, fTx, fTy);
}

void PMMatrix::RotateTo(PMReal degrees)
{
    MatrixParts p = Decompose(*this);
    p.angle = ToDouble(degrees);
    *this = Compose(p, fTx, fTy);
}
