#pragma once
// Cosine waves as Bézier paths: anchors on the crests and troughs with horizontal handles of h·λ/2,
// h = 1 − 2/π; optionally an extra anchor in the middle of every segment (on the zero crossings).
#include "tools/graphics/GraphicsGeometry.h"

namespace graphics {

inline constexpr double kWaveHandle = 0.3633802276324186;

// n periods from c.x + λ/4 to c.x + (n + ¼)·λ, starting and ending on a crest (c.y − A): 2n + 1 anchors,
// 4n + 1 with `split` (none for n = 0 with split).
Path BuildCosineWavePath(const Point& c, int n, double wavelength, double amplitude, bool split);
// The same span starting and ending on a zero crossing (y = c.y), first going up to a crest: 2n + 2 points,
// 4n + 1 with `split`.
Path BuildShiftedWavePath(const Point& c, int n, double wavelength, double amplitude, bool split);
// Cuts the segment a→b at t: a's right and b's left handle shorten to the halves' handles; answers the new
// point between them.
PathPoint SplitBezierAtParameter(PathPoint& a, PathPoint& b, double t);

}  // namespace graphics
