#include "tools/penrose/Decorations.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <utility>
#include <vector>

namespace penrose {
namespace {

constexpr double kCos72 = 0.3090169943749474;
constexpr double kSin72 = 0.9510565162951535;
constexpr double kTan36ForV = 0.7265425280053609;
constexpr double kTan36ForW = 0.7265425280053611;
constexpr double kTan18 = 0.3249196962329063;

Piece MakePiece(std::initializer_list<Point> points)
{
    Piece piece;
    for (const Point& p : points) piece.points[piece.count++] = p;
    return piece;
}

Point Unit(const Point& v) { return v / Length(v); }

double PieceDirection(const Piece& piece)
{
    return std::atan2((piece[1].y + piece[2].y) * 0.5 - piece[0].y, (piece[1].x + piece[2].x) * 0.5 - piece[0].x);
}

}  // namespace

std::array<Piece, 4> DecorateRedTriangle(const Point& p, const Point& q, const Point& r)
{
    const Point ppq = GoldenSection(p, q);
    const Point pqr = GoldenSection(q, r);
    const Point ppr = GoldenSection(p, r);
    const Point f = GoldenSection(ppr, p);  // on p–r at 1/φ³ of its length from p
    const double m = Length(pqr - ppq);
    const double w = Length(p - r);
    // On r–p at (m/2)·tan 18° from r.
    const Point toP = (p - r) / w;
    const Point g{toP.x * (m * 0.5) * kCos72 / kSin72 + r.x, toP.y * (m * 0.5) * kCos72 / kSin72 + r.y};
    return {MakePiece({f, ppq, pqr, g}), MakePiece({p, f, ppq}), MakePiece({q, ppq, pqr}), MakePiece({pqr, r, g})};
}

std::array<Piece, 5> DecorateBlueTriangle(const Point& x, const Point& y, const Point& z)
{
    const Point qyz = GoldenSection(y, z);
    const Point t = GoldenSection(z, x);
    const Point u = GoldenSection(t, z);  // on z–x at 1/φ³ of its length from z
    const double n = Length(u - qyz);
    const Point pxy = GoldenSection(x, y);

    // The side of the segment Pxy–Qyz on which W lies follows the triangle's orientation. The threshold is
    // relative to the legs so that the test keeps its sense for triangles of any size.
    const Point xy = y - x;
    const Point xz = z - x;
    const double k = xy.x * xz.y - xy.y * xz.x;
    const bool positive = k > kGeometryEpsilon * Length(xy) * Length(xz);
    const Point e = positive ? qyz : pxy;
    const Point d = positive ? pxy - qyz : qyz - pxy;

    const Point toZ = Unit(z - y);
    const Point v{toZ.x * ((n * 0.5) / kTan36ForV) + y.x, toZ.y * ((n * 0.5) / kTan36ForV) + y.y};
    const Point w{e.x + 0.5 * (d.x + kTan36ForW * d.y), e.y + 0.5 * (d.y - kTan36ForW * d.x)};
    const Point xToZ = Unit(z - x);
    const Point xPrime{xToZ.x * (n * 0.5) * kTan18 + x.x, xToZ.y * (n * 0.5) * kTan18 + x.y};
    return {MakePiece({y, pxy, v}), MakePiece({qyz, w, pxy, v}), MakePiece({pxy, w, xPrime, x}),
            MakePiece({u, qyz, w, xPrime}), MakePiece({z, u, qyz})};
}

// Sorts `items` by a key computed once per item. std::sort makes the same moves for the same comparison
// outcomes, so the order is the one that comparing freshly computed keys gives.
// The keyed copies of a star's or a pentagon's pieces and corners (twenty at most) stay on the stack.
template <class T, class Key>
void SortByKey(std::span<T> items, Key&& key)
{
    using Keyed = std::pair<double, T>;
    constexpr std::size_t kOnStack = 20;
    std::array<Keyed, kOnStack> local;
    std::vector<Keyed> heap;
    Keyed* keyed = local.data();
    if (items.size() > kOnStack) {
        heap.resize(items.size());
        keyed = heap.data();
    }
    for (std::size_t i = 0; i < items.size(); ++i) keyed[i] = {key(items[i]), items[i]};
    std::sort(keyed, keyed + items.size(), [](const Keyed& a, const Keyed& b) { return a.first < b.first; });
    for (std::size_t i = 0; i < items.size(); ++i) items[i] = keyed[i].second;
}

void SortPiecesByDirection(std::span<Piece> pieces) { SortByKey(pieces, PieceDirection); }

void SortPointsByAngle(std::span<Point> points, const Point& centre)
{
    SortByKey(points, [&centre](const Point& p) { return std::atan2(p.y - centre.y, p.x - centre.x); });
}

}  // namespace penrose
