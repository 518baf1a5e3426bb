#pragma once
// Joining decoration pieces into pentagons, stars, boats and rhombi (unscaled, before the keep test).
#include <vector>

#include "tools/penrose/PenroseGeometry.h"
#include "tools/penrose/RobinsonFrame.h"

namespace penrose {

struct DecoratedTiles {
    OutlineList rhombi;
    OutlineList centrePentagons;  // joined around a pentagon centre
    OutlineList pairAPentagons;   // two halves meeting across a triangle leg
    OutlineList pairBPentagons;   // two halves meeting across a gnomon base
    OutlineList boats;
    OutlineList stars;
};

// Files every piece of every triangle under its key point and joins the pieces that meet at one key.
// Incomplete groups along the rim of the wheel are passed over, except around pentagon centres, where
// they give partial outlines (groups of two or four pieces, and outlines of fewer than three points,
// give nothing).
DecoratedTiles JoinDecoratedTiles(const std::vector<TriangleRecord>& triangles);

}  // namespace penrose
