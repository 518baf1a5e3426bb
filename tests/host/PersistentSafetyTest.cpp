// The persistent containers under edits that read from the container itself and under failures: random edits
// of several element types against a std::vector, with elements taken from the sequence being edited, and
// node memory (or an element's copy) that fails at random points, after which the container holds what it
// held before.
#include <gtest/gtest.h>

#include <cstring>
#include <new>
#include <random>
#include <stdexcept>
#include <string>
#include <vector>

#include "document/Persistent.h"

namespace host::doc {
namespace {

// Node memory that fails on the allocation that `failIn` counts down to, and counts what is live.
struct FailingMemory {
    static inline int failIn = -1;  // -1: never
    static inline long live = 0;
    static void* Allocate(std::size_t size)
    {
        if (failIn == 0) {
            failIn = -1;
            throw std::bad_alloc();
        }
        if (failIn > 0) --failIn;
        ++live;
        return ::operator new(size);
    }
    static void Release(void* p, std::size_t) noexcept
    {
        --live;
        ::operator delete(p);
    }
};

// A large element: a few leaves' worth of them are many nodes, and a value torn by a wrong copy shows.
struct Wide {
    uint32_t key = 0;
    char text[92] = {};
    static Wide Of(uint32_t key)
    {
        Wide w;
        w.key = key;
        for (std::size_t i = 0; i < sizeof(w.text); ++i) w.text[i] = static_cast<char>('a' + (key + i) % 26);
        return w;
    }
    friend bool operator==(const Wide& a, const Wide& b)
    {
        return a.key == b.key && std::memcmp(a.text, b.text, sizeof(a.text)) == 0;
    }
};
static_assert(sizeof(Wide) == 96);

struct Narrow {
    uint32_t key = 0;
    static Narrow Of(uint32_t key) { return {key}; }
    friend bool operator==(Narrow, Narrow) = default;
};

template <class T>
struct KeySum {
    int64_t sum = 0;
    static KeySum Of(const T& v) { return {v.key}; }
    friend KeySum operator+(KeySum a, KeySum b) { return {a.sum + b.sum}; }
    friend bool operator==(KeySum, KeySum) = default;
};

template <class T>
class PersistentSeqSafetyTest : public testing::Test {
protected:
    using Seq = PersistentSeq<T, KeySum<T>, FailingMemory>;

    static void ExpectSame(const Seq& seq, const std::vector<T>& model)
    {
        ASSERT_TRUE(seq.CheckInvariants());
        ASSERT_EQ(seq.size(), model.size());
        ASSERT_TRUE(seq.ToVector() == model);
        int64_t sum = 0;
        for (const T& v : model) sum += v.key;
        EXPECT_EQ(seq.Measure().sum, sum);
    }
    void TearDown() override
    {
        FailingMemory::failIn = -1;
        EXPECT_EQ(FailingMemory::live, 0);  // every node went back, including those of failed edits
    }
};
using ElementTypes = testing::Types<Narrow, Wide>;
TYPED_TEST_SUITE(PersistentSeqSafetyTest, ElementTypes);

TYPED_TEST(PersistentSeqSafetyTest, ElementsReadFromTheSequenceItselfAreStoredAsTheyWere)
{
    using T = TypeParam;
    using Seq = typename TestFixture::Seq;
    // One leaf (edited in place), and a tree whose edits split and join leaves.
    for (const std::size_t n : {std::size_t(8), std::size_t(3000)}) {
        std::vector<T> model;
        for (uint32_t i = 0; i < n; ++i) model.push_back(T::Of(i));
        Seq seq(model.data(), model.size());
        seq.Insert(0, seq[3]);
        model.insert(model.begin(), T(model[3]));
        seq.push_back(seq[1]);
        model.push_back(T(model[1]));
        seq.Set(2, seq[seq.size() - 1]);
        model[2] = model.back();
        this->ExpectSame(seq, model);
        // A run of the sequence's own leaf, inserted before itself.
        const auto chunk = seq.Find(n / 2);
        const std::size_t from = n / 2 - chunk.start, len = chunk.size - from;
        const std::vector<T> run(chunk.items + from, chunk.items + chunk.size);
        seq.Insert(chunk.start, chunk.items + from, len);
        model.insert(model.begin() + static_cast<std::ptrdiff_t>(chunk.start), run.begin(), run.end());
        this->ExpectSame(seq, model);
    }
}

TYPED_TEST(PersistentSeqSafetyTest, RandomEditsFromItselfWithFailingMemoryMatchAVector)
{
    using T = TypeParam;
    using Seq = typename TestFixture::Seq;
    for (const uint32_t seed : {1u, 2u, 3u}) {
        std::mt19937 rng(seed);
        Seq seq;
        std::vector<T> model;
        std::vector<std::pair<Seq, std::vector<T>>> kept;
        uint32_t next = 1;
        int failures = 0;
        for (int step = 0; step < 2500; ++step) {
            const std::size_t n = model.size();
            const std::size_t at = rng() % (n + 1);
            const std::size_t erase = n > at && rng() % 2 ? rng() % std::min<std::size_t>(n - at, rng() % 4 ? 4 : 700) : 0;
            // What goes in: elements of the sequence itself (one, or a run of one of its leaves), or new ones.
            std::vector<T> fresh;
            const T* data = nullptr;
            std::size_t count = 0;
            const int source = static_cast<int>(rng() % 3);
            if (n > 0 && source == 0) {
                data = &seq[rng() % n];
                count = 1;
            } else if (n > 0 && source == 1) {
                const auto chunk = seq.Find(rng() % n);
                const std::size_t from = rng() % chunk.size;
                data = chunk.items + from;
                count = 1 + rng() % (chunk.size - from);
            } else {
                fresh.resize(rng() % 8 == 0 ? 500 : rng() % 5);
                for (T& v : fresh) v = T::Of(next++);
                data = fresh.data();
                count = fresh.size();
            }
            const std::vector<T> in(data, data + count);
            // About one edit in three fails at some allocation of its own.
            FailingMemory::failIn = rng() % 3 == 0 ? static_cast<int>(rng() % 6) : -1;
            try {
                seq.Replace(at, erase, data, count);
                FailingMemory::failIn = -1;
            } catch (const std::bad_alloc&) {
                ++failures;
                ASSERT_NO_FATAL_FAILURE(this->ExpectSame(seq, model)) << "failed step " << step;
                continue;
            }
            model.erase(model.begin() + static_cast<std::ptrdiff_t>(at), model.begin() + static_cast<std::ptrdiff_t>(at + erase));
            model.insert(model.begin() + static_cast<std::ptrdiff_t>(at), in.begin(), in.end());
            if (step % 50 == 0) {
                ASSERT_NO_FATAL_FAILURE(this->ExpectSame(seq, model)) << "step " << step;
            }
            if (step % 300 == 0) kept.emplace_back(seq, model);
        }
        ASSERT_NO_FATAL_FAILURE(this->ExpectSame(seq, model));
        for (const auto& [copy, was] : kept) ASSERT_NO_FATAL_FAILURE(this->ExpectSame(copy, was));
        EXPECT_GT(failures, 100) << "seed " << seed;  // the failures were met, not skipped
    }
}

// An element with a string on the heap whose copy fails on the copy that `failIn` counts down to.
struct Entry {
    static inline int failIn = -1;
    std::string text;
    Entry() = default;
    explicit Entry(std::string t) : text(std::move(t)) {}
    Entry(const Entry& other) : text(Copied(other)) {}
    Entry(Entry&&) noexcept = default;
    Entry& operator=(const Entry& other)
    {
        text = Copied(other);
        return *this;
    }
    Entry& operator=(Entry&&) noexcept = default;
    friend bool operator==(const Entry&, const Entry&) = default;

private:
    static std::string Copied(const Entry& other)
    {
        if (failIn == 0) {
            failIn = -1;
            throw std::runtime_error("copy failed");
        }
        if (failIn > 0) --failIn;
        return other.text;
    }
};

TEST(PersistentVectorSafetyTest, RandomSetsAndAppendsWithFailingMemoryAndCopiesMatchAVector)
{
    using Vec = PersistentVector<Entry, FailingMemory>;
    {
        std::mt19937 rng(7);
        Vec vec;
        std::vector<Entry> model;
        std::vector<std::pair<Vec, std::vector<Entry>>> kept;
        int failures = 0;
        const auto same = [](const Vec& v, const std::vector<Entry>& m) {
            if (v.size() != m.size()) return false;
            for (std::size_t i = 0; i < m.size(); ++i)
                if (!(v[i] == m[i])) return false;
            return true;
        };
        for (int step = 0; step < 4000; ++step) {
            const std::size_t n = model.size();
            Entry value("entry number " + std::to_string(step) + " with text long enough for the heap");
            if (n > 0 && rng() % 3 == 0) value = vec[rng() % n];  // a value of the vector itself
            const bool append = n == 0 || rng() % 3 != 0;
            const std::size_t at = append ? n : rng() % n;
            // Node memory or an element's copy fails now and then (a shared node copies its elements).
            if (rng() % 4 == 0) FailingMemory::failIn = static_cast<int>(rng() % 3);
            if (rng() % 4 == 0) Entry::failIn = static_cast<int>(rng() % 40);
            try {
                if (append) vec.push_back(value);
                else vec.Set(at, value);
            } catch (const std::exception&) {
                ++failures;
                FailingMemory::failIn = Entry::failIn = -1;
                ASSERT_TRUE(same(vec, model)) << "failed step " << step;
                continue;
            }
            FailingMemory::failIn = Entry::failIn = -1;
            if (append) model.push_back(value);
            else model[at] = value;
            if (rng() % 16 == 0) kept.emplace_back(vec, model);  // later edits copy what the kept ones share
            if (rng() % 64 == 0 && !kept.empty()) {
                // Back to a kept state, whose appended slots others may have written since.
                const auto& [copy, was] = kept[rng() % kept.size()];
                vec = copy;
                model = was;
            }
        }
        ASSERT_TRUE(same(vec, model));
        for (const auto& [copy, was] : kept) ASSERT_TRUE(same(copy, was));
        EXPECT_GT(failures, 100);
    }
    EXPECT_EQ(FailingMemory::live, 0);
}

}  // namespace
}  // namespace host::doc
