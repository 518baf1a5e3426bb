#include "tools/penrose/RobinsonTilings.h"

#include <utility>

#include "tools/penrose/ClosedPolygon.h"
#include "tools/penrose/PenroseTilings.h"
#include "tools/penrose/PointContainers.h"

namespace penrose {
namespace {

Tiling GenerateTriangles(const Rect& bounds, double s, DeflationPlan plan, OutlineList* red, OutlineList* blue)
{
    PreparedFrame prepared = PrepareRobinsonFrame(bounds, s, plan, 1, 1);
    Tiling tiling{prepared.status, {}};
    if (!prepared.frame) return tiling;
    const RobinsonFrame& frame = *prepared.frame;
    const BoundsKeepTest keep(bounds);
    const double f = s / frame.deflation.length;
    for (const TriangleRecord& t : frame.triangles) {
        Outline outline{t.a, t.b, t.c};
        ScaleAbout(outline, frame.centre, f);
        if (!keep.Keeps(outline)) continue;
        OutlineList* kindList = IsRed(t) ? red : blue;
        if (kindList) kindList->push_back(outline);
        tiling.tiles.push_back(std::move(outline));
    }
    return tiling;
}

Tiling GeneratePairs(const Rect& bounds, double s, DeflationPlan plan, TilePair (*build)(const std::vector<TriangleRecord>&),
                     OutlineList* first, OutlineList* second)
{
    PreparedFrame prepared = PrepareRobinsonFrame(bounds, s, plan, 1, 1);
    Tiling tiling{prepared.status, {}};
    if (!prepared.frame) return tiling;
    TilePair tiles = build(prepared.frame->triangles);
    prepared.frame->triangles = {};
    const BoundsKeepTest keep(bounds);
    KeepScaledTiles(tiles.first, *prepared.frame, s, keep, first, &tiling.tiles);
    KeepScaledTiles(tiles.second, *prepared.frame, s, keep, second, &tiling.tiles);
    return tiling;
}

// Appends p unless the outline already holds it.
void AppendDistinct(Outline& outline, const Point& p)
{
    for (const Point& q : outline)
        if (PointEqual(q, p)) return;
    outline.push_back(p);
}

}  // namespace

TilePair BuildKitesAndDarts(const std::vector<TriangleRecord>& triangles)
{
    PointMultimap<TriangleRecord> kiteMap;
    PointMultimap<TriangleRecord> dartMap;
    for (const TriangleRecord& t : triangles) (t.kind == 3 ? dartMap : kiteMap).insert(t.groupPoint, t);

    TilePair tiles;
    kiteMap.ForEachRun([&](const Point&, std::span<TriangleRecord> run) {
        if (run.size() != 4) return;  // half a kite at the rim of the wheel
        Outline kite;
        for (const TriangleRecord& t : run) {
            AppendDistinct(kite, IsRed(t) ? t.a : t.b);
            AppendDistinct(kite, t.c);
        }
        // The third point taken is the tip and the fourth a side vertex: exchanging them gives the cycle.
        if (kite.size() != 4) return;
        std::swap(kite[2], kite[3]);
        tiles.first.push_back(std::move(kite));
    });
    dartMap.ForEachRun([&](const Point&, std::span<TriangleRecord> run) {
        if (run.size() != 2) return;
        // The reflex vertex, a corner, the tip, the other corner.
        tiles.second.push_back({run[0].a, run[0].c, run[1].b, run[1].c});
    });
    return tiles;
}

TilePair BuildRhombs(const std::vector<TriangleRecord>& triangles)
{
    PointMultimap<TriangleRecord> thinMap;
    PointMultimap<TriangleRecord> thickMap;
    for (const TriangleRecord& t : triangles) {
        const Point baseMiddle{(t.b.x + t.c.x) * 0.5, (t.b.y + t.c.y) * 0.5};
        (IsRed(t) ? thinMap : thickMap).insert(baseMiddle, t);
    }
    TilePair tiles;
    const auto join = [](OutlineList& into) {
        return [&into](const Point&, std::span<TriangleRecord> run) {
            if (run.size() != 2) return;  // half a rhomb at the rim of the wheel
            // The two apexes alternate with the two base ends.
            into.push_back({run[0].a, run[0].b, run[1].a, run[1].c});
        };
    };
    thinMap.ForEachRun(join(tiles.first));
    thickMap.ForEachRun(join(tiles.second));
    return tiles;
}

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
    return GeneratePairs(bounds, s, DeflationPlan::TilesEven, BuildKitesAndDarts, kites, darts);
}

Tiling GenerateKiteDartTilingOdd(const Rect& bounds, double s, OutlineList* kites, OutlineList* darts)
{
    return GeneratePairs(bounds, s, DeflationPlan::TilesOdd, BuildKitesAndDarts, kites, darts);
}

Tiling GenerateRhombTilingEven(const Rect& bounds, double s, OutlineList* thin, OutlineList* thick)
{
    return GeneratePairs(bounds, s, DeflationPlan::TilesEven, BuildRhombs, thin, thick);
}

Tiling GenerateRhombTilingOdd(const Rect& bounds, double s, OutlineList* thin, OutlineList* thick)
{
    return GeneratePairs(bounds, s, DeflationPlan::TilesOdd, BuildRhombs, thin, thick);
}

}  // namespace penrose
