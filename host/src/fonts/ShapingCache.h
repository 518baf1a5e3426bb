#pragma once
// The shapings of a face kept for the texts set with it again: a bounded number of texts (across and down
// apart), the one used longest ago going first when a new one needs room, so that a long book keeps the words
// and runs it sets over and over while a text set once passes through.
#include <cstddef>
#include <list>
#include <string>
#include <string_view>
#include <unordered_map>
#include <vector>

#include "fonts/FontFile.h"

namespace host::fonts {

class ShapingCache {
public:
    // How what is kept is given up when full: the one used longest ago (what the host runs), or all at once, or
    // nothing kept at all. The last two are there to be measured beside the first, in the benchmark build.
    enum class Policy { LeastRecent, EmptiedWhole, None };

    explicit ShapingCache(std::size_t capacity, Policy policy = Policy::LeastRecent);
    ShapingCache(const ShapingCache&) = delete;
    ShapingCache& operator=(const ShapingCache&) = delete;

    // The shaping kept for `text` set across or down in the language, now the one used last; null when none is
    // kept. Valid until the next Keep.
    const std::vector<ShapedCharacter>* Find(std::u32string_view text, bool vertical, Language language = 0);
    // Keeps the shaping of a text not kept yet, as the one used last, making room when full.
    void Keep(std::u32string_view text, bool vertical, std::vector<ShapedCharacter> shaped, Language language = 0);

    // Whether it keeps anything at all (its policy keeps texts and it has room for one).
    bool Keeps() const { return fPolicy != Policy::None && fCapacity > 0; }
    std::size_t Size() const { return fUse.size(); }
    std::size_t Capacity() const { return fCapacity; }

    // The policy and capacity of the faces' caches: the host's own, or in the benchmark build those that
    // GALLEY_SHAPING_CACHE (least-recent, emptied-whole, none) and GALLEY_SHAPING_KEPT name.
    static Policy HostPolicy();
    static std::size_t HostCapacity();

private:
    struct Entry {
        std::u32string text;
        bool vertical;
        Language language;
        std::vector<ShapedCharacter> shaped;
    };
    // A text, its direction and language, looking at the text its entry holds (list nodes do not move).
    struct Key {
        std::u32string_view text;
        bool vertical;
        Language language;
        bool operator==(const Key&) const = default;
    };
    struct KeyHash {
        std::size_t operator()(const Key& k) const noexcept
        {
            return std::hash<std::u32string_view>()(k.text) ^ static_cast<std::size_t>(k.vertical) ^ (static_cast<std::size_t>(k.language) << 1);
        }
    };

    std::size_t fCapacity;
    Policy fPolicy;
    std::list<Entry> fUse;  // the one used last first
    std::unordered_map<Key, std::list<Entry>::iterator, KeyHash> fIndex;
};

}  // namespace host::fonts
