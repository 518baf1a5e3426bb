#include "tools/penrose/PointContainers.h"

#include <algorithm>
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

// Both cell numbers mixed into 64 bits: the low bits choose the slot, the high half is the slot's tag.
std::uint64_t CellHash(std::int64_t cx, std::int64_t cy)
{
    std::uint64_t z = static_cast<std::uint64_t>(cx) * 0x9E3779B97F4A7C15ULL ^ static_cast<std::uint64_t>(cy);
    z ^= z >> 31;
    z *= 0xD6E8FEB86659FD93ULL;
    z ^= z >> 32;
    z *= 0xD6E8FEB86659FD93ULL;
    z ^= z >> 32;
    return z;
}

std::uint32_t TagOf(std::uint64_t hash) { return static_cast<std::uint32_t>(hash >> 32); }

}  // namespace

std::optional<std::uint32_t> PointSet::indexOf(const Point& p) const
{
    if (points_.empty()) return std::nullopt;
    // The range of ±tolerance spans one cell or two neighbouring ones on each axis.
    const std::int64_t xs[2] = {CellOf(p.x - kGeometryEpsilon), CellOf(p.x + kGeometryEpsilon)};
    const std::int64_t ys[2] = {CellOf(p.y - kGeometryEpsilon), CellOf(p.y + kGeometryEpsilon)};
    const std::size_t mask = slots_.size() - 1;
    for (int i = 0; i < (xs[0] == xs[1] ? 1 : 2); ++i)
        for (int j = 0; j < (ys[0] == ys[1] ? 1 : 2); ++j) {
            const std::uint64_t hash = CellHash(xs[i], ys[j]);
            const std::uint32_t tag = TagOf(hash);
            for (std::size_t at = hash & mask; slots_[at].number != kEmpty; at = (at + 1) & mask)
                if (slots_[at].tag == tag && PointEqual(points_[slots_[at].number], p)) return slots_[at].number;
        }
    return std::nullopt;
}

void PointSet::Place(std::uint64_t cellHash, std::uint32_t number)
{
    const std::size_t mask = slots_.size() - 1;
    std::size_t at = cellHash & mask;
    while (slots_[at].number != kEmpty) at = (at + 1) & mask;
    slots_[at] = {TagOf(cellHash), number};
}

void PointSet::Grow() { Rehash(std::max<std::size_t>(16, slots_.size() * 2)); }

void PointSet::reserve(std::size_t n)
{
    points_.reserve(n);
    std::size_t slots = 16;
    while (slots < 2 * n) slots *= 2;
    if (slots > slots_.size()) Rehash(slots);
}

void PointSet::Rehash(std::size_t slots)
{
    slots_.assign(slots, Slot{});
    for (std::uint32_t number = 0; number < points_.size(); ++number)
        Place(CellHash(CellOf(points_[number].x), CellOf(points_[number].y)), number);
}

std::uint32_t PointSet::add(const Point& p)
{
    if (const auto number = indexOf(p)) return *number;
    const auto number = static_cast<std::uint32_t>(points_.size());
    points_.push_back(p);
    if (points_.size() * 2 > slots_.size())
        Grow();
    else
        Place(CellHash(CellOf(p.x), CellOf(p.y)), number);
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
    slots_.clear();
    points_.clear();
}

}  // namespace penrose
