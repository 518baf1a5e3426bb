/*
 * Finds points by position within a tolerance. A point is filed once, under the cell that holds
 * it, and a search looks in the cells that its tolerance range touches and settles each candidate
 * with PointEqual. PointSet and PointKeyTable hash cells into tables with linear probing; these
 * must keep a free slot, since an empty slot is what ends a search. PointGrid indexes a plain
 * array of cells over a region and chains the points of one cell through entries_. Filing and
 * searching must derive cells in the same way, or stored points are no longer found.
 */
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
    // Floor, not truncation, gives cells of equal width on both sides of zero: -0.5e-6 falls in
    // cell -1, not in cell 0.
    const double c = std::floor(v / kCell);
    // The negated test also catches NaN. Both limits are applied before the cast, which is
    // undefined for values outside the 64-bit range.
    if (!(c > -9.2e18)) return std::numeric_limits<std::int64_t>::min();
    if (c >= 9.2e18) return std::numeric_limits<std::int64_t>::max();
    return static_cast<std::int64_t>(c);
}

// Both cell numbers mixed into 64 bits: the low bits choose the slot, the high half is the slot's tag.
std::uint64_t CellHash(std::int64_t cx, std::int64_t cy)
{
    // Only cx is multiplied, so swapped cell numbers such as (1, 2) and (2, 1) enter the mixing as
    // different values.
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
    // A set that was never filled or was cleared has no slots, and the mask below would then index
    // outside the table.
    if (points_.empty()) return std::nullopt;
    // The range of ±tolerance spans one cell or two neighbouring ones on each axis.
    const std::int64_t xs[2] = {CellOf(p.x - kGeometryEpsilon), CellOf(p.x + kGeometryEpsilon)};
    const std::int64_t ys[2] = {CellOf(p.y - kGeometryEpsilon), CellOf(p.y + kGeometryEpsilon)};
    const std::size_t mask = slots_.size() - 1;
    // With a tolerance of 1e-8, x = 3.005e-6 touches cells 2 and 3, while x = 3.5e-6 touches cell
    // 3 alone and needs one pass.
    for (int i = 0; i < (xs[0] == xs[1] ? 1 : 2); ++i)
        for (int j = 0; j < (ys[0] == ys[1] ? 1 : 2); ++j) {
            const std::uint64_t hash = CellHash(xs[i], ys[j]);
            const std::uint32_t tag = TagOf(hash);
            for (std::size_t at = hash & mask; slots_[at].number != kEmpty; at = (at + 1) & mask)
                if (slots_[at].tag == tag && PointEqual(points_[slots_[at].number], p)) return slots_[at].number;
        }
    return std::nullopt;
}

// Does not look for an equal point or for room: the caller has done the first, and the table must
// have an empty slot or the loop would not end.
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
    // Doubles from 16 to the first power of two that holds n points at half load: n = 20 gives 64.
    // A table that is already larger is left alone.
    std::size_t slots = 16;
    while (slots < 2 * n) slots *= 2;
    if (slots > slots_.size()) Rehash(slots);
}

void PointSet::Rehash(std::size_t slots)
{
    // The old slots can be dropped because points_ alone is enough to rebuild them; the points
    // keep their numbers.
    slots_.assign(slots, Slot{});
    for (std::uint32_t number = 0; number < points_.size(); ++number)
        Place(CellHash(CellOf(points_[number].x), CellOf(points_[number].y)), number);
}

std::uint32_t PointSet::add(const Point& p)
{
    if (const auto number = indexOf(p)) return *number;
    const auto number = static_cast<std::uint32_t>(points_.size());
    points_.push_back(p);
    // The point is already in points_, so Grow files it along with the others and Place must not
    // run as well. The ninth point makes 18 > 16 and doubles the table to 32 slots.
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
    // The result has the stored coordinates, which may differ from those of p within the
    // tolerance.
    const auto number = indexOf(p);
    if (!number) return std::nullopt;
    return points_[*number];
}

void PointSet::clear()
{
    slots_.clear();
    points_.clear();
}

// The kind shifts the start of the probe run, and find must compute the same start for the cells
// it visits.
std::size_t PointKeyTable::Home(const Point& p, std::uint32_t kind) const
{
    return (CellHash(CellOf(p.x), CellOf(p.y)) + kind * 0x9E3779B97F4A7C15ULL) & (entries_.size() - 1);
}

std::size_t PointKeyTable::find(const Point& p, std::uint8_t kind) const
{
    // Also covers the table without entries, for which no valid mask exists.
    if (count_ == 0) return kAbsent;
    // As in PointSet: the cells of p ± tolerance, one or two on each axis.
    const std::int64_t xs[2] = {CellOf(p.x - kGeometryEpsilon), CellOf(p.x + kGeometryEpsilon)};
    const std::int64_t ys[2] = {CellOf(p.y - kGeometryEpsilon), CellOf(p.y + kGeometryEpsilon)};
    const std::size_t mask = entries_.size() - 1;
    for (int i = 0; i < (xs[0] == xs[1] ? 1 : 2); ++i)
        for (int j = 0; j < (ys[0] == ys[1] ? 1 : 2); ++j) {
            std::size_t at = (CellHash(xs[i], ys[j]) + kind * 0x9E3779B97F4A7C15ULL) & mask;
            for (; entries_[at].value != kEmpty; at = (at + 1) & mask)
                if (entries_[at].kind == kind && PointEqual(entries_[at].key, p)) return at;
        }
    return kAbsent;
}

void PointKeyTable::Place(const Entry& entry)
{
    const std::size_t mask = entries_.size() - 1;
    std::size_t at = Home(entry.key, entry.kind);
    while (entries_[at].value != kEmpty) at = (at + 1) & mask;
    entries_[at] = entry;
}

void PointKeyTable::Rehash(std::size_t size)
{
    // After the swap, `old` holds the previous entries and entries_ the empty new table. Entries
    // are placed afresh because their home depends on the table size.
    PointArray<Entry> old(size);
    old.swap(entries_);
    for (const Entry& entry : old)
        if (entry.value != kEmpty) Place(entry);
}

// A value of 0xFFFFFFFF cannot be stored, as it marks a free entry.
void PointKeyTable::insert(const Point& p, std::uint8_t kind, std::uint32_t value)
{
    // Growth comes before Place and counts the new key: with 8 keys in 16 entries, 18 > 16 leads
    // to 32.
    if (2 * (count_ + 1) > entries_.size()) Rehash(std::max<std::size_t>(16, entries_.size() * 2));
    Place({p, kind, value});
    ++count_;
}

void PointKeyTable::erase(std::size_t at)
{
    // Backward shift: each later entry of the probe run whose home does not lie cyclically in (at, next]
    // moves into the hole, so that no search ever stops short of it.
    const std::size_t mask = entries_.size() - 1;
    std::size_t hole = at;
    for (std::size_t next = (hole + 1) & mask; entries_[next].value != kEmpty; next = (next + 1) & mask) {
        const std::size_t home = Home(entries_[next].key, entries_[next].kind);
        // With the hole at 5 and next at 7, a home of 6 gives 1 < 2 and the entry stays; a home of
        // 4 gives 3 and it moves to 5. Masking the unsigned differences keeps this right for runs
        // that wrap past the table's end.
        if (((next - home) & mask) < ((next - hole) & mask)) continue;
        entries_[hole] = entries_[next];
        hole = next;
    }
    entries_[hole] = Entry{};
    --count_;
}

void PointKeyTable::clear()
{
    // Swapping with a temporary frees the storage, which vector's clear() would keep.
    PointArray<Entry>().swap(entries_);
    count_ = 0;
}

namespace {

// Cells per side: about extent / cell, at least 1, at most `most`.
std::size_t CellsAlong(double extent, double cell, std::size_t most)
{
    const double n = std::ceil(extent / cell);
    // Zero extent and NaN both end here; the upper limit is compared as a double so that a huge
    // count is never cast.
    if (!(n >= 1.0)) return 1;
    return n >= static_cast<double>(most) ? most : static_cast<std::size_t>(n);
}

}  // namespace

PointGrid::PointGrid(const Rect& region, const PointSource* source)
    : PointGrid(region, std::max(std::fabs(region.right - region.left), std::fabs(region.bottom - region.top)) / 256.0,
                source)
{
}

PointGrid::PointGrid(const Rect& region, double cell, const PointSource* source) : source_(source)
{
    const double width = std::fabs(region.right - region.left);
    const double height = std::fabs(region.bottom - region.top);
    left_ = std::min(region.left, region.right);
    top_ = std::min(region.top, region.bottom);
    constexpr std::size_t kMostCells = std::size_t{1} << 22;
    const double side = cell > 0.0 ? cell : 1.0;
    columns_ = CellsAlong(width, side, kMostCells);
    // Rows get what the columns leave of the limit. As columns_ is at most kMostCells, the
    // quotient is at least 1.
    rows_ = CellsAlong(height, side, kMostCells / columns_);
    // The width is derived again from the whole number of columns: 10 wide with cells of 3 gives 4
    // columns of 2.5. A flat region gets 1.0 to avoid dividing by zero.
    cellWidth_ = width > 0.0 ? width / static_cast<double>(columns_) : 1.0;
    cellHeight_ = height > 0.0 ? height / static_cast<double>(rows_) : 1.0;
    heads_.assign(columns_ * rows_, kEnd);
}

std::size_t PointGrid::ColumnOf(double x) const
{
    const double c = std::floor((x - left_) / cellWidth_);
    if (!(c > 0.0)) return 0;  // NaN included
    return c >= static_cast<double>(columns_ - 1) ? columns_ - 1 : static_cast<std::size_t>(c);
}

std::size_t PointGrid::RowOf(double y) const
{
    const double r = std::floor((y - top_) / cellHeight_);
    if (!(r > 0.0)) return 0;
    return r >= static_cast<double>(rows_ - 1) ? rows_ - 1 : static_cast<std::size_t>(r);
}

bool PointGrid::contains(const Point& p) const
{
    // The points within the tolerance lie in the cells of p ± tolerance: one or two on each axis.
    const std::size_t c0 = ColumnOf(p.x - kGeometryEpsilon), c1 = ColumnOf(p.x + kGeometryEpsilon);
    const std::size_t r0 = RowOf(p.y - kGeometryEpsilon), r1 = RowOf(p.y + kGeometryEpsilon);
    for (std::size_t r = r0; r <= r1; ++r)
        for (std::size_t c = c0; c <= c1; ++c)
            for (std::uint32_t at = heads_[r * columns_ + c]; at != kEnd; at = entries_[at].next)
                if (PointEqual(At(entries_[at]), p)) return true;
    return false;
}

// The new entry links to the cell's former head and then becomes the head, so a chain runs from
// newest to oldest.
void PointGrid::Add(const Point& p, std::uint32_t ref)
{
    const std::size_t cell = RowOf(p.y) * columns_ + ColumnOf(p.x);
    entries_.push_back({heads_[cell], ref});
    heads_[cell] = static_cast<std::uint32_t>(entries_.size() - 1);
}

bool PointGrid::insert(const Point& p)
{
    if (contains(p)) return false;
    // The number is taken before push_back, so it is the index at which the copy lands. It must
    // stay below 2^31 to leave the kCopy bit free.
    Add(p, kCopy | static_cast<std::uint32_t>(points_.size()));
    points_.push_back(p);
    return true;
}

bool PointGrid::insert(const Point& p, std::uint32_t ref)
{
    if (contains(p)) return false;
    Add(p, ref);
    return true;
}

void PointGrid::reserve(std::size_t n, std::size_t copies)
{
    entries_.reserve(n);
    points_.reserve(std::min(n, copies));
}

}  // namespace penrose
