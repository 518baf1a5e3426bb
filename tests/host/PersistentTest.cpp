// The persistent sequences and tables under the document state: random edits against a plain vector, kept
// copies untouched by later edits, and positions by measure.
#include <gtest/gtest.h>

#include <algorithm>
#include <functional>
#include <map>
#include <memory>
#include <random>
#include <set>
#include <string>
#include <vector>

#include "document/Model.h"
#include "document/Persistent.h"

namespace host::doc {
namespace {

// Values of the run and record tests: the text given, as a string value; and back.
styles::AttrValue V(std::string_view text) { return styles::AttrValue::String(WideString(text)); }
std::string Text(const styles::AttrValue& v) { return v.AsString() ? v.AsString()->GetUTF8String() : std::string(); }

// Counts the elements and the sum of their values, and how many are zero.
struct SumMeasure {
    int64_t sum = 0;
    int64_t zeros = 0;
    static SumMeasure Of(const uint32_t& v) { return {v, v == 0 ? 1 : 0}; }
    friend SumMeasure operator+(SumMeasure a, SumMeasure b) { return {a.sum + b.sum, a.zeros + b.zeros}; }
    friend bool operator==(SumMeasure, SumMeasure) = default;
};
using Seq = PersistentSeq<uint32_t, SumMeasure>;

void ExpectSame(const Seq& seq, const std::vector<uint32_t>& ref)
{
    ASSERT_TRUE(seq.CheckInvariants());
    ASSERT_EQ(seq.size(), ref.size());
    EXPECT_EQ(seq.ToVector(), ref);
    std::vector<uint32_t> iterated(seq.begin(), seq.end());
    EXPECT_EQ(iterated, ref);
    int64_t sum = 0;
    for (uint32_t v : ref) sum += v;
    EXPECT_EQ(seq.Measure().sum, sum);
    // Walks over part of it: a range, one element, and a walk told to stop after its second span.
    const std::size_t n = ref.size();
    for (const auto& [from, to] : {std::pair(n / 3, 2 * n / 3 + 1), std::pair(n / 2, n / 2 + 1), std::pair<std::size_t, std::size_t>(1, n)}) {
        std::vector<uint32_t> part;
        seq.ForEachChunk(from, to, [&](const uint32_t* p, std::size_t k) { part.insert(part.end(), p, p + k); });
        const std::size_t end = std::min(to, n), begin = std::min(from, end);
        EXPECT_EQ(part, std::vector<uint32_t>(ref.begin() + static_cast<std::ptrdiff_t>(begin), ref.begin() + static_cast<std::ptrdiff_t>(end)));
    }
    std::vector<uint32_t> two;
    std::size_t spans = 0, firstIndex = n;
    seq.ForEachChunkWhile(n / 4, n, [&](const uint32_t* p, std::size_t k, std::size_t index) {
        if (spans == 0) firstIndex = index;
        two.insert(two.end(), p, p + k);
        return ++spans < 2;
    });
    if (n / 4 < n) {
        EXPECT_EQ(firstIndex, n / 4);
        ASSERT_LE(n / 4 + two.size(), n);
        EXPECT_EQ(two, std::vector<uint32_t>(ref.begin() + static_cast<std::ptrdiff_t>(n / 4), ref.begin() + static_cast<std::ptrdiff_t>(n / 4 + two.size())));
        EXPECT_LE(spans, 2u);
    }
}

TEST(PersistentSeqTest, RandomEditsMatchAVectorAndLeaveCopiesAlone)
{
    // Small and large edits, at both ends and inside, over sizes that need several levels.
    for (const uint32_t seed : {1u, 2u, 3u}) {
        std::mt19937 rng(seed);
        Seq seq;
        std::vector<uint32_t> ref;
        std::vector<std::pair<Seq, std::vector<uint32_t>>> kept;
        for (int step = 0; step < 3000; ++step) {
            const std::size_t n = ref.size();
            const int op = static_cast<int>(rng() % 6);
            const std::size_t at = n ? rng() % (n + 1) : 0;
            const std::size_t big = rng() % 8 == 0 ? 600 : 1 + rng() % 5;
            std::vector<uint32_t> data(rng() % 2 ? big : 1);
            for (auto& v : data) v = rng() % 4;
            if (op <= 1 || n == 0) {
                seq.Insert(at, data.data(), data.size());
                ref.insert(ref.begin() + static_cast<std::ptrdiff_t>(at), data.begin(), data.end());
            } else if (op == 2) {
                const std::size_t count = std::min(n - std::min(at, n), std::size_t(rng() % (rng() % 10 == 0 ? 3000 : 6)));
                seq.Erase(at, count);
                ref.erase(ref.begin() + static_cast<std::ptrdiff_t>(at), ref.begin() + static_cast<std::ptrdiff_t>(at + count));
            } else if (op == 3 && at < n) {
                const std::size_t count = std::min(n - at, std::size_t(1 + rng() % 3));
                seq.Replace(at, count, data.data(), data.size());
                ref.erase(ref.begin() + static_cast<std::ptrdiff_t>(at), ref.begin() + static_cast<std::ptrdiff_t>(at + count));
                ref.insert(ref.begin() + static_cast<std::ptrdiff_t>(at), data.begin(), data.end());
            } else if (op == 4 && at < n) {
                seq.Set(at, 7);
                ref[at] = 7;
            } else if (rng() % 20 == 0) {
                kept.emplace_back(seq, ref);
            }
            if (step % 97 == 0) ExpectSame(seq, ref);
        }
        ExpectSame(seq, ref);
        for (const auto& [copy, copyRef] : kept) ExpectSame(copy, copyRef);
    }
}

TEST(PersistentSeqTest, PositionsByMeasure)
{
    std::vector<uint32_t> ref;
    for (uint32_t i = 0; i < 5000; ++i) ref.push_back(i % 3);
    const Seq seq(ref);
    // Prefix sums and the element holding each unit of the sum.
    int64_t sum = 0;
    for (std::size_t i = 0; i <= ref.size(); i += 37) {
        int64_t expected = 0, zeros = 0;
        for (std::size_t k = 0; k < i; ++k) expected += ref[k], zeros += ref[k] == 0;
        EXPECT_EQ(seq.Prefix(i).sum, expected) << i;
        EXPECT_EQ(seq.Prefix(i).zeros, zeros) << i;
    }
    for (int64_t k = 0; k < 200; ++k) {
        SumMeasure before;
        const std::size_t i = seq.FindSum(k, [](const SumMeasure& m) { return m.sum; }, &before);
        sum = 0;
        std::size_t expect = 0;
        while (sum + ref[expect] <= k) sum += ref[expect++];
        EXPECT_EQ(i, expect) << k;
        EXPECT_EQ(before.sum, sum) << k;
    }
    // Found from either end of each node, with the zeros (elements of no width) passed over alike.
    sum = 0;
    std::size_t expect = 0;
    const int64_t total = seq.Measure().sum;
    for (int64_t k = 0; k <= total + 1; ++k) {
        while (expect < ref.size() && sum + ref[expect] <= k) sum += ref[expect++];
        Seq::Place place;
        const std::size_t i = seq.FindKey(k, [](const SumMeasure& m) { return m.sum; }, &place);
        ASSERT_EQ(i, expect) << k;
        ASSERT_EQ(place.index, expect) << k;
        ASSERT_EQ(place.before, sum) << k;
        if (i == ref.size()) continue;
        ASSERT_LE(place.leaf.start, i);
        ASSERT_EQ(place.leaf.items[i - place.leaf.start], ref[i]) << k;
    }
    // The n-th zero, and past the end.
    EXPECT_EQ(seq.FindSum(10, [](const SumMeasure& m) { return m.zeros; }), 30u);
    EXPECT_EQ(seq.FindSum(1'000'000, [](const SumMeasure& m) { return m.sum; }), ref.size());
}

TEST(PersistentSeqTest, EditsFollowingTheWayFoundMatchAVectorAndLeaveCopiesAlone)
{
    // Edits placed by FindKey and made along the way it found: in place, splitting a full leaf, or (when the
    // leaf's parent is full or the edit leaves the leaf) refused and made by Replace; and elements written over
    // as many that measure the same (reversed), refused where a copy shares the way. Runs of left-to-right edits
    // fill leaves one after another; random ones land anywhere. Copies are taken between edits and between
    // finding a place and editing there.
    const auto key = [](const SumMeasure& m) { return m.sum; };
    for (const uint32_t seed : {1u, 2u}) {
        std::mt19937 rng(seed);
        std::vector<uint32_t> ref(3000, 1);
        Seq seq(ref);
        std::vector<std::pair<Seq, std::vector<uint32_t>>> kept;
        int inLeaf = 0, refused = 0, overwritten = 0, overwriteRefused = 0;
        for (int step = 0; step < 6000; ++step) {
            const int64_t total = seq.Measure().sum;
            const int64_t k = step % 3 == 0 ? static_cast<int64_t>(rng() % static_cast<uint64_t>(total)) : (step * 7) % total;
            Seq::Place place;
            const std::size_t i = seq.FindKey(k, key, &place);
            ASSERT_LT(i, ref.size());
            const std::size_t at = i > 0 && rng() % 2 ? i - 1 : i;
            const std::size_t erase = std::min<std::size_t>(ref.size() - at, rng() % 3);
            std::vector<uint32_t> data(rng() % 5 == 0 ? 40 : 1 + rng() % 3);
            for (auto& v : data) v = rng() % 3;
            const bool overwrite = erase > 0 && rng() % 4 == 0;
            if (overwrite) data.assign(ref.rbegin() + static_cast<std::ptrdiff_t>(ref.size() - at - erase), ref.rend() - static_cast<std::ptrdiff_t>(at));
            // Or one of them split in two that add up to it: one element more, measuring the same all the same.
            const bool split = !overwrite && erase > 0 && ref[at] >= 2 && rng() % 4 == 0;
            if (split) {
                data.assign(ref.begin() + static_cast<std::ptrdiff_t>(at), ref.begin() + static_cast<std::ptrdiff_t>(at + erase));
                const uint32_t part = 1 + rng() % (data[0] - 1);
                data.insert(data.begin(), part);
                data[1] -= part;
            }
            // A copy taken after the way was found shares the nodes on it: the edit leaves it as it was.
            if (rng() % (overwrite ? 5 : 50) == 0) kept.emplace_back(seq, ref);
            bool done = false;
            if (overwrite) {
                done = seq.OverwriteInLeaf(place, at, data.data(), data.size());
                ++(done ? overwritten : overwriteRefused);
            }
            if (!done && seq.ReplaceInLeaf(place, at, erase, data.data(), data.size(), split)) {
                ++inLeaf;
            } else if (!done) {
                ++refused;
                seq.Replace(at, erase, data.data(), data.size());
            }
            ref.erase(ref.begin() + static_cast<std::ptrdiff_t>(at), ref.begin() + static_cast<std::ptrdiff_t>(at + erase));
            ref.insert(ref.begin() + static_cast<std::ptrdiff_t>(at), data.begin(), data.end());
            if (rng() % 50 == 0) kept.emplace_back(seq, ref);
            if (step % 97 == 0) ExpectSame(seq, ref);
        }
        ExpectSame(seq, ref);
        for (const auto& [copy, copyRef] : kept) ExpectSame(copy, copyRef);
        EXPECT_GT(inLeaf, 0);
        EXPECT_GT(refused, 0);
        EXPECT_GT(overwritten, 0);
        EXPECT_GT(overwriteRefused, 0);
    }
}

TEST(PersistentSeqDeathTest, AnEditAlongAPlaceTheListNoLongerHasStopsDebugBuilds)
{
#ifdef NDEBUG
    GTEST_SKIP() << "the check is an assertion, compiled into debug builds only";
#else
    const auto key = [](const SumMeasure& m) { return m.sum; };
    const std::vector<uint32_t> ref(3000, 1);
    const uint32_t one = 7;
    struct Case {
        const char* name;
        std::function<void(Seq&)> change;
    };
    const std::vector<Case> cases = {
        {"elements inserted before its leaf", [](Seq& s) { s.Insert(0, std::vector<uint32_t>(5, 2).data(), 5); }},
        {"its leaf edited without it", [&](Seq& s) { s.Insert(1500, one); }},
        {"the list replaced by an equal one", [&](Seq& s) { s = Seq(ref); }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Seq seq(ref);
        Seq::Place place;
        seq.FindKey(1500, key, &place);
        c.change(seq);
        EXPECT_DEATH(seq.ReplaceInLeaf(place, 1500, 1, &one, 1), "not found on this list as it is now");
    }
    // The same edit along a place found on the list as it is goes ahead.
    Seq seq(ref);
    Seq::Place place;
    seq.FindKey(1500, key, &place);
    EXPECT_TRUE(seq.ReplaceInLeaf(place, 1500, 1, &one, 1));
    EXPECT_EQ(seq[1500], one);
#endif
}

TEST(PersistentSeqTest, CopiesShareUntilChanged)
{
    Seq a(std::vector<uint32_t>(10000, 1));
    Seq b = a;
    EXPECT_TRUE(b.SharesWith(a));
    b.Set(5000, 0);
    EXPECT_FALSE(b.SharesWith(a));
    EXPECT_EQ(a[5000], 1u);
    EXPECT_EQ(b[5000], 0u);
    EXPECT_EQ(a.Measure().sum, 10000);
    EXPECT_EQ(b.Measure().sum, 9999);
    EXPECT_FALSE(a == b);
    b.Set(5000, 1);
    EXPECT_TRUE(a == b);
}

// Fetching the way to a place ahead reads the list down to the height asked for and no further than its leaves,
// also when the list has shrunk since its height was taken (the way then ends at the leaf).
TEST(PersistentSeqTest, WaysAheadStopAtTheLeavesOfAListThatShrank)
{
    constexpr std::size_t kLeaf = Seq::kLeafMax;
    const struct {
        std::size_t n;
        std::size_t height;
    } cases[] = {{0, 0}, {1, 0}, {kLeaf, 0}, {kLeaf + 1, 1}, {kLeaf * Seq::kFan, 1}, {kLeaf * Seq::kFan * 3, 2}};
    for (const auto& c : cases) {
        const Seq seq(std::vector<uint32_t>(c.n, 1));
        EXPECT_EQ(seq.Height(), c.height) << c.n << " elements";
    }
    Seq seq(std::vector<uint32_t>(kLeaf * Seq::kFan * 3, 7));
    const std::size_t height = seq.Height();
    for (std::size_t level = 0; level <= height; ++level) {
        seq.PrefetchToIndex(seq.size() - 1, level, height);
        seq.PrefetchToKey(seq.Measure().sum / 2, [](const SumMeasure& m) { return m.sum; }, level, height);
    }
    // A list that shrank to one leaf, whose spare room still holds old values: a way read for the old height
    // would take the leaf for an inner node and its values for children.
    Seq shrunk(std::vector<uint32_t>(kLeaf, 7));
    shrunk.Erase(3, kLeaf - 3);
    ASSERT_EQ(shrunk.Height(), 0u);
    shrunk.PrefetchToIndex(2, 0, height);
    shrunk.PrefetchToKey(2, [](const SumMeasure& m) { return m.sum; }, 0, height);
    Seq empty;
    empty.PrefetchToIndex(0, 0, height);
    EXPECT_EQ(shrunk.ToVector(), std::vector<uint32_t>(3, 7));
}

// The leaves of a sequence in order: where their items lie (a leaf's identity) and how many they hold.
std::vector<std::pair<const uint32_t*, std::size_t>> Leaves(const Seq& seq)
{
    std::vector<std::pair<const uint32_t*, std::size_t>> out;
    seq.ForEachChunk([&](const uint32_t* p, std::size_t n) { out.emplace_back(p, n); });
    return out;
}

// A sequence of n random values with leaves of uneven fill (grown by inserts at random places).
Seq Uneven(std::size_t n, std::mt19937& rng, std::vector<uint32_t>& ref)
{
    Seq seq;
    ref.clear();
    while (ref.size() < n) {
        std::vector<uint32_t> data(std::min<std::size_t>(n - ref.size(), 1 + rng() % 40));
        for (auto& v : data) v = rng() % 4;
        const std::size_t at = rng() % (ref.size() + 1);
        seq.Insert(at, data.data(), data.size());
        ref.insert(ref.begin() + static_cast<std::ptrdiff_t>(at), data.begin(), data.end());
    }
    return seq;
}

TEST(PersistentSeqTest, BuilderMatchesAVectorAndKeepsLeavesFilled)
{
    // Pieces of sources of every shape (empty, shorter than a quarter leaf, one leaf, many leaves of uneven
    // fill) and new elements, in random order and sizes.
    constexpr std::size_t kLeaf = Seq::kLeafMax;
    std::mt19937 rng(5);
    std::vector<std::vector<uint32_t>> refs(6);
    std::vector<Seq> sources;
    for (std::size_t i = 0; i < refs.size(); ++i) {
        const std::size_t sizes[] = {0, kLeaf / 4 - 1, kLeaf, 3 * kLeaf + 5, 40 * kLeaf, 300 * kLeaf};
        sources.push_back(i < 3 ? Seq(std::vector<uint32_t>(sizes[i], 3)) : Uneven(sizes[i], rng, refs[i]));
        if (i < 3) refs[i] = sources.back().ToVector();
    }
    for (int round = 0; round < 200; ++round) {
        Seq::Builder builder;
        std::vector<uint32_t> ref;
        const int pieces = static_cast<int>(rng() % 12);
        for (int p = 0; p < pieces; ++p) {
            if (rng() % 2) {
                std::vector<uint32_t> data(rng() % 3 == 0 ? rng() % (3 * kLeaf) : rng() % 5);
                for (auto& v : data) v = rng() % 4;
                builder.Append(data.data(), data.size());
                ref.insert(ref.end(), data.begin(), data.end());
            } else {
                const std::size_t k = rng() % sources.size();
                const std::size_t n = refs[k].size();
                const std::size_t from = n ? rng() % (n + 1) : 0;
                const std::size_t to = rng() % 4 == 0 ? n : from + rng() % (n - from + 1);
                builder.Append(sources[k], from, to);
                ref.insert(ref.end(), refs[k].begin() + static_cast<std::ptrdiff_t>(from), refs[k].begin() + static_cast<std::ptrdiff_t>(to));
            }
            ASSERT_EQ(builder.size(), ref.size());
        }
        const Seq built = builder.Finish();
        ExpectSame(built, ref);
        EXPECT_EQ(builder.size(), 0u);
        EXPECT_TRUE(builder.Finish().empty());  // the builder starts afresh
        const auto leaves = Leaves(built);
        for (const auto& [items, n] : leaves) {
            if (leaves.size() > 1) {
                EXPECT_GE(n, kLeaf / 4) << "round " << round;
            }
        }
    }
    for (std::size_t k = 0; k < sources.size(); ++k) ExpectSame(sources[k], refs[k]);
}

TEST(PersistentSeqTest, AppendsAtTheEndLeaveFullLeavesBehindAndCopiesAlone)
{
    // Pieces of up to a quarter leaf appended one after another (a story's cells, table by table), with copies
    // kept along the way: the leaves left behind stay about as full as the appends made them, where halving the
    // last leaf on every overflow left them half empty.
    constexpr std::size_t kLeaf = Seq::kLeafMax;
    std::mt19937 rng(11);
    Seq seq;
    std::vector<uint32_t> ref;
    std::vector<std::pair<Seq, std::vector<uint32_t>>> kept;
    while (ref.size() < 60 * kLeaf) {
        std::vector<uint32_t> piece(1 + rng() % (kLeaf / 4));
        for (auto& v : piece) v = rng() % 100;
        seq.Insert(seq.size(), piece.data(), piece.size());
        ref.insert(ref.end(), piece.begin(), piece.end());
        if (rng() % 50 == 0) kept.emplace_back(seq, ref);
    }
    ExpectSame(seq, ref);
    const auto leaves = Leaves(seq);
    const auto full = std::count_if(leaves.begin(), leaves.end() - 1, [&](const auto& leaf) { return leaf.second >= kLeaf * 3 / 4; });
    EXPECT_GE(full * 10, static_cast<std::ptrdiff_t>(leaves.size() - 1) * 8) << full << " of " << leaves.size() << " leaves";
    for (const auto& [copy, was] : kept) ExpectSame(copy, was);
    // Appending an element at a time, and into a copy, all the same.
    Seq one;
    std::vector<uint32_t> ones;
    for (uint32_t v = 0; v < 5 * kLeaf; ++v) {
        one.push_back(v);
        ones.push_back(v);
        if (v == 3 * kLeaf) kept.emplace_back(one, ones);
    }
    ExpectSame(one, ones);
    ExpectSame(kept.back().first, kept.back().second);
}

TEST(PersistentSeqTest, BuilderSharesTheLeavesARangeTakesWhole)
{
    // A long sequence with a few elements changed: all but the leaves at the seams are the old ones.
    constexpr std::size_t kLeaf = Seq::kLeafMax;
    std::vector<uint32_t> ref(200 * kLeaf);
    for (std::size_t i = 0; i < ref.size(); ++i) ref[i] = static_cast<uint32_t>(i % 5);
    const Seq source(ref);
    const std::size_t cuts[] = {3, 70 * kLeaf + 9, 71 * kLeaf - 2, 150 * kLeaf};
    Seq::Builder builder;
    std::vector<uint32_t> expected;
    std::size_t from = 0;
    const uint32_t changed[] = {9, 9, 9};
    for (std::size_t cut : cuts) {
        builder.Append(source, from, cut);
        builder.Append(changed, 3);
        expected.insert(expected.end(), ref.begin() + static_cast<std::ptrdiff_t>(from), ref.begin() + static_cast<std::ptrdiff_t>(cut));
        expected.insert(expected.end(), changed, changed + 3);
        from = cut + 1;
    }
    builder.Append(source, from, source.size());
    expected.insert(expected.end(), ref.begin() + static_cast<std::ptrdiff_t>(from), ref.end());
    const Seq built = builder.Finish();
    ExpectSame(built, expected);
    std::set<const uint32_t*> old;
    for (const auto& leaf : Leaves(source)) old.insert(leaf.first);
    std::size_t shared = 0;
    for (const auto& leaf : Leaves(built)) shared += old.count(leaf.first);
    EXPECT_GE(shared, Leaves(source).size() - 2 * std::size(cuts));
    ExpectSame(source, ref);
}

// Elements put in one after another, each beside the one before, leave nearly full leaves behind them in either
// direction: typed from left to right, or each put in front of the last (notes made from a story's end back put
// each thread before the last one made), from the start or after elements that stay, one or a few at a time.
TEST(PersistentSeqTest, EditsInARowLeaveFullLeavesBehindInEitherDirection)
{
    constexpr std::size_t kLeaf = Seq::kLeafMax;
    const struct {
        const char* name;
        std::size_t before;  // elements in front of the place, left as they are
        bool forward;        // each after the last put in, else each in front of it
        std::size_t each;
    } cases[] = {
        {"left to right", 0, true, 1},
        {"left to right after others", 3 * kLeaf + 5, true, 3},
        {"right to left", 0, false, 1},
        {"right to left after others", 3 * kLeaf + 5, false, 1},
        {"right to left, a few at a time", 3 * kLeaf + 5, false, 7},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        std::vector<uint32_t> ref(c.before, 1);
        Seq seq(ref);
        std::size_t at = c.before;
        for (uint32_t i = 0; ref.size() < c.before + 60 * kLeaf; ++i) {
            const std::vector<uint32_t> items(c.each, i % 7 + 2);
            seq.Insert(at, items.data(), items.size());
            ref.insert(ref.begin() + static_cast<std::ptrdiff_t>(at), items.begin(), items.end());
            if (c.forward) at += c.each;
        }
        ExpectSame(seq, ref);
        // The leaves (but one or two at the ends of the run) hold three quarters of a leaf or more on average.
        const std::size_t leaves = Leaves(seq).size();
        EXPECT_LE(leaves * kLeaf * 3 / 4, ref.size() + 2 * kLeaf) << leaves << " leaves for " << ref.size() << " elements";
    }
}

// A stretch replaced by entries the list holds itself, read from its own storage, in either form.
TEST(ChildListTest, ReplacingWithItsOwnEntriesReadsThemAsTheyWere)
{
    struct Case {
        std::size_t at, erase, from, n;
    };
    const Case cases[] = {{1, 0, 0, 2}, {2, 0, 0, 3}, {0, 2, 3, 2}, {1, 1, 0, 3}, {4, 1, 1, 3}, {0, 0, 0, 3}, {0, 3, 4, 1}, {1, 3, 4, 2}};
    for (const std::size_t size : {std::size_t(6), ChildList::kSmall + 10}) {
        for (const Case& c : cases) {
            SCOPED_TRACE("size " + std::to_string(size) + ", at " + std::to_string(c.at) + ", erase " + std::to_string(c.erase) +
                         ", from " + std::to_string(c.from) + ", n " + std::to_string(c.n));
            std::vector<UID> ref;
            for (std::size_t i = 0; i < size; ++i) ref.push_back(UID(static_cast<uint32_t>(i + 1)));
            ChildList list(ref);
            const ChildList::Span own = list.SpanAt(c.from);
            ASSERT_GE(own.start + own.size, c.from + c.n);
            const std::vector<UID> items(ref.begin() + static_cast<std::ptrdiff_t>(c.from),
                                         ref.begin() + static_cast<std::ptrdiff_t>(c.from + c.n));
            list.Replace(c.at, c.erase, own.items + (c.from - own.start), c.n);
            ref.erase(ref.begin() + static_cast<std::ptrdiff_t>(c.at), ref.begin() + static_cast<std::ptrdiff_t>(c.at + c.erase));
            ref.insert(ref.begin() + static_cast<std::ptrdiff_t>(c.at), items.begin(), items.end());
            EXPECT_EQ(list.ToVector(), ref);
        }
    }
}

TEST(ChildListTest, EditsAcrossTheSmallAndLargeFormsMatchAVectorAndLeaveCopiesAlone)
{
    // Ids repeat (1..60), so that finding and erasing by value, one or many at a time, meet duplicates; the list
    // grows past kSmall, is cleared and grows again.
    std::mt19937 rng(7);
    ChildList list;
    std::vector<UID> ref;
    std::vector<std::pair<ChildList, std::vector<UID>>> kept;
    for (int step = 0; step < 4000; ++step) {
        const std::size_t n = ref.size();
        const int op = static_cast<int>(rng() % (n > 200 ? 9 : 6));
        const UID id(1 + rng() % 60);
        if (op == 5 && step % 4 == 0) {
            // Several ids at once, some repeated, some absent, in one pass; now and then one absent far above the
            // others, so that they are looked up sorted rather than by bits over their range.
            std::vector<UID> ids(2 + rng() % 6);
            for (UID& each : ids) each = UID(1 + rng() % 70);
            if (rng() % 2 == 0) ids[rng() % ids.size()] = UID(5'000'000 + rng() % 70);
            const std::size_t removed = std::erase_if(ref, [&](UID c) { return std::find(ids.begin(), ids.end(), c) != ids.end(); });
            EXPECT_EQ(list.Erase(ids), removed);
            EXPECT_EQ(list.ToVector(), ref);
        } else if (op <= 1 || op == 5) {
            list.push_back(id);
            ref.push_back(id);
        } else if (op == 2) {
            const std::size_t at = rng() % (n + 1);
            list.insert(list.begin() + static_cast<std::ptrdiff_t>(at), id);
            ref.insert(ref.begin() + static_cast<std::ptrdiff_t>(at), id);
        } else if (op == 3 || op >= 6) {
            EXPECT_EQ(list.Erase(id), static_cast<std::size_t>(std::erase(ref, id)));
        } else if (n > 0) {
            const std::size_t from = rng() % n;
            const auto found = std::find(ref.begin() + static_cast<std::ptrdiff_t>(from), ref.end(), id);
            EXPECT_EQ(list.IndexOf(id, from), found == ref.end() ? -1 : found - ref.begin());
        }
        if (step % 5 == 2) {
            // A stretch replaced by a few ids, now and then ones the list holds itself (read from its own storage).
            const std::size_t size = ref.size(), at = rng() % (size + 1), erase = rng() % (std::min<std::size_t>(size - at, 4) + 1);
            std::vector<UID> items(rng() % 4);
            for (UID& each : items) each = UID(1 + rng() % 60);
            const ChildList::Span own = list.SpanAt(0);
            const bool fromItself = size > 0 && own.size > 0 && rng() % 2 == 0;
            const std::size_t n = fromItself ? std::min(own.size, items.size()) : items.size();
            if (fromItself) std::copy_n(own.items, n, items.begin());
            list.Replace(at, erase, fromItself ? own.items : items.data(), n);
            ref.erase(ref.begin() + static_cast<std::ptrdiff_t>(at), ref.begin() + static_cast<std::ptrdiff_t>(at + erase));
            ref.insert(ref.begin() + static_cast<std::ptrdiff_t>(at), items.begin(), items.begin() + static_cast<std::ptrdiff_t>(n));
            ASSERT_EQ(list.ToVector(), ref) << "step " << step;
        }
        if (step % 97 == 0) kept.emplace_back(list, ref);
        if (step % 1000 == 500) {
            list.clear();
            ref.clear();
        }
        if (step % 1000 == 999) {
            list = ref;  // assigned back from a vector
            EXPECT_TRUE(list == ChildList(ref));
        }
        ASSERT_EQ(list.size(), ref.size());
    }
    EXPECT_GT(kept.size(), 10u);
    for (const auto& [copy, expected] : kept) {
        EXPECT_EQ(copy.ToVector(), expected);
        EXPECT_EQ(std::vector<UID>(copy.begin(), copy.end()), expected);
        EXPECT_EQ(std::vector<UID>(copy.rbegin(), copy.rend()), std::vector<UID>(expected.rbegin(), expected.rend()));
        if (!expected.empty()) {
            EXPECT_EQ(copy.back(), expected.back());
        }
    }
}

TEST(UIDSetTest, GivesEachUIDOnceInOrderAndFindsOnlyThose)
{
    // Dense sets (bits over their range) and sparse ones (sorted), out of order and with repeats; ranges that start
    // and end inside a word and across words.
    std::mt19937 rng(11);
    const std::vector<std::vector<UID>> fixed = {
        {}, {UID(7)}, {UID(9), UID(9)}, {UID(63), UID(64), UID(0), UID(127), UID(64)},
        {UID(3), UID(4'000'000), UID(3), UID(17)},  // sparse: sorted
    };
    std::vector<std::vector<UID>> cases = fixed;
    for (int round = 0; round < 40; ++round) {
        std::vector<UID> uids(1 + rng() % 300);
        const uint32_t low = rng() % 1000, spread = round % 2 ? 1'000'000 : static_cast<uint32_t>(uids.size() * 2);
        for (UID& each : uids) each = UID(low + rng() % spread);
        cases.push_back(uids);
    }
    for (const auto& uids : cases) {
        std::vector<UID> ref = uids;
        std::sort(ref.begin(), ref.end());
        ref.erase(std::unique(ref.begin(), ref.end()), ref.end());
        const UIDSet set(uids);
        EXPECT_EQ(set.Sorted(), ref);
        for (uint32_t probe : {0u, 1u, 6u, 7u, 8u, 63u, 64u, 65u, 128u, 999u, 1000u, 3'999'999u, 4'000'000u}) {
            EXPECT_EQ(set.Holds(UID(probe)), std::binary_search(ref.begin(), ref.end(), UID(probe))) << probe;
        }
        for (UID uid : ref) EXPECT_TRUE(set.Holds(uid));
    }
}

TEST(PersistentVectorTest, SlotsCopyOnlyWhatIsShared)
{
    PersistentVector<std::shared_ptr<int>> v;
    for (int i = 0; i < 2000; ++i) v.push_back(std::make_shared<int>(i));
    const auto kept = v;
    EXPECT_TRUE(kept.SharesWith(v));
    v.Slot(1500) = std::make_shared<int>(-1);
    v.resize(2100);
    EXPECT_EQ(*kept[1500], 1500);
    EXPECT_EQ(*v[1500], -1);
    EXPECT_EQ(v[1499].get(), kept[1499].get());
    EXPECT_EQ(v.size(), 2100u);
    EXPECT_EQ(kept.size(), 2000u);
    EXPECT_FALSE(v[2050]);
    for (int i = 0; i < 2000; i += 111) {
        if (i != 1500) {
            EXPECT_EQ(*v[static_cast<std::size_t>(i)], i);
        }
    }
}

// Appends write into nodes that kept copies share: random mixes of appends, writes, kept copies and going
// back to a kept copy (whose nodes hold what later copies appended) against plain vectors, each copy checked
// whole at the end and Diff checked against the plain difference on the way.
TEST(PersistentVectorTest, KeptCopiesSeeNoLaterAppendsAndDiffFindsThem)
{
    using Vector = PersistentVector<std::shared_ptr<int>>;
    using Plain = std::vector<std::shared_ptr<int>>;
    std::mt19937 rng(7);
    for (int round = 0; round < 40; ++round) {
        Vector current;
        Plain expected;
        std::vector<std::pair<Vector, Plain>> kept;
        for (int step = 0; step < 2500; ++step) {
            const int op = static_cast<int>(rng() % 100);
            if (op < 60) {
                auto p = std::make_shared<int>(step);
                current.push_back(p);
                expected.push_back(p);
            } else if (op < 75 && !expected.empty()) {
                const std::size_t i = rng() % expected.size();
                auto p = std::make_shared<int>(-step);
                current.Set(i, p);
                expected[i] = p;
            } else if (op < 85) {
                kept.emplace_back(current, expected);
                if (kept.size() > 8) kept.erase(kept.begin() + static_cast<std::ptrdiff_t>(rng() % kept.size()));
            } else if (op < 92 && !kept.empty()) {
                const auto& [v, plain] = kept[rng() % kept.size()];
                current = v;
                expected = plain;
            } else if (op < 95) {
                // Grown (now and then past a few empty leaves and inner nodes) or cut short.
                if (rng() % 3 != 0) {
                    const std::size_t n = expected.size() + rng() % 40 + (rng() % 8 == 0 ? rng() % 3000 : 0);
                    current.resize(n);
                    expected.resize(n);
                } else {
                    const std::size_t n = expected.size() - std::min(expected.size(), std::size_t(rng() % 80));
                    current.Truncate(n);
                    expected.resize(n);
                }
            } else if (!kept.empty()) {
                const auto& [v, plain] = kept[rng() % kept.size()];
                std::vector<std::size_t> found, differing;
                Vector::Diff(v, current, [&](std::size_t i) { found.push_back(i); });
                for (std::size_t i = 0; i < std::max(plain.size(), expected.size()); ++i) {
                    const auto x = i < plain.size() ? plain[i] : nullptr;
                    const auto y = i < expected.size() ? expected[i] : nullptr;
                    if (x != y) differing.push_back(i);
                }
                ASSERT_EQ(found, differing) << "round " << round << " step " << step;
            }
        }
        kept.emplace_back(current, expected);
        for (const auto& [v, plain] : kept) {
            ASSERT_EQ(v.size(), plain.size());
            for (std::size_t i = 0; i < plain.size(); ++i) ASSERT_EQ(v[i], plain[i]) << "round " << round << " index " << i;
        }
    }
}

// Memory that counts the nodes it holds.
struct CountedNodes {
    static inline long live = 0;
    static void* Allocate(std::size_t size)
    {
        ++live;
        return ::operator new(size);
    }
    static void Release(void* p, std::size_t) noexcept
    {
        --live;
        ::operator delete(p);
    }
};

// A vector grown far holds the nodes on the paths of what was written, not a slot per element; cut short again, it
// lets go of what it held past its new end while a kept copy still holds it.
TEST(PersistentVectorTest, GrowingFarHoldsOnlyThePathsWritten)
{
    using Vector = PersistentVector<std::shared_ptr<int>, CountedNodes>;
    constexpr std::size_t kFar = std::size_t(1) << 24;
    {
        Vector v;
        v.push_back(nullptr);
        v.push_back(std::make_shared<int>(1));
        v.resize(kFar);
        auto far = std::make_shared<int>(2);
        const std::weak_ptr<int> watch = far;
        v.push_back(std::move(far));
        v.Set(kFar - 40, std::make_shared<int>(3));
        EXPECT_EQ(v.size(), kFar + 1);
        EXPECT_LE(CountedNodes::live, 13);  // three paths of a trie of 2^25 elements, five nodes each, sharing the root
        EXPECT_FALSE(v[12345]);
        EXPECT_FALSE(v[kFar - 1]);
        EXPECT_EQ(*v[kFar], 2);
        EXPECT_EQ(*v[kFar - 40], 3);
        std::vector<std::size_t> held;
        v.ForEachWritten([&](std::size_t i, const std::shared_ptr<int>& p) {
            if (p) held.push_back(i);
        });
        EXPECT_EQ(held, (std::vector<std::size_t>{1, kFar - 40, kFar}));

        Vector kept = v;
        v.Truncate(2);
        EXPECT_EQ(v.size(), 2u);
        EXPECT_EQ(*v[1], 1);
        EXPECT_EQ(*kept[kFar], 2);
        std::vector<std::size_t> differing;
        Vector::Diff(kept, v, [&](std::size_t i) { differing.push_back(i); });
        EXPECT_EQ(differing, (std::vector<std::size_t>{kFar - 40, kFar}));
        kept = Vector();
        EXPECT_TRUE(watch.expired());
        EXPECT_LE(CountedNodes::live, 6);
        // Grown again, it reads nothing of what it held.
        v.resize(kFar + 1);
        EXPECT_FALSE(v[kFar]);
        EXPECT_FALSE(v[kFar - 40]);
    }
    EXPECT_EQ(CountedNodes::live, 0);
}

// What an undone append left in a shared node goes with the last copy that held it.
TEST(PersistentVectorTest, UndoneAppendsAreReleasedWithTheirLastCopy)
{
    PersistentVector<std::shared_ptr<int>> v;
    for (int i = 0; i < 100; ++i) v.push_back(std::make_shared<int>(i));
    auto appended = std::make_shared<int>(-1);
    const std::weak_ptr<int> watch = appended;
    auto before = v;
    v.push_back(std::make_shared<int>(-100));
    v.push_back(std::move(appended));
    auto after = v;
    v = before;
    v.push_back(std::make_shared<int>(100));
    EXPECT_EQ(*after[101], -1);
    EXPECT_EQ(*v[100], 100);
    EXPECT_EQ(v.size(), 101u);
    after = {};
    before = {};
    EXPECT_TRUE(watch.expired());
}

// A record's part of other kinds' fields is shared by copies (a kept state's record and its clone) and copied
// before a write through one of them.
TEST(RecordPartTest, WritingThroughACopyLeavesTheKeptRecordAlone)
{
    Record style;
    style.kind = Kind::Style;
    style.EditExtra().attributes[7] = V("kept");
    style.EditExtra().basedOn = UID(3);
    const Record kept = style;
    style.EditExtra().attributes[7] = V("changed");
    style.EditExtra().attributes[8] = V("added");
    EXPECT_EQ(kept.Extra().attributes, (styles::AttrValues{{7, V("kept")}}));
    EXPECT_EQ(style.Extra().attributes.at(7), V("changed"));
    EXPECT_EQ(style.Extra().basedOn, UID(3));

    // A record that was never given one reads the defaults, and writing to a copy gives only the copy one.
    const Record item;
    Record copy = item;
    copy.EditExtra().link = "a.png";
    EXPECT_EQ(item.Extra().link, "");
    EXPECT_EQ(item.Extra().tint, 100.0);
    EXPECT_EQ(RecordPart::Empty().link, "");
}

// Runs as (length, style) pairs, with the overrides of each run spelled out.
struct Plain {
    int32 length;
    uint32 style;
    OverrideMap overrides;
    friend bool operator==(const Plain&, const Plain&) = default;
};
std::vector<Plain> PlainRuns(const RunList& runs)
{
    std::vector<Plain> out;
    for (const Run& r : runs) out.push_back({r.length, r.style.Get(), r.overrides.Map()});
    return out;
}
RunList Runs(const std::vector<std::pair<int32, uint32>>& runs)
{
    std::vector<Run> list;
    for (auto [length, style] : runs) list.push_back(Run{length, UID(style), {}});
    return RunList(list);
}

// A run list as (length, style) pairs.
using Pairs = std::vector<std::pair<int32, uint32>>;
Pairs RunPairs(const RunList& runs)
{
    Pairs out;
    for (const host::doc::Run& r : runs) out.emplace_back(r.length, r.style.Get());
    return out;
}

TEST(RunListTest, EditsSplitChangeAndMergeOnlyWhatBecameAlike)
{
    struct Case {
        const char* name;
        std::function<void(RunList&)> edit;
        Pairs expected;
    };
    const Case cases[] = {
        {"apply inside a run splits it in three", [](RunList& r) { RunsApply(r, 2, 3, UID(9), false); },
         {{2, 1}, {3, 9}, {5, 1}, {4, 2}, {6, 3}}},
        {"apply the neighbour's style joins it", [](RunList& r) { RunsApply(r, 10, 4, UID(1), false); }, {{14, 1}, {6, 3}}},
        {"apply across runs makes one", [](RunList& r) { RunsApply(r, 5, 12, UID(3), false); }, {{5, 1}, {15, 3}}},
        {"delete a whole run joins the two around it if alike", [](RunList& r) {
             RunsApply(r, 14, 6, UID(1), false);
             RunsDelete(r, 10, 4);
         }, {{16, 1}}},
        {"delete inside keeps the rest", [](RunList& r) { RunsDelete(r, 1, 10); }, {{1, 1}, {3, 2}, {6, 3}}},
        {"insert grows the run before the point", [](RunList& r) { RunsInsert(r, 10, 5); }, {{15, 1}, {4, 2}, {6, 3}}},
        {"insert at 0 grows the first run", [](RunList& r) { RunsInsert(r, 0, 2); }, {{12, 1}, {4, 2}, {6, 3}}},
        {"insert at the end grows the last run", [](RunList& r) { RunsInsert(r, 20, 3); }, {{10, 1}, {4, 2}, {9, 3}}},
        {"insert past a run's end grows that run", [](RunList& r) { RunsInsert(r, 14, 1); }, {{10, 1}, {5, 2}, {6, 3}}},
        {"inserted runs merge at both ends", [](RunList& r) { RunsInsertRuns(r, 10, Runs({{2, 1}, {1, 5}, {3, 2}})); },
         {{12, 1}, {1, 5}, {7, 2}, {6, 3}}},
        {"append merges the seam", [](RunList& r) { RunsAppend(r, Runs({{2, 3}, {2, 4}})); }, {{10, 1}, {4, 2}, {8, 3}, {2, 4}}},
    };
    for (const Case& c : cases) {
        RunList runs = Runs({{10, 1}, {4, 2}, {6, 3}});
        const RunList before = runs;
        c.edit(runs);
        EXPECT_EQ(RunPairs(runs), c.expected) << c.name;
        EXPECT_TRUE(runs.CheckInvariants()) << c.name;
        EXPECT_EQ(RunPairs(before), (Pairs{{10, 1}, {4, 2}, {6, 3}})) << c.name << ": the kept copy changed";
    }
    const RunList runs = Runs({{10, 1}, {4, 2}, {6, 3}});
    EXPECT_EQ(RunPairs(RunsSlice(runs, 8, 9)), (Pairs{{2, 1}, {4, 2}, {3, 3}}));
    EXPECT_EQ(RunsStyleAt(runs, 13), UID(2));
    EXPECT_EQ(RunsStyleAt(runs, 20), kInvalidUID);
    int32 start = -1;
    ASSERT_NE(RunAt(runs, 15, &start), nullptr);
    EXPECT_EQ(start, 14);
}

TEST(RunListTest, EditsWithinOneRunLeaveWhatSplittingAndJoiningWould)
{
    // Inserts of one run, erases inside one run and slices of one run: the run alike takes the change where
    // exactly one is alike; lists whose neighbours are alike themselves (as a list read whole may be) join them.
    const Pairs plain = {{10, 1}, {4, 2}, {6, 3}};
    const Pairs twice = {{10, 1}, {4, 1}, {6, 3}};
    struct Case {
        const char* name;
        Pairs start;
        std::function<void(RunList&)> edit;
        Pairs expected;
    };
    const Case cases[] = {
        {"insert alike inside a run", plain, [](RunList& r) { RunsInsertRuns(r, 5, Runs({{3, 1}})); }, {{13, 1}, {4, 2}, {6, 3}}},
        {"insert unlike inside a run", plain, [](RunList& r) { RunsInsertRuns(r, 5, Runs({{3, 4}})); },
         {{5, 1}, {3, 4}, {5, 1}, {4, 2}, {6, 3}}},
        {"insert alike the run before", plain, [](RunList& r) { RunsInsertRuns(r, 10, Runs({{2, 1}})); }, {{12, 1}, {4, 2}, {6, 3}}},
        {"insert alike the run after", plain, [](RunList& r) { RunsInsertRuns(r, 10, Runs({{2, 2}})); }, {{10, 1}, {6, 2}, {6, 3}}},
        {"insert alike neither", plain, [](RunList& r) { RunsInsertRuns(r, 10, Runs({{2, 4}})); }, {{10, 1}, {2, 4}, {4, 2}, {6, 3}}},
        {"insert alike both joins them", twice, [](RunList& r) { RunsInsertRuns(r, 10, Runs({{2, 1}})); }, {{16, 1}, {6, 3}}},
        {"insert at 0 alike the first", plain, [](RunList& r) { RunsInsertRuns(r, 0, Runs({{2, 1}})); }, {{12, 1}, {4, 2}, {6, 3}}},
        {"insert at the end alike the last", plain, [](RunList& r) { RunsInsertRuns(r, 20, Runs({{2, 3}})); }, {{10, 1}, {4, 2}, {8, 3}}},
        {"insert at the end unlike the last", plain, [](RunList& r) { RunsInsertRuns(r, 20, Runs({{2, 1}})); },
         {{10, 1}, {4, 2}, {6, 3}, {2, 1}}},
        {"erase inside a run", plain, [](RunList& r) { RunsDelete(r, 2, 5); }, {{5, 1}, {4, 2}, {6, 3}}},
        {"erase the start of a run", plain, [](RunList& r) { RunsDelete(r, 10, 3); }, {{10, 1}, {1, 2}, {6, 3}}},
        {"erase the end of a run", plain, [](RunList& r) { RunsDelete(r, 16, 4); }, {{10, 1}, {4, 2}, {2, 3}}},
        {"erase the start of a run alike the one before", twice, [](RunList& r) { RunsDelete(r, 10, 3); }, {{11, 1}, {6, 3}}},
        {"erase the end of a run alike the one after", twice, [](RunList& r) { RunsDelete(r, 8, 2); }, {{12, 1}, {6, 3}}},
        {"erase a whole run", plain, [](RunList& r) { RunsDelete(r, 10, 4); }, {{10, 1}, {6, 3}}},
    };
    for (const Case& c : cases) {
        RunList runs = Runs(c.start);
        const RunList before = runs;
        c.edit(runs);
        EXPECT_EQ(RunPairs(runs), c.expected) << c.name;
        EXPECT_TRUE(runs.CheckInvariants()) << c.name;
        EXPECT_EQ(RunPairs(before), c.start) << c.name << ": the kept copy changed";
    }
    const RunList runs = Runs(plain);
    EXPECT_EQ(RunPairs(RunsSlice(runs, 11, 2)), (Pairs{{2, 2}}));
    EXPECT_EQ(RunPairs(RunsSlice(runs, 10, 4)), (Pairs{{4, 2}}));
    EXPECT_EQ(RunPairs(RunsSlice(runs, 12, 4)), (Pairs{{2, 2}, {2, 3}}));
    EXPECT_TRUE(RunsSlice(runs, 12, 0).empty());
}

TEST(RunListTest, OverrideSetsAreSharedAndPerCharacterEditsStayLocal)
{
    // One override per character over a long run: each character becomes a run of its own, the neighbours
    // that end up alike join again, and every equal set is one object.
    const int32 n = 3000;
    RunList runs{host::doc::Run{n, UID(1), {}}};
    for (int32 i = 0; i < n; ++i) {
        RunsModify(runs, i, 1, [&](RunAttrs& a) { a.overrides[7] = V(std::to_string(i % 2 == 0 ? i : i - 1)); });
    }
    ASSERT_EQ(runs.size(), static_cast<std::size_t>(n / 2));
    EXPECT_TRUE(runs.CheckInvariants());
    EXPECT_EQ(runs.Measure().length, n);
    EXPECT_EQ(runs[10].length, 2);
    EXPECT_EQ(runs[10].overrides.Map(), (OverrideMap{{7, V("20")}}));
    EXPECT_EQ(runs[10].overrides, Overrides::Intern(OverrideMap{{7, V("20")}}));
    EXPECT_FALSE(runs[10].overrides == runs[11].overrides);
    // Clearing the override makes the whole list one run again.
    RunsModify(runs, 0, n, [](RunAttrs& a) { a.overrides.clear(); });
    EXPECT_EQ(PlainRuns(runs), (std::vector<Plain>{{n, 1, {}}}));
    EXPECT_TRUE(Overrides::Intern({}).empty());

    // Sets that differ only in how their bytes split into classes and values stay apart.
    const std::vector<OverrideMap> distinct = {{{1, V("ab")}},
                                               {{1, V("a")}, {2, V("b")}},
                                               {{1, V(std::string("\0\0\0\0", 4))}},
                                               {{1, V("")}, {0, V("")}},
                                               {{1, styles::AttrValue::Int16(1)}},
                                               {{1, styles::AttrValue::Uid(UID(1))}}};
    for (const OverrideMap& map : distinct) EXPECT_EQ(Overrides::Intern(map).Map(), map);
    // A set put over another: the union with the values put winning, the very set that the union interns.
    const Overrides base = Overrides::Intern({{7, V("a")}, {8, V("b")}});
    const Overrides put = Overrides::Intern({{8, V("c")}, {9, V("d")}});
    for (int round = 0; round < 2; ++round) {
        EXPECT_EQ(Overrides::Merged(base, put), Overrides::Intern({{7, V("a")}, {8, V("c")}, {9, V("d")}}));
        EXPECT_EQ(Overrides::Merged(put, base), Overrides::Intern({{7, V("a")}, {8, V("b")}, {9, V("d")}}));
    }
    EXPECT_EQ(Overrides::Merged({}, put), put);
    EXPECT_EQ(Overrides::Merged(base, {}), base);
}

TEST(RunListTest, ManyOverrideSetsKeepTheirHandles)
{
    // Thousands of sets (as per-character ruby makes, one per reading), short and long, some alike in a long
    // head: each keeps one handle and its own values, and each union stays the one that is interned.
    const std::string longHead(60, 'x');
    std::vector<OverrideMap> maps;
    for (int i = 0; i < 3000; ++i) {
        maps.push_back({{1, styles::AttrValue::Int16(1)}, {2, V((i % 2 ? longHead : std::string()) + std::to_string(i))}});
    }
    std::vector<Overrides> handles;
    for (const OverrideMap& map : maps) handles.push_back(Overrides::Intern(map));
    const Overrides base = Overrides::Intern({{1, styles::AttrValue::Int16(0)}, {3, styles::AttrValue::Real(12)}});
    for (int round = 0; round < 2; ++round) {
        for (std::size_t i = 0; i < maps.size(); ++i) {
            const Overrides again = Overrides::Intern(maps[i]);
            ASSERT_EQ(again, handles[i]) << i;
            ASSERT_EQ(again.Map(), maps[i]) << i;
            if (i > 0) {
                ASSERT_FALSE(again == handles[i - 1]) << i;
            }
            OverrideMap both = maps[i];
            both[3] = styles::AttrValue::Real(12);
            ASSERT_EQ(Overrides::Merged(base, again), Overrides::Intern(both)) << i;
            ASSERT_EQ(Overrides::Merged(base, again).Map(), both) << i;
        }
    }
}

TEST(RunListTest, RandomChangesMatchAPerCharacterModel)
{
    // Changes over random ranges (inside a run, across many, at either end, across leaves of the list) with a
    // change that maps the styles and override sets present to a handful of others, or that puts a set of
    // values over each run's own (as an attribute command does), against one entry per character. The list
    // must hold the same attributes, with no two alike neighbours and every kept copy untouched; a change
    // that changes nothing leaves the list as it was, sharing everything with the kept copy.
    std::mt19937 random(12);
    const int32 n = 3000;
    RunList runs{host::doc::Run{n, UID(1), {}}};
    struct Entry {
        uint32 style = 1;
        std::string value;  // class 3
        std::string put;    // class 5
    };
    std::vector<Entry> model(static_cast<std::size_t>(n));
    std::size_t mostRuns = 0;
    for (int step = 0; step < 900; ++step) {
        const int32 at = static_cast<int32>(random() % n);
        const int32 count = 1 + static_cast<int32>(random() % (step % 5 == 0 ? n : step % 5 == 1 ? 200 : 6));
        const uint32 k = random() % 7;
        auto styleOf = [&](uint32 style) { return 1 + (style * 3 + k) % 5; };
        auto valueOf = [&](const std::string& v) { return std::to_string((v.size() * 7 + k) % (step % 3 + 1)); };
        const RunList kept = runs;
        const std::vector<Plain> keptPlain = PlainRuns(kept);
        if (step % 11 == 10) {
            RunsTransform(runs, at, count, [](const host::doc::Run& r) { return r; });
            EXPECT_TRUE(runs.SharesWith(kept)) << "step " << step << ": a change of nothing copied the list";
        } else if (step % 2 == 0) {
            RunsModify(runs, at, count, [&](RunAttrs& a) {
                a.style = UID(styleOf(a.style.Get()));
                const std::string v = valueOf(Text(a.overrides[3]));
                if (v == "0") a.overrides.erase(3);
                else a.overrides[3] = V(v);
            });
            for (int32 i = at; i < std::min(at + count, n); ++i) {
                Entry& e = model[static_cast<std::size_t>(i)];
                e.style = styleOf(e.style);
                e.value = valueOf(e.value);
                if (e.value == "0") e.value.clear();
            }
        } else {
            const std::string put = std::to_string(k % 3);
            const Overrides set = Overrides::Intern({{5, V(put)}});
            RunsTransform(runs, at, count, [&](const host::doc::Run& r) { return host::doc::Run{0, r.style, Overrides::Merged(r.overrides, set)}; });
            for (int32 i = at; i < std::min(at + count, n); ++i) model[static_cast<std::size_t>(i)].put = put;
        }
        mostRuns = std::max(mostRuns, runs.size());
        ASSERT_TRUE(runs.CheckInvariants()) << "step " << step;
        ASSERT_EQ(runs.Measure().length, n);
        EXPECT_EQ(PlainRuns(kept), keptPlain) << "step " << step << ": the kept copy changed";
        int32 pos = 0;
        const host::doc::Run* previous = nullptr;
        auto valueAt = [](const host::doc::Run& r, uint32 cls) {
            const auto found = r.overrides.find(cls);
            return found == r.overrides.end() ? std::string() : Text(found->second);
        };
        for (const host::doc::Run& r : runs) {
            ASSERT_GT(r.length, 0);
            ASSERT_FALSE(previous && previous->style == r.style && previous->overrides == r.overrides) << "step " << step;
            ASSERT_EQ(r.overrides.size(), std::size_t(valueAt(r, 3).empty() ? 0 : 1) + (valueAt(r, 5).empty() ? 0 : 1));
            for (int32 i = pos; i < pos + r.length; ++i) {
                const Entry& e = model[static_cast<std::size_t>(i)];
                ASSERT_EQ(r.style.Get(), e.style) << "step " << step << " at " << i;
                ASSERT_EQ(valueAt(r, 3), e.value) << "step " << step << " at " << i;
                ASSERT_EQ(valueAt(r, 5), e.put) << "step " << step << " at " << i;
            }
            pos += r.length;
            previous = &r;
        }
    }
    // The list grew past one leaf, so that edits met leaf boundaries.
    EXPECT_GT(mostRuns, 2 * RunList::kLeafMax);
}

TEST(RunListTest, BuilderJoinsAlikeRunsAtTheSeamsAndSharesLongStretches)
{
    // Ranges of random run lists (alike neighbours joined, as edits leave them) and single runs, against one
    // style per character: the list built holds the same styles, no empty runs and no alike neighbours.
    std::mt19937 random(31);
    std::vector<RunList> sources;
    std::vector<std::vector<uint32>> models;
    for (const int count : {1, 3, 40, 2000}) {
        std::vector<host::doc::Run> list;
        std::vector<uint32> model;
        for (int i = 0; i < count; ++i) {
            uint32 style = 1 + random() % 3;
            if (!list.empty() && list.back().style.Get() == style) style = style % 3 + 1;
            const auto length = static_cast<int32>(1 + random() % 9);
            list.push_back(host::doc::Run{length, UID(style), {}});
            model.insert(model.end(), static_cast<std::size_t>(length), style);
        }
        sources.emplace_back(list);
        models.push_back(model);
    }
    for (int round = 0; round < 300; ++round) {
        RunsBuilder builder;
        std::vector<uint32> model;
        for (int piece = static_cast<int>(random() % 8); piece > 0; --piece) {
            const std::size_t k = random() % sources.size();
            const auto n = static_cast<int32>(models[k].size());
            const int32 from = static_cast<int32>(random() % static_cast<uint32>(n + 1));
            const int32 to = from + static_cast<int32>(random() % static_cast<uint32>(n - from + 1));
            builder.AppendRange(sources[k], from, to);
            model.insert(model.end(), models[k].begin() + from, models[k].begin() + to);
            if (random() % 2) {
                // A run taking the attributes of a source's character, as a replacement does.
                const int32 at = static_cast<int32>(random() % static_cast<uint32>(n));
                const auto length = static_cast<int32>(random() % 4);
                const host::doc::Run& like = builder.RunOf(sources[k], at);
                EXPECT_EQ(like.style.Get(), models[k][static_cast<std::size_t>(at)]);
                builder.Append(like, length);
                model.insert(model.end(), static_cast<std::size_t>(length), like.style.Get());
            }
        }
        const RunList built = builder.Finish();
        ASSERT_TRUE(built.CheckInvariants());
        std::vector<uint32> got;
        const host::doc::Run* previous = nullptr;
        for (const host::doc::Run& r : built) {
            ASSERT_GT(r.length, 0) << "round " << round;
            ASSERT_FALSE(previous && previous->style == r.style) << "round " << round;
            got.insert(got.end(), static_cast<std::size_t>(r.length), r.style.Get());
            previous = &r;
        }
        EXPECT_EQ(got, model) << "round " << round;
    }
    // The middle of a long list comes back as its own leaves.
    const RunList& longest = sources.back();
    RunsBuilder builder;
    builder.Append(host::doc::Run{1, UID(9), {}}, 5);
    builder.AppendRange(longest, 3, static_cast<int32>(models.back().size()) - 3);
    const RunList built = builder.Finish();
    std::set<const host::doc::Run*> old;
    longest.ForEachChunk([&](const host::doc::Run* p, std::size_t) { old.insert(p); });
    std::size_t shared = 0, leaves = 0;
    built.ForEachChunk([&](const host::doc::Run* p, std::size_t) { shared += old.count(p), ++leaves; });
    EXPECT_GE(shared + 3, leaves);
}

}  // namespace
}  // namespace host::doc

namespace host::doc {
namespace {

// Characters that the text counts, and some it does not.
const std::u32string kAlphabet = {U'a', U'b', U'\u4E00', kReturnMarker, kFootnoteMarker, kAnchorMarker, kTableMarker, kPageMarker};

void ExpectSameText(const StoryText& text, const std::u32string& ref, std::mt19937& rng)
{
    ASSERT_TRUE(text.Tree().CheckInvariants());
    ASSERT_EQ(text.size(), ref.size());
    ASSERT_EQ(text.substr(), ref);
    EXPECT_EQ(text.Str(), ref);
    EXPECT_TRUE(text == ref);
    EXPECT_EQ(std::u32string(text.begin(), text.end()), ref);
    for (int probe = 0; probe < 8 && !ref.empty(); ++probe) {
        const std::size_t i = rng() % (ref.size() + 1);
        const char32_t c = kAlphabet[rng() % kAlphabet.size()];
        if (i < ref.size()) {
            EXPECT_EQ(text[i], ref[i]);
        }
        // Counts before a position, the k-th marker and the last one before a position.
        const TextMeasure before = text.CountsBefore(i);
        const auto count = static_cast<int32_t>(std::count(ref.begin(), ref.begin() + static_cast<std::ptrdiff_t>(i), c));
        EXPECT_EQ(static_cast<int32_t>(text.Count(c, 0, i)), count);
        if (TextMeasure::Counts(c)) {
            EXPECT_EQ(before.Count(c), count);
        }
        // The counts before a position and of a range after it, short (mostly in one leaf) or longer.
        const std::size_t j = std::min(ref.size(), i + static_cast<std::size_t>(probe % 2 ? rng() % 8 : rng() % 700));
        const auto [upTo, inside] = text.CountsBeforeAndIn(i, j);
        EXPECT_EQ(upTo, TextMeasure::Sum(ref.data(), i));
        EXPECT_EQ(inside, TextMeasure::Sum(ref.data() + i, j - i)) << i << ".." << j;
        // The same ranges read out, and a short one across the end of the leaf holding position i.
        EXPECT_EQ(text.substr(i, j - i), ref.substr(i, j - i)) << i << ".." << j;
        if (i < ref.size()) {
            const auto leaf = text.Tree().Find(i);
            const std::size_t from = std::max<std::size_t>(leaf.start + leaf.size, 2) - 2;
            EXPECT_EQ(text.substr(from, 3), ref.substr(from, 3)) << from;
        }
        const std::size_t k = rng() % 8;
        std::size_t nth = std::u32string::npos;
        for (std::size_t at = ref.find(c), seen = 0; at != std::u32string::npos; at = ref.find(c, at + 1), ++seen) {
            if (seen == k) {
                nth = at;
                break;
            }
        }
        EXPECT_EQ(text.Nth(c, k), nth) << k;
        EXPECT_EQ(text.FindBefore(c, i), i == 0 ? std::u32string::npos : ref.rfind(c, i - 1));
        EXPECT_EQ(text.find(c, i), ref.find(c, i));
        EXPECT_EQ(text.rfind(c, i), ref.rfind(c, i));
        const std::u32string needle = ref.substr(rng() % ref.size(), 1 + rng() % 3);
        EXPECT_EQ(text.find(needle, i), ref.find(needle, i));
        EXPECT_EQ(text.rfind(needle, i), ref.rfind(needle, i));
        const auto sign = [](int v) { return (v > 0) - (v < 0); };
        EXPECT_EQ(sign(text.compare(i, needle.size(), needle)), sign(ref.compare(i, needle.size(), needle)));
    }
}

std::size_t CommonPrefixOf(const std::u32string& a, const std::u32string& b)
{
    return static_cast<std::size_t>(std::mismatch(a.begin(), a.begin() + static_cast<std::ptrdiff_t>(std::min(a.size(), b.size())), b.begin()).first -
                                    a.begin());
}

std::size_t CommonSuffixOf(const std::u32string& a, const std::u32string& b)
{
    return static_cast<std::size_t>(
        std::mismatch(a.rbegin(), a.rbegin() + static_cast<std::ptrdiff_t>(std::min(a.size(), b.size())), b.rbegin()).first - a.rbegin());
}

TEST(StoryTextTest, RandomEditsMatchAStringAndLeaveKeptCopiesAlone)
{
    for (const uint32_t seed : {1u, 2u, 3u}) {
        std::mt19937 rng(seed);
        StoryText text;
        std::u32string ref;
        std::vector<std::pair<StoryText, std::u32string>> kept;
        for (int step = 0; step < 2000; ++step) {
            const std::size_t n = ref.size();
            const std::size_t at = n ? rng() % (n + 1) : 0;
            std::u32string data(rng() % 8 == 0 ? 700 : 1 + rng() % 4, U'a');
            for (auto& c : data) c = kAlphabet[rng() % kAlphabet.size()];
            const int op = static_cast<int>(rng() % 6);
            if (op <= 1 || n == 0) {
                text.insert(at, data);
                ref.insert(at, data);
            } else if (op == 2) {
                const std::size_t count = rng() % (rng() % 10 == 0 ? 3000 : 6);
                text.erase(at, count);
                ref.erase(std::min(at, n), count);
            } else if (op == 3) {
                const std::size_t count = rng() % 4;
                text.replace(at, count, data);
                ref.replace(at, count, data);
            } else if (op == 4) {
                text += data;
                ref += data;
            } else if (rng() % 8 == 0) {
                kept.emplace_back(text, ref);
            }
            if (step % 80 == 0) {
                ExpectSameText(text, ref, rng);
                // Against a kept state that shares most of the tree with this one.
                if (!kept.empty()) {
                    const auto& [copy, copyRef] = kept[rng() % kept.size()];
                    EXPECT_EQ(StoryText::CommonPrefix(text, copy), CommonPrefixOf(ref, copyRef));
                    EXPECT_EQ(StoryText::CommonSuffix(text, copy), CommonSuffixOf(ref, copyRef));
                    EXPECT_EQ(text == copy, ref == copyRef);
                }
            }
        }
        ExpectSameText(text, ref, rng);
        for (const auto& [copy, copyRef] : kept) ExpectSameText(copy, copyRef, rng);
    }
}

TEST(StoryTextTest, FlatCopyFollowsEditsAndCopiesShareIt)
{
    StoryText text(std::u32string(5000, U'x') + U"\r");
    const std::u32string& flat = text.Str();
    StoryText copy = text;
    EXPECT_EQ(copy.Str().data(), flat.data());  // made once for the state and its copy
    text.insert(2500, U"\uFFFC");
    EXPECT_EQ(text.Str().size(), 5002u);
    EXPECT_EQ(text.Str()[2500], kAnchorMarker);
    EXPECT_EQ(copy.Str().size(), 5001u);
    text.resize(3);
    EXPECT_EQ(text.Str(), U"xxx");
    text.resize(5, U'\r');
    EXPECT_EQ(text.Counts().returns, 2);
    EXPECT_THROW(text.insert(6, U"y"), std::out_of_range);
    EXPECT_EQ(text.Str(), U"xxx\r\r");
}

TEST(StoryTextTest, FlatCopyOfALongTextHoldsEveryCharacter)
{
    // Long enough for the copy to be made in memory asked of the system up front.
    std::u32string chars(700'000, U'\0');
    for (std::size_t i = 0; i < chars.size(); ++i) chars[i] = static_cast<char32_t>(0x4E00 + (i * 7919) % 20902);
    chars.back() = U'\r';
    StoryText text(chars);
    text.insert(350'000, U"\uFFFC");
    chars.insert(350'000, U"\uFFFC");
    EXPECT_EQ(text.Str(), chars);
    EXPECT_EQ(text.View(), std::u32string_view(chars));
}

TEST(StoryTextTest, SharedEditsCopyOnlyThePathOfTheEdit)
{
    // A long text edited while a copy keeps the state before: both stay intact and still share the rest.
    std::u32string ref(200000, U'a');
    for (std::size_t i = 0; i < ref.size(); i += 1000) ref[i] = kReturnMarker;
    StoryText text(ref);
    const StoryText before = text;
    text.insert(100000, U"\u0004");
    EXPECT_EQ(before.Counts().notes, 0);
    EXPECT_EQ(text.Counts().notes, 1);
    EXPECT_EQ(text.Nth(kFootnoteMarker, 0), 100000u);
    EXPECT_EQ(StoryText::CommonPrefix(before, text), 100000u);
    EXPECT_EQ(StoryText::CommonSuffix(before, text), 100000u);
    EXPECT_EQ(text.FindBefore(kReturnMarker, 100000), 99000u);
    EXPECT_EQ(text.Nth(kReturnMarker, 150), 150001u);
    EXPECT_EQ(before.substr(), ref);
}

// Stretches of `was` against `now` (texts of one length) are in order, apart, each starting and ending at a
// difference, and cover every difference; `was`'s characters put into `now` give `was` back.
void ExpectStretchesOf(const std::u32string& was, const std::u32string& now,
                       const std::vector<std::pair<std::size_t, std::u32string>>& stretches)
{
    ASSERT_EQ(was.size(), now.size());
    std::size_t covered = 0;
    std::u32string rebuilt = now;
    for (const auto& [at, chars] : stretches) {
        ASSERT_GE(at, covered);
        ASSERT_FALSE(chars.empty());
        ASSERT_LE(at + chars.size(), was.size());
        EXPECT_NE(was[at], now[at]);
        EXPECT_NE(was[at + chars.size() - 1], now[at + chars.size() - 1]);
        EXPECT_EQ(chars, was.substr(at, chars.size()));
        for (std::size_t i = covered; i < at; ++i) ASSERT_EQ(was[i], now[i]) << "a difference at " << i << " left out";
        rebuilt.replace(at, chars.size(), chars);
        covered = at + chars.size();
    }
    for (std::size_t i = covered; i < was.size(); ++i) ASSERT_EQ(was[i], now[i]) << "a difference at " << i << " left out";
    EXPECT_EQ(rebuilt, was);
}

// The stretches ForEachDifference reports, as (at, the first text's characters there).
std::vector<std::pair<std::size_t, std::u32string>> DifferencesOf(const StoryText& a, const StoryText& b, std::size_t join, bool* sameShape)
{
    std::vector<std::pair<std::size_t, std::u32string>> out;
    *sameShape = StoryText::Seq::ForEachDifference(a.Tree(), b.Tree(), join, [&](std::size_t at, const char32_t* chars, std::size_t n) {
        out.emplace_back(at, std::u32string(chars, n));
    });
    return out;
}

TEST(StoryTextTest, DifferencesOfTextsOfOneShapeAreTheStretchesThatChanged)
{
    std::mt19937 rng(7);
    std::u32string ref(5000, U'a');
    for (auto& c : ref) c = U'a' + static_cast<char32_t>(rng() % 26);
    const StoryText before(ref);
    bool sameShape = false;
    EXPECT_TRUE(DifferencesOf(before, StoryText(before), 2, &sameShape).empty());
    EXPECT_TRUE(sameShape);
    for (int round = 0; round < 20; ++round) {
        SCOPED_TRACE("round " + std::to_string(round));
        // Characters typed over one by one here and there, some side by side or a few apart, some with what was
        // there: the leaves keep their sizes.
        StoryText after = before;
        std::u32string afterRef = ref;
        for (int k = 0; k < 1 + round * 3; ++k) {
            std::size_t at = rng() % (ref.size() - 8);
            for (std::size_t typed = 1 + rng() % 3; typed > 0; --typed, at += 1 + rng() % 3) {
                const std::u32string with(1, U'a' + static_cast<char32_t>(rng() % 27));
                after.replace(at, 1, with);
                afterRef.replace(at, 1, with);
            }
        }
        const auto stretches = DifferencesOf(before, after, 2, &sameShape);
        ASSERT_TRUE(sameShape);
        ExpectStretchesOf(ref, afterRef, stretches);
    }
}

// Texts of one shape made from each other by edits, as the history compares them: whichever was copied from
// which, and whatever was written in place on either side since, the stretches are every difference.
TEST(StoryTextTest, DifferencesFollowEditsOnEitherSideOfACopy)
{
    std::u32string ref(3000, U'a');
    for (std::size_t i = 0; i < ref.size(); ++i) ref[i] = U'a' + static_cast<char32_t>(i * 7 % 26);
    struct Case {
        const char* name;
        std::function<void(StoryText& a, StoryText& b)> edit;  // b starts as a copy of a
    };
    const std::vector<Case> cases{
        {"the copy written at two places of one leaf", [](StoryText&, StoryText& b) { b.replace(10, 1, U"X").replace(90, 2, U"YZ"); }},
        {"the original written in place once the copy took its own leaf",
         [](StoryText& a, StoryText& b) {
             b.replace(100, 1, U"X");
             a.replace(150, 1, U"Y");
         }},
        {"the original written where the copy was", [](StoryText& a, StoryText& b) {
             b.replace(100, 1, U"X");
             a.replace(100, 1, U"Y");
         }},
        {"a character out of one leaf of the copy and one in (its length as before)",
         [](StoryText&, StoryText& b) { b.erase(40, 1).insert(10, U"Z"); }},
        {"the same, then a character typed over", [](StoryText&, StoryText& b) { b.erase(40, 1).insert(10, U"Z").replace(20, 1, U"W"); }},
        {"a copy of the copy written", [](StoryText&, StoryText& b) {
             b.replace(10, 1, U"X");
             StoryText c = b;
             c.replace(30, 1, U"Y");
             b = c;
         }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        StoryText a{std::u32string_view(ref)};
        StoryText b = a;
        c.edit(a, b);
        const std::u32string aRef = a.substr(), bRef = b.substr();
        ASSERT_NE(aRef, bRef);
        for (const bool aFirst : {true, false}) {
            bool sameShape = false;
            const auto stretches = aFirst ? DifferencesOf(a, b, 2, &sameShape) : DifferencesOf(b, a, 2, &sameShape);
            ASSERT_TRUE(sameShape);
            if (aFirst) ExpectStretchesOf(aRef, bRef, stretches);
            else ExpectStretchesOf(bRef, aRef, stretches);
        }
    }
}

TEST(StoryTextTest, DifferencesJoinCloseStretchesAndRefuseTextsOfOtherShapes)
{
    const StoryText before(std::u32string(3000, U'a'));
    // Differences one equal character apart are one stretch with a join of 2; two apart stay two.
    StoryText after = before;
    after.replace(100, 1, U"b").replace(102, 1, U"c").replace(200, 1, U"d").replace(203, 1, U"e");
    bool sameShape = false;
    const auto stretches = DifferencesOf(before, after, 2, &sameShape);
    EXPECT_TRUE(sameShape);
    const std::vector<std::pair<std::size_t, std::u32string>> expected{{100, U"aaa"}, {200, U"a"}, {203, U"a"}};
    EXPECT_EQ(stretches, expected);
    // As long, but a character in at one end and one out at the other: the leaves hold other counts.
    StoryText moved = before;
    moved.insert(10, U"z").erase(2900, 1);
    ASSERT_EQ(moved.size(), before.size());
    DifferencesOf(before, moved, 2, &sameShape);
    EXPECT_FALSE(sameShape);
    // Texts of other lengths, and an empty one.
    DifferencesOf(before, StoryText(std::u32string(2999, U'a')), 2, &sameShape);
    EXPECT_FALSE(sameShape);
    DifferencesOf(StoryText(), StoryText(), 2, &sameShape);
    EXPECT_TRUE(sameShape);
    DifferencesOf(StoryText(), before, 2, &sameShape);
    EXPECT_FALSE(sameShape);
}

TEST(StoryTextTest, BuiltFromPiecesCountsItsMarkers)
{
    // Pieces of texts full of markers and new characters: the text built reads and counts as the string does.
    std::mt19937 rng(8);
    std::vector<std::u32string> refs;
    std::vector<StoryText> texts;
    for (const std::size_t n : {0, 5, 300, 5000}) {
        std::u32string ref(n, U'a');
        for (auto& c : ref) c = kAlphabet[rng() % kAlphabet.size()];
        refs.push_back(ref);
        texts.emplace_back(ref);
    }
    for (int round = 0; round < 40; ++round) {
        StoryText::Builder builder;
        std::u32string ref;
        for (int piece = static_cast<int>(rng() % 10); piece > 0; --piece) {
            const std::size_t k = rng() % texts.size();
            const std::size_t from = rng() % (refs[k].size() + 1), to = from + rng() % (refs[k].size() - from + 1);
            builder.Append(texts[k].Tree(), from, to);
            ref += refs[k].substr(from, to - from);
            std::u32string added(rng() % 6, U'b');
            for (auto& c : added) c = kAlphabet[rng() % kAlphabet.size()];
            builder.Append(added.data(), added.size());
            ref += added;
        }
        const StoryText built(builder.Finish());
        ExpectSameText(built, ref, rng);
        for (const char32_t marker : {kReturnMarker, kFootnoteMarker, kAnchorMarker, kTableMarker, kPageMarker}) {
            EXPECT_EQ(built.Counts().Count(marker), std::count(ref.begin(), ref.end(), marker));
        }
    }
}

TEST(ThreadListTest, GroupStartsAndTheirOffsetsMatchAScanOfTheThreads)
{
    // Groups of one to twenty threads (a table's cells), owners coming back after others, lengths from 1 to 40,
    // edited at random places: each group's first thread and its offset, found in one descent, are the scan's,
    // and a group past the last gives the end of the list and the length of all the threads.
    std::mt19937 rng(11);
    ThreadList list;
    std::vector<Thread> ref;
    auto check = [&] {
        std::vector<std::pair<std::size_t, int32>> starts;  // each group's first thread and its offset
        int32 offset = 0;
        for (std::size_t i = 0; i < ref.size(); ++i) {
            if (i == 0 || ref[i].owner != ref[i - 1].owner) starts.emplace_back(i, offset);
            offset += ref[i].length;
        }
        ASSERT_EQ(list.Groups(), static_cast<int32>(starts.size()));
        for (int32 g = 0; g <= list.Groups() + 1; ++g) {
            const bool past = g >= static_cast<int32>(starts.size());
            int32 start = -1;
            const std::size_t i = list.GroupStart(g, &start);
            EXPECT_EQ(i, past ? ref.size() : starts[static_cast<std::size_t>(g)].first) << g;
            EXPECT_EQ(start, past ? offset : starts[static_cast<std::size_t>(g)].second) << g;
            EXPECT_EQ(list.GroupStart(g), i) << g;
        }
    };
    check();
    for (int round = 0; round < 300; ++round) {
        std::vector<Thread> group(1 + rng() % 20, Thread{UID(1 + rng() % 7), 0});
        for (Thread& t : group) t.length = static_cast<int32>(1 + rng() % 40);
        const std::size_t at = rng() % (ref.size() + 1);
        const std::size_t erase = round % 3 == 2 ? std::min<std::size_t>(rng() % 30, ref.size() - at) : 0;
        list.Replace(at, erase, group.data(), group.size());
        ref.erase(ref.begin() + static_cast<std::ptrdiff_t>(at), ref.begin() + static_cast<std::ptrdiff_t>(at + erase));
        ref.insert(ref.begin() + static_cast<std::ptrdiff_t>(at), group.begin(), group.end());
        // Every node's groups and the owners at its ends, kept as each edit goes, are those of what it holds.
        ASSERT_TRUE(list.CheckInvariants()) << round;
        if (round % 25 == 0) check();
    }
    ASSERT_GT(ref.size(), 1000u);  // deep enough for inner nodes on the way down
    check();
}

TEST(MarkerListTest, EntriesFollowTheMarkersOfTheText)
{
    const UID one(1), two(2), three(3);
    StoryText text(U"a\uFFFCb\uFFFCc\uFFFC\r");
    MarkerList list;
    // A list that lacks entries (from an older file) is filled with invalid ones as it is used.
    EXPECT_EQ(MarkersOf(list, text, 0, 8, kAnchorMarker), (std::vector<UID>{kInvalidUID, kInvalidUID, kInvalidUID}));
    MarkersInsertEntries(list, text, 0, {one}, kAnchorMarker);
    text.insert(0, U"\uFFFC");
    EXPECT_EQ(list.ToVector(), (std::vector<UID>{one, kInvalidUID, kInvalidUID, kInvalidUID}));
    MarkersInsertEntries(list, text, 5, {two, three}, kAnchorMarker);
    text.insert(5, U"\uFFFC\uFFFC");
    EXPECT_EQ(MarkersOf(list, text, 4, 8, kAnchorMarker), (std::vector<UID>{kInvalidUID, two, three}));
    EXPECT_EQ(MarkerIndex(text, 3, kAnchorMarker), 5);
    EXPECT_EQ(MarkerIndex(text, 9, kAnchorMarker), -1);
    const MarkerList kept = list;
    EXPECT_EQ(MarkersErase(list, text, 1, 5, kAnchorMarker), (std::vector<UID>{kInvalidUID, kInvalidUID, two}));
    text.erase(1, 5);
    EXPECT_EQ(list.ToVector(), (std::vector<UID>{one, three, kInvalidUID}));
    EXPECT_EQ(kept.size(), 6u);
    EXPECT_EQ(MarkerCount(text, 0, static_cast<int32>(text.size()), kAnchorMarker), 3);
}

}  // namespace
}  // namespace host::doc
