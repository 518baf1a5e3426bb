#pragma once
// The copy-on-write B+tree sequence: its nodes, reading by index and by measure, and edits. Included through
// Persistent.h, which adds its edits in place (PersistentSeqEdit.h), its builder and its comparisons.
#include <algorithm>
#include <concepts>
#include <cassert>
#include <cstddef>
#include <cstdint>
#include <cstring>
#include <functional>
#include <initializer_list>
#include <iterator>
#include <mutex>
#include <new>
#include <type_traits>
#include <utility>
#include <vector>

#include "PersistentNodes.h"

namespace host::doc {

// A copy-on-write B+tree sequence of trivially copyable T. Every node keeps its element count and the sum of
// the measure M of its elements (M: default-constructed zero, `+`, static `M::Of(const T&)`), so that
// positions by index or by measure are found in O(log n).
template <class T, class M = NoMeasure<T>, class Memory = persistent_detail::RecordNodes>
class PersistentSeq {
    static_assert(std::is_trivially_copyable_v<T>, "elements are copied as raw arrays");
    static_assert(std::is_trivially_copyable_v<M>, "measures are copied as raw arrays");

public:
    static constexpr std::size_t kLeafMax = std::max<std::size_t>(16, 1024 / sizeof(T));
    static constexpr std::size_t kFan = 16;

private:
    struct Node {
        uint32_t refs = 0;
        bool leaf = true;
        uint16_t n = 0;  // elements (leaf) or children (inner)
        // Elements below; a sequence whose leaves keep their lineage counts in 32 bits (its leaf then takes no
        // more memory for the lineage).
        std::conditional_t<LeafLineage<T>::kKept, uint32_t, std::size_t> count = 0;
        M measure{};
        static void Destroy(Node* node);
    };
    // Where a listed leaf stands in the list of live leaves (nothing for other types).
    struct Listing {
        Node* prev = nullptr;
        Node* next = nullptr;
    };
    struct NoListing {};
    // What a leaf was copied from (see LeafLineage): `version` names its contents (a new one whenever they
    // change), `origin` the version of the leaf it was copied from (0: none, or no longer known once an edit
    // changed its length), and the range [from, to) holds every element written since the copy.
    struct Lineage {
        uint64_t version : 48 = 0;
        uint64_t from : 16 = kLeafMax;
        uint64_t origin : 48 = 0;
        uint64_t to : 16 = 0;
    };
    struct NoLineage {};
    static constexpr bool kLineage = LeafLineage<T>::kKept;
    // A leaf's elements are its own: read through Items(), written only by Write and CopyFrom, which keep its
    // lineage. No edit in place can leave the lineage saying less than was written (a comparison that trusts it
    // would pass over the difference).
    class Leaf : public Node {
    public:
        [[no_unique_address]] std::conditional_t<LeafListing<T>::kListed, Listing, NoListing> listing;
        // A new leaf's contents get a version of their own.
        Leaf()
        {
            if constexpr (kLineage) fLineage.version = persistent_detail::NewLeafVersion();
        }
        const T* Items() const { return fItems; }
        const auto& LineageOf() const { return fLineage; }
        // Replaces elements [pos, pos + erase) by data[0, n), which lies outside this leaf; the elements after
        // them move when the length changes. The count and measure are the caller's to set. `unseen`: the leaf is
        // new and held by its writer alone (a builder's open leaf), so no copy can name its version and it keeps it.
        [[gnu::always_inline]] void Write(std::size_t pos, std::size_t erase, const T* data, std::size_t n, bool unseen = false)
        {
            const std::size_t tail = this->n - pos - erase;
            if (n != erase && tail > 0) {
                std::memmove(static_cast<void*>(fItems + pos + n), fItems + pos + erase, tail * sizeof(T));
            }
            persistent_detail::CopyElements(fItems + pos, data, n);
            this->n = static_cast<uint16_t>(this->n - erase + n);
            if constexpr (kLineage) {
                if (!unseen) fLineage.version = persistent_detail::NewLeafVersion();
                if (n != erase) {
                    fLineage.origin = 0;
                } else if (n > 0) {
                    fLineage.from = std::min<uint64_t>(fLineage.from, pos);
                    fLineage.to = std::max<uint64_t>(fLineage.to, pos + n);
                }
            }
        }
        // Takes the elements, count and measure of `src` into this new leaf, which descends from it.
        void CopyFrom(const Leaf& src)
        {
            std::copy(src.fItems, src.fItems + src.n, fItems);
            if constexpr (kLineage) fLineage.origin = src.fLineage.version;
            this->n = src.n;
            this->count = src.count;
            this->measure = src.measure;
        }
        void Sum()
        {
            this->measure = SumOf(fItems, this->n);
            this->count = this->n;
        }

    private:
        [[no_unique_address]] std::conditional_t<kLineage, Lineage, NoLineage> fLineage;
        // Left uninitialised: a leaf is filled (written) right after it is made.
        union {
            T fItems[kLeafMax];
        };
    };
    // Memory is handed out in steps of the largest alignment.
    static constexpr std::size_t Steps(std::size_t bytes) { return (bytes + alignof(std::max_align_t) - 1) / alignof(std::max_align_t); }
    static_assert(!kLineage || Steps(sizeof(Leaf)) <= Steps(sizeof(Node) + sizeof(std::size_t) - sizeof(uint32_t) + sizeof(T) * kLeafMax),
                  "a leaf that keeps its lineage takes no more memory than one with a full count and no lineage");
    // The measure of a span: by the measure's own `Sum(items, n)` where it has one (a faster loop).
    static M SumOf(const T* items, std::size_t n)
    {
        if constexpr (requires { M::Sum(items, n); }) {
            return M::Sum(items, n);
        } else {
            M m{};
            for (std::size_t i = 0; i < n; ++i) m = m + M::Of(items[i]);
            return m;
        }
    }
    struct Inner : Node {
        NodeRef<Node> child[kFan];
        // Left uninitialised like a leaf's items: only the first n entries are ever read.
        union {
            std::size_t counts[kFan];
        };
        union {
            M measures[kFan];
        };
        Inner() {}
        void Sum()
        {
            M m{};
            std::size_t c = 0;
            for (std::size_t i = 0; i < this->n; ++i) {
                m = m + measures[i];
                c += counts[i];
            }
            this->measure = m;
            this->count = c;
        }
        void SetChild(std::size_t i, NodeRef<Node> node)
        {
            counts[i] = node->count;
            measures[i] = node->measure;
            child[i] = std::move(node);
        }
    };
    using Ref = NodeRef<Node>;

    static Leaf* NewLeaf()
    {
        auto* leaf = persistent_detail::NewNode<Leaf, Memory>();
        leaf->leaf = true;
        if constexpr (LeafListing<T>::kListed) List(leaf);
        return leaf;
    }
    static Listing& ListingOf(void* node) { return static_cast<Leaf*>(static_cast<Node*>(node))->listing; }
    static void List(Leaf* leaf)
    {
        persistent_detail::LeafList& live = LeafListing<T>::Leaves();
        const std::lock_guard<std::mutex> hold(live.lock);
        leaf->listing.next = static_cast<Node*>(live.first);
        if (live.first) ListingOf(live.first).prev = leaf;
        live.first = static_cast<Node*>(leaf);
    }
    static void Unlist(Leaf* leaf) noexcept
    {
        persistent_detail::LeafList& live = LeafListing<T>::Leaves();
        const std::lock_guard<std::mutex> hold(live.lock);
        Listing& l = leaf->listing;
        if (l.prev) ListingOf(l.prev).next = l.next;
        else live.first = l.next;
        if (l.next) ListingOf(l.next).prev = l.prev;
    }
    static Inner* NewInner()
    {
        auto* inner = persistent_detail::NewNode<Inner, Memory>();
        inner->leaf = false;
        return inner;
    }
    static Node* Clone(const Node* node)
    {
        if (node->leaf) {
            Leaf* copy = NewLeaf();
            copy->CopyFrom(*static_cast<const Leaf*>(node));
            return copy;
        }
        Inner* copy = NewInner();
        const auto* src = static_cast<const Inner*>(node);
        std::copy(src->child, src->child + src->n, copy->child);
        std::copy(src->counts, src->counts + src->n, copy->counts);
        std::copy(src->measures, src->measures + src->n, copy->measures);
        copy->n = src->n;
        copy->count = src->count;
        copy->measure = src->measure;
        return copy;
    }
    // The node to change in place: copied first when another reference shares it (the copy kept out of line,
    // so that the usual case, nothing shared, stays a test inside the edit).
    static Node* Mutable(Ref& ref)
    {
        if (ref.Shared()) [[unlikely]]
            Unshare(ref);
        return ref.get();
    }
    [[gnu::noinline]] static void Unshare(Ref& ref) { ref = Ref(Clone(ref.get())); }
    // Fetches every cache line of a node in the background (its size told by the type of the list, not read
    // from the node, which is not waited for).
    static void PrefetchNode(const Node* node, bool leaf)
    {
        const auto* bytes = reinterpret_cast<const char*>(node);
        const std::size_t size = leaf ? sizeof(Leaf) : sizeof(Inner);
        for (std::size_t at = 0; at < size; at += 64) persistent_detail::FetchLine(bytes + at);
    }
    // Reads the way down `pick` chooses (pick(inner) gives the child to go to) from the root to `height` levels
    // above the leaves of a list `listHeight` high, and fetches the node it reaches there.
    template <class Pick>
    void PrefetchWay(std::size_t height, std::size_t listHeight, Pick pick) const
    {
        const Node* node = fRoot.get();
        for (std::size_t level = listHeight; node && level > height && !node->leaf; --level) {
            const auto* in = static_cast<const Inner*>(node);
            node = in->child[pick(in)].get();
        }
        if (node) PrefetchNode(node, height == 0);
    }

    // Leaves (or inner nodes) made from a run of items (children), filled evenly.
    static void MakeLeaves(const T* data, std::size_t n, std::vector<Ref>& out)
    {
        if (n == 0) return;
        const std::size_t pieces = (n + kLeafMax - 1) / kLeafMax;
        std::size_t done = 0;
        for (std::size_t p = 0; p < pieces; ++p) {
            const std::size_t take = (n - done) / (pieces - p);
            Leaf* leaf = NewLeaf();
            leaf->Write(0, 0, data + done, take);
            leaf->Sum();
            out.emplace_back(leaf);
            done += take;
        }
    }
    static void MakeInners(std::vector<Ref>& nodes, std::vector<Ref>& out)
    {
        const std::size_t n = nodes.size();
        const std::size_t pieces = (n + kFan - 1) / kFan;
        std::size_t done = 0;
        for (std::size_t p = 0; p < pieces; ++p) {
            const std::size_t take = (n - done) / (pieces - p);
            Inner* inner = NewInner();
            for (std::size_t i = 0; i < take; ++i) inner->SetChild(i, std::move(nodes[done + i]));
            inner->n = static_cast<uint16_t>(take);
            inner->Sum();
            out.emplace_back(inner);
            done += take;
        }
    }
    // A root over data[0, n): a list that fits in one leaf (most a story's edits make) is that leaf alone.
    static Ref Made(const T* data, std::size_t n)
    {
        if (n == 0) return Ref();
        if (n <= kLeafMax) {
            Leaf* leaf = NewLeaf();
            leaf->Write(0, 0, data, n);
            leaf->Sum();
            return Ref(leaf);
        }
        std::vector<Ref> leaves;
        MakeLeaves(data, n, leaves);
        return Build(std::move(leaves));
    }
    // A root over nodes of equal height.
    static Ref Build(std::vector<Ref> level)
    {
        if (level.empty()) return Ref();
        while (level.size() > 1) {
            std::vector<Ref> up;
            MakeInners(level, up);
            level = std::move(up);
        }
        return std::move(level.front());
    }

    static std::size_t Height(const Node* node)
    {
        std::size_t h = 0;
        while (!node->leaf) {
            node = static_cast<const Inner*>(node)->child[0].get();
            ++h;
        }
        return h;
    }

    // Replaces [at, at + erase) below `ref` by data[0, n); the result is one or more nodes of the same height
    // (none when the subtree becomes empty). Changes nodes in place where nothing else holds them: the caller
    // holds the root a second time (Replace), so that every node on the way is copied, the tree it started
    // from stays whole whatever throws, and `data` may lie in it.
    static void Splice(Ref& ref, std::size_t at, std::size_t erase, const T* data, std::size_t n, std::vector<Ref>& out)
    {
        Node* node = ref.get();
        if (node->leaf) {
            const auto* leaf = static_cast<const Leaf*>(node);
            const std::size_t size = leaf->n - erase + n;
            if (size == 0) return;
            if (size <= kLeafMax) {
                auto* m = static_cast<Leaf*>(Mutable(ref));
                m->Write(at, erase, data, n);
                m->Sum();
                out.push_back(std::move(ref));
                return;
            }
            std::vector<T> all;
            all.reserve(size);
            all.insert(all.end(), leaf->Items(), leaf->Items() + at);
            all.insert(all.end(), data, data + n);
            all.insert(all.end(), leaf->Items() + at + erase, leaf->Items() + leaf->n);
            if (size > 2 * kLeafMax) {
                MakeLeaves(all.data(), all.size(), out);
                return;
            }
            const std::size_t cut = SplitPoint(at, n, size);
            MakeLeaves(all.data(), cut, out);
            MakeLeaves(all.data() + cut, size - cut, out);
            return;
        }
        auto* inner = static_cast<Inner*>(Mutable(ref));
        // The children the range touches; an insertion at a boundary goes into the child before it.
        std::size_t first = 0, start = 0;
        while (first + 1 < inner->n && start + inner->counts[first] < at + (erase == 0 ? 0 : 1)) {
            start += inner->counts[first];
            ++first;
        }
        std::vector<Ref> made;
        std::size_t last = first;
        std::size_t remaining = erase;
        std::size_t local = at - start;
        bool inserted = false;
        for (;;) {
            const std::size_t c = inner->counts[last];
            const std::size_t take = std::min(remaining, c - local);
            if (take == c && !(n > 0 && !inserted)) {
                // Wholly erased.
            } else {
                Ref child = std::move(inner->child[last]);
                Splice(child, local, take, inserted ? nullptr : data, inserted ? 0 : n, made);
                inserted = true;
            }
            remaining -= take;
            if (remaining == 0 || last + 1 >= inner->n) break;
            ++last;
            local = 0;
        }
        // Children [first, last] become `made`, then small neighbours are joined.
        std::vector<Ref> kids;
        kids.reserve(inner->n - (last - first + 1) + made.size());
        for (std::size_t i = 0; i < first; ++i) kids.push_back(std::move(inner->child[i]));
        const std::size_t madeAt = kids.size();
        for (auto& m : made) kids.push_back(std::move(m));
        for (std::size_t i = last + 1; i < inner->n; ++i) kids.push_back(std::move(inner->child[i]));
        Rebalance(kids, madeAt, madeAt + made.size());
        if (kids.empty()) return;
        if (kids.size() <= kFan) {
            for (std::size_t i = 0; i < kids.size(); ++i) inner->SetChild(i, std::move(kids[i]));
            for (std::size_t i = kids.size(); i < inner->n; ++i) inner->child[i] = Ref();
            inner->n = static_cast<uint16_t>(kids.size());
            inner->Sum();
            out.push_back(std::move(ref));
            return;
        }
        for (std::size_t i = 0; i < inner->n; ++i) inner->child[i] = Ref();
        inner->n = 0;
        MakeInners(kids, out);
    }

    static std::size_t Width(const Node* node) { return node->n; }
    static std::size_t MaxWidth(const Node* node) { return node->leaf ? kLeafMax : kFan; }
    // Joins the nodes around [from, to) that fell under a quarter of their capacity with a neighbour.
    static void Rebalance(std::vector<Ref>& kids, std::size_t from, std::size_t to)
    {
        std::size_t i = from > 0 ? from - 1 : 0;
        std::size_t end = std::min(kids.size(), to + 1);
        while (i < end && i < kids.size()) {
            Node* node = kids[i].get();
            const std::size_t cap = MaxWidth(node);
            if (Width(node) >= cap / 4 || kids.size() == 1) {
                ++i;
                continue;
            }
            std::size_t j = i + 1 < kids.size() ? i + 1 : i - 1;
            const std::size_t a = std::min(i, j), b = std::max(i, j);
            std::vector<Ref> joined;
            Join(kids[a], kids[b], joined);
            kids.erase(kids.begin() + static_cast<std::ptrdiff_t>(a), kids.begin() + static_cast<std::ptrdiff_t>(b) + 1);
            kids.insert(kids.begin() + static_cast<std::ptrdiff_t>(a), std::make_move_iterator(joined.begin()),
                        std::make_move_iterator(joined.end()));
            end = std::min(kids.size(), end);
            i = a + joined.size();
        }
    }
    // Two neighbours of one height as one node, or two halves when they do not fit in one.
    static void Join(Ref& left, Ref& right, std::vector<Ref>& out)
    {
        if (left->leaf) {
            const auto* l = static_cast<const Leaf*>(left.get());
            const auto* r = static_cast<const Leaf*>(right.get());
            std::vector<T> all(l->Items(), l->Items() + l->n);
            all.insert(all.end(), r->Items(), r->Items() + r->n);
            MakeLeaves(all.data(), all.size(), out);
            return;
        }
        std::vector<Ref> kids;
        for (const Ref* side : {&left, &right}) {
            const auto* in = static_cast<const Inner*>(side->get());
            for (std::size_t i = 0; i < in->n; ++i) kids.push_back(in->child[i]);
        }
        MakeInners(kids, out);
    }

    void SetRoot(std::vector<Ref> made)
    {
        fRoot = Build(std::move(made));
        // Nothing below throws.
        // A root with one child gives way to it.
        while (fRoot && !fRoot->leaf && fRoot->n == 1) {
            Ref only = static_cast<Inner*>(fRoot.get())->child[0];
            fRoot = std::move(only);
        }
    }

public:
    PersistentSeq() = default;
    PersistentSeq(std::initializer_list<T> items) : PersistentSeq(items.begin(), items.size()) {}
    explicit PersistentSeq(const std::vector<T>& items) : PersistentSeq(items.data(), items.size()) {}
    PersistentSeq(const T* data, std::size_t n) { fRoot = Made(data, n); }
    template <class It, class = std::enable_if_t<!std::is_integral_v<It>>>
    PersistentSeq(It first, It last)
    {
        std::vector<T> items(first, last);
        *this = PersistentSeq(items.data(), items.size());
    }

    std::size_t size() const { return fRoot ? fRoot->count : 0; }
    bool empty() const { return size() == 0; }
    // The measure of all elements.
    M Measure() const { return fRoot ? fRoot->measure : M{}; }

    // The leaf holding element i: its items and the index of its first element.
    struct Chunk {
        const T* items = nullptr;
        std::size_t size = 0;
        std::size_t start = 0;
    };
    Chunk Find(std::size_t i) const
    {
        assert(i < size());
        const Node* node = fRoot.get();
        std::size_t start = 0;
        while (!node->leaf) {
            const auto* in = static_cast<const Inner*>(node);
            std::size_t c = 0;
            while (c + 1 < in->n && i >= start + in->counts[c]) start += in->counts[c++];
            node = in->child[c].get();
        }
        const auto* leaf = static_cast<const Leaf*>(node);
        return {leaf->Items(), leaf->n, start};
    }
    // Levels of inner nodes above the leaves (0: the root is a leaf, or the list is empty).
    std::size_t Height() const
    {
        std::size_t h = 0;
        for (const Node* node = fRoot.get(); node && !node->leaf; node = static_cast<const Inner*>(node)->child[0].get()) ++h;
        return h;
    }
    // Edits of places scattered over a list larger than the cache wait on memory at every level of every way
    // down. These start fetching the way to a place ahead without waiting for it: the nodes above `height`
    // levels over the leaves are read (those are in the cache once the way above was fetched or used), the
    // node there is fetched in the background. Called with the height one lower for the same place a step
    // later, they fetch a way level by level while other places are being changed. `height` counts from the
    // list's Height(); a list whose height changed since is read no further than its leaves.
    void PrefetchToIndex(std::size_t i, std::size_t height, std::size_t listHeight) const
    {
        PrefetchWay(height, listHeight, [i, start = std::size_t(0)](const Inner* in) mutable {
            std::size_t c = 0;
            while (c + 1 < in->n && i >= start + in->counts[c]) start += in->counts[c++];
            return c;
        });
    }
    template <class Key>
    void PrefetchToKey(int64_t k, Key key, std::size_t height, std::size_t listHeight) const
    {
        PrefetchWay(height, listHeight, [k, key, lo = int64_t(0)](const Inner* in) mutable {
            std::size_t c = 0;
            while (c + 1 < in->n && k >= lo + key(in->measures[c])) lo += key(in->measures[c++]);
            return c;
        });
    }
    const T& operator[](std::size_t i) const
    {
        const Chunk c = Find(i);
        return c.items[i - c.start];
    }
    const T& front() const { return (*this)[0]; }
    const T& back() const { return (*this)[size() - 1]; }

    // The measure of elements [0, i).
    M Prefix(std::size_t i) const
    {
        M m{};
        const Node* node = fRoot.get();
        if (!node || i == 0) return m;
        if (i >= size()) return Measure();
        while (!node->leaf) {
            const auto* in = static_cast<const Inner*>(node);
            std::size_t c = 0;
            while (c + 1 < in->n && i >= in->counts[c]) {
                i -= in->counts[c];
                m = m + in->measures[c];
                ++c;
            }
            node = in->child[c].get();
        }
        // The leaf's part from the nearer end (where the measure can be taken apart), half a leaf at most.
        const auto* leaf = static_cast<const Leaf*>(node);
        if constexpr (requires(const M& a) { a - a; }) {
            if (2 * i > leaf->n) return m + (leaf->measure - SumOf(leaf->Items() + i, leaf->n - i));
        }
        return m + SumOf(leaf->Items(), i);
    }
    // The measures of elements [0, i) and [i, j) (i <= j <= size()): in one way down when both ends lie in one
    // leaf, as the ends of a short range mostly do.
    std::pair<M, M> PrefixAndSpan(std::size_t i, std::size_t j) const
        requires requires(const M& a) { a - a; }
    {
        const Node* node = fRoot.get();
        if (!node || i >= j || j > size()) {
            const M before = Prefix(i);
            return {before, i >= j ? M{} : Prefix(j) - before};
        }
        M m{};
        std::size_t a = i, b = j;
        while (!node->leaf) {
            const auto* in = static_cast<const Inner*>(node);
            std::size_t c = 0;
            while (c + 1 < in->n && a >= in->counts[c]) {
                a -= in->counts[c];
                b -= in->counts[c];
                m = m + in->measures[c];
                ++c;
            }
            if (b > in->counts[c]) {  // the range runs into the next child
                const M before = Prefix(i);
                return {before, Prefix(j) - before};
            }
            node = in->child[c].get();
        }
        const auto* leaf = static_cast<const Leaf*>(node);
        const M inside = SumOf(leaf->Items() + a, b - a);
        if (2 * a > leaf->n) return {m + (leaf->measure - SumOf(leaf->Items() + a, leaf->n - a)), inside};
        return {m + SumOf(leaf->Items(), a), inside};
    }

    // The first element at which `key` of the measure prefix passes k (the element holding unit k of that
    // measure), with the measure of the elements before it; size() when the total does not pass k.
    // `leafOut`, when given, receives the leaf holding that element (untouched at size()).
    template <class Key>
    std::size_t FindSum(int64_t k, Key key, M* before = nullptr, Chunk* leafOut = nullptr) const
    {
        M m{};
        std::size_t index = 0;
        const Node* node = fRoot.get();
        if (!node || key(node->measure) <= k) {
            if (before) *before = Measure();
            return size();
        }
        while (!node->leaf) {
            const auto* in = static_cast<const Inner*>(node);
            std::size_t c = 0;
            while (c + 1 < in->n && key(m + in->measures[c]) <= k) {
                m = m + in->measures[c];
                index += in->counts[c];
                ++c;
            }
            node = in->child[c].get();
        }
        const auto* leaf = static_cast<const Leaf*>(node);
        std::size_t c = 0;
        while (c + 1 < leaf->n && key(m + M::Of(leaf->Items()[c])) <= k) {
            m = m + M::Of(leaf->Items()[c]);
            ++c;
        }
        if (before) *before = m;
        if (leafOut) *leafOut = {leaf->Items(), leaf->n, index};
        return index + c;
    }

    // Where FindKey found an element: its index, the key of the elements before it, its leaf, and the way down
    // to that leaf (for an edit of the leaf that follows it without looking again).
    struct Place {
        static constexpr std::size_t kMaxDepth = 32;
        std::size_t index = 0;
        int64_t before = 0;
        Chunk leaf;
        uint8_t way[kMaxDepth];
        std::size_t depth = 0;
        std::size_t parentWidth = 0;  // children of the leaf's parent (0: the leaf is the root)
        // The nodes on the way: the inner ones from the root down, and the leaf.
        const Node* nodes[kMaxDepth];
        const Node* leafNode = nullptr;
        int64_t leafBefore = 0;  // the key of the elements before the leaf
        bool byFingerKey = false;  // found by the key the list's finger is kept in (see LeafFinger)
    };
    // FindSum for a key that adds up (key(a + b) == key(a) + key(b), never negative): each node is read from
    // both ends at once, so that an element near the end of the list (where edits made from left to right
    // meet the rest of a text) costs no walk over all its neighbours. Gives size() when the total does not
    // pass k.
    template <class Key>
    std::size_t FindKey(int64_t k, Key key, Place* place = nullptr) const
    {
        constexpr bool kByFinger = kFinger && std::is_same_v<Key, typename LeafFinger<T>::Key>;
        if constexpr (kByFinger) {
            // In the leaf of the last edit in place (the next character of edits made one after another): the
            // way down is the one remembered.
            const Finger* f = fFinger.kept;
            if (f && f->root == fRoot.get() && f->leafNode && k >= f->before) {
                const auto* leaf = static_cast<const Leaf*>(f->leafNode);
                if (k < f->before + key(leaf->measure)) return FindInLeaf(k, key, leaf, *f, place);
            }
        }
        const Node* node = fRoot.get();
        int64_t lo = 0, hi = node ? key(node->measure) : 0;
        if (!node || hi <= k) {
            if (place) {
                place->index = size();
                place->before = hi;
                place->depth = 0;
                place->leaf = {};
            }
            return size();
        }
        // The element holding k lies in [a, b] of a node: lo is the key before a, hi the key up to the end of
        // b; `passed(i, front)` is told of each element passed over from either end. Returns the element and
        // whether it was found from the back.
        auto between = [&](std::size_t n, auto keyOf, auto passed) -> std::pair<std::size_t, bool> {
            std::size_t a = 0, b = n - 1;
            while (a < b) {
                const int64_t front = keyOf(a);
                if (lo + front > k) break;
                lo += front;
                passed(a++, true);
                if (a == b) break;
                const int64_t back = keyOf(b);
                if (hi - back <= k) {
                    lo = hi - back;
                    return {b, true};
                }
                hi -= back;
                passed(b--, false);
            }
            return {a, false};
        };
        std::size_t index = 0, depth = 0;
        while (!node->leaf) {
            const auto* in = static_cast<const Inner*>(node);
            if (place && depth < Place::kMaxDepth) place->nodes[depth] = node;
            std::size_t end = index + node->count;
            const auto [c, fromBack] = between(
                in->n, [in, &key](std::size_t i) -> int64_t { return key(in->measures[i]); },
                [&](std::size_t i, bool front) {
                    if (front) index += in->counts[i];
                    else end -= in->counts[i];
                });
            if (fromBack) index = end - in->counts[c];
            hi = lo + key(in->measures[c]);
            if (place) {
                if (depth < Place::kMaxDepth) place->way[depth] = static_cast<uint8_t>(c);
                place->parentWidth = in->n;
            }
            ++depth;
            node = in->child[c].get();
        }
        const auto* leaf = static_cast<const Leaf*>(node);
        const int64_t leafBefore = lo;
        const std::size_t c =
            between(leaf->n, [leaf, &key](std::size_t i) -> int64_t { return key(M::Of(leaf->Items()[i])); }, [](std::size_t, bool) {})
                .first;
        if (place) {
            if (depth == 0) place->parentWidth = 0;
            place->index = index + c;
            place->before = lo;
            place->leaf = {leaf->Items(), leaf->n, index};
            place->depth = depth;
            place->leafNode = leaf;
            place->leafBefore = leafBefore;
            place->byFingerKey = kByFinger;
        }
        return index + c;
    }
    // Replaces [at, at + erase) by data[0, n) when the range lies in the leaf of `place` (found by FindKey on
    // the list as it is now), following the way found: the leaf is changed in place, or split in two when it
    // overflows and its parent has room. False (nothing done) when the edit needs more than that.
    // A place found before the list last changed, or on another list, is a caller's fault that debug builds stop
    // at. `sameMeasure`: the caller knows that data[0, n) measures as much as the elements it replaces (the
    // measures are then not summed to find out).
    bool ReplaceInLeaf(const Place& place, std::size_t at, std::size_t erase, const T* data, std::size_t n,
                       bool sameMeasure = false);

    // Overwrites [at, at + n) in the leaf of `place` (found by FindKey on the list as it is now) with data[0, n),
    // where the caller knows that the elements written measure as much together as those they replace: no count
    // or measure above the leaf changes. False (nothing done) when the range is not in that leaf or a node on the
    // way is shared.
    bool OverwriteInLeaf(const Place& place, std::size_t at, const T* data, std::size_t n);

    // Whether the place's way leads from the root, through a parent of the width it names, to the leaf it names
    // holding as many elements from the index it names.
    bool Leads(const Place& place) const
    {
        const Node* node = fRoot.get();
        std::size_t start = 0, parentWidth = 0;
        for (std::size_t d = 0; d < place.depth; ++d) {
            if (!node || node->leaf) return false;
            const auto* in = static_cast<const Inner*>(node);
            const std::size_t c = place.way[d];
            if (c >= in->n) return false;
            for (std::size_t i = 0; i < c; ++i) start += in->counts[i];
            parentWidth = in->n;
            node = in->child[c].get();
        }
        return node && node->leaf && static_cast<const Leaf*>(node)->Items() == place.leaf.items && node->n == place.leaf.size &&
               start == place.leaf.start && parentWidth == place.parentWidth;
    }

    // Replaces [at, at + erase) by data[0, n). Within one leaf that keeps its size in bounds, one descent.
    void Replace(std::size_t at, std::size_t erase, const T* data, std::size_t n)
    {
        assert(at + erase <= size());
        if (erase == 0 && n == 0) return;
        Forget();
        if (!fRoot) {
            fRoot = Made(data, n);
            return;
        }
        if (n == 0 && erase == size()) {
            fRoot = Ref();  // all of it goes: nothing to walk or to copy
            return;
        }
        if (FastReplace(at, erase, data, n)) return;
        // On a second reference to the root: Splice copies what it changes, so that the tree stays as it was
        // until the new root takes its place (nothing can throw after that).
        Ref work = fRoot;
        std::vector<Ref> made;
        Splice(work, at, erase, data, n, made);
        SetRoot(std::move(made));
    }
    void Insert(std::size_t at, const T* data, std::size_t n) { Replace(at, 0, data, n); }
    void Insert(std::size_t at, const T& item) { Replace(at, 0, &item, 1); }
    void Erase(std::size_t at, std::size_t n) { Replace(at, n, nullptr, 0); }
    void Set(std::size_t i, const T& item) { Replace(i, 1, &item, 1); }
    template <class F>
    void Update(std::size_t i, F&& change)
    {
        T item = (*this)[i];
        change(item);
        Set(i, item);
    }
    void push_back(const T& item) { Replace(size(), 0, &item, 1); }
    void clear()
    {
        Forget();
        fRoot = Ref();
    }

    // Calls f(items, count) for the contiguous spans of [from, to), in order.
    template <class F>
    void ForEachChunk(std::size_t from, std::size_t to, F&& f) const
    {
        if (fRoot && from < to) Visit(fRoot.get(), 0, from, std::min(to, size()), f);
    }
    // Calls f(items, count, index of items[0]) for the contiguous spans of [from, to), in order, until it
    // returns false.
    template <class F>
    void ForEachChunkWhile(std::size_t from, std::size_t to, F&& f) const
    {
        if (fRoot && from < to) VisitWhile(fRoot.get(), 0, from, std::min(to, size()), f);
    }
    template <class F>
    void ForEachChunk(F&& f) const
    {
        ForEachChunk(0, size(), std::forward<F>(f));
    }
    std::vector<T> ToVector() const
    {
        std::vector<T> out;
        out.reserve(size());
        ForEachChunk([&](const T* p, std::size_t n) { out.insert(out.end(), p, p + n); });
        return out;
    }

    class const_iterator {
    public:
        using iterator_category = std::forward_iterator_tag;
        using value_type = T;
        using difference_type = std::ptrdiff_t;
        using pointer = const T*;
        using reference = const T&;
        const_iterator() = default;
        const_iterator(const PersistentSeq* seq, std::size_t i) : fSeq(seq), fIndex(i) { Load(); }
        reference operator*() const { return fChunk.items[fIndex - fChunk.start]; }
        pointer operator->() const { return &**this; }
        const_iterator& operator++()
        {
            ++fIndex;
            if (fIndex >= fChunk.start + fChunk.size) Load();
            return *this;
        }
        const_iterator operator++(int)
        {
            const_iterator old = *this;
            ++*this;
            return old;
        }
        std::size_t Index() const { return fIndex; }
        friend bool operator==(const const_iterator& a, const const_iterator& b) { return a.fIndex == b.fIndex; }

    private:
        void Load()
        {
            if (fSeq && fIndex < fSeq->size()) fChunk = fSeq->Find(fIndex);
        }
        const PersistentSeq* fSeq = nullptr;
        std::size_t fIndex = 0;
        Chunk fChunk;
    };
    using iterator = const_iterator;
    const_iterator begin() const { return const_iterator(this, 0); }
    const_iterator end() const { return const_iterator(this, size()); }

    // Sequences sharing their root are equal without looking further; otherwise the subtrees they share at the
    // same place are passed over whole (see CommonPrefix), so that a copy edited and edited back costs the
    // height of the tree and the edit, not the length.
    friend bool operator==(const PersistentSeq& a, const PersistentSeq& b)
    {
        if (a.fRoot == b.fRoot) return true;
        return a.size() == b.size() && CommonPrefix(a, b) == a.size();
    }
    bool SharesWith(const PersistentSeq& other) const { return fRoot == other.fRoot; }

    // Builds a sequence from left to right (PersistentSeqBuilder.h).
    class Builder;

    // How many elements from the start (CommonSuffix: from the end) two sequences hold equal. Subtrees the two
    // share at the same place are passed over whole, so after an edit of a shared copy the cost follows the
    // tree's height and the edit, not the length.
    static std::size_t CommonPrefix(const PersistentSeq& a, const PersistentSeq& b) { return Common<false>(a, b); }
    static std::size_t CommonSuffix(const PersistentSeq& a, const PersistentSeq& b) { return Common<true>(a, b); }

    // For two sequences of one shape (nodes at the same places holding as many elements): calls
    // f(at, a's elements, n) for each stretch [at, at + n) where they differ, in order; stretches of a leaf
    // fewer than `join` equal elements apart are one. Subtrees the two share are passed over whole, so that the
    // cost follows the leaves that differ. False when the shapes differ (f may have been called for some
    // stretches by then).
    template <class F>
    static bool ForEachDifference(const PersistentSeq& a, const PersistentSeq& b, std::size_t join, F&& f)
    {
        if (!a.fRoot || !b.fRoot) return !a.fRoot && !b.fRoot;
        return Differences(a.fRoot.get(), b.fRoot.get(), 0, join, f);
    }

    // For a listed type (LeafListing): calls visit(items, n) for the elements of each leaf alive in any
    // sequence of the type, wherever the sequence is kept. No leaf is made or ends meanwhile (another thread
    // doing so waits); `visit` may not make or drop sequences of the type. Returns the elements visited.
    template <class Visit>
    static std::size_t ForEachLiveLeaf(Visit&& visit)
        requires LeafListing<T>::kListed
    {
        persistent_detail::LeafList& live = LeafListing<T>::Leaves();
        const std::lock_guard<std::mutex> hold(live.lock);
        std::size_t elements = 0;
        for (void* node = live.first; node; node = ListingOf(node).next) {
            const auto* leaf = static_cast<const Leaf*>(static_cast<Node*>(node));
            visit(leaf->Items(), std::size_t{leaf->n});
            elements += leaf->n;
        }
        return elements;
    }

    // For tests: every node's count and measure agree with what it holds, leaves at one depth.
    bool CheckInvariants() const { return !fRoot || Check(fRoot.get(), Height(fRoot.get())); }

private:
    template <class F>
    static void Visit(const Node* node, std::size_t start, std::size_t from, std::size_t to, F& f)
    {
        if (node->leaf) {
            const auto* leaf = static_cast<const Leaf*>(node);
            const std::size_t s = std::max(from, start) - start, e = std::min(to, start + leaf->n) - start;
            if (e > s) f(leaf->Items() + s, e - s);
            return;
        }
        const auto* in = static_cast<const Inner*>(node);
        bool first = true;
        for (std::size_t c = 0; c < in->n && start < to; ++c) {
            if (start + in->counts[c] > from) {
                const Node* child = in->child[c].get();
                if (child->leaf) FetchLeavesAhead(in, c, start, to, std::exchange(first, false));
                Visit(child, start, from, to, f);
            }
            start += in->counts[c];
        }
    }
    // A walk over the leaves in order fetches the two after the one it reads (child c of `in`, starting at
    // element `start`), those that start before `to`: leaves made at different times lie apart in memory, where
    // the processor does not see the walk coming. (The children of a node all have one height: the one read
    // tells whether they are leaves.)
    static void FetchLeavesAhead(const Inner* in, std::size_t c, std::size_t start, std::size_t to, bool first)
    {
        const std::size_t next = start + in->counts[c];
        if (c + 1 >= in->n || next >= to) return;
        if (first) PrefetchNode(in->child[c + 1].get(), true);
        if (c + 2 < in->n && next + in->counts[c + 1] < to) PrefetchNode(in->child[c + 2].get(), true);
    }

    template <class F>
    static bool VisitWhile(const Node* node, std::size_t start, std::size_t from, std::size_t to, F& f)
    {
        if (node->leaf) {
            const auto* leaf = static_cast<const Leaf*>(node);
            const std::size_t s = std::max(from, start) - start, e = std::min(to, start + leaf->n) - start;
            return e <= s || f(leaf->Items() + s, e - s, start + s);
        }
        const auto* in = static_cast<const Inner*>(node);
        bool first = true;
        for (std::size_t c = 0; c < in->n && start < to; ++c) {
            if (start + in->counts[c] > from) {
                const Node* child = in->child[c].get();
                if (child->leaf) FetchLeavesAhead(in, c, start, to, std::exchange(first, false));
                if (!VisitWhile(child, start, from, to, f)) return false;
            }
            start += in->counts[c];
        }
        return true;
    }

    // Comparing two sequences (PersistentSeqCompare.h).
    struct Span;
    template <bool Back>
    Span SpanAt(std::size_t p, std::size_t maxHeight) const;
    template <bool Back>
    static std::size_t Common(const PersistentSeq& a, const PersistentSeq& b);
    template <class F>
    static bool Differences(const Node* x, const Node* y, std::size_t start, std::size_t join, F& f);

    static bool Check(const Node* node, std::size_t height)
    {
        if (node->leaf) {
            if (height != 0 || node->n == 0) return false;
            const auto* leaf = static_cast<const Leaf*>(node);
            M m{};
            for (std::size_t i = 0; i < leaf->n; ++i) m = m + M::Of(leaf->Items()[i]);
            return leaf->count == leaf->n && m == leaf->measure;
        }
        if (height == 0 || node->n == 0) return false;
        const auto* in = static_cast<const Inner*>(node);
        M m{};
        std::size_t c = 0;
        for (std::size_t i = 0; i < in->n; ++i) {
            const Node* child = in->child[i].get();
            if (!child || child->count != in->counts[i] || !(child->measure == in->measures[i])) return false;
            if (!Check(child, height - 1)) return false;
            m = m + in->measures[i];
            c += in->counts[i];
        }
        return c == in->count && m == in->measure;
    }

    bool FastReplace(std::size_t at, std::size_t erase, const T* data, std::size_t n);
    // The measure of a span after its part `removed` became `added`: from the span's measure where the measure
    // can tell (`M::Replaced`), from its elements otherwise.
    template <class Recount>
    static M Remeasured(const M& total, const M& removed, const M& added, Recount&& recount);
    // The same for a part of a span between the measures of the elements (or children) beside it in the span
    // (null at the span's ends): by `M::ReplacedBetween` where the measure has it (one whose sum depends on
    // neighbours meeting, such as a thread list's groups), which needs no walk over the span.
    static constexpr bool kBetween = requires(const M& m) { M::ReplacedBetween(m, m, m, &m, &m); };
    template <class Recount>
    static M RemeasuredBetween(const M& total, const M& removed, const M& added, const M* before, const M* after, Recount&& recount);
    // Child c of `in` changed from `count` elements of measure `before`: the node's counts and measures follow.
    static void ChildChanged(Inner* in, std::size_t c, const M& before, std::size_t count);
    // Replaces [pos, pos + erase) of the leaf at the end of `way` (child indices from `ref` down) by data[0, n),
    // the leaf keeping its size in bounds. The way down is walked in a loop (each node made this tree's own,
    // copied where shared), then the nodes above the leaf take its new count and measure, lowest first: the
    // count by the difference, the measure where it changed (an edit that keeps the leaf's length and measure,
    // such as a run made longer at the cost of the next, leaves the nodes above as they are).
    static void EditLeaf(Ref& ref, const uint8_t* way, std::size_t pos, std::size_t erase, const T* data, std::size_t n,
                         bool sameMeasure = false);
    // The edit of EditLeaf once the way is this tree's own: `m` the leaf, above(d) for d in [0, depth) the nodes
    // from the top down to its parent, way[d] the child of above(d) on the way.
    template <class Above>
    static void EditLeafOf(Leaf* m, Above above, const uint8_t* way, std::size_t depth, std::size_t pos, std::size_t erase,
                           const T* data, std::size_t n, bool sameMeasure = false);

    // Where a leaf of `total` elements (more than a leaf holds, at most two leaves' worth) splits after an edit
    // wrote `n` elements at `pos`. The elements on the side of the edit that edits in a row leave behind stay
    // together: those before it in the left leaf when it lies in the leaf's second half (edits made from left to
    // right: typing), those after it in the right leaf otherwise (edits made from right to left: notes made from
    // a story's end back, each thread put before the last). Either way that leaf holds at least half of them all
    // and the other a quarter of a leaf or more (a smaller one would be joined again with its neighbour), so
    // that edits in a row leave leaves three quarters full behind them instead of half-empty ones.
    static std::size_t SplitPoint(std::size_t pos, std::size_t n, std::size_t total);

    // Where EditSplitting cuts the two leaves: after the edit (AfterEdit), or where Splice would (SplitPoint).
    enum class Cut : uint8_t { AfterEdit, AsSplice };
    // EditLeaf for a leaf that overflows (`depth` levels below the root, at most two leaves' worth after the edit):
    // it becomes two, and each node on the way up that then holds more than kFan children becomes two, halves as
    // MakeInners makes them, up to the first node with room; false (nothing done) when the root is full as well.
    // The nodes on the way are changed in place where this list alone holds them and copied where shared; every
    // node made is had before anything changes, so that a refusal of memory leaves the list as it was.
    // AfterEdit: the elements before the edit stay together in the left leaf (at least half of them all, the
    // right leaf keeping a sixteenth of a leaf or more), so that edits made from left to right (ruby set
    // character by character, typing) leave full leaves behind them instead of half-empty ones.
    bool EditSplitting(const uint8_t* way, std::size_t depth, std::size_t pos, std::size_t erase, const T* data, std::size_t n,
                       Cut how);

    // An edit that the leaf at the end of `way` cannot take alone (the range goes on into the next leaf, or the
    // leaf is left under a quarter of its capacity), made in place in that leaf and a neighbour in the same
    // parent: the pair becomes one leaf when the rest fits in one, else two of about half each. False (nothing
    // done) when the range reaches past the neighbour, when nothing or less than a quarter of a leaf is left, or
    // when the parent, not the root, would fall under a quarter of its children (those go through Splice, which
    // joins nodes above as well). The way is made this list's own (copied where shared: a leaf or node shared
    // with another version is replaced, never changed), every new leaf had before anything changes.
    bool EditPair(const uint8_t* way, std::size_t depth, std::size_t pos, std::size_t erase, const T* data, std::size_t n);

    // The way down to the leaf of the last edit in place (see LeafFinger): kept while every change of the list
    // since left that way as it was. Each change that may not (a leaf split or joined, nodes copied, the root
    // replaced) forgets it first.
    struct Finger {
        static constexpr std::size_t kMaxDepth = 6;
        const Node* root = nullptr;  // of the list when the finger was taken (a list moved from has none)
        const Node* leafNode = nullptr;  // none: no finger
        const Node* nodes[kMaxDepth];
        uint8_t way[kMaxDepth];
        uint8_t depth = 0;
        uint8_t parentWidth = 0;
        std::size_t start = 0;  // the index of the leaf's first element
        int64_t before = 0;  // the key of the elements before the leaf
    };
    // Where the list keeps its finger: apart, made at its first edit in place, so that a list (a story's strand,
    // in the array of its record) is no larger and a copy of a record copies none. A copy of the list starts
    // without one; a list moved takes it along.
    class FingerRoom {
    public:
        FingerRoom() = default;
        FingerRoom(const FingerRoom&) noexcept {}
        FingerRoom(FingerRoom&& other) noexcept : kept(std::exchange(other.kept, nullptr)) {}
        FingerRoom& operator=(const FingerRoom&) noexcept
        {
            if (kept) kept->leafNode = nullptr;
            return *this;
        }
        FingerRoom& operator=(FingerRoom&& other) noexcept
        {
            if (this != &other) {
                delete kept;
                kept = std::exchange(other.kept, nullptr);
            }
            return *this;
        }
        ~FingerRoom() { delete kept; }
        Finger* kept = nullptr;
    };
    struct NoFinger {};
    static constexpr bool kFinger = LeafFinger<T>::kKept;
    bool HasFinger() const
    {
        if constexpr (kFinger) return fFinger.kept != nullptr;
        return false;
    }
    void Forget()
    {
        if constexpr (kFinger) {
            if (fFinger.kept) fFinger.kept->leafNode = nullptr;
        }
    }
    // A list that is one leaf keeps no finger: found from its root at once, it would only pay for the check.
    static bool Fingerable(const Place& place) { return place.byFingerKey && place.depth > 0 && place.depth <= Finger::kMaxDepth; }
    void Remember(const Place& place)
    {
        if constexpr (kFinger) {
            if (!fFinger.kept) {
                if (!Fingerable(place)) return;
                // Without memory for it the list goes on without a finger.
                fFinger.kept = new (std::nothrow) Finger;
                if (!fFinger.kept) return;
            }
            Finger& f = *fFinger.kept;
            // Found by the finger itself: the way it holds.
            if (f.leafNode == place.leafNode && f.root == fRoot.get()) return;
            if (!Fingerable(place)) {
                f.leafNode = nullptr;
                return;
            }
            f.root = fRoot.get();
            f.leafNode = place.leafNode;
            f.depth = static_cast<uint8_t>(place.depth);
            f.parentWidth = static_cast<uint8_t>(place.parentWidth);
            // Whole arrays (a copy of known size, no call); the entries past the depth are never read.
            std::memcpy(f.nodes, place.nodes, sizeof f.nodes);
            std::memcpy(f.way, place.way, sizeof f.way);
            f.start = place.leaf.start;
            f.before = place.leafBefore;
        }
    }
    // FindKey's element in the finger's leaf, which holds unit k of the key.
    template <class Key>
    static std::size_t FindInLeaf(int64_t k, Key key, const Leaf* leaf, const Finger& f, Place* place)
    {
        int64_t lo = f.before, hi = f.before + key(leaf->measure);
        std::size_t a = 0, b = leaf->n - 1;
        // From both ends, as FindKey reads a node.
        while (a < b) {
            const int64_t front = key(M::Of(leaf->Items()[a]));
            if (lo + front > k) break;
            lo += front;
            if (++a == b) break;
            const int64_t back = key(M::Of(leaf->Items()[b]));
            if (hi - back <= k) {
                lo = hi - back;
                a = b;
                break;
            }
            hi -= back;
            --b;
        }
        if (place) {
            place->index = f.start + a;
            place->before = lo;
            place->leaf = {leaf->Items(), leaf->n, f.start};
            place->depth = f.depth;
            place->parentWidth = f.parentWidth;
            std::memcpy(place->nodes, f.nodes, sizeof f.nodes);
            std::memcpy(place->way, f.way, sizeof f.way);
            place->leafNode = leaf;
            place->leafBefore = f.before;
            place->byFingerKey = true;
        }
        return f.start + a;
    }

    Ref fRoot;
    [[no_unique_address]] std::conditional_t<kFinger, FingerRoom, NoFinger> fFinger;
};

template <class T, class M, class Memory>
void PersistentSeq<T, M, Memory>::Node::Destroy(Node* node)
{
    // Each child is read as its reference goes: a tree dropped whole (a kept state given up) is read node by node
    // from memory, so the children are all asked for at once.
    if (!node->leaf) {
        const auto* in = static_cast<const Inner*>(node);
        for (std::size_t i = 0; i < in->n; ++i) persistent_detail::FetchLine(in->child[i].get());
    }
    if constexpr (LeafListing<T>::kListed) {
        if (node->leaf) Unlist(static_cast<Leaf*>(node));
    }
    persistent_detail::DestroyNode<Leaf, Inner, Memory>(node);
}

}  // namespace host::doc
