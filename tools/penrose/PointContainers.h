#pragma once
// Containers keyed by point position. Two points are the same key when their PointHash values agree and
// PointEqual holds for them (see PenroseGeometry.h).
#include <cstdint>
#include <optional>
#include <span>
#include <unordered_map>
#include <unordered_set>
#include <utility>
#include <vector>

#include "tools/penrose/PenroseGeometry.h"

namespace penrose {

// A point with its hash, computed once; equality is the key equality above.
struct PointKey {
    explicit PointKey(const Point& p) : point(p), hash(PointHash(p)) {}
    Point point;
    std::uint64_t hash;

    struct Hash {
        std::size_t operator()(const PointKey& k) const noexcept { return static_cast<std::size_t>(k.hash); }
    };
    friend bool operator==(const PointKey& a, const PointKey& b)
    {
        return a.hash == b.hash && PointEqual(a.point, b.point);
    }
};

class PointSet {
public:
    // Adds the point unless its key is present; true when it was added.
    bool insert(const Point& p) { return set_.insert(PointKey(p)).second; }
    bool contains(const Point& p) const { return set_.contains(PointKey(p)); }
    // The stored point of the same key, if any.
    std::optional<Point> find(const Point& p) const;
    void clear() { set_.clear(); }
    std::size_t size() const { return set_.size(); }

private:
    std::unordered_set<PointKey, PointKey::Hash> set_;
};

// A set that answers whether any stored point is PointEqual to a given one, wherever the two lie: unlike
// PointSet, two points within the tolerance are found even when they fall either side of a key cell's
// border. The P1 growth uses it to recognise vertices and centres reached along different paths, whose
// coordinates differ in the last bits.
class NearPointSet {
public:
    // Adds the point unless a stored point is PointEqual to it; true when it was added.
    bool insert(const Point& p);
    bool contains(const Point& p) const;
    std::size_t size() const { return points_.size(); }

private:
    std::unordered_multimap<std::uint64_t, Point> points_;  // by the hash of the point's grid cell
};

// Numbers the distinct keys in the order in which they were first seen.
class PointKeyIndex {
public:
    // The number of p's key, adding the key when it is new.
    std::uint32_t Add(const Point& p);
    // The number of p's key, or none.
    std::optional<std::uint32_t> Find(const Point& p) const;
    // The first point stored under each number.
    const std::vector<Point>& Keys() const { return keys_; }

private:
    std::unordered_map<PointKey, std::uint32_t, PointKey::Hash> numbers_;
    std::vector<Point> keys_;
};

// A multimap from a point key to values. The values of one key form a run in the order in which they were
// inserted; runs come in the order in which their keys were first inserted.
template <class V>
class PointMultimap {
public:
    void insert(const Point& key, V value)
    {
        keyOf_.push_back(index_.Add(key));
        values_.push_back(std::move(value));
        grouped_ = false;
    }

    std::size_t size() const { return values_.size(); }
    std::size_t keyCount() const { return index_.Keys().size(); }

    // The run of `key` (empty when the key is absent); its first element is the first value inserted.
    std::span<V> find(const Point& key)
    {
        const auto number = index_.Find(key);
        if (!number) return {};
        Group();
        return Run(*number);
    }

    // Calls visit(key, run) for every key, runs in order of first insertion.
    template <class Visit>
    void ForEachRun(Visit&& visit)
    {
        Group();
        const auto& keys = index_.Keys();
        for (std::uint32_t number = 0; number < keys.size(); ++number) visit(keys[number], Run(number));
    }

private:
    std::span<V> Run(std::uint32_t number)
    {
        return {values_.data() + offsets_[number], values_.data() + offsets_[number + 1]};
    }

    // A stable counting sort by key number: runs adjacent, insertion order kept within each run.
    void Group()
    {
        if (grouped_) return;
        const std::size_t keys = index_.Keys().size();
        offsets_.assign(keys + 1, 0);
        for (std::uint32_t k : keyOf_) ++offsets_[k + 1];
        for (std::size_t k = 0; k < keys; ++k) offsets_[k + 1] += offsets_[k];
        std::vector<std::size_t> next(offsets_.begin(), offsets_.end() - 1);
        std::vector<V> sorted(values_.size());
        std::vector<std::uint32_t> sortedKeys(values_.size());
        for (std::size_t i = 0; i < values_.size(); ++i) {
            const std::size_t to = next[keyOf_[i]]++;
            sorted[to] = std::move(values_[i]);
            sortedKeys[to] = keyOf_[i];
        }
        values_ = std::move(sorted);
        keyOf_ = std::move(sortedKeys);
        grouped_ = true;
    }

    PointKeyIndex index_;
    std::vector<std::uint32_t> keyOf_;  // key number of each value
    std::vector<V> values_;
    std::vector<std::size_t> offsets_;  // run of key k: values_[offsets_[k], offsets_[k + 1])
    bool grouped_ = false;
};

}  // namespace penrose
