#include <array>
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
// The bytes of a grown P1 tile's points, on average (about 5.2 points of 16 bytes).
constexpr std::size_t kP1PointBytesPerTile = 84;


// Copies every tile to the list of its kind, in output order; each list grows once.
void DeliverKinds(const OutlineList& tiles, const std::vector<std::int8_t>& kinds,
                  const std::array<OutlineList*, 4>& lists)
{
    std::array<std::size_t, 4> counts{};
    for (const std::int8_t kind : kinds) ++counts[static_cast<std::size_t>(kind)];
    for (std::size_t k = 0; k < lists.size(); ++k)
        if (lists[k]) lists[k]->reserve(lists[k]->size() + counts[k]);
    for (std::size_t i = 0; i < tiles.size(); ++i)
        if (OutlineList* list = lists[static_cast<std::size_t>(kinds[i])]) list->push_back(tiles[i]);
}

enum class Seed { Star, Pentagon };

// Grows the tiling into tiling.tiles, the kind of every tile into `kinds` when given; false (the tiles cleared and the
// refusal set) when the run outgrows kMaxTilesPerRun. The placed points are the run's working memory and
// are given back on return.
bool Grow(Seed seedKind, const Rect& bounds, double s, Tiling& tiling, std::vector<std::int8_t>* kinds)
{
    TileGrowth growth(bounds, s);
    // The seed goes out first, then every tile as it is taken from the queue.
    growth.DeliverTo(&tiling.tiles, 1);
    // Grown tilings place about 1.6 vertices and 0.7 pentagon centres per tile, and the estimate lies a
    // little above the tile count: room for both up front spares the lists their regrowth. Of the vertices
    // and centres, only the seed's are copies.
    growth.placedVertices.reserve(tiling.status.candidateTiles * 17 / 10, TilePoints::kCapacity);
    growth.placedPentagons.reserve(tiling.status.candidateTiles * 3 / 4, 1);
    tiling.tiles.reserve(tiling.status.candidateTiles);
    if (kinds) kinds->reserve(tiling.status.candidateTiles);
    // A tile goes out when it is taken from the queue to grow: the seed first, then the tiles in the order
    // they were placed. Only the queue holds tiles as such.
    const auto deliver = [&](const PenrosePic& tile) {
        tiling.tiles.emplace_back(tile.points.begin(), tile.points.end());
        if (kinds) kinds->push_back(static_cast<std::int8_t>(tile.kind));
    };
    const Point centre{(bounds.left + bounds.right) * 0.5, (bounds.top + bounds.bottom) * 0.5};
    if (seedKind == Seed::Star) {
        Star seed(centre, s);
        deliver(seed);
        seed.SeedStarTiling(growth);
    } else {
        Pentagon seed(centre, s);
        growth.placedPentagons.insert(centre);
        deliver(seed);
        seed.SeedPentagonTiling(growth);
    }
    while (!growth.queue.empty()) {
        // The estimate bounds the run up front; this stops one that outgrows it all the same.
        if (tiling.tiles.size() + growth.queue.size() > kMaxTilesPerRun) {
            tiling.status.refusal = TilingRefusal::TooManyTiles;
            tiling.status.candidateTiles = tiling.tiles.size() + growth.queue.size();
            tiling.tiles = {};
            return false;
        }
        PenrosePic& tile = growth.queue.front();
        deliver(tile);
        if (seedKind == Seed::Star)
            tile.GrowStarTiling(growth);
        else
            tile.GrowPentagonTiling(growth);
        growth.queue.pop_front();
    }
    return true;
}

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

    // A run holds some 170 bytes per candidate at most (its tiles and their points, the placed points); the
    // points of its tiles are the output it cuts from blocks. With the kind lists asked, the copies for them
    // follow in the room left in the last block.
    const bool kindListsAsked = stars || pentagons || boats || rhombi;
    const host::pool::CuttingRun run(tiling.status.candidateTiles * 170,
                                      kindListsAsked ? 0 : tiling.status.candidateTiles * kP1PointBytesPerTile);
    std::vector<std::int8_t> kinds;
    if (!Grow(seedKind, bounds, s, tiling, kindListsAsked ? &kinds : nullptr)) return tiling;
    // The growth's working memory is given back by now, so the copies for the kind lists take its place.
    // Indexed by TileKind.
    if (kindListsAsked) DeliverKinds(tiling.tiles, kinds, {pentagons, stars, boats, rhombi});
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
