/*
 * Computes the corner points of kites, darts, rhombs and golden triangles, and the numbers that
 * fit a drawn template to a tile. The two template documents and their shared edge length belong
 * together: each shape exactly fills its page, and the guides are read off the shape's points. For
 * tilings, TemplateScale gives the size of a copy, while the Place functions give its rotation and
 * landing vertex. Point order carries meaning, since guides and placements address vertices by
 * index.
 */
#include "tools/graphics/TemplateShapes.h"

#include <cmath>

#include "tools/penrose/P1Tiles.h"

namespace graphics {

namespace {
constexpr double kSin72 = 0.9510565162951535;
constexpr double kCos72 = 0.3090169943749474;
constexpr double kSin36 = 0.5877852522924731;
}  // namespace

PointList KitePoints(const Point& p, double s)
{
    // sin 72° / sin 36° equals φ, so s = 100 puts the apex 161.8 above p and the side vertices
    // 95.1 to either side, 30.9 above it.
    return {{p.x + kSin72 * s, p.y - kCos72 * s}, {p.x, p.y - kSin72 * s / kSin36}, {p.x - kSin72 * s, p.y - kCos72 * s}, p};
}

PointList DartPoints(const Point& p, double s)
{
    return {{p.x + kSin72 * s, p.y - kCos72 * s}, p, {p.x - kSin72 * s, p.y - kCos72 * s}, {p.x, p.y + s}};
}

Point GoldenSplit(const Point& a, const Point& b) { return {(a.x - b.x) / kGoldenRatio + b.x, (a.y - b.y) / kGoldenRatio + b.y}; }

Point ArcCentre(const Point& p1, const Point& p2, double angle)
{
    const double dx = p2.x - p1.x, dy = p2.y - p1.y;
    // Half the chord times k is the apex's distance from the chord: 36° over (0, 0)→(1, 0) gives k
    // ≈ 3.078 and the apex (0.5, −1.539).
    const double k = 1.0 / std::tan(angle * kPi / 360.0);
    return {p1.x + 0.5 * (dx + k * dy), p1.y + 0.5 * (dy - k * dx)};
}

void TranslatePoints(PointList& points, const Point& from, const Point& to)
{
    // Taken before any point moves, so `from` may refer to an element of `points`.
    const Point d = to - from;
    for (Point& p : points) p = p + d;
}

double ContainerSide(double pageWidth, double pageHeight)
{
    return pageWidth < pageHeight - kEpsilon ? pageWidth / 6.0 : pageHeight / 6.0;
}

PointList TemplateShapePoints(TemplateShape shape, const Point& c, double spreadWidth)
{
    const double w = spreadWidth;
    switch (shape) {
    case TemplateShape::ThinRhomb:
        {
        const penrose::Outline rhomb = penrose::RhombusPoints(c, w / 6.0, 36.0, false);
        return PointList(rhomb.begin(), rhomb.end());
    }
    case TemplateShape::ThickRhomb:
        {
        const penrose::Outline rhomb = penrose::RhombusPoints(c, w / 6.0, 72.0, false);
        return PointList(rhomb.begin(), rhomb.end());
    }
    case TemplateShape::GoldenTriangle:
    case TemplateShape::GoldenGnomon: {
        const bool gnomon = shape == TemplateShape::GoldenGnomon;
        // Twice the leg w/6 times the sine of half the apex angle: w = 600 gives a triangle base
        // of 61.8 and legs of 100.
        const double base = (w / 3.0) * SinDegrees(gnomon ? 54.0 : 18.0);
        const Point b{c.x + base, c.y};
        return {ArcCentre(c, b, gnomon ? 108.0 : 36.0), c, b};
    }
    }
    return {};
}

// An edge of 618.03 makes the kite 1175.57 wide and 1000 high, and the dart equally wide but
// 809.02 high; changing one of these numbers alone breaks the fit.
TemplateDocument KiteTemplateDocument() { return {2000.0 * SinDegrees(36.0), 1000.0}; }
TemplateDocument DartTemplateDocument() { return {2000.0 * SinDegrees(36.0), 1000.0 * CosDegrees(36.0)}; }
double TemplateDocumentEdge() { return 2000.0 * SinDegrees(18.0); }

PointList KiteTemplateShape(const Box& page)
{
    return KitePoints({(page.left + page.right) / 2.0, page.bottom}, TemplateDocumentEdge());
}

PointList DartTemplateShape(const Box& page)
{
    PointList dart = DartPoints(page.Centre(), TemplateDocumentEdge());
    const Point d0 = dart[0];
    TranslatePoints(dart, d0, {page.right, page.top});
    return dart;
}

std::vector<GuideSpec> KiteTemplateGuides(const PointList& k)
{
    return {{k[0], false, 6}, {k[1], true, 6}, {k[1], false, 6}, {k[2], false, 6}, {k[3], true, 6},
            {GoldenSplit(k[1], k[3]), true, 1}, {GoldenSplit(k[3], k[1]), true, 1}};
}

std::vector<GuideSpec> DartTemplateGuides(const PointList& d)
{
    return {{d[0], false, 6}, {d[0], true, 6}, {d[1], false, 6}, {d[2], false, 6}, {d[3], true, 6},
            {GoldenSplit(d[1], d[3]), true, 1}, {GoldenSplit(d[3], d[1]), true, 1}};
}

double TemplateScale(TemplateList list, double size, const Point& b, const Point& c)
{
    // The points must differ, because each case divides by this distance.
    const double bc = Distance(b, c);
    switch (list) {
    case TemplateList::ThinRhomb:
        return 2.0 * size * CosDegrees(18.0) / bc;
    case TemplateList::ThickRhomb:
        return 2.0 * size * CosDegrees(36.0) / bc;
    case TemplateList::GoldenTriangle:
        return size / (bc * 0.5 / SinDegrees(18.0));
    case TemplateList::GoldenGnomon:
        return size / (bc * 0.5 / SinDegrees(54.0));
    }
    return 0.0;
}

TilePlacement PlaceTemplateOnTile(TemplateList list, double a, const PointList& t)
{
    switch (list) {
    case TemplateList::ThinRhomb:
        // Reversing the diagonal adds 180° and moves B to its other end; the two must change
        // together.
        if (IsLeftOf(t[0], t[1], t[2])) return {a - AngleDegrees(t[0], t[2]) + 180.0, t[2]};
        return {a - AngleDegrees(t[0], t[2]), t[0]};
    case TemplateList::ThickRhomb:
        return {a - AngleDegrees(t[1], t[3]), t[1]};
    case TemplateList::GoldenTriangle:
    case TemplateList::GoldenGnomon:
        if (IsLeftOf(t[1], t[2], t[0])) return {a - AngleDegrees(t[2], t[1]), t[2]};
        return {a - AngleDegrees(t[1], t[2]), t[1]};
    }
    return {};
}

// An angle of −90° from T1 to T3 gives no rotation.
TilePlacement PlaceKiteOnTile(const PointList& t) { return {-(AngleDegrees(t[1], t[3]) + 90.0), t[3]}; }
TilePlacement PlaceDartOnTile(const PointList& t) { return {-(AngleDegrees(t[2], t[0]) + 90.0), t[0]}; }

}  // namespace graphics
