#include "tools/penrose/DecoratedTilings.h"

#include <algorithm>
#include <array>
#include <bit>
#include <cmath>
#include <cstdint>
#include <memory>
#include <new>
#include <span>
#include <utility>
#include <vector>

#include "tools/penrose/ClosedPolygon.h"
#include "tools/penrose/Decorations.h"
#include "tools/penrose/PenroseTilings.h"
#include "tools/penrose/PointContainers.h"

namespace penrose {
namespace {

// The maps that pieces are filed in, in the order in which their tiles go out.
enum class PieceMap { Rhomb, Centre, PairA, PairB, Boat, Star };
constexpr std::size_t kMaps = 6;
enum class KeyPoint { Point0, Point1, Point3, Middle30 };

struct Route {
    int piece;
    PieceMap map;
    KeyPoint key;
};

// Where each piece of a triangle is filed, by the triangle's kind, in filing order.
constexpr Route kBlue3[] = {{2, PieceMap::Boat, KeyPoint::Point3},
                            {4, PieceMap::Star, KeyPoint::Point0},
                            {3, PieceMap::PairA, KeyPoint::Middle30},
                            {1, PieceMap::PairB, KeyPoint::Middle30},
                            {0, PieceMap::Centre, KeyPoint::Point0}};
constexpr Route kBlue4[] = {{4, PieceMap::Boat, KeyPoint::Point0},
                            {1, PieceMap::PairB, KeyPoint::Middle30},
                            {3, PieceMap::PairA, KeyPoint::Middle30},
                            {0, PieceMap::Centre, KeyPoint::Point0},
                            {2, PieceMap::Rhomb, KeyPoint::Point3}};
constexpr Route kBlue1[] = {{4, PieceMap::Star, KeyPoint::Point0},
                            {0, PieceMap::Centre, KeyPoint::Point0},
                            {2, PieceMap::Rhomb, KeyPoint::Point3},
                            {3, PieceMap::PairA, KeyPoint::Middle30},
                            {1, PieceMap::PairB, KeyPoint::Middle30}};
constexpr Route kRed2[] = {{1, PieceMap::Boat, KeyPoint::Point0},
                           {0, PieceMap::PairA, KeyPoint::Middle30},
                           {2, PieceMap::Centre, KeyPoint::Point0},
                           {3, PieceMap::Rhomb, KeyPoint::Point1}};
constexpr Route kRed0[] = {{1, PieceMap::Star, KeyPoint::Point0},
                           {2, PieceMap::Centre, KeyPoint::Point0},
                           {0, PieceMap::PairA, KeyPoint::Middle30},
                           {3, PieceMap::Rhomb, KeyPoint::Point1}};

std::span<const Route> RoutesOf(std::int16_t kind)
{
    switch (kind) {
    case 0: return kRed0;
    case 2: return kRed2;
    case 3: return kBlue3;
    case 4: return kBlue4;
    default: return kBlue1;
    }
}

Point KeyOf(const Piece& piece, KeyPoint key)
{
    switch (key) {
    case KeyPoint::Point0: return piece[0];
    case KeyPoint::Point1: return piece[1];
    case KeyPoint::Point3: return piece[3];
    case KeyPoint::Middle30: break;
    }
    return {(piece[3].x + piece[0].x) * 0.5, (piece[3].y + piece[0].y) * 0.5};
}

// The first three points of a piece: all that the joining rules take from it.
using PieceStart = std::array<Point, 3>;

// The whole pieces again, as far as their first three points make them.
template <std::size_t N>
std::span<Piece> Pieces(std::span<const PieceStart> starts, std::array<Piece, N>& pieces)
{
    for (std::size_t i = 0; i < starts.size(); ++i) {
        pieces[i].points = {starts[i][0], starts[i][1], starts[i][2], Point{}};
        pieces[i].count = 3;
    }
    return {pieces.data(), starts.size()};
}

// The most points a joined tile has: a star's twenty (a pentagon from its centre pieces has at most as many
// corners as they bring, two per piece of ten).
constexpr std::size_t kMostPoints = 20;

template <class Emit>
void JoinBoat(std::span<const PieceStart> g, Emit&& emit)
{
    if (g.size() != 6) return;
    const std::array<Point, 7> boat{g[0][1], g[0][0], g[1][1], g[2][2], g[5][1], g[3][0], g[3][1]};
    emit(std::span<const Point>(boat));
}

// Ten tenths of a star around its centre: the inner corner and the tip of each, in angular order. The
// outline runs along the edges from a tip to the next inner corner three times.
template <class Emit>
void JoinStar(std::span<const PieceStart> g, Emit&& emit)
{
    if (g.size() != 10) return;
    std::array<Piece, 10> pieces;
    SortPiecesByDirection(Pieces(g, pieces));
    std::array<Point, 20> star;
    for (std::size_t i = 0; i < pieces.size(); ++i) {
        star[2 * i] = pieces[i][1];
        star[2 * i + 1] = pieces[i][2];
    }
    emit(std::span<const Point>(star));
}

// The corners of a pentagon from the pieces around its centre `key` (whole groups have 6, 8 or 10 pieces).
template <class Emit>
void JoinCentre(const Point& key, std::span<const PieceStart> g, Emit&& emit)
{
    if (g.size() == 2 || g.size() == 4) return;
    std::array<Piece, 10> pieces;
    const std::span<Piece> sorted = Pieces(g, pieces);
    SortPiecesByDirection(sorted);
    std::array<Point, 2 * 10> taken;
    std::size_t n = 0;
    for (const Piece& piece : sorted) {
        // The point farther from the centre (a pentagon corner), or both when equally far.
        const double d1 = Length(piece[1] - piece[0]);
        const double d2 = Length(piece[2] - piece[0]);
        if (std::fabs(d1 - d2) < kGeometryEpsilon) {
            taken[n++] = piece[1];
            taken[n++] = piece[2];
        } else {
            taken[n++] = d1 > d2 + kGeometryEpsilon ? piece[1] : piece[2];
        }
    }
    SortPointsByAngle(std::span<Point>(taken.data(), n), key);
    std::array<Point, 2 * 10> corners;
    std::size_t m = 0;
    for (std::size_t i = 0; i + 1 < n; ++i)
        if (!PointEqual(taken[i], taken[i + 1])) corners[m++] = taken[i];
    if (m == 0 || !PointEqual(taken[n - 1], corners[m - 1])) corners[m++] = taken[n - 1];
    // A corner straight left of the centre can sort both first and last (atan2 of ±π).
    if (m > 1 && PointEqual(corners[0], corners[m - 1])) --m;
    if (m < 3) return;  // encloses nothing
    emit(std::span<const Point>(corners.data(), m));
}

// Two halves of a pentagon joined along its axis.
template <class Emit>
void JoinPair(std::span<const PieceStart> g, Emit&& emit)
{
    if (g.size() != 2) return;
    const std::array<Point, 5> pentagon{g[0][0], g[0][1], g[0][2], g[1][2], g[1][1]};
    emit(std::span<const Point>(pentagon));
}

template <class Emit>
void JoinRhombus(std::span<const PieceStart> g, Emit&& emit)
{
    if (g.size() != 4) return;
    const std::array<Point, 4> rhombus{g[0][0], g[1][1], g[1][0], g[3][1]};
    emit(std::span<const Point>(rhombus));
}

// How a joined tile is finished: scaled about the frame's centre and put to the keep test, or (without a
// keep test) kept as it is.
struct TileFinish {
    Point centre;
    double f = 1.0;
    const BoundsKeepTest* keep = nullptr;
};

// The tiles a join keeps, in the order they were finished. Every group takes the next number of its map
// when its first piece comes, whether its tile is kept or not, and the tiles of a map go out in the order
// of their numbers; a dropped group leaves only a bit. The tiles come in chunks of working memory, each
// given back as soon as its tiles are out.
class KeptTiles {
public:
    // Chunks of `chunkBytes` at least: mapped on their own when that is half the run's block or more, so
    // that they keep no block of the run's other working memory once that is given back.
    explicit KeptTiles(std::size_t chunkBytes) : perChunk_((chunkBytes + kEntryBytes - 1) / kEntryBytes) {}
    KeptTiles(const KeptTiles&) = delete;
    KeptTiles& operator=(const KeptTiles&) = delete;
    ~KeptTiles() { ReleaseChunks(); }

    // The number of a group of `map` that has just come.
    std::uint32_t Open(std::size_t map)
    {
        Numbers& numbers = maps_[map];
        const std::uint32_t number = numbers.count++;
        if (number % 64 == 0) numbers.words.push_back({});
        return number;
    }

    void Keep(std::size_t map, std::uint32_t number, std::span<const Point> tile)
    {
        if (size_ % perChunk_ == 0) {
            chunks_.reserve(chunks_.size() + 1);
            chunks_.push_back(static_cast<char*>(host::pool::Cut(ChunkBytes(), host::pool::Use::Working)));
        }
        const std::size_t c = size_ / perChunk_;
        const std::size_t i = size_ % perChunk_;
        std::construct_at(TilesOf(c) + i, tile.begin(), tile.end());
        KeysOf(c)[i] = static_cast<std::uint32_t>(number * kMaps + map);  // a run has fewer than 8 million pieces
        ++size_;
        Numbers& numbers = maps_[map];
        numbers.words[number / 64].kept |= std::uint64_t(1) << (number % 64);
        ++numbers.kept;
    }

    std::size_t kept(std::size_t map) const { return maps_[map].kept; }

    // Hands every tile on: place(map, rank, tile), rank being its place among the tiles of its map in the
    // order of their numbers; place may move the tile away. Then holds nothing.
    template <class Place>
    void TakeOut(Place&& place)
    {
        for (Numbers& numbers : maps_) {
            std::uint32_t before = 0;
            for (Word& word : numbers.words) {
                word.before = before;
                before += static_cast<std::uint32_t>(std::popcount(word.kept));
            }
        }
        for (std::size_t c = 0; c < chunks_.size(); ++c) {
            Outline* tiles = TilesOf(c);
            const std::uint32_t* keys = KeysOf(c);
            const std::size_t end = std::min(perChunk_, size_ - c * perChunk_);
            for (std::size_t i = 0; i < end; ++i) {
                const std::size_t map = keys[i] % kMaps;
                const std::uint32_t number = keys[i] / kMaps;
                const Word& word = maps_[map].words[number / 64];
                const std::uint64_t below = (std::uint64_t(1) << (number % 64)) - 1;
                place(map, word.before + static_cast<std::size_t>(std::popcount(word.kept & below)), tiles[i]);
            }
            ReleaseChunk(c);
        }
        std::vector<char*>().swap(chunks_);
        size_ = 0;
        for (Numbers& numbers : maps_) numbers = Numbers{};
    }

private:
    // Which of 64 numbers have a kept tile, and how many numbers before them do.
    struct Word {
        std::uint64_t kept = 0;
        std::uint32_t before = 0;
    };
    struct Numbers {
        std::uint32_t count = 0;
        std::size_t kept = 0;
        std::vector<Word> words;  // on the heap, so that they hold no block of working memory
    };
    // A chunk holds perChunk_ tiles, then the key of each (number * kMaps + map).
    static constexpr std::size_t kEntryBytes = sizeof(Outline) + sizeof(std::uint32_t);
    static_assert(alignof(Outline) >= alignof(std::uint32_t));

    std::size_t ChunkBytes() const { return perChunk_ * kEntryBytes; }
    Outline* TilesOf(std::size_t c) const { return reinterpret_cast<Outline*>(chunks_[c]); }
    std::uint32_t* KeysOf(std::size_t c) const
    {
        return reinterpret_cast<std::uint32_t*>(chunks_[c] + perChunk_ * sizeof(Outline));
    }

    // Destroys the tiles of chunk `c` and gives it back.
    void ReleaseChunk(std::size_t c) noexcept
    {
        std::destroy_n(TilesOf(c), std::min(perChunk_, size_ - c * perChunk_));
        host::pool::Uncut(chunks_[c], ChunkBytes());
        chunks_[c] = nullptr;
    }
    void ReleaseChunks() noexcept
    {
        for (std::size_t c = 0; c < chunks_.size(); ++c)
            if (chunks_[c]) ReleaseChunk(c);
    }

    std::size_t perChunk_;
    std::vector<char*> chunks_;  // on the heap, as the words
    std::size_t size_ = 0;
    std::array<Numbers, kMaps> maps_;
};

// The groups of one map that have some of their pieces, each with its number and its pieces so far in the
// order they came. A group's room is taken again by a later group once it is finished, so that only the
// groups along the front of the walk are held; the rooms come in chunks, so that none is ever moved.
template <std::size_t N>
class OpenGroups {
public:
    struct Group {
        std::uint32_t number = 0;  // the group's number in its map
        std::uint8_t count = 0;  // 0 while the room is free
        std::uint8_t units = 0;  // around a centre: tenths of the full turn
        std::array<PieceStart, N> pieces;

        std::span<const PieceStart> all() const { return {pieces.data(), count}; }
    };

    OpenGroups() = default;
    OpenGroups(const OpenGroups&) = delete;
    OpenGroups& operator=(const OpenGroups&) = delete;
    ~OpenGroups() { clear(); }

    std::uint32_t Take(std::uint32_t number)
    {
        std::uint32_t at;
        if (!free_.empty()) {
            at = free_.back();
            free_.pop_back();
        } else {
            at = count_;
            if (at % kChunk == 0) {
                chunks_.reserve(chunks_.size() + 1);
                chunks_.push_back(new (host::pool::Cut(sizeof(Chunk), host::pool::Use::Working)) Chunk);
            }
            ++count_;
        }
        (*this)[at].number = number;
        return at;
    }
    Group& operator[](std::uint32_t at) { return chunks_[at / kChunk]->groups[at % kChunk]; }
    void Give(std::uint32_t at)
    {
        Group& group = (*this)[at];
        group.count = 0;
        group.units = 0;
        free_.push_back(at);
    }
    template <class Visit>
    void ForEachOpen(Visit&& visit)
    {
        for (std::uint32_t at = 0; at < count_; ++at)
            if ((*this)[at].count != 0) visit((*this)[at]);
    }
    void clear()
    {
        for (Chunk* chunk : chunks_) host::pool::Uncut(chunk, sizeof(Chunk));
        std::vector<Chunk*>().swap(chunks_);
        PointArray<std::uint32_t>().swap(free_);
        count_ = 0;
    }

private:
    static constexpr std::size_t kChunk = 64;
    struct Chunk {
        Group groups[kChunk];
    };

    std::vector<Chunk*> chunks_;  // on the heap, as the kept tiles' chunks
    PointArray<std::uint32_t> free_;
    std::uint32_t count_ = 0;
};

// Every piece of every triangle filed under its key point as the deflation yields the triangles. A group
// is joined as soon as it has all its pieces (around a centre: when their angles make the full turn), its
// tile finished and kept, and its key leaves the table of open groups; the groups still open
// once every triangle has come (along the rim) are joined then.
class DecoratedJoin {
public:
    // The kept tiles go to `result` and copies of them to the lists of their maps (`lists`, indexed as
    // PieceMap), or without a result to the lists of their maps alone; any of them may be null. Tiles
    // that go to no list are not kept.
    DecoratedJoin(const TileFinish& finish, const std::array<OutlineList*, kMaps>& lists, OutlineList* result,
                  std::size_t chunkBytes)
        : finish_(finish), lists_(lists), result_(result), kept_(chunkBytes)
    {
    }

    void Add(const TriangleRecord& t)
    {
        const std::span<const Route> routes = RoutesOf(t.kind);
        if (IsRed(t)) {
            const auto pieces = DecorateRedTriangle(t.a, t.c, t.b);
            for (const Route& r : routes) File(r, pieces[static_cast<std::size_t>(r.piece)], 2);
        } else {
            const auto pieces = DecorateBlueTriangle(t.a, t.c, t.b);
            for (const Route& r : routes) File(r, pieces[static_cast<std::size_t>(r.piece)], 1);
        }
    }

    // Once every triangle has come: joins the groups still open, then hands every kept tile on map by map,
    // in the order in which the groups of each map first came: moved to the result with a copy to the
    // map's own list, or moved to the own list without a result. Every list is made at its size first.
    void Emit()
    {
        ForEachMap([this](PieceMap map, auto& groups) {
            groups.ForEachOpen([this, map](auto& g) { Join(map, g.number, g.all()); });
            groups.clear();
        });
        open_.clear();
        // No more working memory is cut: the last block goes back once what was cut from it is freed.
        host::pool::LetGoOfCurrentBlock(host::pool::Use::Working);

        // Each map's tiles are moved to `to[map]`, from `first[map]` on.
        std::array<std::size_t, kMaps> counts{};
        std::array<OutlineList*, kMaps> to{};
        std::array<std::size_t, kMaps> first{};
        for (std::size_t k = 0; k < kMaps; ++k) {
            counts[k] = kept_.kept(k);
            to[k] = result_ ? result_ : lists_[k];
            if (!to[k]) continue;
            first[k] = to[k]->size();
            for (std::size_t j = 0; j < k; ++j) first[k] += to[j] == to[k] ? counts[j] : 0;
        }
        // Every list is made at its size before the first tile moves, the copies' lists first.
        if (result_) Reserve(lists_, counts);
        Reserve(to, counts);
        for (std::size_t k = 0; k < kMaps; ++k)
            if (FirstOf(to, k)) to[k]->resize(to[k]->size() + CountFor(to[k], to, counts));

        kept_.TakeOut([&to, &first](std::size_t map, std::size_t rank, Outline& tile) {
            (*to[map])[first[map] + rank] = std::move(tile);
        });
        if (!result_) return;
        for (std::size_t k = 0; k < kMaps; ++k) {
            if (!lists_[k]) continue;
            for (std::size_t i = first[k]; i < first[k] + counts[k]; ++i)
                lists_[k]->emplace_back((*result_)[i].begin(), (*result_)[i].end());
        }
    }

private:
    // Whether lists[k] is a list that no entry before it names.
    static bool FirstOf(const std::array<OutlineList*, kMaps>& lists, std::size_t k)
    {
        return lists[k] && std::find(lists.begin(), lists.begin() + k, lists[k]) == lists.begin() + k;
    }
    // The tiles of the maps whose entry in `lists` is `list`.
    static std::size_t CountFor(const OutlineList* list, const std::array<OutlineList*, kMaps>& lists,
                                const std::array<std::size_t, kMaps>& counts)
    {
        std::size_t n = 0;
        for (std::size_t k = 0; k < kMaps; ++k) n += lists[k] == list ? counts[k] : 0;
        return n;
    }
    // Room in each list for the tiles of its maps.
    static void Reserve(const std::array<OutlineList*, kMaps>& lists, const std::array<std::size_t, kMaps>& counts)
    {
        for (std::size_t k = 0; k < kMaps; ++k)
            if (FirstOf(lists, k)) lists[k]->reserve(lists[k]->size() + CountFor(lists[k], lists, counts));
    }

    bool Wanted(PieceMap map) const { return result_ || lists_[static_cast<std::size_t>(map)]; }

    // Finishes the tile of group `number` of `map`: kept when the keep test keeps it and some list wants it.
    auto Keeper(PieceMap map, std::uint32_t number)
    {
        return [this, map, number](std::span<const Point> tile) {
            if (!Wanted(map)) return;
            std::array<Point, kMostPoints> scaled;
            std::copy(tile.begin(), tile.end(), scaled.begin());
            const std::span<Point> points(scaled.data(), tile.size());
            if (finish_.keep) {
                ScaleAbout(points, finish_.centre, finish_.f);
                if (!finish_.keep->Keeps(points)) return;
            }
            kept_.Keep(static_cast<std::size_t>(map), number, points);
        };
    }

    // Calls visit(map, groups) for every map's open groups, in PieceMap order.
    template <class Visit>
    void ForEachMap(Visit&& visit)
    {
        visit(PieceMap::Rhomb, rhombs_);
        visit(PieceMap::Centre, centres_);
        visit(PieceMap::PairA, pairsA_);
        visit(PieceMap::PairB, pairsB_);
        visit(PieceMap::Boat, boats_);
        visit(PieceMap::Star, stars_);
    }

    void Join(PieceMap map, std::uint32_t number, std::span<const PieceStart> g)
    {
        const auto keeper = Keeper(map, number);
        switch (map) {
        case PieceMap::Rhomb: return JoinRhombus(g, keeper);
        case PieceMap::Centre: return JoinCentre(g[0][0], g, keeper);  // the key is the first piece's point 0
        case PieceMap::PairA:
        case PieceMap::PairB: return JoinPair(g, keeper);
        case PieceMap::Boat: return JoinBoat(g, keeper);
        case PieceMap::Star: break;
        }
        JoinStar(g, keeper);
    }

    // Files a piece in the group of its key, and joins the group when the piece completes it: when it has
    // as many pieces as its tile, or around a centre when their angles make the full turn. `units`: the
    // tenths of the full turn the piece takes around a centre (a fifth of a pentagon two, a tenth one).
    void File(const Route& r, const Piece& piece, int units)
    {
        switch (r.map) {
        case PieceMap::Rhomb: return File(r, piece, units, rhombs_);
        case PieceMap::Centre: return File(r, piece, units, centres_);
        case PieceMap::PairA: return File(r, piece, units, pairsA_);
        case PieceMap::PairB: return File(r, piece, units, pairsB_);
        case PieceMap::Boat: return File(r, piece, units, boats_);
        case PieceMap::Star: break;
        }
        File(r, piece, units, stars_);
    }

    template <std::size_t N>
    void File(const Route& r, const Piece& piece, int units, OpenGroups<N>& groups)
    {
        const Point key = KeyOf(piece, r.key);
        const auto kind = static_cast<std::uint8_t>(r.map);
        std::size_t at = open_.find(key, kind);
        std::uint32_t room;
        if (at != PointKeyTable::kAbsent) {
            room = open_.value(at);
        } else {
            room = groups.Take(kept_.Open(kind));
            open_.insert(key, kind, room);
        }
        auto& group = groups[room];
        group.pieces[group.count++] = {piece[0], piece[1], piece[2]};
        group.units = static_cast<std::uint8_t>(group.units + units);
        const bool complete = r.map == PieceMap::Centre ? group.units >= 10 : group.count == N;
        if (!complete) return;
        if (at == PointKeyTable::kAbsent) at = open_.find(key, kind);
        open_.erase(at);
        Join(r.map, group.number, group.all());
        groups.Give(room);
    }

    TileFinish finish_;
    std::array<OutlineList*, kMaps> lists_;
    OutlineList* result_;
    PointKeyTable open_;  // the key of each open group under its map, to the group's room
    // Room for the pieces of a whole tile (around a centre, ten tenths at the most).
    OpenGroups<4> rhombs_;
    OpenGroups<10> centres_;
    OpenGroups<2> pairsA_;
    OpenGroups<2> pairsB_;
    OpenGroups<6> boats_;
    OpenGroups<10> stars_;
    KeptTiles kept_;
};

Tiling GeneratePieces(const Rect& bounds, double s, DeflationPlan plan, const PieceLists& lists)
{
    const PreparedFrame prepared = PlanRobinsonFrame(bounds, s, plan, 4, 5);
    Tiling tiling{prepared.status, {}};
    if (!prepared.frame) return tiling;
    const RobinsonFrame& frame = *prepared.frame;
    const BoundsKeepTest keep(bounds);
    const double f = s / frame.deflation.length;
    const auto emit = [&](std::span<const Piece> pieces, std::size_t firstList) {
        for (std::size_t j = 0; j < pieces.size(); ++j) {
            Outline outline = pieces[j].ToOutline();
            ScaleAbout(outline, frame.centre, f);
            if (!keep.Keeps(outline)) continue;
            tiling.tiles.push_back(outline);
            if (OutlineList* list = lists[firstList + j]) list->push_back(std::move(outline));
        }
    };
    const FrameWindow window(frame, bounds, s, kTriangleReach);
    ForEachDeflatedTriangle(
        frame.triangles, frame.deflation.count,
        [&](const TriangleRecord& t) {
            if (IsRed(t))
                emit(DecorateRedTriangle(t.a, t.c, t.b), 0);
            else
                emit(DecorateBlueTriangle(t.a, t.c, t.b), 4);
        },
        [&window](const TriangleRecord& t) { return window.Misses(t); });
    return tiling;
}

// A run holds some 32 bytes per candidate piece at most (its kept tiles and their points, the open groups).
// A run that fits well within the memory kept for reuse takes blocks sized to it, and output blocks sized
// to its points; a larger one, or one that copies its tiles to the kind lists too (more than twice its
// points by then), keeps the 2 MiB blocks, which cost little to populate afresh as huge pages.
constexpr std::size_t kRunBytesPerCandidate = 32;
constexpr std::size_t kSizedRunsUpTo = std::size_t(4) << 20;
// The points of the kept tiles: over a square some 18 tiles of 90 bytes per 100 candidates, fewer over
// other shapes.
constexpr std::size_t kPointBytesPerCandidate = 17;

// The chunks of kept tiles cut from the blocks of a run that keeps 2 MiB blocks, or of a join without a run.
constexpr std::size_t kKeptChunkBytes = std::size_t(64) << 10;

// Deflates and joins as the deflation yields the triangles; then every kept tile goes out to the lists of
// its kind (indexed as PieceMap) and to `result`.
TilingStatus GenerateJoined(const Rect& bounds, double s, DeflationPlan plan,
                            const std::array<OutlineList*, kMaps>& kindLists, OutlineList* result)
{
    const PreparedFrame prepared = PlanRobinsonFrame(bounds, s, plan, 4, 5);
    if (!prepared.frame) return prepared.status;
    const RobinsonFrame& frame = *prepared.frame;
    const BoundsKeepTest keep(bounds);
    const std::size_t candidates = std::size_t(prepared.status.candidateTiles);
    const bool copies =
        result && std::any_of(kindLists.begin(), kindLists.end(), [](const OutlineList* list) { return list; });
    const bool sized = !copies && candidates * kRunBytesPerCandidate <= kSizedRunsUpTo;
    const host::pool::CuttingRun run(sized ? candidates * kRunBytesPerCandidate : 0,
                                      sized ? candidates * kPointBytesPerCandidate : 0);
    // The kept tiles in chunks of half the run's block, mapped on their own, or else cut from its blocks.
    const std::size_t chunkBytes =
        sized ? host::pool::BlockBytesFor(candidates * kRunBytesPerCandidate) / 2 : kKeptChunkBytes;
    DecoratedJoin join(TileFinish{frame.centre, s / frame.deflation.length, &keep}, kindLists, result, chunkBytes);
    // As for kites and darts: triangles far outside the bounds give pieces only to tiles that are dropped.
    const FrameWindow window(frame, bounds, s, kJoinedTileReach);
    ForEachDeflatedTriangle(
        frame.triangles, frame.deflation.count, [&join](const TriangleRecord& t) { join.Add(t); },
        [&window](const TriangleRecord& t) { return window.Misses(t); });
    join.Emit();
    return prepared.status;
}

}  // namespace

DecoratedTiles JoinDecoratedTiles(const std::vector<TriangleRecord>& triangles)
{
    DecoratedTiles tiles;
    DecoratedJoin join{TileFinish{},
                       {&tiles.rhombi, &tiles.centrePentagons, &tiles.pairAPentagons, &tiles.pairBPentagons,
                        &tiles.boats, &tiles.stars},
                       nullptr,
                       kKeptChunkBytes};
    for (const TriangleRecord& t : triangles) join.Add(t);
    join.Emit();
    return tiles;
}

Tiling GenerateDecorationPiecesOdd(const Rect& bounds, double s, const PieceLists& pieceLists)
{
    return GeneratePieces(bounds, s, DeflationPlan::DecoratedOdd, pieceLists);
}

Tiling GenerateDecorationPiecesEven(const Rect& bounds, double s, const PieceLists& pieceLists)
{
    return GeneratePieces(bounds, s, DeflationPlan::DecoratedEven, pieceLists);
}

Tiling GenerateDecoratedTilingOdd(const Rect& bounds, double s, OutlineList* stars, OutlineList* pentagons,
                                  OutlineList* boats, OutlineList* rhombi)
{
    Tiling tiling;
    tiling.status = GenerateJoined(bounds, s, DeflationPlan::DecoratedOdd,
                                   {rhombi, pentagons, pentagons, pentagons, boats, stars}, &tiling.tiles);
    return tiling;
}

Tiling GenerateDecoratedTilingEven(const Rect& bounds, double s, OutlineList* stars, OutlineList* pentagons,
                                   OutlineList* boats, OutlineList* rhombi)
{
    Tiling tiling;
    tiling.status = GenerateJoined(bounds, s, DeflationPlan::DecoratedEven,
                                   {rhombi, pentagons, pentagons, pentagons, boats, stars}, &tiling.tiles);
    return tiling;
}

TilingStatus GenerateDecoratedTilingColoured(bool even, const Rect& bounds, double s, OutlineList* stars,
                                             OutlineList* centrePentagons, OutlineList* pairAPentagons,
                                             OutlineList* pairBPentagons, OutlineList* boats,
                                             OutlineList* rhombi)
{
    return GenerateJoined(bounds, s, even ? DeflationPlan::DecoratedEven : DeflationPlan::DecoratedOdd,
                          {rhombi, centrePentagons, pairAPentagons, pairBPentagons, boats, stars}, nullptr);
}

}  // namespace penrose
