#pragma once
// Run list edits whose change of a run is inlined where they are made: a tool changing text character by
// character makes one of these edits a character.
#include <algorithm>
#include <map>
#include <new>
#include <utility>
#include <vector>

#include "Model.h"

namespace host::doc {
namespace runs_detail {

// An object of its own type, so that the descent inlines it (and a run list's finger knows it).
inline constexpr RunLengthKey RunLength{};

// A few runs held in place, more on the heap: what one edit of a run list rewrites is mostly a handful.
class RunBuffer {
public:
    explicit RunBuffer(std::size_t capacity) : fData(fPlace)
    {
        if (capacity > kInPlace) {
            fMore.reserve(capacity);
            fData = fMore.data();
        }
    }
    RunBuffer(const RunBuffer&) = delete;
    RunBuffer& operator=(const RunBuffer&) = delete;
    bool empty() const { return fSize == 0; }
    std::size_t size() const { return fSize; }
    Run* data() { return fData; }
    const Run* begin() const { return fData; }
    const Run* end() const { return fData + fSize; }
    const Run& front() const { return fData[0]; }
    Run& back() { return fData[fSize - 1]; }
    void push_back(const Run& run)
    {
        if (fData == fPlace && fSize < kInPlace) [[likely]] {
            fData[fSize++] = run;
            return;
        }
        PushOnHeap(run);
    }
    void append(const Run* r, std::size_t n)
    {
        for (std::size_t k = 0; k < n; ++k) push_back(r[k]);
    }

private:
    // Past the runs held in place (all of them in use when the data is still there).
    [[gnu::noinline]] void PushOnHeap(const Run& run)
    {
        if (fData == fPlace) fMore.assign(fPlace, fPlace + fSize);
        fMore.push_back(run);
        fData = fMore.data();
        ++fSize;
    }

    static constexpr std::size_t kInPlace = 8;
    union {
        Run fPlace[kInPlace];  // uninitialised: written before it is read
    };
    std::vector<Run> fMore;
    Run* fData;
    std::size_t fSize = 0;
};

// Adds `run` to `out`, joined with the last run when they are alike; empty runs go.
template <class Runs>
[[gnu::always_inline]] inline void PushMerged(Runs& out, const Run& run)
{
    if (run.length <= 0) return;
    if (!out.empty() && out.back().style == run.style && out.back().overrides == run.overrides) {
        out.back().length += run.length;
    } else {
        out.push_back(run);
    }
}

}  // namespace runs_detail

// RunsTransform with the change of a run as any callable: a lambda is inlined, so that the run it gives stays
// in registers instead of going through memory and back.
template <class Change>
bool RunsTransformWith(RunList& runs, int32 at, int32 count, Change&& change, RunsReplaced* replaced)
{
    if (count <= 0 || runs.empty()) return false;
    const int32 end = at + count;
    // One descent finds the first run touched and its leaf; the runs around it are read from that leaf when
    // they lie in it (the usual case), from the list otherwise.
    RunList::Place place;
    const std::size_t first = runs.FindKey(std::max(at, 0), runs_detail::RunLength, &place);
    if (first == runs.size()) return false;
    const RunList::Chunk& leaf = place.leaf;
    const auto firstStart = static_cast<int32>(place.before);
    const std::size_t leafEnd = leaf.start + leaf.size;
    std::size_t last = first;
    for (int32 pos = firstStart + leaf.items[first - leaf.start].length; end > pos;) {
        if (last + 1 == leafEnd) {
            int32 lastStart = 0;
            last = std::min(RunIndexAt(runs, end - 1, &lastStart), runs.size() - 1);
            break;
        }
        pos += leaf.items[++last - leaf.start].length;
    }
    // The runs touched and their neighbours on either side, rewritten in one replacement: the parts outside
    // [at, end) keep their attributes, the parts inside are changed, and alike neighbours are joined.
    const std::size_t lo = first > 0 ? first - 1 : 0;
    const std::size_t hi = std::min(runs.size(), last + 2);
    runs_detail::RunBuffer copied(0);
    const Run* old = nullptr;
    if (lo >= leaf.start && hi <= leafEnd) {
        old = leaf.items + (lo - leaf.start);
    } else {
        runs.ForEachChunk(lo, hi, [&](const Run* r, std::size_t n) { copied.append(r, n); });
        old = copied.data();
    }
    const std::size_t oldSize = hi - lo;
    // Puts `made` in place of the runs read (`sameMeasure`: they measure as much); false when they are the runs
    // read (the list and the nodes it shares are left alone).
    auto put = [&](const Run* made, std::size_t size, bool sameMeasure) {
        if (size == oldSize && std::equal(made, made + size, old)) return false;
        if (replaced) {
            replaced->at = lo;
            replaced->count = size;
            replaced->old.assign(old, old + oldSize);
        }
        if (!runs.ReplaceInLeaf(place, lo, oldSize, made, size, sameMeasure)) runs.Replace(lo, oldSize, made, size);
        return true;
    };
    // The usual edit (a character or a word inside one run): the run split around the changed part, joined
    // with its neighbours where they are alike, in a few runs held here.
    const Run& r = leaf.items[first - leaf.start];
    if (first == last && at >= firstStart && end <= firstStart + r.length) {
        const Run to = change(r);
        // Changed into what it is (a same-length change inside one run, mostly): the list stays as it is.
        if (to.style == r.style && to.overrides == r.overrides) return false;
        Run made[5];
        std::size_t size = 0;
        // The runs' fields by value: `to` comes back in registers, and read back from memory as a whole right
        // after it was written there field by field it would wait for the writes.
        auto push = [&](int32 length, UID style, Overrides overrides) {
            if (length <= 0) return;
            if (size > 0 && made[size - 1].style == style && made[size - 1].overrides == overrides) {
                made[size - 1].length += length;
            } else {
                made[size++] = Run{length, style, overrides};
            }
        };
        if (lo < first) push(old[0].length, old[0].style, old[0].overrides);
        push(at - firstStart, r.style, r.overrides);
        push(count, to.style, to.overrides);
        push(firstStart + r.length - end, r.style, r.overrides);
        if (hi > first + 1) push(old[oldSize - 1].length, old[oldSize - 1].style, old[oldSize - 1].overrides);
        // The same lengths in all, and the same styles when the change kept the run's: the same measure.
        return put(made, size, to.style == r.style);
    }
    int32 pos = firstStart - (lo < first ? old[0].length : 0);

    // Runs alike before are alike after: each distinct set is changed once (the first few looked up in a
    // short list, the rest in a map).
    constexpr std::size_t kShort = 8;
    struct Recent {
        union {
            std::pair<Run, Run> items[kShort];  // uninitialised: written before it is read
        };
        Recent() {}
    } recent;
    std::size_t held = 0;
    std::map<std::pair<uint32, uint32>, Run> more;
    auto changed = [&](const Run& r) -> Run {
        for (std::size_t k = 0; k < held; ++k) {
            const auto& [from, to] = recent.items[k];
            if (from.style == r.style && from.overrides == r.overrides) return to;
        }
        if (held < kShort) {
            new (&recent.items[held]) std::pair<Run, Run>(r, change(r));
            return recent.items[held++].second;
        }
        auto [it, made] = more.try_emplace({r.style.Get(), r.overrides.Id()});
        if (made) it->second = change(r);
        return it->second;
    };
    runs_detail::RunBuffer out(oldSize + 2);
    for (std::size_t k = 0; k < oldSize; ++k) {
        const Run& r = old[k];
        const int32 s = std::clamp(at, pos, pos + r.length), e = std::clamp(end, pos, pos + r.length);
        runs_detail::PushMerged(out, Run{s - pos, r.style, r.overrides});
        if (e > s) {
            const Run to = changed(r);
            runs_detail::PushMerged(out, Run{e - s, to.style, to.overrides});
        }
        runs_detail::PushMerged(out, Run{pos + r.length - e, r.style, r.overrides});
        pos += r.length;
    }
    return put(out.data(), out.size(), false);
}

}  // namespace host::doc
