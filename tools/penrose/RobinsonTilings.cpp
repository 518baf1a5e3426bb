#include "tools/penrose/RobinsonTilings.h"

#include <array>
#include <span>
#include <utility>

#include "tools/penrose/ClosedPolygon.h"
#include "tools/penrose/PenroseTilings.h"
#include "tools/penrose/PointContainers.h"

namespace penrose {
namespace {

enum class SlotsAfter { Kept, LetGo };

// Per-key accumulators of the joins, kept in the order in which their keys first came: each holds only
// the points that the finished tile takes from its triangles, and how many triangles came. The slots lie
// in fixed-size blocks, so that adding one never moves the others.
template <class Slot>
class PointSlots {
public:
    Slot& operator[](const Point& key)
    {
        const std::uint32_t number = keys_.add(key);
        if (number == count_) {
            if (count_ % kBlock == 0) blocks_.emplace_back(kBlock);
            ++count_;
        }
        return blocks_[number / kBlock][number % kBlock];
    }

    // Calls visit(slot) for every slot, in the order of the keys. SlotsAfter::LetGo lets each block of
    // slots go as soon as it has been visited (and every slot at the end), so that what the visits make
    // can take the room the slots held.
    template <class Visit>
    void ForEach(SlotsAfter after, Visit&& visit)
    {
        for (std::size_t i = 0; i < count_; ++i) {
            visit(blocks_[i / kBlock][i % kBlock]);
            if (after == SlotsAfter::LetGo && i % kBlock == kBlock - 1) PointArray<Slot>().swap(blocks_[i / kBlock]);
        }
        if (after == SlotsAfter::Kept) return;
        std::vector<PointArray<Slot>>().swap(blocks_);
        count_ = 0;
    }

    // Frees the key index once every value has come (the slots stay, in their order).
    void ReleaseKeys() { keys_ = PointSet(); }

private:
    static constexpr std::size_t kBlock = 1024;

    PointSet keys_;
    std::vector<PointArray<Slot>> blocks_;
    std::size_t count_ = 0;
};

// Kites: four triangles of kinds 0, 1, 2 and 4 under one group point; the distinct points that they
// bring, in the order they bring them (the red triangles' apex and c, the blue ones' b and c).
struct KiteSlot {
    std::array<Point, 4> points{};
    std::uint8_t distinct = 0;
    std::uint8_t triangles = 0;
    bool tooManyPoints = false;

    void Append(const Point& p)
    {
        for (std::uint8_t i = 0; i < distinct; ++i)
            if (PointEqual(points[i], p)) return;
        if (distinct == points.size())
            tooManyPoints = true;
        else
            points[distinct++] = p;
    }
};

// Darts and rhombs: two triangles; the two points each of them brings.
struct PairSlot {
    std::array<Point, 4> points{};
    std::uint8_t triangles = 0;

    void Add(const Point& p, const Point& q, const Point& second1, const Point& second2)
    {
        if (triangles == 0) {
            points[0] = p;
            points[1] = q;
        } else if (triangles == 1) {
            points[2] = second1;
            points[3] = second2;
        }
        if (triangles < 255) ++triangles;
    }
};

class KiteDartJoin {
public:
    void Add(const TriangleRecord& t)
    {
        if (t.kind == 3) {
            // The reflex vertex, a corner, the tip, the other corner.
            darts_[t.groupPoint].Add(t.a, t.c, t.b, t.c);
            return;
        }
        KiteSlot& kite = kites_[t.groupPoint];
        if (kite.triangles < 255) ++kite.triangles;
        kite.Append(IsRed(t) ? t.a : t.b);
        kite.Append(t.c);
    }

    // Once every triangle has come: the finished tiles, kites first. May come again while the slots are
    // kept.
    template <class EmitFirst, class EmitSecond>
    void Emit(SlotsAfter after, EmitFirst&& first, EmitSecond&& second)
    {
        kites_.ReleaseKeys();
        darts_.ReleaseKeys();
        kites_.ForEach(after, [&first](const KiteSlot& kite) {
            // Half a kite at the rim of the wheel gives nothing.
            if (kite.triangles != 4 || kite.tooManyPoints || kite.distinct != 4) return;
            // The third point taken is the tip and the fourth a side vertex: exchanging them gives the cycle.
            const std::array<Point, 4> cycle{kite.points[0], kite.points[1], kite.points[3], kite.points[2]};
            first(std::span<const Point>(cycle));
        });
        darts_.ForEach(after, [&second](const PairSlot& dart) {
            if (dart.triangles == 2) second(std::span<const Point>(dart.points));
        });
    }

private:
    PointSlots<KiteSlot> kites_;
    PointSlots<PairSlot> darts_;
};

// Two triangles of one colour that share their base: the two apexes alternate with the two base ends.
class RhombJoin {
public:
    void Add(const TriangleRecord& t)
    {
        const Point baseMiddle{(t.b.x + t.c.x) * 0.5, (t.b.y + t.c.y) * 0.5};
        (IsRed(t) ? thin_ : thick_)[baseMiddle].Add(t.a, t.b, t.a, t.c);
    }

    // Once every triangle has come: the finished rhombs, thin ones first. May come again while the slots
    // are kept.
    template <class EmitFirst, class EmitSecond>
    void Emit(SlotsAfter after, EmitFirst&& first, EmitSecond&& second)
    {
        thin_.ReleaseKeys();
        thick_.ReleaseKeys();
        // Half a rhomb at the rim of the wheel gives nothing.
        const auto join = [](auto& emit) {
            return [&emit](const PairSlot& rhomb) {
                if (rhomb.triangles == 2) emit(std::span<const Point>(rhomb.points));
            };
        };
        thin_.ForEach(after, join(first));
        thick_.ForEach(after, join(second));
    }

private:

    PointSlots<PairSlot> thin_;
    PointSlots<PairSlot> thick_;
};

template <class Join>
TilePair JoinAll(const std::vector<TriangleRecord>& triangles)
{
    Join join;
    for (const TriangleRecord& t : triangles) join.Add(t);
    TilePair tiles;
    join.Emit(
        SlotsAfter::LetGo, [&](std::span<const Point> tile) { tiles.first.emplace_back(tile.begin(), tile.end()); },
        [&](std::span<const Point> tile) { tiles.second.emplace_back(tile.begin(), tile.end()); });
    return tiles;
}

Tiling GenerateTriangles(const Rect& bounds, double s, DeflationPlan plan, OutlineList* red, OutlineList* blue)
{
    const PreparedFrame prepared = PlanRobinsonFrame(bounds, s, plan, 1, 1);
    Tiling tiling{prepared.status, {}};
    if (!prepared.frame) return tiling;
    const RobinsonFrame& frame = *prepared.frame;
    const BoundsKeepTest keep(bounds);
    const double f = s / frame.deflation.length;
    const FrameWindow window(frame, bounds, s, kTriangleReach);
    ForEachDeflatedTriangle(
        frame.triangles, frame.deflation.count,
        [&](const TriangleRecord& t) {
            std::array<Point, 3> scaled{t.a, t.b, t.c};
            for (Point& p : scaled) p = {frame.centre.x - (frame.centre.x - p.x) * f, frame.centre.y - (frame.centre.y - p.y) * f};
            if (!keep.Keeps(scaled)) return;
            OutlineList* kindList = IsRed(t) ? red : blue;
            if (kindList) kindList->emplace_back(scaled.begin(), scaled.end());
            tiling.tiles.emplace_back(scaled.begin(), scaled.end());
        },
        [&window](const TriangleRecord& t) { return window.Misses(t); });
    return tiling;
}

// Room in `a` for na more outlines and in `b` for nb more (either may be null, or both the same list).
void ReserveMore(OutlineList* a, std::size_t na, OutlineList* b, std::size_t nb)
{
    if (a == b) {
        if (a) a->reserve(a->size() + na + nb);
        return;
    }
    if (a) a->reserve(a->size() + na);
    if (b) b->reserve(b->size() + nb);
}

// The triangles are joined as the deflation yields them; only the join's accumulators are held.
template <class Join>
Tiling GeneratePairs(const Rect& bounds, double s, DeflationPlan plan, OutlineList* first, OutlineList* second)
{
    const PreparedFrame prepared = PlanRobinsonFrame(bounds, s, plan, 1, 1);
    Tiling tiling{prepared.status, {}};
    if (!prepared.frame) return tiling;
    const RobinsonFrame& frame = *prepared.frame;
    Join join;
    // Triangles far enough outside the bounds belong only to tiles that the keep test drops: they are
    // never made, and the tiles that are kept keep their order.
    const FrameWindow window(frame, bounds, s, kPairedTileReach);
    ForEachDeflatedTriangle(
        frame.triangles, frame.deflation.count, [&join](const TriangleRecord& t) { join.Add(t); },
        [&window](const TriangleRecord& t) { return window.Misses(t); });
    const BoundsKeepTest keep(bounds);
    const TileKeeper keepFirst(frame, s, keep, first, &tiling.tiles);
    const TileKeeper keepSecond(frame, s, keep, second, &tiling.tiles);
    // The kept tiles are counted first, so that every list is made at its size: a list that grows holds
    // its old and its new room at once, and keeps room it never fills.
    std::size_t keptFirst = 0, keptSecond = 0;
    join.Emit(SlotsAfter::Kept, [&](std::span<const Point> tile) { keptFirst += keepFirst.Keeps(tile); },
              [&](std::span<const Point> tile) { keptSecond += keepSecond.Keeps(tile); });
    ReserveMore(first, keptFirst, second, keptSecond);
    tiling.tiles.reserve(keptFirst + keptSecond);
    join.Emit(SlotsAfter::LetGo, [&](std::span<const Point> tile) { keepFirst.Offer(tile); },
              [&](std::span<const Point> tile) { keepSecond.Offer(tile); });
    return tiling;
}

}  // namespace

TilePair BuildKitesAndDarts(const std::vector<TriangleRecord>& triangles) { return JoinAll<KiteDartJoin>(triangles); }

TilePair BuildRhombs(const std::vector<TriangleRecord>& triangles) { return JoinAll<RhombJoin>(triangles); }

Tiling GenerateRobinsonTrianglesOdd(const Rect& bounds, double s, OutlineList* red, OutlineList* blue)
{
    return GenerateTriangles(bounds, s, DeflationPlan::RobinsonOdd, red, blue);
}

Tiling GenerateRobinsonTrianglesEven(const Rect& bounds, double s, OutlineList* red, OutlineList* blue)
{
    return GenerateTriangles(bounds, s, DeflationPlan::RobinsonEven, red, blue);
}

Tiling GenerateKiteDartTilingEven(const Rect& bounds, double s, OutlineList* kites, OutlineList* darts)
{
    return GeneratePairs<KiteDartJoin>(bounds, s, DeflationPlan::TilesEven, kites, darts);
}

Tiling GenerateKiteDartTilingOdd(const Rect& bounds, double s, OutlineList* kites, OutlineList* darts)
{
    return GeneratePairs<KiteDartJoin>(bounds, s, DeflationPlan::TilesOdd, kites, darts);
}

Tiling GenerateRhombTilingEven(const Rect& bounds, double s, OutlineList* thin, OutlineList* thick)
{
    return GeneratePairs<RhombJoin>(bounds, s, DeflationPlan::TilesEven, thin, thick);
}

Tiling GenerateRhombTilingOdd(const Rect& bounds, double s, OutlineList* thin, OutlineList* thick)
{
    return GeneratePairs<RhombJoin>(bounds, s, DeflationPlan::TilesOdd, thin, thick);
}

}  // namespace penrose
