#pragma once
// How PersistentSeq edits in place: an edit that stays within one leaf changes that leaf (and the counts and
// measures on its way up) where this list alone holds it, a leaf that overflows splits in two, one left too small
// is joined with or topped up from its neighbour; each copies first what another version shares. What each does
// is told where the class declares it (PersistentSeq.h).
#include <algorithm>
#include <cassert>
#include <concepts>
#include <cstddef>
#include <cstdint>
#include <functional>
#include <utility>

#include "PersistentSeq.h"

namespace host::doc {

template <class T, class M, class Memory>
inline bool PersistentSeq<T, M, Memory>::ReplaceInLeaf(const Place& place, std::size_t at, std::size_t erase, const T* data,
                                                std::size_t n, bool sameMeasure)
{
    const Chunk& leaf = place.leaf;
    if (!leaf.items || place.depth > Place::kMaxDepth) return false;
    assert(Leads(place) && "ReplaceInLeaf: the place was not found on this list as it is now");
    if (at < leaf.start || at + erase > leaf.start + leaf.size) return false;
    const std::size_t size = leaf.size - erase + n;
    if (size == 0) return false;
    if (size > kLeafMax) {
        if (place.depth == 0 || size > 2 * kLeafMax) return false;
        Forget();
        return EditSplitting(place.way, place.depth, at - leaf.start, erase, data, n, Cut::AfterEdit);
    }
    if (leaf.size < kLeafMax / 4 && size < leaf.size && place.depth > 0) return false;  // would want a join
    // When this list alone holds every node on the way (as it does once an edit made them its own since it
    // was last copied), the nodes found are changed where they are, with no walk down again; else the way is
    // walked, copying what is shared.
    bool owned = place.leafNode->refs == 1;
    for (std::size_t d = 0; owned && d < place.depth; ++d) owned = place.nodes[d]->refs == 1;
    if (owned) {
        const auto above = [&place](std::size_t d) { return const_cast<Inner*>(static_cast<const Inner*>(place.nodes[d])); };
        EditLeafOf(const_cast<Leaf*>(static_cast<const Leaf*>(place.leafNode)), above, place.way, place.depth, at - leaf.start,
                   erase, data, n, sameMeasure);
        // The way stays: the same nodes, the leaf where it was, what lies before it as it was.
        if (place.depth > 0 || HasFinger()) Remember(place);
    } else {
        Forget();
        EditLeaf(fRoot, place.way, at - leaf.start, erase, data, n, sameMeasure);
    }
    return true;
}

template <class T, class M, class Memory>
inline bool PersistentSeq<T, M, Memory>::OverwriteInLeaf(const Place& place, std::size_t at, const T* data, std::size_t n)
{
    const Chunk& leaf = place.leaf;
    if (!leaf.items || place.depth > Place::kMaxDepth || at < leaf.start || at + n > leaf.start + leaf.size) return false;
    assert(Leads(place) && "OverwriteInLeaf: the place was not found on this list as it is now");
    if (place.leafNode->refs != 1) return false;
    for (std::size_t d = 0; d < place.depth; ++d) {
        if (place.nodes[d]->refs != 1) return false;
    }
    auto* written = const_cast<Leaf*>(static_cast<const Leaf*>(place.leafNode));
    if constexpr (std::equality_comparable<M>) {
        assert(SumOf(written->Items() + (at - leaf.start), n) == SumOf(data, n) &&
               "OverwriteInLeaf: the elements written measure otherwise");
    }
    written->Write(at - leaf.start, n, data, n);
    return true;
}

template <class T, class M, class Memory>
inline bool PersistentSeq<T, M, Memory>::FastReplace(std::size_t at, std::size_t erase, const T* data, std::size_t n)
{
    // Look first, without copying anything: the range must lie in one leaf that stays within bounds. The
    // way down is kept, so that the edit follows it without looking again.
    constexpr std::size_t kMaxDepth = 32;
    uint8_t way[kMaxDepth];
    std::size_t depth = 0;
    const Node* node = fRoot.get();
    const Inner* parent = nullptr;
    const Inner* nodes[kMaxDepth];
    bool owned = true;  // this list alone holds every node on the way
    std::size_t pos = at;
    while (!node->leaf) {
        if (depth == kMaxDepth) return false;
        const auto* in = static_cast<const Inner*>(node);
        owned = owned && in->refs == 1;
        std::size_t c = 0;
        while (c + 1 < in->n && pos >= in->counts[c] && !(erase == 0 && pos == in->counts[c])) pos -= in->counts[c++];
        nodes[depth] = in;
        way[depth++] = static_cast<uint8_t>(c);
        parent = in;
        node = in->child[c].get();
    }
    const std::size_t size = node->n - erase + n;
    if (pos + erase > node->n || size == 0) return parent && EditPair(way, depth, pos, erase, data, n);
    if (size > kLeafMax) {
        // A leaf that overflows becomes two, the nodes on the way changed in place where this list alone holds
        // them (the whole way copied, as Splice does, would touch every child of every node on it). Appended
        // to a last leaf, the leaf stays as full as it is and the new elements start the next one, so that a
        // list growing at its end fills its leaves instead of halving the last one every few appends;
        // elsewhere the leaf splits where Splice would split it.
        if (!parent || size > 2 * kLeafMax) return false;
        const bool appended = erase == 0 && at == this->size() && n <= kLeafMax;
        return EditSplitting(way, depth, pos, erase, data, n, appended ? Cut::AfterEdit : Cut::AsSplice);
    }
    if (node->n < kLeafMax / 4 && size < node->n && node != fRoot.get()) {
        return EditPair(way, depth, pos, erase, data, n);  // joined with or topped up from a neighbour
    }
    if (owned && node->refs == 1) {
        // The nodes found are changed where they are, with no walk down again.
        EditLeafOf(const_cast<Leaf*>(static_cast<const Leaf*>(node)),
                   [&nodes](std::size_t d) { return const_cast<Inner*>(nodes[d]); }, way, depth, pos, erase, data, n);
    } else {
        EditLeaf(fRoot, way, pos, erase, data, n);
    }
    return true;
}

template <class T, class M, class Memory>
template <class Recount>
inline M PersistentSeq<T, M, Memory>::Remeasured(const M& total, const M& removed, const M& added, Recount&& recount)
{
    if constexpr (requires { M::Replaced(total, removed, added); }) {
        if (auto m = M::Replaced(total, removed, added)) return *m;
    }
    return recount();
}

template <class T, class M, class Memory>
template <class Recount>
inline M PersistentSeq<T, M, Memory>::RemeasuredBetween(const M& total, const M& removed, const M& added, const M* before,
                                                 const M* after, Recount&& recount)
{
    if constexpr (kBetween) {
        return M::ReplacedBetween(total, removed, added, before, after);
    } else {
        return Remeasured(total, removed, added, std::forward<Recount>(recount));
    }
}

template <class T, class M, class Memory>
inline void PersistentSeq<T, M, Memory>::ChildChanged(Inner* in, std::size_t c, const M& before, std::size_t count)
{
    const Node* child = in->child[c].get();
    in->counts[c] = child->count;
    in->measures[c] = child->measure;
    in->count = in->count - count + child->count;
    in->measure = Remeasured(in->measure, before, child->measure, [&] {
        M m{};
        for (std::size_t i = 0; i < in->n; ++i) m = m + in->measures[i];
        return m;
    });
}

template <class T, class M, class Memory>
inline void PersistentSeq<T, M, Memory>::EditLeaf(Ref& ref, const uint8_t* way, std::size_t pos, std::size_t erase,
                                           const T* data, std::size_t n, bool sameMeasure)
{
    constexpr std::size_t kMaxSteps = 32;  // no tree of 16-way nodes is this high
    Inner* above[kMaxSteps];               // written before it is read
    std::size_t depth = 0;
    Node* node = Mutable(ref);
    while (!node->leaf) {
        assert(depth < kMaxSteps);
        auto* in = static_cast<Inner*>(node);
        above[depth] = in;
        node = Mutable(in->child[way[depth++]]);
    }
    EditLeafOf(static_cast<Leaf*>(node), [&above](std::size_t d) { return above[d]; }, way, depth, pos, erase, data, n,
               sameMeasure);
}

template <class T, class M, class Memory>
template <class Above>
inline void PersistentSeq<T, M, Memory>::EditLeafOf(Leaf* m, Above above, const uint8_t* way, std::size_t depth,
                                             std::size_t pos, std::size_t erase, const T* data, std::size_t n,
                                             bool sameMeasure)
{
    // Elements read from this very leaf are copied out before it changes under them (a leaf copied above from
    // a shared one leaves the original, and `data` in it, as it was).
    alignas(T) unsigned char own[sizeof(T) * kLeafMax];
    if (n > 0 && std::less_equal<const T*>()(m->Items(), data) && std::less<const T*>()(data, m->Items() + kLeafMax)) {
        persistent_detail::CopyElements(reinterpret_cast<T*>(own), data, n);
        data = reinterpret_cast<const T*>(own);
    }
    bool remeasure = false;
    M removed{}, added{};
    if (!sameMeasure) {
        removed = SumOf(m->Items() + pos, erase);
        added = SumOf(data, n);
        remeasure = true;
        if constexpr (std::equality_comparable<M>) remeasure = !(removed == added);
    } else if constexpr (std::equality_comparable<M>) {
        assert(SumOf(m->Items() + pos, erase) == SumOf(data, n) && "EditLeafOf: the elements written measure otherwise");
    }
    M left{}, right{};
    const bool hasLeft = pos > 0, hasRight = pos + erase < m->n;
    if constexpr (kBetween) {
        if (remeasure && hasLeft) left = M::Of(m->Items()[pos - 1]);
        if (remeasure && hasRight) right = M::Of(m->Items()[pos + erase]);
    }
    m->Write(pos, erase, data, n);
    m->count = m->n;
    if (remeasure) {
        m->measure = RemeasuredBetween(m->measure, removed, added, hasLeft ? &left : nullptr, hasRight ? &right : nullptr,
                                       [&] { return SumOf(m->Items(), m->n); });
    }
    if (n == erase && !remeasure) return;
    const std::ptrdiff_t grown = static_cast<std::ptrdiff_t>(n) - static_cast<std::ptrdiff_t>(erase);
    while (depth-- > 0) {
        Inner* in = above(depth);
        const std::size_t c = way[depth];
        in->counts[c] += static_cast<std::size_t>(grown);
        in->count += static_cast<std::size_t>(grown);
        if (remeasure) {
            const M before = in->measures[c];
            in->measures[c] = in->child[c].get()->measure;
            in->measure = RemeasuredBetween(in->measure, before, in->measures[c], c > 0 ? &in->measures[c - 1] : nullptr,
                                            c + 1 < in->n ? &in->measures[c + 1] : nullptr, [&] {
                                                M sum{};
                                                for (std::size_t i = 0; i < in->n; ++i) sum = sum + in->measures[i];
                                                return sum;
                                            });
        }
    }
}

template <class T, class M, class Memory>
inline std::size_t PersistentSeq<T, M, Memory>::SplitPoint(std::size_t pos, std::size_t n, std::size_t total)
{
    constexpr std::size_t kLeast = kLeafMax / 4;
    if (pos >= total / 2) return std::clamp(pos, total / 2, std::min(kLeafMax, total - kLeast));
    return std::clamp(pos + n, std::max(total - kLeafMax, kLeast), total / 2);
}

template <class T, class M, class Memory>
inline bool PersistentSeq<T, M, Memory>::EditSplitting(const uint8_t* way, std::size_t depth, std::size_t pos,
                                                std::size_t erase, const T* data, std::size_t n, Cut how)
{
    constexpr std::size_t kMaxDepth = 32;
    if (depth == 0 || depth > kMaxDepth) return false;
    // The lowest node on the way with room for one more child: those below it split.
    std::size_t top = depth;
    {
        const Node* node = fRoot.get();
        for (std::size_t d = 0; d < depth; ++d) {
            if (node->n < kFan) top = d;
            node = static_cast<const Inner*>(node)->child[way[d]].get();
        }
    }
    if (top == depth) return false;
    const std::size_t splits = depth - 1 - top;
    // The new leaves' elements, read before anything changes (`data` may lie in this list).
    const Node* old = fRoot.get();
    for (std::size_t d = 0; d < depth; ++d) old = static_cast<const Inner*>(old)->child[way[d]].get();
    const auto* leaf = static_cast<const Leaf*>(old);
    T all[2 * kLeafMax];
    T* end = std::copy(leaf->Items(), leaf->Items() + pos, all);
    end = std::copy(data, data + n, end);
    end = std::copy(leaf->Items() + pos + erase, leaf->Items() + leaf->n, end);
    const auto total = static_cast<std::size_t>(end - all);
    const std::size_t cut =
        how == Cut::AsSplice ? SplitPoint(pos, n, total) : std::clamp(pos, total / 2, std::min(kLeafMax, total - kLeafMax / 16));
    Ref left(NewLeaf()), right(NewLeaf());
    Ref halves[kMaxDepth];
    for (std::size_t i = 0; i < splits; ++i) halves[i] = Ref(NewInner());
    // The way made this list's own (copies of shared nodes hold what they copied: nothing changed yet).
    Inner* path[kMaxDepth];
    M before[kMaxDepth];
    std::size_t counts[kMaxDepth];
    path[0] = static_cast<Inner*>(Mutable(fRoot));
    for (std::size_t d = 0; d < depth; ++d) {
        before[d] = path[d]->measures[way[d]];
        counts[d] = path[d]->counts[way[d]];
        if (d + 1 < depth) path[d + 1] = static_cast<Inner*>(Mutable(path[d]->child[way[d]]));
    }
    // Nothing below throws.
    auto fill = [](Ref& ref, const T* from, std::size_t k) {
        auto* l = static_cast<Leaf*>(ref.get());
        l->Write(0, 0, from, k);
        l->Sum();
    };
    fill(left, all, cut);
    fill(right, all + cut, total - cut);
    // From the leaf's parent up: child c of `in` becomes `first` (none: it was changed in place) and `second`.
    Ref first = std::move(left), second = std::move(right);
    for (std::size_t d = depth; d-- > top;) {
        Inner* in = path[d];
        const std::size_t c = way[d];
        if (first) in->child[c] = std::move(first);
        in->counts[c] = in->child[c]->count;
        in->measures[c] = in->child[c]->measure;
        if (d == top) {
            for (std::size_t i = in->n; i > c + 1; --i) {
                in->child[i] = std::move(in->child[i - 1]);
                in->counts[i] = in->counts[i - 1];
                in->measures[i] = in->measures[i - 1];
            }
            in->SetChild(c + 1, std::move(second));
            ++in->n;
            in->Sum();
            break;
        }
        // Full: its kFan + 1 children go half to it, half to a new node after it.
        Ref kids[kFan + 1];
        std::size_t kidCounts[kFan + 1];
        M kidMeasures[kFan + 1];
        for (std::size_t i = 0, k = 0; i < in->n; ++i) {
            kids[k] = std::move(in->child[i]);
            kidCounts[k] = in->counts[i];
            kidMeasures[k++] = in->measures[i];
            if (i == c) {
                kidCounts[k] = second->count;
                kidMeasures[k] = second->measure;
                kids[k++] = std::move(second);
            }
        }
        auto* half = static_cast<Inner*>(halves[depth - 1 - d].get());
        constexpr std::size_t kKept = (kFan + 1) / 2;
        for (std::size_t i = 0; i < kFan + 1; ++i) {
            Inner* to = i < kKept ? in : half;
            const std::size_t at = i < kKept ? i : i - kKept;
            to->child[at] = std::move(kids[i]);
            to->counts[at] = kidCounts[i];
            to->measures[at] = kidMeasures[i];
        }
        in->n = kKept;
        half->n = kFan + 1 - kKept;
        in->Sum();
        half->Sum();
        second = std::move(halves[depth - 1 - d]);
    }
    // Above: the counts and measures of the way.
    for (std::size_t d = top; d-- > 0;) ChildChanged(path[d], way[d], before[d], counts[d]);
    return true;
}

template <class T, class M, class Memory>
inline bool PersistentSeq<T, M, Memory>::EditPair(const uint8_t* way, std::size_t depth, std::size_t pos, std::size_t erase,
                                           const T* data, std::size_t n)
{
    constexpr std::size_t kMaxDepth = 32;
    if (depth == 0 || depth > kMaxDepth) return false;
    const Node* node = fRoot.get();
    for (std::size_t d = 0; d + 1 < depth; ++d) node = static_cast<const Inner*>(node)->child[way[d]].get();
    const auto* parent = static_cast<const Inner*>(node);
    const std::size_t c = way[depth - 1];
    const auto* leaf = static_cast<const Leaf*>(parent->child[c].get());
    // The pair (a, a + 1): the leaf and the next one, or the one before when the leaf is its parent's last.
    const bool across = pos + erase > leaf->n;
    std::size_t a = c;
    if (c + 1 >= parent->n) {
        if (across || c == 0) return false;
        a = c - 1;
    }
    const auto* first = static_cast<const Leaf*>(parent->child[a].get());
    const auto* second = static_cast<const Leaf*>(parent->child[a + 1].get());
    const std::size_t at = a == c ? pos : first->n + pos;  // the edit's place in the pair
    const std::size_t had = first->n + second->n;
    if (at + erase > had) return false;
    const std::size_t total = had - erase + n;
    if (total < kLeafMax / 4 || total > 2 * kLeafMax) return false;
    const bool joined = total <= kLeafMax;
    if (joined && depth > 1 && std::size_t{parent->n} - 1 < kFan / 4) return false;
    // The pair's elements after the edit, read before anything changes (`data` may lie in this list).
    T all[2 * kLeafMax];
    auto append = [](T* to, const Leaf* from, std::size_t lo, std::size_t hi) {
        return std::copy(from->Items() + lo, from->Items() + hi, to);
    };
    T* end = all;
    if (at < first->n) {
        end = append(end, first, 0, at);
        end = std::copy(data, data + n, end);
        if (at + erase < first->n) {
            end = append(end, first, at + erase, first->n);
            end = append(end, second, 0, second->n);
        } else {
            end = append(end, second, at + erase - first->n, second->n);
        }
    } else {
        end = append(end, first, 0, first->n);
        end = append(end, second, 0, at - first->n);
        end = std::copy(data, data + n, end);
        end = append(end, second, at + erase - first->n, second->n);
    }
    assert(static_cast<std::size_t>(end - all) == total);
    const std::size_t cut = joined ? total : total / 2;
    Ref left(NewLeaf()), right;
    if (!joined) right = Ref(NewLeaf());
    // The way made this list's own (copies of shared nodes hold what they copied: nothing changed yet).
    Inner* path[kMaxDepth];
    M before[kMaxDepth];
    std::size_t counts[kMaxDepth];
    path[0] = static_cast<Inner*>(Mutable(fRoot));
    for (std::size_t d = 0; d + 1 < depth; ++d) {
        before[d] = path[d]->measures[way[d]];
        counts[d] = path[d]->counts[way[d]];
        path[d + 1] = static_cast<Inner*>(Mutable(path[d]->child[way[d]]));
    }
    // Nothing below throws.
    auto fill = [](Ref& ref, const T* from, std::size_t k) {
        auto* l = static_cast<Leaf*>(ref.get());
        l->Write(0, 0, from, k);
        l->Sum();
    };
    fill(left, all, cut);
    Inner* in = path[depth - 1];
    in->SetChild(a, std::move(left));
    if (joined) {
        for (std::size_t i = a + 1; i + 1 < in->n; ++i) {
            in->child[i] = std::move(in->child[i + 1]);
            in->counts[i] = in->counts[i + 1];
            in->measures[i] = in->measures[i + 1];
        }
        in->child[--in->n] = Ref();
    } else {
        fill(right, all + cut, total - cut);
        in->SetChild(a + 1, std::move(right));
    }
    in->Sum();
    for (std::size_t d = depth - 1; d-- > 0;) ChildChanged(path[d], way[d], before[d], counts[d]);
    // A root left with one child gives way to it.
    while (!fRoot->leaf && fRoot->n == 1) {
        Ref only = static_cast<Inner*>(fRoot.get())->child[0];
        fRoot = std::move(only);
    }
    return true;
}

}  // namespace host::doc
