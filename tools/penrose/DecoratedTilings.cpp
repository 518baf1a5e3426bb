#include "tools/penrose/DecoratedTilings.h"

#include <algorithm>
#include <cmath>
#include <functional>
#include <optional>
#include <utility>

#include "tools/penrose/ClosedPolygon.h"
#include "tools/penrose/Decorations.h"
#include "tools/penrose/PenroseTilings.h"
#include "tools/penrose/PointContainers.h"

namespace penrose {
namespace {

enum class PieceMap { Boat, Star, Centre, PairA, PairB, Rhomb };
enum class KeyPoint { Point0, Point1, Point3, Middle30 };

struct Route {
    int piece;
    PieceMap map;
    KeyPoint key;
};

// Where each piece of a triangle is filed, by the triangle's kind, in filing order.
constexpr Route kBlue3[] = {{2, PieceMap::Boat, KeyPoint::Point3},
                            {4, PieceMap::Star, KeyPoint::Point0},
                            {3, PieceMap::PairA, KeyPoint::Middle30},
                            {1, PieceMap::PairB, KeyPoint::Middle30},
                            {0, PieceMap::Centre, KeyPoint::Point0}};
constexpr Route kBlue4[] = {{4, PieceMap::Boat, KeyPoint::Point0},
                            {1, PieceMap::PairB, KeyPoint::Middle30},
                            {3, PieceMap::PairA, KeyPoint::Middle30},
                            {0, PieceMap::Centre, KeyPoint::Point0},
                            {2, PieceMap::Rhomb, KeyPoint::Point3}};
constexpr Route kBlue1[] = {{4, PieceMap::Star, KeyPoint::Point0},
                            {0, PieceMap::Centre, KeyPoint::Point0},
                            {2, PieceMap::Rhomb, KeyPoint::Point3},
                            {3, PieceMap::PairA, KeyPoint::Middle30},
                            {1, PieceMap::PairB, KeyPoint::Middle30}};
constexpr Route kRed2[] = {{1, PieceMap::Boat, KeyPoint::Point0},
                           {0, PieceMap::PairA, KeyPoint::Middle30},
                           {2, PieceMap::Centre, KeyPoint::Point0},
                           {3, PieceMap::Rhomb, KeyPoint::Point1}};
constexpr Route kRed0[] = {{1, PieceMap::Star, KeyPoint::Point0},
                           {2, PieceMap::Centre, KeyPoint::Point0},
                           {0, PieceMap::PairA, KeyPoint::Middle30},
                           {3, PieceMap::Rhomb, KeyPoint::Point1}};

std::span<const Route> RoutesOf(std::int16_t kind)
{
    switch (kind) {
    case 0: return kRed0;
    case 2: return kRed2;
    case 3: return kBlue3;
    case 4: return kBlue4;
    default: return kBlue1;
    }
}

Point KeyOf(const Piece& piece, KeyPoint key)
{
    switch (key) {
    case KeyPoint::Point0: return piece[0];
    case KeyPoint::Point1: return piece[1];
    case KeyPoint::Point3: return piece[3];
    case KeyPoint::Middle30: break;
    }
    return {(piece[3].x + piece[0].x) * 0.5, (piece[3].y + piece[0].y) * 0.5};
}

// A piece by the number of its triangle, the triangle's colour and the piece's index among the triangle's
// pieces: the pieces are made again from the triangle when their group is joined, which gives the same
// points, so that the maps hold four bytes per piece instead of the piece. A run has fewer than 2^28
// triangles (its cap allows some two million).
class PieceRef {
public:
    PieceRef(std::uint32_t triangle, bool red, int piece)
        : bits_(triangle << 4 | static_cast<std::uint32_t>(red) << 3 | static_cast<std::uint32_t>(piece))
    {
    }
    std::uint32_t triangle() const { return bits_ >> 4; }
    bool red() const { return (bits_ >> 3 & 1) != 0; }
    int piece() const { return static_cast<int>(bits_ & 7); }

private:
    std::uint32_t bits_;
};
using PieceMultimap = PointMultimap<PieceRef>;

struct PieceMaps {
    PieceMultimap boat, star, centre, pairA, pairB, rhomb;

    PieceMultimap& operator[](PieceMap map)
    {
        switch (map) {
        case PieceMap::Boat: return boat;
        case PieceMap::Star: return star;
        case PieceMap::Centre: return centre;
        case PieceMap::PairA: return pairA;
        case PieceMap::PairB: return pairB;
        case PieceMap::Rhomb: break;
        }
        return rhomb;
    }
};

template <class ForEachRun, class Emit>
void JoinBoats(ForEachRun&& forEachRun, Emit&& emit)
{
    forEachRun([&emit](const Point&, std::span<Piece> g) {
        if (g.size() != 6) return;
        const std::array<Point, 7> boat{g[0][1], g[0][0], g[1][1], g[2][2], g[5][1], g[3][0], g[3][1]};
        emit(std::span<const Point>(boat));
    });
}

// Ten tenths of a star around its centre: the inner corner and the tip of each, in angular order. The
// outline runs along the edges from a tip to the next inner corner three times.
template <class ForEachRun, class Emit>
void JoinStars(ForEachRun&& forEachRun, Emit&& emit)
{
    forEachRun([&emit](const Point&, std::span<Piece> g) {
        if (g.size() != 10) return;
        std::array<Piece, 10> pieces;
        std::copy(g.begin(), g.end(), pieces.begin());
        SortPiecesByDirection(pieces);
        std::array<Point, 20> star;
        for (std::size_t i = 0; i < pieces.size(); ++i) {
            star[2 * i] = pieces[i][1];
            star[2 * i + 1] = pieces[i][2];
        }
        emit(std::span<const Point>(star));
    });
}

// The corners of a pentagon from the pieces around its centre (whole groups have 6, 8 or 10 pieces).
template <class ForEachRun, class Emit>
void JoinCentres(ForEachRun&& forEachRun, Emit&& emit)
{
    PointArray<Piece> pieces;
    PointArray<Point> taken;
    PointArray<Point> corners;
    forEachRun([&](const Point& key, std::span<Piece> g) {
        if (g.size() == 2 || g.size() == 4) return;
        pieces.assign(g.begin(), g.end());
        SortPiecesByDirection(pieces);
        taken.clear();
        for (const Piece& piece : pieces) {
            // The point farther from the centre (a pentagon corner), or both when equally far.
            const double d1 = Length(piece[1] - piece[0]);
            const double d2 = Length(piece[2] - piece[0]);
            if (std::fabs(d1 - d2) < kGeometryEpsilon) {
                taken.push_back(piece[1]);
                taken.push_back(piece[2]);
            } else {
                taken.push_back(d1 > d2 + kGeometryEpsilon ? piece[1] : piece[2]);
            }
        }
        SortPointsByAngle(taken, key);
        corners.clear();
        for (std::size_t i = 0; i + 1 < taken.size(); ++i)
            if (!PointEqual(taken[i], taken[i + 1])) corners.push_back(taken[i]);
        if (corners.empty() || !PointEqual(taken.back(), corners.back())) corners.push_back(taken.back());
        // A corner straight left of the centre can sort both first and last (atan2 of ±π).
        if (corners.size() > 1 && PointEqual(corners.front(), corners.back())) corners.pop_back();
        if (corners.size() < 3) return;  // encloses nothing
        emit(std::span<const Point>(corners));
    });
}

// Two halves of a pentagon joined along its axis.
template <class ForEachRun, class Emit>
void JoinPairs(ForEachRun&& forEachRun, Emit&& emit)
{
    forEachRun([&emit](const Point&, std::span<Piece> g) {
        if (g.size() != 2) return;
        const std::array<Point, 5> pentagon{g[0][0], g[0][1], g[0][2], g[1][2], g[1][1]};
        emit(std::span<const Point>(pentagon));
    });
}

template <class ForEachRun, class Emit>
void JoinRhombi(ForEachRun&& forEachRun, Emit&& emit)
{
    forEachRun([&emit](const Point&, std::span<Piece> g) {
        if (g.size() != 4) return;
        const std::array<Point, 4> rhombus{g[0][0], g[1][1], g[1][0], g[3][1]};
        emit(std::span<const Point>(rhombus));
    });
}

// Every piece of every triangle filed under its key point as the deflation yields the triangles; the
// tiles are joined from the maps afterwards.
class DecoratedJoin {
public:
    void Add(const TriangleRecord& t)
    {
        const std::span<const Route> routes = RoutesOf(t.kind);
        const auto number = static_cast<std::uint32_t>(triangles_.size());
        triangles_.push_back({t.a, t.b, t.c});
        if (IsRed(t)) {
            const auto pieces = DecorateRedTriangle(t.a, t.c, t.b);
            for (const Route& r : routes) maps_[r.map].insert(KeyOf(pieces[r.piece], r.key), {number, true, r.piece});
        } else {
            const auto pieces = DecorateBlueTriangle(t.a, t.c, t.b);
            for (const Route& r : routes) maps_[r.map].insert(KeyOf(pieces[r.piece], r.key), {number, false, r.piece});
        }
    }

    // Room for the pieces of the triangles that will be added, counted by triangle kind, so that no list
    // grows (and holds its old and new room at once) on the way.
    void Reserve(const std::array<std::size_t, 5>& trianglesOfKind)
    {
        std::size_t triangles = 0;
        std::array<std::size_t, 6> values{};
        for (std::int16_t kind = 0; kind < 5; ++kind) {
            const std::size_t n = trianglesOfKind[static_cast<std::size_t>(kind)];
            triangles += n;
            for (const Route& r : RoutesOf(kind)) values[static_cast<std::size_t>(r.map)] += n;
        }
        triangles_.reserve(triangles);
        // Keys from the pieces of a whole group (at the rim groups are partial: a little more room).
        constexpr std::array<std::size_t, 6> kPiecesPerKey = {5, 8, 5, 2, 2, 3};  // in PieceMap order
        for (std::size_t m = 0; m < values.size(); ++m)
            maps_[static_cast<PieceMap>(m)].reserve(values[m], values[m] / kPiecesPerKey[m] + 16);
    }

    // Once every triangle has come: how many tiles of each kind (in Emit's order) at most go out, the
    // groups with as many pieces as a whole tile has.
    std::array<std::size_t, 6> WholeGroups() const
    {
        const auto of = [](std::size_t pieces) { return [pieces](std::size_t n) { return n == pieces; }; };
        return {maps_.rhomb.CountRuns(of(4)),
                maps_.centre.CountRuns([](std::size_t n) { return n != 2 && n != 4; }),
                maps_.pairA.CountRuns(of(2)),
                maps_.pairB.CountRuns(of(2)),
                maps_.boat.CountRuns(of(6)),
                maps_.star.CountRuns(of(10))};
    }

    // Hands on the joined tiles kind by kind: rhombi, centre, pair A and pair B pentagons, boats, stars.
    // Each map is let go once its tiles are out, so that the tiles handed on take the room it held.
    template <class Into>
    void Emit(const std::array<Into, 6>& emit)
    {
        JoinRhombi(Runs(maps_.rhomb), emit[0]);
        maps_.rhomb = {};
        JoinCentres(Runs(maps_.centre), emit[1]);
        maps_.centre = {};
        JoinPairs(Runs(maps_.pairA), emit[2]);
        maps_.pairA = {};
        JoinPairs(Runs(maps_.pairB), emit[3]);
        maps_.pairB = {};
        JoinBoats(Runs(maps_.boat), emit[4]);
        maps_.boat = {};
        JoinStars(Runs(maps_.star), emit[5]);
        maps_.star = {};
        PointArray<Corners>().swap(triangles_);
    }

private:
    struct Corners {
        Point a, b, c;
    };

    Piece Make(const PieceRef& ref) const
    {
        const Corners& t = triangles_[ref.triangle()];
        const auto piece = static_cast<std::size_t>(ref.piece());
        return ref.red() ? DecorateRedTriangle(t.a, t.c, t.b)[piece] : DecorateBlueTriangle(t.a, t.c, t.b)[piece];
    }

    // Walks the map's runs as runs of pieces: visit(key, pieces).
    auto Runs(PieceMultimap& map)
    {
        return [this, &map](auto&& visit) {
            map.ForEachRun([&](const Point& key, std::span<PieceRef> refs) {
                pieces_.clear();
                for (const PieceRef& ref : refs) pieces_.push_back(Make(ref));
                visit(key, std::span<Piece>(pieces_));
            });
        };
    }

    PointArray<Corners> triangles_;
    PieceMaps maps_;
    PointArray<Piece> pieces_;  // the run being joined
};

Tiling GeneratePieces(const Rect& bounds, double s, DeflationPlan plan, const PieceLists& lists)
{
    const PreparedFrame prepared = PlanRobinsonFrame(bounds, s, plan, 4, 5);
    Tiling tiling{prepared.status, {}};
    if (!prepared.frame) return tiling;
    const RobinsonFrame& frame = *prepared.frame;
    const BoundsKeepTest keep(bounds);
    const double f = s / frame.deflation.length;
    const auto emit = [&](std::span<const Piece> pieces, std::size_t firstList) {
        for (std::size_t j = 0; j < pieces.size(); ++j) {
            Outline outline = pieces[j].ToOutline();
            ScaleAbout(outline, frame.centre, f);
            if (!keep.Keeps(outline)) continue;
            tiling.tiles.push_back(outline);
            if (OutlineList* list = lists[firstList + j]) list->push_back(std::move(outline));
        }
    };
    const FrameWindow window(frame, bounds, s, kTriangleReach);
    ForEachDeflatedTriangle(
        frame.triangles, frame.deflation.count,
        [&](const TriangleRecord& t) {
            if (IsRed(t))
                emit(DecorateRedTriangle(t.a, t.c, t.b), 0);
            else
                emit(DecorateBlueTriangle(t.a, t.c, t.b), 4);
        },
        [&window](const TriangleRecord& t) { return window.Misses(t); });
    return tiling;
}

// Deflates and joins; then every joined tile goes through the keeper of its kind (indexed as in Emit).
TilingStatus GenerateJoined(const Rect& bounds, double s, DeflationPlan plan,
                            const std::array<OutlineList*, 6>& kindLists, OutlineList* result)
{
    const PreparedFrame prepared = PlanRobinsonFrame(bounds, s, plan, 4, 5);
    if (!prepared.frame) return prepared.status;
    const RobinsonFrame& frame = *prepared.frame;
    const tile_memory::WorkingRun run;
    DecoratedJoin join;
    // As for kites and darts: triangles far outside the bounds give pieces only to tiles that are dropped.
    const FrameWindow window(frame, bounds, s, kJoinedTileReach);
    const auto misses = [&window](const TriangleRecord& t) { return window.Misses(t); };
    // A first walk only counts the triangles, so that the maps are made at their size.
    std::array<std::size_t, 5> trianglesOfKind{};
    ForEachDeflatedTriangle(
        frame.triangles, frame.deflation.count,
        [&trianglesOfKind](const TriangleRecord& t) { ++trianglesOfKind[static_cast<std::size_t>(t.kind)]; }, misses);
    join.Reserve(trianglesOfKind);
    ForEachDeflatedTriangle(
        frame.triangles, frame.deflation.count, [&join](const TriangleRecord& t) { join.Add(t); }, misses);
    // Every list is made large enough for the whole tiles first: a list that grows holds its old and its
    // new room at once, and keeps room it never fills.
    const std::array<std::size_t, 6> whole = join.WholeGroups();
    std::size_t all = 0;
    for (std::size_t k = 0; k < whole.size(); ++k) {
        all += whole[k];
        if (!kindLists[k] || std::find(kindLists.begin(), kindLists.begin() + k, kindLists[k]) != kindLists.begin() + k)
            continue;
        std::size_t more = 0;
        for (std::size_t j = k; j < whole.size(); ++j) more += kindLists[j] == kindLists[k] ? whole[j] : 0;
        kindLists[k]->reserve(kindLists[k]->size() + more);
    }
    if (result) result->reserve(result->size() + all);
    const BoundsKeepTest keep(bounds);
    using Offer = std::function<void(std::span<const Point>)>;
    std::array<Offer, 6> offers;
    for (std::size_t k = 0; k < offers.size(); ++k)
        offers[k] = [keeper = TileKeeper(frame, s, keep, kindLists[k], result)](std::span<const Point> tile) {
            keeper.Offer(tile);
        };
    join.Emit(offers);
    return prepared.status;
}

}  // namespace

DecoratedTiles JoinDecoratedTiles(const std::vector<TriangleRecord>& triangles)
{
    DecoratedJoin join;
    for (const TriangleRecord& t : triangles) join.Add(t);
    DecoratedTiles tiles;
    using Into = std::function<void(std::span<const Point>)>;
    const auto into = [](OutlineList& list) -> Into {
        return [&list](std::span<const Point> tile) { list.emplace_back(tile.begin(), tile.end()); };
    };
    join.Emit(std::array<Into, 6>{into(tiles.rhombi), into(tiles.centrePentagons), into(tiles.pairAPentagons),
                                  into(tiles.pairBPentagons), into(tiles.boats), into(tiles.stars)});
    return tiles;
}

Tiling GenerateDecorationPiecesOdd(const Rect& bounds, double s, const PieceLists& pieceLists)
{
    return GeneratePieces(bounds, s, DeflationPlan::DecoratedOdd, pieceLists);
}

Tiling GenerateDecorationPiecesEven(const Rect& bounds, double s, const PieceLists& pieceLists)
{
    return GeneratePieces(bounds, s, DeflationPlan::DecoratedEven, pieceLists);
}

Tiling GenerateDecoratedTilingOdd(const Rect& bounds, double s, OutlineList* stars, OutlineList* pentagons,
                                  OutlineList* boats, OutlineList* rhombi)
{
    Tiling tiling;
    tiling.status = GenerateJoined(bounds, s, DeflationPlan::DecoratedOdd,
                                   {rhombi, pentagons, pentagons, pentagons, boats, stars}, &tiling.tiles);
    return tiling;
}

Tiling GenerateDecoratedTilingEven(const Rect& bounds, double s, OutlineList* stars, OutlineList* pentagons,
                                   OutlineList* boats, OutlineList* rhombi)
{
    Tiling tiling;
    tiling.status = GenerateJoined(bounds, s, DeflationPlan::DecoratedEven,
                                   {rhombi, pentagons, pentagons, pentagons, boats, stars}, &tiling.tiles);
    return tiling;
}

TilingStatus GenerateDecoratedTilingColoured(bool even, const Rect& bounds, double s, OutlineList* stars,
                                             OutlineList* centrePentagons, OutlineList* pairAPentagons,
                                             OutlineList* pairBPentagons, OutlineList* boats,
                                             OutlineList* rhombi)
{
    return GenerateJoined(bounds, s, even ? DeflationPlan::DecoratedEven : DeflationPlan::DecoratedOdd,
                          {rhombi, centrePentagons, pairAPentagons, pairBPentagons, boats, stars}, nullptr);
}

}  // namespace penrose
