#pragma once
// The tiles of the P1 tilings (regular pentagons, five-pointed stars, boats and 36° rhombi of one edge
// length) and the steps by which a tile places its neighbours. A tiling is grown breadth first from one
// seed: every candidate neighbour is made at its parent's centre with its parent's edge length, turned,
// moved so that one of its vertices lands on a given point, and kept when it overlaps the bounds and,
// for stars, boats and rhombi, none of its vertices is already placed.
#include <algorithm>
#include <array>
#include <cstdint>
#include <deque>
#include <span>
#include <variant>

#include "tools/penrose/ClosedPolygon.h"
#include "tools/penrose/PenroseGeometry.h"
#include "tools/penrose/PointContainers.h"

namespace penrose {

// The star's ten vertices: the tips (a regular pentagon of side φ·s, the second straight above the
// centre) at even indices, the inner corners between them at odd indices. Every edge has length s.
Outline StarPoints(const Point& centre, double s);

// The star's vertices 0 to 5 and 9: the star without its two lower tips; the last edge is the flat bottom.
Outline BoatPoints(const Point& centre, double s);

// A rhombus of side s standing on its long diagonal, which is vertical; an angle above 90° is folded to
// its supplement. Flag set: right, bottom, left, top; flag clear: right, top, left, bottom.
Outline RhombusPoints(const Point& centre, double s, double angle, bool rightBottomLeftTop);

// The vertices of one P1 tile (ten at most), held in place so that making a candidate costs no heap.
class TilePoints {
public:
    using value_type = Point;
    using iterator = Point*;
    using const_iterator = const Point*;
    static constexpr std::size_t kCapacity = 10;

    std::size_t size() const { return count_; }
    bool empty() const { return count_ == 0; }
    Point& operator[](std::size_t i) { return points_[i]; }
    const Point& operator[](std::size_t i) const { return points_[i]; }
    Point* begin() { return points_.data(); }
    Point* end() { return points_.data() + count_; }
    const Point* begin() const { return points_.data(); }
    const Point* end() const { return points_.data() + count_; }
    // Sets the number of points (at most kCapacity); the points themselves are written by the caller.
    void resize(std::size_t n) { count_ = static_cast<std::uint8_t>(std::min(n, kCapacity)); }

    operator std::span<const Point>() const { return {begin(), end()}; }
    operator Outline() const { return Outline(begin(), end()); }

    friend bool operator==(const TilePoints& a, const TilePoints& b) { return std::ranges::equal(a, b); }
    friend bool operator==(const TilePoints& a, const Outline& b) { return std::ranges::equal(a, b); }

private:
    std::array<Point, kCapacity> points_{};
    std::uint8_t count_ = 0;
};

enum TileKind : std::int16_t { kPentagonTile = 0, kStarTile = 1, kBoatTile = 2, kRhombusTile = 3 };

class TileGrowth;

class PenrosePic {
public:
    virtual ~PenrosePic() = default;
    PenrosePic& operator=(const PenrosePic&) = delete;

    // Seed steps (run once on the seed) and growth steps (run on every tile taken from the queue) of the
    // star-centred and the pentagon-centred tiling. A tile that does not override one places nothing.
    virtual void SeedStarTiling(TileGrowth&) {}
    virtual void SeedPentagonTiling(TileGrowth&) {}
    virtual void GrowStarTiling(TileGrowth&) {}
    virtual void GrowPentagonTiling(TileGrowth&) {}

    // Turns every vertex about the centre by theta degrees, counter-clockwise as seen on the page, and
    // records theta (set, not added) as the tile's angle.
    void Rotate(double theta);
    // Moves the whole tile, centre included, so that vertex k lands on target.
    void MoveVertexTo(std::size_t k, const Point& target);

    Point centre;
    double size;    // edge length
    TilePoints points; // open outline in the vertex order of the tile's shape
    double angle = 0.0;
    std::int16_t kind;

protected:
    PenrosePic(const Point& centre, double size, std::int16_t kind);
    // Copied only as the tile it is (a queued candidate), never through the base.
    PenrosePic(const PenrosePic&) = default;
};

class Pentagon final : public PenrosePic {
public:
    Pentagon(const Point& centre, double size);
    void SeedPentagonTiling(TileGrowth& growth) override;
};

class Star final : public PenrosePic {
public:
    Star(const Point& centre, double size);
    void SeedStarTiling(TileGrowth& growth) override;
    void GrowStarTiling(TileGrowth& growth) override;
    void GrowPentagonTiling(TileGrowth& growth) override;
};

class Boat final : public PenrosePic {
public:
    Boat(const Point& centre, double size);
    void GrowStarTiling(TileGrowth& growth) override;
    void GrowPentagonTiling(TileGrowth& growth) override;
};

class Rhombus final : public PenrosePic {
public:
    Rhombus(const Point& centre, double size);
};

// The tiles still to grow, in the order they were placed, each held in place.
class TileQueue {
public:
    using Tile = std::variant<Pentagon, Star, Boat, Rhombus>;

    class const_iterator {
    public:
        using value_type = const PenrosePic*;
        using difference_type = std::ptrdiff_t;
        const_iterator() = default;
        explicit const_iterator(std::deque<Tile>::const_iterator at) : at_(at) {}
        const PenrosePic* operator*() const { return Base(*at_); }
        const_iterator& operator++()
        {
            ++at_;
            return *this;
        }
        const_iterator operator++(int)
        {
            const_iterator was = *this;
            ++at_;
            return was;
        }
        friend bool operator==(const const_iterator&, const const_iterator&) = default;

    private:
        std::deque<Tile>::const_iterator at_;
    };

    std::size_t size() const { return tiles_.size(); }
    bool empty() const { return tiles_.empty(); }
    const PenrosePic* operator[](std::size_t i) const { return Base(tiles_[i]); }
    const_iterator begin() const { return const_iterator(tiles_.begin()); }
    const_iterator end() const { return const_iterator(tiles_.end()); }

    template <class T>
    void push_back(const T& tile)
    {
        tiles_.emplace_back(std::in_place_type<T>, tile);
    }
    // The oldest tile; it stays where it is while tiles are added behind it.
    PenrosePic& front() { return *std::visit([](PenrosePic& t) { return &t; }, tiles_.front()); }
    void pop_front()
    {
        tiles_.pop_front();
        ++taken_;
    }
    // How many tiles have been taken from the front: the oldest tile held is the one queued as number taken().
    std::size_t taken() const { return taken_; }

private:
    static const PenrosePic* Base(const Tile& tile)
    {
        return std::visit([](const PenrosePic& t) { return &t; }, tile);
    }

    std::deque<Tile> tiles_;
    std::size_t taken_ = 0;
};

// True for a pentagon; for a star, boat or rhombus, true when none of its vertices is placed.
template <class Points>
bool IsNewTile(const PenrosePic& tile, const Points& placedVertices)
{
    if (tile.kind < kStarTile || tile.kind > kRhombusTile) return true;
    for (const Point& p : tile.points)
        if (placedVertices.contains(p)) return false;
    return true;
}

// The state of one P1 run: the bounds, the queue of tiles still to grow, and what has been placed. The
// vertices and pentagon centres of queued tiles are not copied: placedVertices and placedPentagons find
// them where the tile is, in the queue and, once taken from it, in the list the run delivers its tiles to
// (a delivered pentagon's centre as the mean of its vertices, which differs from it by rounding only).
class TileGrowth final : private PointSource {
public:
    explicit TileGrowth(const Rect& bounds);
    // For tiles of edge s: the placed vertices are bucketed in cells of about one edge, the pentagon centres
    // (about a fifth as dense) in cells of about two.
    TileGrowth(const Rect& bounds, double s);
    TileGrowth(const TileGrowth&) = delete;
    TileGrowth& operator=(const TileGrowth&) = delete;

    // Where the tiles taken from the queue are: each is in `tiles` before it is taken, at its number in the
    // queue plus `ahead` (the tiles delivered before the first one queued).
    void DeliverTo(const OutlineList* tiles, std::size_t ahead)
    {
        delivered_ = tiles;
        deliveredAhead_ = ahead;
    }

    bool Overlaps(const PenrosePic& tile) const;
    bool IsNew(const PenrosePic& tile) const { return IsNewTile(tile, placedVertices); }
    // Inserts copies of the tile's vertices into placedVertices (for a tile that is not queued).
    void Record(const PenrosePic& tile);
    // Queues the tile and inserts its vertices into placedVertices.
    template <class Tile>
    void Accept(const Tile& tile)
    {
        const std::size_t number = queue.taken() + queue.size();
        queue.push_back(tile);
        for (std::size_t k = 0; k < tile.points.size(); ++k)
            placedVertices.insert(tile.points[k], static_cast<std::uint32_t>(number << kVertexBits | k));
    }

    // A pentagon that overlaps the bounds fills its place: true. It is queued unless a pentagon already
    // stands on the same centre (pentagons are reached from several neighbours), so that no two are
    // stacked.
    bool PlacePentagon(const Pentagon& pentagon);
    // A star, boat or rhombus that overlaps the bounds and is new is recorded and queued: true.
    template <class Tile>
    bool PlaceNew(const Tile& tile)
    {
        if (!Overlaps(tile) || !IsNew(tile)) return false;
        Accept(tile);
        return true;
    }

    TileQueue queue;
    PointGrid placedVertices;   // vertices of the stars, boats and rhombi accepted so far
    PointGrid placedPentagons;  // centres of the pentagons placed so far, a seed pentagon included

private:
    // A vertex is numbered by its tile's number in the queue and its place in the tile, a pentagon centre
    // by its pentagon's number and kCentre.
    static constexpr unsigned kVertexBits = 4;
    static constexpr std::uint32_t kCentre = (1u << kVertexBits) - 1;
    static_assert(TilePoints::kCapacity <= kCentre);
    Point PointAt(std::uint32_t ref) const override;

    BoundsKeepTest keep_;
    const OutlineList* delivered_ = nullptr;
    std::size_t deliveredAhead_ = 0;
};

// The number of tiles a P1 tiling of edge s grows over the bounds, from their area (within about a fifth
// above the actual count).
std::uint64_t EstimateP1Tiles(const Rect& bounds, double s);

}  // namespace penrose
