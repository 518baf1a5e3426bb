/*
 * Gives generators with four different parameter lists one common call shape, so that a caller can
 * loop over them without knowing how many outline lists each one fills. A wrapper template takes
 * its generator as a template argument, creates one list per kind, passes their addresses in
 * argument order and returns status, tiles and kinds together. The table at the end binds a
 * wrapper to a name and to kind names, whose positions are also the indices into the run's kinds.
 */
#include "tools/penrose/PenroseCatalogue.h"

#include <array>

namespace penrose {
namespace {

constexpr std::string_view kTriangleKinds[] = {"golden triangle", "golden gnomon"};
constexpr std::string_view kKiteDartKinds[] = {"kite", "dart"};
constexpr std::string_view kRhombKinds[] = {"thin rhomb", "thick rhomb"};
// The order is that of PieceLists: indices 0 to 3 are the red pieces and 4 to 8 the blue ones, so
// kinds[4] holds blue piece 0.
constexpr std::string_view kPieceKinds[] = {"red piece 0",  "red piece 1",  "red piece 2",
                                            "red piece 3",  "blue piece 0", "blue piece 1",
                                            "blue piece 2", "blue piece 3", "blue piece 4"};
constexpr std::string_view kShapeKinds[] = {"star", "pentagon", "boat", "rhombus"};
constexpr std::string_view kColouredKinds[] = {"star", "centre pentagon", "pair A pentagon",
                                               "pair B pentagon", "boat", "rhombus"};

using TwoKinds = Tiling (*)(const Rect&, double, OutlineList*, OutlineList*);
using FourKinds = Tiling (*)(const Rect&, double, OutlineList*, OutlineList*, OutlineList*, OutlineList*);
using NineKinds = Tiling (*)(const Rect&, double, const PieceLists&);

template <TwoKinds generate>
TilingRun RunTwo(const Rect& bounds, double s)
{
    // Sized in full here because the generator is handed pointers to the elements; growing the
    // vector later would leave them dangling.
    TilingRun run{{}, {}, std::vector<OutlineList>(2)};
    Tiling tiling = generate(bounds, s, &run.kinds[0], &run.kinds[1]);
    run.status = tiling.status;
    run.tiles = std::move(tiling.tiles);
    return run;
}

template <FourKinds generate>
TilingRun RunFour(const Rect& bounds, double s)
{
    TilingRun run{{}, {}, std::vector<OutlineList>(4)};
    Tiling tiling = generate(bounds, s, &run.kinds[0], &run.kinds[1], &run.kinds[2], &run.kinds[3]);
    run.status = tiling.status;
    run.tiles = std::move(tiling.tiles);
    return run;
}

template <NineKinds generate>
TilingRun RunNine(const Rect& bounds, double s)
{
    TilingRun run{{}, {}, std::vector<OutlineList>(9)};
    PieceLists lists;
    for (std::size_t i = 0; i < lists.size(); ++i) lists[i] = &run.kinds[i];
    Tiling tiling = generate(bounds, s, lists);
    run.status = tiling.status;
    run.tiles = std::move(tiling.tiles);
    return run;
}

// Parity is a template argument because the coloured generator takes it as an ordinary bool, while
// a table entry passes only bounds and edge length.
template <bool even>
TilingRun RunColoured(const Rect& bounds, double s)
{
    TilingRun run{{}, {}, std::vector<OutlineList>(6)};
    auto& k = run.kinds;
    // Only a status comes back, so the tiles are rebuilt below by copying the kind lists; a
    // refused run leaves those empty, and the tiles with them.
    run.status = GenerateDecoratedTilingColoured(even, bounds, s, &k[0], &k[1], &k[2], &k[3], &k[4], &k[5]);
    // The output order: rhombi, the three kinds of pentagon, boats, stars.
    for (std::size_t i : {5, 1, 2, 3, 4, 0}) run.tiles.insert(run.tiles.end(), k[i].begin(), k[i].end());
    return run;
}

// Each kind array must be as long as the list count of the wrapper beside it; nothing checks one
// against the other.
const PenroseGenerator kGenerators[] = {
    {"RobinsonTrianglesOdd", kTriangleKinds, RunTwo<GenerateRobinsonTrianglesOdd>},
    {"RobinsonTrianglesEven", kTriangleKinds, RunTwo<GenerateRobinsonTrianglesEven>},
    {"KiteDartTilingEven", kKiteDartKinds, RunTwo<GenerateKiteDartTilingEven>},
    {"KiteDartTilingOdd", kKiteDartKinds, RunTwo<GenerateKiteDartTilingOdd>},
    {"RhombTilingEven", kRhombKinds, RunTwo<GenerateRhombTilingEven>},
    {"RhombTilingOdd", kRhombKinds, RunTwo<GenerateRhombTilingOdd>},
    {"DecorationPiecesOdd", kPieceKinds, RunNine<GenerateDecorationPiecesOdd>},
    {"DecorationPiecesEven", kPieceKinds, RunNine<GenerateDecorationPiecesEven>},
    {"DecoratedTilingOdd", kShapeKinds, RunFour<GenerateDecoratedTilingOdd>},
    {"DecoratedTilingEven", kShapeKinds, RunFour<GenerateDecoratedTilingEven>},
    {"DecoratedTilingColouredOdd", kColouredKinds, RunColoured<false>},
    {"DecoratedTilingColouredEven", kColouredKinds, RunColoured<true>},
    {"PenroseP1FromStar", kShapeKinds, RunFour<GeneratePenroseP1FromStar>},
    {"PenroseP1FromPentagon", kShapeKinds, RunFour<GeneratePenroseP1FromPentagon>},
};

}  // namespace

std::span<const PenroseGenerator> PenroseGenerators() { return kGenerators; }

}  // namespace penrose
