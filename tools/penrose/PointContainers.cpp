#include "tools/penrose/PointContainers.h"

#include <cmath>
#include <limits>

namespace penrose {
namespace {

// Grid cells far wider than the tolerance, so that the points within the tolerance of a point lie in its
// own cell or in the neighbouring one on either axis.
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

std::optional<std::uint32_t> PointSet::indexOf(const Point& p) const
{
    // The range of ±tolerance spans one cell or two neighbouring ones on each axis.
    const std::int64_t xs[2] = {CellOf(p.x - kGeometryEpsilon), CellOf(p.x + kGeometryEpsilon)};
    const std::int64_t ys[2] = {CellOf(p.y - kGeometryEpsilon), CellOf(p.y + kGeometryEpsilon)};
    for (int i = 0; i < (xs[0] == xs[1] ? 1 : 2); ++i)
        for (int j = 0; j < (ys[0] == ys[1] ? 1 : 2); ++j) {
            const auto [first, last] = cells_.equal_range(CellHash(xs[i], ys[j]));
            for (auto it = first; it != last; ++it)
                if (PointEqual(points_[it->second], p)) return it->second;
        }
    return std::nullopt;
}

std::uint32_t PointSet::add(const Point& p)
{
    if (const auto number = indexOf(p)) return *number;
    const auto number = static_cast<std::uint32_t>(points_.size());
    cells_.emplace(CellHash(CellOf(p.x), CellOf(p.y)), number);
    points_.push_back(p);
    return number;
}

bool PointSet::insert(const Point& p)
{
    const std::size_t before = points_.size();
    add(p);
    return points_.size() != before;
}

std::optional<Point> PointSet::find(const Point& p) const
{
    const auto number = indexOf(p);
    if (!number) return std::nullopt;
    return points_[*number];
}

void PointSet::clear()
{
    cells_.clear();
    points_.clear();
}

}  // namespace penrose
