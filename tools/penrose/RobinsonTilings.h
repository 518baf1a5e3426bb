#pragma once
// Joining the deflated triangles into kites and darts or into rhombs (unscaled, before the keep test).
#include <vector>

#include "tools/penrose/PenroseGeometry.h"
#include "tools/penrose/RobinsonFrame.h"

namespace penrose {

struct TilePair {
    OutlineList first;   // kites, or thin rhombs
    OutlineList second;  // darts, or thick rhombs
};

// Kites: four triangles of kinds 0, 1, 2 and 4 under one group point; darts: two kind-3 triangles under
// one group point. Half tiles at the rim of the wheel are dropped.
TilePair BuildKitesAndDarts(const std::vector<TriangleRecord>& triangles);

// Two triangles of one colour that share their base: two red make a thin rhomb, two blue a thick one.
TilePair BuildRhombs(const std::vector<TriangleRecord>& triangles);

}  // namespace penrose
