// The persistent sequences and tables under the document state: random edits against a plain vector, kept
// copies untouched by later edits, and positions by measure.
#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <random>
#include <vector>

#include "document/Model.h"
#include "document/Persistent.h"

namespace host::doc {
namespace {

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
    // The n-th zero, and past the end.
    EXPECT_EQ(seq.FindSum(10, [](const SumMeasure& m) { return m.zeros; }), 30u);
    EXPECT_EQ(seq.FindSum(1'000'000, [](const SumMeasure& m) { return m.sum; }), ref.size());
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

TEST(RunListTest, EditsSplitChangeAndMergeOnlyWhatBecameAlike)
{
    using Pairs = std::vector<std::pair<int32, uint32>>;
    auto pairs = [](const RunList& runs) {
        Pairs out;
        for (const host::doc::Run& r : runs) out.emplace_back(r.length, r.style.Get());
        return out;
    };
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
        {"inserted runs merge at both ends", [](RunList& r) { RunsInsertRuns(r, 10, Runs({{2, 1}, {1, 5}, {3, 2}})); },
         {{12, 1}, {1, 5}, {7, 2}, {6, 3}}},
        {"append merges the seam", [](RunList& r) { RunsAppend(r, Runs({{2, 3}, {2, 4}})); }, {{10, 1}, {4, 2}, {8, 3}, {2, 4}}},
    };
    for (const Case& c : cases) {
        RunList runs = Runs({{10, 1}, {4, 2}, {6, 3}});
        const RunList before = runs;
        c.edit(runs);
        EXPECT_EQ(pairs(runs), c.expected) << c.name;
        EXPECT_TRUE(runs.CheckInvariants()) << c.name;
        EXPECT_EQ(pairs(before), (Pairs{{10, 1}, {4, 2}, {6, 3}})) << c.name << ": the kept copy changed";
    }
    const RunList runs = Runs({{10, 1}, {4, 2}, {6, 3}});
    EXPECT_EQ(pairs(RunsSlice(runs, 8, 9)), (Pairs{{2, 1}, {4, 2}, {3, 3}}));
    EXPECT_EQ(RunsStyleAt(runs, 13), UID(2));
    EXPECT_EQ(RunsStyleAt(runs, 20), kInvalidUID);
    int32 start = -1;
    ASSERT_NE(RunAt(runs, 15, &start), nullptr);
    EXPECT_EQ(start, 14);
}

TEST(RunListTest, OverrideSetsAreSharedAndPerCharacterEditsStayLocal)
{
    // One override per character over a long run: each character becomes a run of its own, the neighbours
    // that end up alike join again, and every equal set is one object.
    const int32 n = 3000;
    RunList runs{host::doc::Run{n, UID(1), {}}};
    for (int32 i = 0; i < n; ++i) {
        RunsModify(runs, i, 1, [&](RunAttrs& a) { a.overrides[7] = std::to_string(i % 2 == 0 ? i : i - 1); });
    }
    ASSERT_EQ(runs.size(), static_cast<std::size_t>(n / 2));
    EXPECT_TRUE(runs.CheckInvariants());
    EXPECT_EQ(runs.Measure().length, n);
    EXPECT_EQ(runs[10].length, 2);
    EXPECT_EQ(runs[10].overrides.Map(), (OverrideMap{{7, "20"}}));
    EXPECT_EQ(runs[10].overrides, Overrides::Intern(OverrideMap{{7, "20"}}));
    EXPECT_FALSE(runs[10].overrides == runs[11].overrides);
    // Clearing the override makes the whole list one run again.
    RunsModify(runs, 0, n, [](RunAttrs& a) { a.overrides.clear(); });
    EXPECT_EQ(PlainRuns(runs), (std::vector<Plain>{{n, 1, {}}}));
    EXPECT_TRUE(Overrides::Intern({}).empty());
}

TEST(RunListTest, RandomChangesMatchAPerCharacterModel)
{
    // Changes over random ranges (inside a run, across many, at either end) with a change that maps the
    // styles and override sets present to a handful of others, against one entry per character. The list
    // must hold the same attributes, with no two alike neighbours and every kept copy untouched.
    std::mt19937 random(12);
    const int32 n = 400;
    RunList runs{host::doc::Run{n, UID(1), {}}};
    std::vector<std::pair<uint32, std::string>> model(static_cast<std::size_t>(n), {1u, ""});
    for (int step = 0; step < 600; ++step) {
        const int32 at = static_cast<int32>(random() % n);
        const int32 count = 1 + static_cast<int32>(random() % (step % 5 == 0 ? n : 6));
        const uint32 k = random() % 7;
        auto styleOf = [&](uint32 style) { return 1 + (style * 3 + k) % 5; };
        auto valueOf = [&](const std::string& v) { return std::to_string((v.size() * 7 + k) % (step % 3 + 1)); };
        const RunList kept = runs;
        const std::vector<Plain> keptPlain = PlainRuns(kept);
        RunsModify(runs, at, count, [&](RunAttrs& a) {
            a.style = UID(styleOf(a.style.Get()));
            std::string& v = a.overrides[3];
            v = valueOf(v);
            if (v == "0") a.overrides.erase(3);
        });
        for (int32 i = at; i < std::min(at + count, n); ++i) {
            auto& [style, value] = model[static_cast<std::size_t>(i)];
            style = styleOf(style);
            value = valueOf(value);
            if (value == "0") value.clear();
        }
        ASSERT_TRUE(runs.CheckInvariants()) << "step " << step;
        ASSERT_EQ(runs.Measure().length, n);
        EXPECT_EQ(PlainRuns(kept), keptPlain) << "step " << step << ": the kept copy changed";
        int32 pos = 0;
        const host::doc::Run* previous = nullptr;
        for (const host::doc::Run& r : runs) {
            ASSERT_GT(r.length, 0);
            ASSERT_FALSE(previous && previous->style == r.style && previous->overrides == r.overrides) << "step " << step;
            for (int32 i = pos; i < pos + r.length; ++i) {
                const auto& [style, value] = model[static_cast<std::size_t>(i)];
                const auto found = r.overrides.find(3);
                ASSERT_EQ(r.style.Get(), style) << "step " << step << " at " << i;
                ASSERT_EQ(found == r.overrides.end() ? std::string() : found->second, value) << "step " << step << " at " << i;
            }
            pos += r.length;
            previous = &r;
        }
    }
}

}  // namespace
}  // namespace host::doc
