#pragma once
// The copy-on-write vector of 32-way tries, for tables indexed by small integers.
#include <algorithm>
#include <array>
#include <cassert>
#include <cstddef>
#include <utility>

#include "PersistentNodes.h"

namespace host::doc {

// A copy-on-write vector of 32-way tries for tables indexed by small integers (any copyable T). Copying is
// O(1); Set and Slot copy the nodes on their path that another copy shares. A subtree none of whose elements was
// ever written is no node at all (its elements read as T{}): a vector grown to n elements holds the nodes on the
// paths of the elements written, not n slots. resize and Truncate give the basic guarantee only: when they throw,
// the elements they had not reached yet stay as they were. Appending writes in place: a node counts the slots
// that were ever written (`filled`), every copy that shares it ends at or before that count, so a slot past it is
// one that no copy sees, and push_back fills it without copying the node.
template <class T, class Memory = persistent_detail::RecordNodes>
class PersistentVector {
    static constexpr std::size_t kBits = 5;
    static constexpr std::size_t kWidth = std::size_t(1) << kBits;
    static constexpr std::size_t kMask = kWidth - 1;
    struct Node {
        uint32_t refs = 0;
        uint32_t filled = 0;  // slots [0, filled) were written; the copies that share the node see no others
        bool leaf = true;
        static void Destroy(Node* node);
    };
    using Ref = NodeRef<Node>;
    struct Leaf : Node {
        std::array<T, kWidth> items{};
    };
    struct Inner : Node {
        std::array<Ref, kWidth> kids{};
    };
    static Leaf* AsLeaf(Node* node) { return static_cast<Leaf*>(node); }
    static const Leaf* AsLeaf(const Node* node) { return static_cast<const Leaf*>(node); }
    static Inner* AsInner(Node* node) { return static_cast<Inner*>(node); }
    static const Inner* AsInner(const Node* node) { return static_cast<const Inner*>(node); }
    static const T& None()
    {
        static const T kNone{};
        return kNone;
    }

    static Node* NewNode(bool leaf)
    {
        if (leaf) return persistent_detail::NewNode<Leaf, Memory>();
        auto* inner = persistent_detail::NewNode<Inner, Memory>();
        inner->leaf = false;
        return inner;
    }
    // Elements a node at `depth` covers.
    static std::size_t Span(std::size_t depth) { return std::size_t(1) << (kBits * (depth + 1)); }
    // Slots of a node at `depth` whose first element is `base` that hold elements of a vector of `size`.
    static std::size_t LiveSlots(std::size_t depth, std::size_t base, std::size_t size)
    {
        const std::size_t unit = depth == 0 ? 1 : Span(depth - 1);
        return size <= base ? 0 : std::min(kWidth, (size - base + unit - 1) / unit);
    }
    // A copy of the node at `depth` whose first element is `base`, for a vector of `size` elements: it takes
    // only the slots that vector holds, so that what other copies appended is not kept alive by it.
    static Ref CopyOf(const Node* node, std::size_t depth, std::size_t base, std::size_t size)
    {
        Ref copy(NewNode(node->leaf));  // freed again if an element's copy throws
        const auto filled = static_cast<uint32_t>(std::min<std::size_t>(LiveSlots(depth, base, size), node->filled));
        if (node->leaf) std::copy_n(AsLeaf(node)->items.begin(), filled, AsLeaf(copy.get())->items.begin());
        else std::copy_n(AsInner(node)->kids.begin(), filled, AsInner(copy.get())->kids.begin());
        copy->filled = filled;
        return copy;
    }
    // The node to write (made where there is none, copied first where another copy shares it).
    Node* Mutable(Ref& ref, std::size_t depth, std::size_t base) const
    {
        if (!ref || ref.Shared()) [[unlikely]]
            MakeOwn(ref, depth, base);
        return ref.get();
    }
    [[gnu::noinline]] void MakeOwn(Ref& ref, std::size_t depth, std::size_t base) const
    {
        if (!ref) ref = Ref(NewNode(depth == 0));
        else ref = CopyOf(ref.get(), depth, base, fSize);
    }
    // Mutable, the node then counting as written every slot of it this vector holds.
    Node* MutableSeen(Ref& ref, std::size_t depth, std::size_t base) const
    {
        Node* node = Mutable(ref, depth, base);
        if (node->filled < kWidth) {
            const auto live = static_cast<uint32_t>(LiveSlots(depth, base, fSize));
            if (node->filled < live) node->filled = live;
        }
        return node;
    }
    std::size_t Capacity() const { return Span(fDepth); }
    // Deep enough for n elements.
    void Reach(std::size_t n)
    {
        while (Capacity() < n) {
            if (fRoot) {
                Ref up(NewNode(false));
                AsInner(up.get())->kids[0] = std::move(fRoot);
                up->filled = 1;
                fRoot = std::move(up);
            }
            ++fDepth;
        }
    }

public:
    PersistentVector() = default;
    std::size_t size() const { return fSize; }
    bool empty() const { return fSize == 0; }
    const T& operator[](std::size_t i) const
    {
        assert(i < fSize);
        const Node* node = fRoot.get();
        for (std::size_t d = fDepth; d > 0; --d) {
            if (!node) [[unlikely]]
                return None();
            node = AsInner(node)->kids[(i >> (kBits * d)) & kMask].get();
        }
        if (!node) [[unlikely]]
            return None();
        return AsLeaf(node)->items[i & kMask];
    }
    // The element to change in place (its path made where there is none, copied first where shared).
    T& Slot(std::size_t i)
    {
        assert(i < fSize);
        // The nodes on the way count every slot this vector sees as written (one made here too, though it holds
        // nothing else yet): a copy that shares them appends past them alone.
        Ref* ref = &fRoot;
        std::size_t base = 0;
        for (std::size_t d = fDepth; d > 0; --d) {
            Node* node = MutableSeen(*ref, d, base);
            const std::size_t k = (i >> (kBits * d)) & kMask;
            base += k * Span(d - 1);
            ref = &AsInner(node)->kids[k];
        }
        return AsLeaf(MutableSeen(*ref, 0, base))->items[i & kMask];
    }
    void Set(std::size_t i, T value) { Slot(i) = std::move(value); }
    void push_back(T value)
    {
        Reach(fSize + 1);
        const std::size_t i = fSize;
        // Down to the first node whose slot on the path no copy sees: from there the path is new.
        Node* node = fRoot.get();
        std::size_t d = fDepth;
        for (; node && ((i >> (kBits * d)) & kMask) < node->filled; --d) {
            node = d == 0 ? nullptr : AsInner(node)->kids[(i >> (kBits * d)) & kMask].get();
            if (!node) break;
        }
        if (!node) {
            // Written before (by a copy that still shares the node, or by one that is gone), or no node yet: the
            // path is made, or copied where shared.
            ++fSize;
            try {
                Slot(i) = std::move(value);
            } catch (...) {
                --fSize;
                throw;
            }
            return;
        }
        for (; d > 0; --d) {
            const std::size_t k = (i >> (kBits * d)) & kMask;
            Ref& kid = AsInner(node)->kids[k];
            kid = Ref(NewNode(d == 1));
            node->filled = static_cast<uint32_t>(k + 1);
            node = kid.get();
        }
        AsLeaf(node)->items[i & kMask] = std::move(value);
        node->filled = static_cast<uint32_t>((i & kMask) + 1);
        ++fSize;
    }
    // Grows to n elements (T{}), making no node for them; never shrinks.
    void resize(std::size_t n)
    {
        if (n <= fSize) return;
        ClearPastEnd();
        Reach(n);
        const std::size_t end = fSize;
        fSize = n;
        // The nodes it holds past its old end count the slots it now sees as written, so that no copy sharing them
        // appends there in place.
        SeeWritten(end);
        SeeWritten(n - 1);
    }
    // Shrinks to n elements (the last ones given back); never grows.
    void Truncate(std::size_t n)
    {
        if (n >= fSize) return;
        fSize = n;
        ClearPastEnd();
    }
    // Vectors sharing their root are the same.
    bool SharesWith(const PersistentVector& other) const { return fRoot == other.fRoot && fSize == other.fSize; }
    // Calls f(i, element) for the elements in order, but for those of subtrees never written (which hold T{}).
    template <class F>
    void ForEachWritten(F&& f) const
    {
        VisitNode(fRoot.get(), fDepth, 0, f);
    }
    // Calls f(i) for every index whose elements differ (by ==; past a vector's end: T{}), in order. Subtrees
    // the two share are skipped, so the cost follows what changed between them, not their size.
    template <class F>
    static void Diff(const PersistentVector& a, const PersistentVector& b, F&& f)
    {
        DiffNodes(a.fRoot.get(), a.fDepth, a.fSize, b.fRoot.get(), b.fDepth, b.fSize, 0, f);
    }

private:
    // The nodes on the path of the first index past the end hold nothing at or past it (what this vector wrote
    // there and dropped, or what copies sharing the nodes appended), so that the vector grows into T{} and lets go
    // of what it no longer holds.
    void ClearPastEnd()
    {
        // The deepest node of the path that holds something past the end, read first: a path that holds nothing
        // there stays shared.
        std::size_t deepest = kWidth;  // none
        const Node* node = fRoot.get();
        for (std::size_t d = fDepth, base = 0; node && fSize < base + Span(d); --d) {
            const std::size_t live = LiveSlots(d, base, fSize);
            if (node->filled > live) deepest = d;
            if (d == 0 || live == 0) break;
            base += (live - 1) * Span(d - 1);
            node = AsInner(node)->kids[live - 1].get();
        }
        if (deepest == kWidth) return;
        Ref* ref = &fRoot;
        for (std::size_t d = fDepth, base = 0;; --d) {
            Node* own = Mutable(*ref, d, base);  // a copy takes the live slots alone
            const std::size_t live = LiveSlots(d, base, fSize);
            for (std::size_t k = live; k < own->filled; ++k) {
                if (own->leaf) AsLeaf(own)->items[k] = T{};
                else AsInner(own)->kids[k] = Ref();
            }
            own->filled = static_cast<uint32_t>(std::min<std::size_t>(own->filled, live));
            if (d == deepest) return;
            base += (live - 1) * Span(d - 1);
            ref = &AsInner(own)->kids[live - 1];
        }
    }
    // The nodes on the path of index i count every slot of theirs this vector holds as written (the nodes may be
    // shared: a count that only grows keeps copies from appending in place, and costs them nothing else).
    void SeeWritten(std::size_t i)
    {
        Node* node = fRoot.get();
        for (std::size_t d = fDepth, base = 0; node; --d) {
            const auto live = static_cast<uint32_t>(LiveSlots(d, base, fSize));
            if (node->filled < live) node->filled = live;
            if (d == 0) return;
            const std::size_t k = (i >> (kBits * d)) & kMask;
            base += k * Span(d - 1);
            node = AsInner(node)->kids[k].get();
        }
    }
    template <class F>
    void VisitNode(const Node* node, std::size_t depth, std::size_t base, F& f) const
    {
        if (!node) return;
        const std::size_t live = std::min<std::size_t>(LiveSlots(depth, base, fSize), node->filled);
        for (std::size_t k = 0; k < live; ++k) {
            if (depth == 0) f(base + k, AsLeaf(node)->items[k]);
            else VisitNode(AsInner(node)->kids[k].get(), depth - 1, base + k * Span(depth - 1), f);
        }
    }
    // Nodes at depth da and db covering the elements from `base`, of vectors of na and nb elements.
    template <class F>
    static void DiffNodes(const Node* a, std::size_t da, std::size_t na, const Node* b, std::size_t db, std::size_t nb,
                          std::size_t base, F& f)
    {
        if ((!a && !b) || base >= std::max(na, nb)) return;
        if (a == b && da == db && base + Span(da) <= std::min(na, nb)) return;  // shared, and held whole by both
        if (da < db) {
            DiffNodes(b, db, nb, a, da, na, base, f);
            return;
        }
        if (da > db) {
            // The deeper trie's first child covers what the other one holds.
            for (std::size_t k = 0; k < kWidth; ++k) {
                DiffNodes(a ? AsInner(a)->kids[k].get() : nullptr, da - 1, na, k == 0 ? b : nullptr, db, nb,
                          base + k * Span(da - 1), f);
            }
            return;
        }
        if (da == 0) {
            static const T kNone{};
            for (std::size_t k = 0; k < kWidth; ++k) {
                const std::size_t i = base + k;
                const T& x = a && i < na ? AsLeaf(a)->items[k] : kNone;
                const T& y = b && i < nb ? AsLeaf(b)->items[k] : kNone;
                if (!(x == y)) f(i);
            }
            return;
        }
        for (std::size_t k = 0; k < kWidth; ++k) {
            DiffNodes(a ? AsInner(a)->kids[k].get() : nullptr, da - 1, na, b ? AsInner(b)->kids[k].get() : nullptr, db - 1,
                      nb, base + k * Span(da - 1), f);
        }
    }

    Ref fRoot;
    std::size_t fSize = 0;
    std::size_t fDepth = 0;
};

template <class T, class Memory>
void PersistentVector<T, Memory>::Node::Destroy(Node* node)
{
    persistent_detail::DestroyNode<Leaf, Inner, Memory>(node);
}

}  // namespace host::doc
