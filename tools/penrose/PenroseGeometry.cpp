/*
 * Supplies point hashing, regular polygon vertices and a table-backed cosine and sine. The hash
 * splits each coordinate into a whole and a fractional integer and mixes the four in a fixed
 * order. Polygons are computed as offsets about the origin and then shifted in place, so both
 * forms come from the same arithmetic.
 */
#include "tools/penrose/PenroseGeometry.h"

#include <cmath>
#include <limits>
#include <vector>

namespace penrose {
namespace {

// Truncation toward zero that stays defined outside the int64 range (saturates; NaN gives 0).
std::int64_t TruncToInt64(double v)
{
    // Just below 2^63 (about 9.223e18), so the final cast stays in range. NaN is tested first
    // because it fails both comparisons and would otherwise reach that cast.
    constexpr double kLimit = 9.2e18;
    if (std::isnan(v)) return 0;
    if (v >= kLimit) return std::numeric_limits<std::int64_t>::max();
    if (v <= -kLimit) return std::numeric_limits<std::int64_t>::min();
    return static_cast<std::int64_t>(v);
}

std::uint64_t Mix(std::uint64_t z)
{
    constexpr std::uint64_t kMultiplier = 0xe9846af9b1a615dULL;
    z ^= z >> 32;
    z *= kMultiplier;
    z ^= z >> 32;
    z *= kMultiplier;
    z ^= z >> 28;
    return z;
}

// One combining step; the addend is the 32-bit constant, not its 64-bit widening.
std::uint64_t Combine(std::uint64_t h, std::int64_t v)
{
    return Mix(h + 0x9e3779b9ULL + static_cast<std::uint64_t>(v));
}

}  // namespace

std::uint64_t PointHash(const Point& p)
{
    const std::int64_t ix = TruncToInt64(p.x);
    const std::int64_t iy = TruncToInt64(p.y);
    // For x = -2.5 the whole part is -2 and this gives -500000000, as both truncate toward zero.
    const std::int64_t fx = TruncToInt64((p.x - static_cast<double>(ix)) * 1e9);
    const std::int64_t fy = TruncToInt64((p.y - static_cast<double>(iy)) * 1e9);
    std::uint64_t h = 0;
    h = Combine(h, ix);
    h = Combine(h, iy);
    h = Combine(h, fx);
    h = Combine(h, fy);
    return h;
}

Outline RegularPolygonPoints(const Point& centre, double s, int n)
{
    Outline points;
    if (n < 3) return points;
    points.resize(static_cast<std::size_t>(n));
    WriteRegularPolygon(centre, s, points);
    return points;
}

void WriteRegularPolygonOffsets(double s, std::span<Point> out)
{
    const int n = static_cast<int>(out.size());
    const double radius = s / (2.0 * std::sin(kPi / n));
    // The cosine of the central angle by the law of cosines; a = π/2 − 2π/n.
    const double c = 1.0 - (s * s) / (2.0 * radius * radius);
    // fmax keeps a rounding error from putting a negative number under the root. For n = 5, a is
    // 18°, so the angles run -18°, -90°, -162° and on; with y growing downwards, -90° is the top
    // vertex.
    const double a = std::atan2(c, std::sqrt(std::fmax(0.0, 1.0 - c * c)));
    for (int k = 0; k < n; ++k) {
        const double phi = -a + 2.0 * k * (-kPi) / n;
        out[static_cast<std::size_t>(k)] = {radius * std::cos(phi), radius * std::sin(phi)};
    }
}

void WriteRegularPolygon(const Point& centre, double s, std::span<Point> out)
{
    WriteRegularPolygonOffsets(s, out);
    for (Point& p : out) p = {centre.x + p.x, centre.y + p.y};
}

namespace {

constexpr int kTabledDegrees = 1080;

CosSin ComputeCosSin(double degrees)
{
    const double radians = degrees * kPi / 180.0;
    return {std::cos(radians), std::sin(radians)};
}

}  // namespace

CosSin CosSinOfDegrees(double degrees)
{
    // Built once, on the first call. Index 0 holds -1080°, so -36° is found at 1044.
    static const std::vector<CosSin> table = [] {
        std::vector<CosSin> t(2 * kTabledDegrees + 1);
        for (int d = -kTabledDegrees; d <= kTabledDegrees; ++d)
            t[static_cast<std::size_t>(d + kTabledDegrees)] = ComputeCosSin(static_cast<double>(d));
        return t;
    }();
    if (degrees == 0.0) return {1.0, degrees};  // sin keeps the sign of a zero
    // Written as a negation so that NaN also leaves here and never reaches the integer cast.
    if (!(std::fabs(degrees) <= kTabledDegrees)) return ComputeCosSin(degrees);
    const double whole = std::trunc(degrees);
    if (whole != degrees) return ComputeCosSin(degrees);
    return table[static_cast<std::size_t>(static_cast<int>(whole) + kTabledDegrees)];
}

}  // namespace penrose
