#include "tools/penrose/P1Tiles.h"

#include <algorithm>
#include <cmath>
#include <limits>

namespace penrose {
namespace {

// The intersection of the line through a and b with the line through c and d; (0, 0) for parallel lines.
// The parallel test is relative to the lines' lengths so that it keeps its sense at any edge length.
Point LineIntersection(const Point& a, const Point& b, const Point& c, const Point& d)
{
    const Point d1 = a - b;
    const Point d2 = c - d;
    const double det = d1.x * d2.y - d1.y * d2.x;
    if (std::fabs(det) < kGeometryEpsilon * Length(d1) * Length(d2)) return {0.0, 0.0};
    const double e = a.x * b.y - a.y * b.x;
    const double f = c.x * d.y - c.y * d.x;
    return {(e * d2.x - f * d1.x) / det, (e * d2.y - f * d1.y) / det};
}

// Angle reductions of the growth steps.
double RemainderReduction(double angle)
{
    return angle >= 359.99999999 ? std::fmod(std::trunc(angle), 360.0) : angle;
}

double SubtractionReduction(double angle) { return angle >= 359.99999999 ? angle - 360.0 : angle; }

// A candidate neighbour: made at the parent's centre with its edge length, turned, and moved so that its
// vertex `vertex` lands on `target`.
template <class Tile>
Tile Candidate(const PenrosePic& parent, double turn, std::size_t vertex, const Point& target)
{
    Tile tile(parent.centre, parent.size);
    tile.Rotate(turn);
    tile.MoveVertexTo(vertex, target);
    return tile;
}

// The point at distance s from `from` in page direction `degrees` (counter-clockwise as seen on the page).
Point Step(const Point& from, double s, double degrees)
{
    const CosSin turn = CosSinOfDegrees(degrees);
    return {from.x + s * turn.cos, from.y - s * turn.sin};
}

// The offsets of a pentagon's vertices and of a star's tips from their centre, kept for the edge length
// asked last: a tiling asks for one edge length throughout, and every tile would otherwise pay for the
// same sines and cosines again.
struct RegularOffsets {
    double s = std::numeric_limits<double>::quiet_NaN();
    std::array<Point, 5> pentagon;
    std::array<Point, 5> starTips;
};

const RegularOffsets& OffsetsFor(double s)
{
    thread_local RegularOffsets offsets;
    if (!(offsets.s == s)) {
        WriteRegularPolygonOffsets(s, offsets.pentagon);
        WriteRegularPolygonOffsets(kGoldenRatio * s, offsets.starTips);
        offsets.s = s;
    }
    return offsets;
}

void WriteAbout(const Point& centre, const std::array<Point, 5>& offsets, Point* out)
{
    for (std::size_t k = 0; k < offsets.size(); ++k) out[k] = {centre.x + offsets[k].x, centre.y + offsets[k].y};
}

void WriteStar(const Point& centre, double s, TilePoints& star)
{
    Point tips[5];
    WriteAbout(centre, OffsetsFor(s).starTips, tips);
    star.resize(10);
    for (std::size_t i = 0; i < 5; ++i) {
        star[2 * i] = tips[i];
        star[2 * i + 1] = LineIntersection(tips[i], tips[(i + 2) % 5], tips[(i + 1) % 5], tips[(i + 4) % 5]);
    }
}

void WriteBoat(const Point& centre, double s, TilePoints& boat)
{
    WriteStar(centre, s, boat);
    boat[6] = boat[9];
    boat.resize(7);
}

void WriteRhombus(const Point& centre, double s, double angle, bool rightBottomLeftTop, TilePoints& rhombus)
{
    const double a = angle > 90.00000001 ? 180.0 - angle : angle;
    const double half = a * kPi / 360.0;
    const double w = s * std::sin(half);
    const double l = s * std::cos(half);
    const double sign = rightBottomLeftTop ? 1.0 : -1.0;
    rhombus.resize(4);
    rhombus[0] = {centre.x + w, centre.y};
    rhombus[1] = {centre.x, centre.y + sign * l};
    rhombus[2] = {centre.x - w, centre.y};
    rhombus[3] = {centre.x, centre.y - sign * l};
}

template <class Write>
Outline OutlineOf(Write&& write)
{
    TilePoints points;
    write(points);
    return points;
}

}  // namespace

Outline StarPoints(const Point& centre, double s)
{
    return OutlineOf([&](TilePoints& p) { WriteStar(centre, s, p); });
}

Outline BoatPoints(const Point& centre, double s)
{
    return OutlineOf([&](TilePoints& p) { WriteBoat(centre, s, p); });
}

Outline RhombusPoints(const Point& centre, double s, double angle, bool rightBottomLeftTop)
{
    return OutlineOf([&](TilePoints& p) { WriteRhombus(centre, s, angle, rightBottomLeftTop, p); });
}

PenrosePic::PenrosePic(const Point& centre, double size, std::int16_t kind) : centre(centre), size(size), kind(kind) {}

void PenrosePic::Rotate(double theta)
{
    const CosSin turn = CosSinOfDegrees(-theta);
    const double c = turn.cos;
    const double s = turn.sin;
    for (Point& p : points) {
        const double dx = p.x - centre.x;
        const double dy = p.y - centre.y;
        p = {centre.x + (dx * c - dy * s), centre.y + (dx * s + dy * c)};
    }
    angle = theta;
}

void PenrosePic::MoveVertexTo(std::size_t k, const Point& target)
{
    const Point d = target - points[k];
    for (Point& p : points) p = p + d;
    centre = centre + d;
}

Pentagon::Pentagon(const Point& centre, double size) : PenrosePic(centre, size, kPentagonTile)
{
    points.resize(5);
    WriteAbout(centre, OffsetsFor(size).pentagon, points.begin());
}

Star::Star(const Point& centre, double size) : PenrosePic(centre, size, kStarTile) { WriteStar(centre, size, points); }

Boat::Boat(const Point& centre, double size) : PenrosePic(centre, size, kBoatTile) { WriteBoat(centre, size, points); }

Rhombus::Rhombus(const Point& centre, double size) : PenrosePic(centre, size, kRhombusTile)
{
    WriteRhombus(centre, size, 36.0, true, points);
}

TileGrowth::TileGrowth(const Rect& bounds) : placedVertices(bounds, this), placedPentagons(bounds, this), keep_(bounds)
{
}

namespace {

// The bounds widened by the farthest that a vertex or centre of a tile that overlaps them can lie outside
// (a star is less than 2.8 edges across).
Rect ReachOf(const Rect& bounds, double s)
{
    const double r = 3.0 * s;
    return {std::min(bounds.left, bounds.right) - r, std::min(bounds.top, bounds.bottom) - r,
            std::max(bounds.left, bounds.right) + r, std::max(bounds.top, bounds.bottom) + r};
}

}  // namespace

TileGrowth::TileGrowth(const Rect& bounds, double s)
    : placedVertices(ReachOf(bounds, s), 1.25 * s, this),
      placedPentagons(ReachOf(bounds, s), 2.0 * s, this),
      keep_(bounds)
{
}

Point TileGrowth::PointAt(std::uint32_t ref) const
{
    const std::size_t tile = ref >> kVertexBits;
    const std::uint32_t k = ref & kCentre;
    if (tile >= queue.taken()) {
        const PenrosePic& queued = *queue[tile - queue.taken()];
        return k == kCentre ? queued.centre : queued.points[k];
    }
    const Outline& delivered = (*delivered_)[tile + deliveredAhead_];
    if (k != kCentre) return delivered[k];
    Point sum = delivered[0];
    for (std::size_t i = 1; i < delivered.size(); ++i) sum = sum + delivered[i];
    return sum / static_cast<double>(delivered.size());
}

bool TileGrowth::Overlaps(const PenrosePic& tile) const { return keep_.Keeps(tile.points); }

void TileGrowth::Record(const PenrosePic& tile)
{
    for (const Point& p : tile.points) placedVertices.insert(p);
}

bool TileGrowth::PlacePentagon(const Pentagon& pentagon)
{
    if (!Overlaps(pentagon)) return false;
    const std::size_t number = queue.taken() + queue.size();
    if (placedPentagons.insert(pentagon.centre, static_cast<std::uint32_t>(number << kVertexBits | kCentre)))
        queue.push_back(pentagon);
    return true;
}

// Five pentagons in the star's notches, five on its tips, and a boat beyond every other tip pentagon.
void Star::SeedStarTiling(TileGrowth& growth)
{
    if (!growth.Overlaps(*this) || !growth.IsNew(*this)) return;
    growth.Record(*this);
    for (int i = 0; i < 10; ++i) {
        const int turn = 36 * i >= 252 ? 36 * i + 108 - 360 : 36 * i + 108;
        const auto pentagon = Candidate<Pentagon>(*this, turn, 1, points[i]);
        if (!growth.PlacePentagon(pentagon) || i % 2 == 0) continue;
        growth.PlaceNew(Candidate<Boat>(*this, 36.0 * i - 72.0, 5, pentagon.points[4]));
    }
}

void Star::GrowStarTiling(TileGrowth& growth)
{
    for (int i = 0; i < 10; ++i) {
        const auto pentagon = Candidate<Pentagon>(*this, RemainderReduction(36.0 * i + (angle + 108.0)), 1, points[i]);
        if (!growth.PlacePentagon(pentagon) || (i != 1 && i != 7 && i != 9)) continue;
        growth.PlaceNew(Candidate<Boat>(*this, SubtractionReduction((36.0 * i - 72.0) + angle), 5, pentagon.points[4]));
    }
}

void Star::GrowPentagonTiling(TileGrowth& growth)
{
    for (int i = 0; i < 10; ++i) {
        const auto pentagon = Candidate<Pentagon>(*this, RemainderReduction(36.0 * i + (angle + 108.0)), 1, points[i]);
        if (!growth.PlacePentagon(pentagon) || i % 2 == 0) continue;
        growth.PlaceNew(Candidate<Boat>(*this, SubtractionReduction((36.0 * i - 72.0) + angle), 6, pentagon.points[3]));
    }
}

// Five boats, each touching with its middle point the outer vertex of a pentagon that shares an edge
// with the seed (the guide, which is not placed itself).
void Pentagon::SeedPentagonTiling(TileGrowth& growth)
{
    if (!growth.Overlaps(*this)) return;
    for (int j = 0; j < 5; ++j) {
        const auto guide = Candidate<Pentagon>(*this, 72.0 * j - 36.0, 4, points[j]);
        growth.PlaceNew(Candidate<Boat>(*this, 72.0 * j + 144.0, 2, guide.points[1]));
    }
}

// Pentagons in the two upper notches and on the top tip; between them a rhombus (the first followed by a
// star) or, where the rhombus's place is taken, two pentagons against its outline.
void Boat::GrowStarTiling(TileGrowth& growth)
{
    const double a = angle;
    for (int k = 0; k < 3; ++k) {
        const auto pentagon = Candidate<Pentagon>(*this, SubtractionReduction(a + 36.0 * k), 3, points[k + 1]);
        if (!growth.PlacePentagon(pentagon) || k == 1) continue;
        const bool upper = k == 0;
        const auto rhombus = upper ? Candidate<Rhombus>(*this, a + 36.0, 2, pentagon.points[1])
                                   : Candidate<Rhombus>(*this, a - 36.0, 0, pentagon.points[0]);
        if (!growth.Overlaps(rhombus)) continue;
        if (growth.IsNew(rhombus)) {
            growth.Accept(rhombus);
            if (upper) growth.PlaceNew(Candidate<Star>(*this, a + 72.0, 2, Step(rhombus.points[0], size, a + 36.0)));
            continue;
        }
        growth.PlacePentagon(Candidate<Pentagon>(*this, rhombus.angle + 36.0, 3, rhombus.points[3]));
        growth.PlacePentagon(Candidate<Pentagon>(*this, rhombus.angle, 1, rhombus.points[1]));
    }
}

// As in the star-centred tiling, plus the star beyond the flat bottom, tried after every placed pentagon.
void Boat::GrowPentagonTiling(TileGrowth& growth)
{
    const double a = angle;
    const CosSin bottom = CosSinOfDegrees(108.0 - a);
    const Point bottomStarTarget{points[5].x + size * bottom.cos, points[5].y + size * bottom.sin};
    for (int i = 0; i < 3; ++i) {
        const auto pentagon = Candidate<Pentagon>(*this, SubtractionReduction(a + 36.0 * i), 3, points[i + 1]);
        if (!growth.PlacePentagon(pentagon)) continue;
        growth.PlaceNew(Candidate<Star>(*this, a + 36.0, 2, bottomStarTarget));
        if (i == 1) continue;
        const bool upper = i == 0;
        const auto rhombus = upper ? Candidate<Rhombus>(*this, a + 36.0, 2, pentagon.points[1])
                                   : Candidate<Rhombus>(*this, a - 36.0, 0, pentagon.points[0]);
        if (!growth.Overlaps(rhombus)) continue;
        if (growth.IsNew(rhombus)) {
            growth.Accept(rhombus);
            if (upper) growth.PlaceNew(Candidate<Star>(*this, a + 72.0, 2, Step(rhombus.points[0], size, a + 36.0)));
            continue;
        }
        growth.PlacePentagon(Candidate<Pentagon>(*this, rhombus.angle + 36.0, 3, rhombus.points[3]));
        growth.PlacePentagon(Candidate<Pentagon>(*this, rhombus.angle, 1, rhombus.points[1]));
    }
}

}  // namespace penrose
