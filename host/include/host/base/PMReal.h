#pragma once
#include <cmath>
#include <compare>

#include "host/base/Types.h"

// The host's real number (a double). Comparisons are exact.
class PMReal {
public:
    constexpr PMReal() = default;
    constexpr PMReal(double value) : fValue(value) {}  // NOLINT: reals are written as plain numbers

    constexpr double Value() const { return fValue; }

    constexpr PMReal& operator+=(PMReal o) { fValue += o.fValue; return *this; }
    constexpr PMReal& operator-=(PMReal o) { fValue -= o.fValue; return *this; }
    constexpr PMReal& operator*=(PMReal o) { fValue *= o.fValue; return *this; }
    // A zero divisor follows double arithmetic: 1.0 / 0.0 gives infinity and 0.0 / 0.0 gives NaN.
    constexpr PMReal& operator/=(PMReal o) { fValue /= o.fValue; return *this; }
    friend constexpr PMReal operator+(PMReal a, PMReal b) { return a.fValue + b.fValue; }
    friend constexpr PMReal operator-(PMReal a, PMReal b) { return a.fValue - b.fValue; }
    friend constexpr PMReal operator*(PMReal a, PMReal b) { return a.fValue * b.fValue; }
    friend constexpr PMReal operator/(PMReal a, PMReal b) { return a.fValue / b.fValue; }
    constexpr PMReal operator-() const { return -fValue; }
    friend constexpr bool operator==(PMReal a, PMReal b) { return a.fValue == b.fValue; }
    // The result is a partial ordering: when either side is NaN, <, > and == are all false.
    friend constexpr auto operator<=>(PMReal a, PMReal b) { return a.fValue <=> b.fValue; }

private:
    double fValue = 0.0;
};

inline constexpr double ToDouble(PMReal r) { return r.Value(); }
// Rounds half away from zero.
inline int32 ToInt32(PMReal r) { return static_cast<int32>(std::lround(r.Value())); }
inline PMReal Round(PMReal r) { return std::round(r.Value()); }
inline PMReal Abs(PMReal r) { return std::fabs(r.Value()); }
// Goes towards negative infinity, not towards zero: -1.5 gives -2, where Ceiling gives -1.
inline PMReal Floor(PMReal r) { return std::floor(r.Value()); }
inline PMReal Ceiling(PMReal r) { return std::ceil(r.Value()); }
