#pragma once
// The Penrose tiling generators. Each covers a bounding rectangle with tiles of edge length s and returns
// the outline of every tile that overlaps the rectangle (taken or dropped whole, never cut). Optional kind
// lists (null when not wanted) receive copies of the same outlines, each in the same relative order; they
// are only appended to.
//
// Every generator refuses, before it computes or touches a list:
// - an edge length that is not a finite number above 1e-8;
// - a run that would build more candidate tiles than its cap (the caller is told how many): the triangle-based
//   tilings stream their candidate triangles and hold only what they keep, so they allow
//   kMaxStreamedTrianglesPerRun; the P1 tilings hold every candidate tile and allow kMaxTilesPerRun.
// Bounds without extent (zero width and height) or with non-finite coordinates give an empty result.
#include <array>
#include <cstdint>

#include "tools/penrose/PenroseGeometry.h"

namespace penrose {

inline constexpr std::uint64_t kMaxTilesPerRun = 2'000'000;
// One more deflation multiplies the candidates by about φ⁴ ≈ 6.9: this admits edge 1.25 over a 1000 x 800
// item (5.1 million triangles) and refuses the next level.
inline constexpr std::uint64_t kMaxStreamedTrianglesPerRun = 8'000'000;

enum class TilingRefusal : std::uint8_t {
    None,
    InvalidEdgeLength,  // s is not a finite number above 1e-8
    TooManyTiles,       // the run would build more candidate tiles than its cap
};

struct TilingStatus {
    TilingRefusal refusal = TilingRefusal::None;
    // Candidate tiles of the run (before the keep test): triangles for the triangle, kite/dart and rhomb
    // tilings, decoration pieces for the decorated ones, an area estimate for the P1 tilings.
    std::uint64_t candidateTiles = 0;

    bool ok() const { return refusal == TilingRefusal::None; }
};

struct Tiling {
    TilingStatus status;
    OutlineList tiles;  // every kept tile, in output order
};

// Robinson triangles, each (apex, base end, base end) with legs s: golden triangles (36° apex) into `red`,
// golden gnomons (108° apex) into `blue`. Odd: 1, 3, 5, ... deflations; even: 2, 4, 6, ...
Tiling GenerateRobinsonTrianglesOdd(const Rect& bounds, double s, OutlineList* red, OutlineList* blue);
Tiling GenerateRobinsonTrianglesEven(const Rect& bounds, double s, OutlineList* red, OutlineList* blue);

// Kites and darts with short sides s and long sides φ·s; kites first, then darts.
Tiling GenerateKiteDartTilingEven(const Rect& bounds, double s, OutlineList* kites, OutlineList* darts);
Tiling GenerateKiteDartTilingOdd(const Rect& bounds, double s, OutlineList* kites, OutlineList* darts);

// Thin (36°) and thick (72°) rhombs of side s; thin first, then thick.
Tiling GenerateRhombTilingEven(const Rect& bounds, double s, OutlineList* thin, OutlineList* thick);
Tiling GenerateRhombTilingOdd(const Rect& bounds, double s, OutlineList* thin, OutlineList* thick);

// The decoration pieces of every triangle, unjoined. pieceLists[0..3] take the pieces 0 to 3 of golden
// triangles, pieceLists[4..8] the pieces 0 to 4 of golden gnomons.
using PieceLists = std::array<OutlineList*, 9>;
Tiling GenerateDecorationPiecesOdd(const Rect& bounds, double s, const PieceLists& pieceLists = {});
Tiling GenerateDecorationPiecesEven(const Rect& bounds, double s, const PieceLists& pieceLists = {});

// The tiling by pentagons, stars, boats and thin rhombi of edge s joined from the decoration pieces.
// Output order: rhombi, pentagons, boats, stars.
Tiling GenerateDecoratedTilingOdd(const Rect& bounds, double s, OutlineList* stars, OutlineList* pentagons,
                                  OutlineList* boats, OutlineList* rhombi);
Tiling GenerateDecoratedTilingEven(const Rect& bounds, double s, OutlineList* stars, OutlineList* pentagons,
                                   OutlineList* boats, OutlineList* rhombi);

// The same tiling with its pentagons told apart by how they were joined: around a pentagon centre, from
// two halves meeting across a triangle leg (pair A) or across a gnomon base (pair B). No result list; a
// null list is skipped. Even selects 2, 4, ... deflations, otherwise 1, 3, ...
TilingStatus GenerateDecoratedTilingColoured(bool even, const Rect& bounds, double s, OutlineList* stars,
                                             OutlineList* centrePentagons, OutlineList* pairAPentagons,
                                             OutlineList* pairBPentagons, OutlineList* boats,
                                             OutlineList* rhombi);

// P1 tilings grown breadth first from a star or a pentagon at the centre of the bounds. The seed comes
// first, then every tile in the order it was placed. No two tiles are stacked on one another.
Tiling GeneratePenroseP1FromStar(const Rect& bounds, double s, OutlineList* stars, OutlineList* pentagons,
                                 OutlineList* boats, OutlineList* rhombi);
Tiling GeneratePenroseP1FromPentagon(const Rect& bounds, double s, OutlineList* stars, OutlineList* pentagons,
                                     OutlineList* boats, OutlineList* rhombi);

}  // namespace penrose
