#include <cmath>
#include <limits>
#include <vector>

#include "tools/penrose/P1Tiles.h"
#include "tools/penrose/PenroseTilings.h"
#include "tools/penrose/RobinsonFrame.h"

namespace penrose {
namespace {

// Tiles per s² of area in a grown P1 tiling (measured over large tilings), and how far, in edge lengths,
// the tiles that overlap the bounds reach beyond them.
constexpr double kP1TilesPerSquareEdge = 0.65;
constexpr double kP1ReachBeyondBounds = 2.8;


// Hands the finished tile's outline on: a copy to its kind list, the outline itself to the result.
void Deliver(PenrosePic& tile, OutlineList& result, OutlineList* stars, OutlineList* pentagons,
             OutlineList* boats, OutlineList* rhombi)
{
    OutlineList* kindList = nullptr;
    switch (tile.kind) {
    case kStarTile: kindList = stars; break;
    case kPentagonTile: kindList = pentagons; break;
    case kBoatTile: kindList = boats; break;
    case kRhombusTile: kindList = rhombi; break;
    default: break;
    }
    if (kindList) kindList->push_back(tile.points);
    result.push_back(std::move(tile.points));
}

enum class Seed { Star, Pentagon };

Tiling GrowP1Tiling(Seed seedKind, const Rect& bounds, double s, OutlineList* stars, OutlineList* pentagons,
                    OutlineList* boats, OutlineList* rhombi)
{
    Tiling tiling;
    if (!IsValidEdgeLength(s)) {
        tiling.status.refusal = TilingRefusal::InvalidEdgeLength;
        return tiling;
    }
    if (!HasTileableExtent(bounds)) return tiling;
    tiling.status.candidateTiles = EstimateP1Tiles(bounds, s);
    if (tiling.status.candidateTiles > kMaxTilesPerRun) {
        tiling.status.refusal = TilingRefusal::TooManyTiles;
        return tiling;
    }

    TileGrowth growth(bounds);
    // Grown tilings place about 1.6 vertices and 0.7 pentagon centres per tile, and the estimate lies a
    // little above the tile count: room for both up front spares the tables their regrowth.
    growth.placedVertices.reserve(2 * tiling.status.candidateTiles);
    growth.placedPentagons.reserve(tiling.status.candidateTiles);
    const Point centre{(bounds.left + bounds.right) * 0.5, (bounds.top + bounds.bottom) * 0.5};
    std::vector<std::shared_ptr<PenrosePic>> finished;
    if (seedKind == Seed::Star) {
        auto seed = std::make_shared<Star>(centre, s);
        seed->SeedStarTiling(growth);
        finished.push_back(std::move(seed));
    } else {
        auto seed = std::make_shared<Pentagon>(centre, s);
        growth.placedPentagons.insert(centre);
        finished.push_back(seed);
        seed->SeedPentagonTiling(growth);
    }
    while (!growth.queue.empty()) {
        // The estimate bounds the run up front; this stops one that outgrows it all the same.
        if (finished.size() + growth.queue.size() > kMaxTilesPerRun) {
            tiling.status.refusal = TilingRefusal::TooManyTiles;
            tiling.status.candidateTiles = finished.size() + growth.queue.size();
            return tiling;
        }
        const std::shared_ptr<PenrosePic> tile = growth.queue.front();
        finished.push_back(tile);
        if (seedKind == Seed::Star)
            tile->GrowStarTiling(growth);
        else
            tile->GrowPentagonTiling(growth);
        growth.queue.pop_front();
    }

    tiling.tiles.reserve(finished.size());
    for (auto& tile : finished) {
        Deliver(*tile, tiling.tiles, stars, pentagons, boats, rhombi);
        tile.reset();
    }
    return tiling;
}

}  // namespace

std::uint64_t EstimateP1Tiles(const Rect& bounds, double s)
{
    const double w = std::fabs(bounds.right - bounds.left) / s + 2.0 * kP1ReachBeyondBounds;
    const double h = std::fabs(bounds.bottom - bounds.top) / s + 2.0 * kP1ReachBeyondBounds;
    const double estimate = std::ceil(kP1TilesPerSquareEdge * w * h);
    return estimate >= 1.8e19 ? std::numeric_limits<std::uint64_t>::max() : static_cast<std::uint64_t>(estimate);
}

Tiling GeneratePenroseP1FromStar(const Rect& bounds, double s, OutlineList* stars, OutlineList* pentagons,
                                 OutlineList* boats, OutlineList* rhombi)
{
    return GrowP1Tiling(Seed::Star, bounds, s, stars, pentagons, boats, rhombi);
}

Tiling GeneratePenroseP1FromPentagon(const Rect& bounds, double s, OutlineList* stars, OutlineList* pentagons,
                                     OutlineList* boats, OutlineList* rhombi)
{
    return GrowP1Tiling(Seed::Pentagon, bounds, s, stars, pentagons, boats, rhombi);
}

}  // namespace penrose
