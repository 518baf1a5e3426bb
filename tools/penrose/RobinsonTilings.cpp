#include "tools/penrose/RobinsonTilings.h"

#include <algorithm>
#include <array>
#include <span>
#include <utility>

#include "tools/penrose/ClosedPolygon.h"
#include "tools/penrose/PenroseTilings.h"
#include "tools/penrose/PointContainers.h"

namespace penrose {
namespace {

// How a join finishes a tile once all its triangles have come: scaled about the frame's centre and put
// to the keep test, or (without a keep test) kept as it is.
struct TileFinish {
    Point centre;
    double f = 1.0;
    const BoundsKeepTest* keep = nullptr;

    bool Keeps(std::span<Point> tile) const
    {
        if (!keep) return true;
        ScaleAbout(tile, centre, f);
        return keep->Keeps(tile);
    }
};

// The accumulators of a join: one slot per group of triangles that makes a tile, numbered in the order in
// which the groups first came, in chunks cut one after the other from the run's working memory. A group
// is finished as soon as its last triangle comes: its slot then holds the tile's points as they go out
// and whether the tile is kept, and its key leaves the table of open groups, which so holds only the
// groups along the front of the walk. Every slot goes to the first or the second list of the join.
class TileSlots {
public:
    static constexpr std::uint8_t kSecond = 0x80;  // the slot's tile goes to the second list
    static constexpr std::uint8_t kCount = 0x07;   // the triangles that came; once finished, kKept or not
    static constexpr std::uint8_t kKept = 0x07;
    static constexpr std::uint8_t kDropped = 0x06;

    struct Slot {
        std::array<Point, 4>& points;
        std::uint8_t& state;  // kSecond, the count and whatever the join keeps in bits 3 to 6
        std::size_t at;       // where the key lies in the table of open groups
    };

    explicit TileSlots(const TileFinish& finish) : finish_(finish) {}
    TileSlots(const TileSlots&) = delete;
    TileSlots& operator=(const TileSlots&) = delete;
    ~TileSlots() { ReleaseChunks(chunks_.size()); }

    // The slot of the open group of `key` (of the second list's tiles or not), opened empty when there is
    // none.
    Slot Open(const Point& key, bool second)
    {
        const std::uint8_t kind = second ? kSecond : 0;
        const std::size_t at = open_.find(key, kind);
        std::uint32_t number;
        if (at != PointKeyTable::kAbsent) {
            number = open_.value(at);
        } else {
            number = count_;
            if (number % kChunk == 0) chunks_.push_back(NewChunk());
            ++count_;
            chunks_.back()->state[number % kChunk] = kind;
            open_.insert(key, kind, number);
        }
        Chunk& chunk = *chunks_[number / kChunk];
        return {chunk.points[number % kChunk], chunk.state[number % kChunk], at};
    }

    // Closes the group (its last triangle has come, so it was open before): `whole` tells whether its
    // points make a tile.
    void Finish(const Slot& slot, bool whole)
    {
        open_.erase(slot.at);
        const bool kept = whole && finish_.Keeps(slot.points);
        const bool second = (slot.state & kSecond) != 0;
        slot.state = static_cast<std::uint8_t>((second ? kSecond : 0) | (kept ? kKept : kDropped));
        if (kept) ++kept_[second];
    }

    // A tile of two triangles under `key`: the first to come brings the points `ifFirst`, the second
    // `ifSecond`, and finishes it.
    void AddHalf(const Point& key, bool second, std::array<Point, 2> ifFirst, std::array<Point, 2> ifSecond)
    {
        const Slot slot = Open(key, second);
        if ((slot.state & kCount) == 0) {
            slot.points[0] = ifFirst[0];
            slot.points[1] = ifFirst[1];
            ++slot.state;
            return;
        }
        slot.points[2] = ifSecond[0];
        slot.points[3] = ifSecond[1];
        Finish(slot, true);
    }

    // Once every triangle has come: every kept tile, the first list's in slot order and then the second
    // list's, written to `result` and a copy of each to its own list (any of the three may be null, the
    // two own lists the same). Every list is made at its size first, and each chunk of slots is given
    // back as soon as its tiles are out.
    void Emit(OutlineList* first, OutlineList* second, OutlineList* result)
    {
        open_.clear();
        // No more slots are cut: the last block goes back with its last chunk.
        host::pool::LetGoOfCurrentBlock(host::pool::Use::Working);
        const std::size_t keptFirst = kept_[0], keptSecond = kept_[1];
        OutlineList* lists[2] = {first, second};
        std::size_t starts[2] = {first ? first->size() : 0, second ? second->size() : 0};
        if (first && first == second) starts[1] += keptFirst;
        const std::size_t resultStart = result ? result->size() : 0;
        try {
            if (first) first->resize(starts[0] + keptFirst + (first == second ? keptSecond : 0));
            if (second && second != first) second->resize(starts[1] + keptSecond);
            if (result) result->resize(resultStart + keptFirst + keptSecond);
            // The outlines' points to come, from the count of kept tiles: the pool maps (and prepares) no more
            // output storage for them than they take.
            std::size_t outlines = result ? keptFirst + keptSecond : 0;
            if (first) outlines += keptFirst + (first == second ? keptSecond : 0);
            if (second && second != first) outlines += keptSecond;
            const host::pool::CuttingRun output(0, outlines * sizeof(std::array<Point, 4>));
            std::size_t next[2] = {0, 0};
            for (std::size_t c = 0; c < chunks_.size(); ++c) {
                const Chunk& chunk = *chunks_[c];
                const std::size_t end = std::min<std::size_t>(kChunk, count_ - c * kChunk);
                for (std::size_t i = 0; i < end; ++i) {
                    if ((chunk.state[i] & kCount) != kKept) continue;
                    const bool isSecond = (chunk.state[i] & kSecond) != 0;
                    const std::size_t n = next[isSecond]++;
                    const std::array<Point, 4>& tile = chunk.points[i];
                    if (lists[isSecond]) (*lists[isSecond])[starts[isSecond] + n].assign(tile.begin(), tile.end());
                    if (result) (*result)[resultStart + (isSecond ? keptFirst : 0) + n].assign(tile.begin(), tile.end());
                }
                ReleaseChunks(c + 1);
            }
        } catch (...) {
            // Nothing of the run stays in the lists.
            if (second && second != first) second->resize(starts[1]);
            if (first) first->resize(starts[0]);
            if (result) result->resize(resultStart);
            throw;
        }
        std::vector<Chunk*>().swap(chunks_);
        count_ = 0;
        released_ = 0;
        kept_[0] = kept_[1] = 0;
    }

private:
    // 1008 slots: just below 64 KiB, so that a working block of 128 KiB or more holds a whole number of
    // them (two in 128 KiB, 32 in 2 MiB) and goes back once they are out.
    static constexpr std::size_t kChunk = 1008;
    struct Chunk {
        std::array<Point, 4> points[kChunk];
        std::uint8_t state[kChunk];
    };

    static Chunk* NewChunk()
    {
        return static_cast<Chunk*>(host::pool::Cut(sizeof(Chunk), host::pool::Use::Working));
    }

    // Gives back the chunks before `end` not given back yet.
    void ReleaseChunks(std::size_t end) noexcept
    {
        for (; released_ < end; ++released_) host::pool::Uncut(chunks_[released_], sizeof(Chunk));
    }

    TileFinish finish_;
    PointKeyTable open_;
    std::vector<Chunk*> chunks_;  // on the heap, so that no block of chunks is held for it
    std::uint32_t count_ = 0;
    std::size_t released_ = 0;
    std::size_t kept_[2] = {0, 0};
};

// Kites: four triangles of kinds 0, 1, 2 and 4 under one group point; the distinct points that they
// bring, in the order they bring them (the red triangles' apex and c, the blue ones' b and c). Darts: two
// triangles of kind 3 under one group point, each bringing two points.
class KiteDartJoin {
public:
    explicit KiteDartJoin(const TileFinish& finish) : slots_(finish) {}

    void Add(const TriangleRecord& t)
    {
        if (t.kind == 3) {
            // The reflex vertex, a corner, the tip, the other corner.
            slots_.AddHalf(t.groupPoint, true, {t.a, t.c}, {t.b, t.c});
            return;
        }
        const TileSlots::Slot kite = slots_.Open(t.groupPoint, false);
        Append(kite, IsRed(t) ? t.a : t.b);
        Append(kite, t.c);
        if ((++kite.state & TileSlots::kCount) < 4) return;
        const bool whole = (kite.state & kTooMany) == 0 && (kite.state & kDistinct) == 4 * kOneDistinct;
        // The third point taken is the tip and the fourth a side vertex: exchanging them gives the cycle.
        std::swap(kite.points[2], kite.points[3]);
        slots_.Finish(kite, whole);
    }

    // The finished tiles, kites first.
    void Emit(OutlineList* kites, OutlineList* darts, OutlineList* result) { slots_.Emit(kites, darts, result); }

private:
    static constexpr std::uint8_t kOneDistinct = 0x08;  // the distinct points so far, in bits 3 to 5
    static constexpr std::uint8_t kDistinct = 0x38;
    static constexpr std::uint8_t kTooMany = 0x40;      // a fifth distinct point came

    static void Append(const TileSlots::Slot& kite, const Point& p)
    {
        const int distinct = (kite.state & kDistinct) / kOneDistinct;
        for (int i = 0; i < distinct; ++i)
            if (PointEqual(kite.points[i], p)) return;
        if (distinct == 4)
            kite.state |= kTooMany;
        else {
            kite.points[distinct] = p;
            kite.state += kOneDistinct;
        }
    }

    TileSlots slots_;
};

// Two triangles of one colour that share their base: the two apexes alternate with the two base ends.
class RhombJoin {
public:
    explicit RhombJoin(const TileFinish& finish) : slots_(finish) {}

    void Add(const TriangleRecord& t)
    {
        const Point baseMiddle{(t.b.x + t.c.x) * 0.5, (t.b.y + t.c.y) * 0.5};
        slots_.AddHalf(baseMiddle, !IsRed(t), {t.a, t.b}, {t.a, t.c});
    }

    // The finished rhombs, thin ones first.
    void Emit(OutlineList* thin, OutlineList* thick, OutlineList* result) { slots_.Emit(thin, thick, result); }

private:
    TileSlots slots_;
};

template <class Join>
TilePair JoinAll(const std::vector<TriangleRecord>& triangles)
{
    Join join(TileFinish{});
    for (const TriangleRecord& t : triangles) join.Add(t);
    TilePair tiles;
    join.Emit(&tiles.first, &tiles.second, nullptr);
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

// The triangles are joined as the deflation yields them; only the join's slots are held, each finished
// tile's points in its slot until they go out.
template <class Join>
Tiling GeneratePairs(const Rect& bounds, double s, DeflationPlan plan, OutlineList* first, OutlineList* second)
{
    const PreparedFrame prepared = PlanRobinsonFrame(bounds, s, plan, 1, 1);
    Tiling tiling{prepared.status, {}};
    if (!prepared.frame) return tiling;
    const RobinsonFrame& frame = *prepared.frame;
    const BoundsKeepTest keep(bounds);
    // A run holds some 20 to 30 bytes per candidate triangle at most (its slots, then its tiles).
    const host::pool::CuttingRun run(prepared.status.candidateTiles * 24);
    Join join(TileFinish{frame.centre, s / frame.deflation.length, &keep});
    // Triangles far enough outside the bounds belong only to tiles that the keep test drops: they are
    // never made, and the tiles that are kept keep their order.
    const FrameWindow window(frame, bounds, s, kPairedTileReach);
    ForEachDeflatedTriangle(
        frame.triangles, frame.deflation.count, [&join](const TriangleRecord& t) { join.Add(t); },
        [&window](const TriangleRecord& t) { return window.Misses(t); });
    join.Emit(first, second, &tiling.tiles);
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
