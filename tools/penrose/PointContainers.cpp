#include "tools/penrose/PointContainers.h"

#include <cmath>
#include <limits>

namespace penrose {
namespace {

// Grid cells far wider than the tolerance, so that a point's neighbours within the tolerance lie in its
// own cell or in the adjacent one on either axis.
constexpr double kCell = 1e-6;

std::int64_t CellOf(double v)
{
    const double c = std::floor(v / kCell);
    if (!(c > -9.2e18)) return std::numeric_limits<std::int64_t>::min();
    if (c >= 9.2e18) return std::numeric_limits<std::int64_t>::max();
    return static_cast<std::int64_t>(c);
}

std::uint64_t CellHash(std::int64_t cx, std::int64_t cy)
{
    return PointHash({static_cast<double>(cx), static_cast<double>(cy)});
}

}  // namespace

bool NearPointSet::contains(const Point& p) const
{
    // The range of ±tolerance spans one cell or two neighbouring ones on each axis.
    const std::int64_t xs[2] = {CellOf(p.x - kGeometryEpsilon), CellOf(p.x + kGeometryEpsilon)};
    const std::int64_t ys[2] = {CellOf(p.y - kGeometryEpsilon), CellOf(p.y + kGeometryEpsilon)};
    for (int i = 0; i < (xs[0] == xs[1] ? 1 : 2); ++i)
        for (int j = 0; j < (ys[0] == ys[1] ? 1 : 2); ++j) {
            const auto [first, last] = points_.equal_range(CellHash(xs[i], ys[j]));
            for (auto it = first; it != last; ++it)
                if (PointEqual(it->second, p)) return true;
        }
    return false;
}

bool NearPointSet::insert(const Point& p)
{
    if (contains(p)) return false;
    points_.emplace(CellHash(CellOf(p.x), CellOf(p.y)), p);
    return true;
}

std::optional<Point> PointSet::find(const Point& p) const
{
    const auto it = set_.find(PointKey(p));
    if (it == set_.end()) return std::nullopt;
    return it->point;
}

std::uint32_t PointKeyIndex::Add(const Point& p)
{
    const auto [it, added] = numbers_.try_emplace(PointKey(p), static_cast<std::uint32_t>(keys_.size()));
    if (added) keys_.push_back(p);
    return it->second;
}

std::optional<std::uint32_t> PointKeyIndex::Find(const Point& p) const
{
    const auto it = numbers_.find(PointKey(p));
    if (it == numbers_.end()) return std::nullopt;
    return it->second;
}

}  // namespace penrose
