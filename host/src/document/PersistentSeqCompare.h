#pragma once
// How PersistentSeq compares two sequences: the elements they hold equal from either end, and the stretches
// where two of one shape differ, passing over the subtrees they share.
#include <algorithm>
#include <cassert>
#include <cstddef>
#include <cstdint>
#include <cstring>
#include <type_traits>

#include "PersistentSeq.h"

namespace host::doc {

// The highest node of height at most `maxHeight` that starts at element `p` (Back: ends before element
// p), or else the leaf holding element p (Back: p - 1).
template <class T, class M, class Memory>
struct PersistentSeq<T, M, Memory>::Span {
    const Node* node = nullptr;
    std::size_t start = 0;
    std::size_t height = 0;
};

template <class T, class M, class Memory>
template <bool Back>
auto PersistentSeq<T, M, Memory>::SpanAt(std::size_t p, std::size_t maxHeight) const -> Span
{
    Span s{fRoot.get(), 0, Height(fRoot.get())};
    for (;;) {
        const bool aligned = Back ? s.start + s.node->count == p : s.start == p;
        if ((aligned && s.height <= maxHeight) || s.node->leaf) return s;
        const auto* in = static_cast<const Inner*>(s.node);
        const std::size_t i = Back ? p - 1 : p;
        std::size_t c = 0;
        while (c + 1 < in->n && i >= s.start + in->counts[c]) s.start += in->counts[c++];
        s.node = in->child[c].get();
        --s.height;
    }
}

template <class T, class M, class Memory>
template <bool Back>
std::size_t PersistentSeq<T, M, Memory>::Common(const PersistentSeq& a, const PersistentSeq& b)
{
    const std::size_t na = a.size(), nb = b.size(), n = std::min(na, nb);
    if (a.fRoot == b.fRoot) return n;
    std::size_t q = 0;  // elements known equal
    while (q < n) {
        const std::size_t pa = Back ? na - q : q, pb = Back ? nb - q : q;
        std::size_t h = SIZE_MAX;
        for (;;) {
            const Span x = a.template SpanAt<Back>(pa, h), y = b.template SpanAt<Back>(pb, h);
            const std::size_t xFrom = Back ? x.start + x.node->count - pa : pa - x.start;
            const std::size_t yFrom = Back ? y.start + y.node->count - pb : pb - y.start;
            if (x.node == y.node && xFrom == yFrom) {
                q += x.node->count - xFrom;  // the same elements at the same place
                break;
            }
            if (x.node->leaf && y.node->leaf) {
                const T* xs = static_cast<const Leaf*>(x.node)->Items();
                const T* ys = static_cast<const Leaf*>(y.node)->Items();
                const std::size_t xn = x.node->n, yn = y.node->n;
                const std::size_t steps = std::min({xn - xFrom, yn - yFrom, n - q});
                for (std::size_t k = 0; k < steps; ++k) {
                    const T& u = Back ? xs[xn - xFrom - 1 - k] : xs[xFrom + k];
                    const T& v = Back ? ys[yn - yFrom - 1 - k] : ys[yFrom + k];
                    if (!(u == v)) return q + k;
                }
                q += steps;
                break;
            }
            h = std::min(x.height, y.height);
            if (x.height == y.height) --h;
        }
    }
    return n;
}

template <class T, class M, class Memory>
template <class F>
bool PersistentSeq<T, M, Memory>::Differences(const Node* x, const Node* y, std::size_t start, std::size_t join, F& f)
{
    if (x == y) return true;
    if (x->leaf != y->leaf || x->n != y->n || x->count != y->count) return false;
    if (x->leaf) {
        const T* xs = static_cast<const Leaf*>(x)->Items();
        const T* ys = static_cast<const Leaf*>(y)->Items();
        std::size_t i = 0, n = x->n;
        if constexpr (kLineage) {
            // One leaf copied from the other as it still is: they differ only where the copy was written.
            const auto* lx = static_cast<const Leaf*>(x);
            const auto* ly = static_cast<const Leaf*>(y);
            const Lineage& kx = lx->LineageOf();
            const Lineage& ky = ly->LineageOf();
            const Lineage* copy = ky.origin != 0 && ky.origin == kx.version   ? &ky
                                  : kx.origin != 0 && kx.origin == ky.version ? &kx
                                                                              : nullptr;
            if (copy) {
                const std::size_t from = std::min<std::size_t>(copy->from, n);
                const std::size_t to = std::min<std::size_t>(copy->to, n);
                assert(std::equal(xs, xs + from, ys) && (to <= from || std::equal(xs + to, xs + n, ys + to)) &&
                       "Differences: a leaf was written outside what its lineage says");
                i = from;
                n = to;
            }
        }
        constexpr std::size_t kBlock = std::max<std::size_t>(1, 64 / sizeof(T));
        for (; i < n;) {
            if constexpr (std::has_unique_object_representations_v<T>) {
                // Equal stretches are passed over a block at a time, by the library's vectorised compare.
                while (i + kBlock <= n && std::memcmp(xs + i, ys + i, kBlock * sizeof(T)) == 0) i += kBlock;
            }
            const std::size_t stop = std::min(n, i + kBlock);
            while (i < stop && xs[i] == ys[i]) ++i;
            if (i == stop) continue;
            std::size_t end = i + 1;  // past the stretch's last difference
            for (std::size_t j = end; j < n && j - end < join; ++j) {
                if (!(xs[j] == ys[j])) end = j + 1;
            }
            f(start + i, xs + i, end - i);
            i = end;
        }
        return true;
    }
    const auto* a = static_cast<const Inner*>(x);
    const auto* b = static_cast<const Inner*>(y);
    for (std::size_t c = 0; c < a->n; ++c) {
        if (a->counts[c] != b->counts[c] || !Differences(a->child[c].get(), b->child[c].get(), start, join, f)) return false;
        start += a->counts[c];
    }
    return true;
}

}  // namespace host::doc
