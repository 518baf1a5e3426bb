#pragma once
// PersistentSeq's builder: a sequence made from left to right, sharing the whole leaves it takes.
#include <algorithm>
#include <cassert>
#include <cstddef>
#include <utility>
#include <vector>

#include "PersistentSeq.h"

namespace host::doc {

// Builds a sequence from left to right in O(its length / leaf size) node operations: elements are packed
// into full leaves, and the leaves of another sequence that a range takes whole are shared, not copied.
// Every leaf made holds at least a quarter of its capacity unless the whole sequence is smaller.
template <class T, class M, class Memory>
class PersistentSeq<T, M, Memory>::Builder {
public:
    Builder() = default;
    Builder(const Builder&) = delete;
    Builder& operator=(const Builder&) = delete;
    void Append(const T* data, std::size_t n)
    {
        if (fOpen && n < kLeafMax - fOpen->n) {  // the common short piece: into the open leaf, which stays open
            static_cast<Leaf*>(fOpen.get())->Write(fOpen->n, 0, data, n, /*unseen=*/true);
            return;
        }
        while (n > 0) {
            if (!fOpen) fOpen = Ref(NewLeaf());
            auto* leaf = static_cast<Leaf*>(fOpen.get());
            const std::size_t take = std::min<std::size_t>(n, kLeafMax - leaf->n);
            leaf->Write(leaf->n, 0, data, take, /*unseen=*/true);
            data += take;
            n -= take;
            if (leaf->n == kLeafMax) Close();
        }
    }
    void Append(const T& item) { Append(&item, 1); }
    // Appends elements [from, to) of `seq`. Consecutive ranges of one sequence read on from the leaf read
    // last, so that many short ranges cost no descent each.
    void Append(const PersistentSeq& seq, std::size_t from, std::size_t to)
    {
        to = std::min(to, seq.size());
        while (from < to) {
            if (fSource != seq.fRoot.get() || from < fSourceStart || from >= fSourceStart + (*fSourceLeaf)->n) {
                Seek(seq, from);
            }
            const Ref& ref = *fSourceLeaf;
            const auto* leaf = static_cast<const Leaf*>(ref.get());
            const std::size_t s = from - fSourceStart, e = std::min<std::size_t>(to - fSourceStart, leaf->n);
            if (s == 0 && e == leaf->n) {
                AppendLeaf(ref);
            } else {
                Append(leaf->Items() + s, e - s);
            }
            from = fSourceStart + e;
        }
    }
    std::size_t size() const { return fSize + (fOpen ? fOpen->n : 0); }
    // The sequence built; the builder is empty again.
    PersistentSeq Finish()
    {
        if (fOpen && fOpen->n < kQuarter && !fLeaves.empty()) {
            // A short last leaf joins the one before it.
            const Ref last = std::move(fLeaves.back());
            fLeaves.pop_back();
            fSize -= last->n;
            const Ref open = std::move(fOpen);
            Spread(static_cast<const Leaf*>(last.get())->Items(), last->n, static_cast<const Leaf*>(open.get())->Items(), open->n);
        }
        if (fOpen) Close();
        PersistentSeq out;
        out.fRoot = PersistentSeq::Build(std::move(fLeaves));
        fLeaves.clear();
        fSize = 0;
        return out;
    }

private:
    static constexpr std::size_t kQuarter = kLeafMax / 4;
    void Close()
    {
        static_cast<Leaf*>(fOpen.get())->Sum();
        fSize += fOpen->n;
        fLeaves.push_back(std::move(fOpen));
    }
    // Appends at most a leaf's worth of items so that no leaf ends up short.
    void Put(const T* data, std::size_t n)
    {
        assert(n <= kLeafMax);
        if (!fOpen || fOpen->n + n <= kLeafMax) {
            Append(data, n);
            return;
        }
        const Ref open = std::move(fOpen);
        Spread(static_cast<const Leaf*>(open.get())->Items(), open->n, data, n);
    }
    // With no leaf open: items a then b (together at most two leaves) as one leaf left open, or evenly over
    // two, the first closed and the second left open.
    void Spread(const T* a, std::size_t na, const T* b, std::size_t nb)
    {
        T all[2 * kLeafMax];
        std::copy(a, a + na, all);
        std::copy(b, b + nb, all + na);
        const std::size_t total = na + nb;
        const std::size_t first = total <= kLeafMax ? total : total / 2;
        Append(all, first);
        if (first == total) return;
        if (fOpen) Close();
        Append(all + first, total - first);
    }
    void AppendLeaf(const Ref& ref)
    {
        const auto* leaf = static_cast<const Leaf*>(ref.get());
        if (leaf->n >= kQuarter && (!fOpen || fOpen->n >= kQuarter)) {
            if (fOpen) Close();
            fSize += leaf->n;
            fLeaves.push_back(ref);
            return;
        }
        Put(leaf->Items(), leaf->n);
    }
    // Finds the leaf of `seq` holding element i.
    void Seek(const PersistentSeq& seq, std::size_t i)
    {
        const Ref* ref = &seq.fRoot;
        std::size_t start = 0;
        while (!(*ref)->leaf) {
            const auto* in = static_cast<const Inner*>(ref->get());
            std::size_t c = 0;
            while (c + 1 < in->n && i >= start + in->counts[c]) start += in->counts[c++];
            ref = &in->child[c];
        }
        fSource = seq.fRoot.get();
        fSourceLeaf = ref;
        fSourceStart = start;
    }

    std::vector<Ref> fLeaves;
    Ref fOpen;  // the leaf being filled (its measure is summed when it is closed)
    std::size_t fSize = 0;  // elements in fLeaves
    // The leaf of a source sequence read last (the source must not change while it is read).
    const Node* fSource = nullptr;
    const Ref* fSourceLeaf = nullptr;
    std::size_t fSourceStart = 0;
};

}  // namespace host::doc
