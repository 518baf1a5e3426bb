/*
 * Holds shaped texts in a list that owns them, with an index whose keys look into the list's own
 * strings. Find goes through the index and, under LeastRecent, moves the entry to the front; Keep
 * makes room, then adds at the front. Both change shared state without a lock.
 */
#include "fonts/ShapingCache.h"

#include <cstdlib>
#include <string_view>

namespace host::fonts {

// Nothing is reserved: a face holds what it has shaped, so that the faces of a large font folder that are never
// used cost nothing here.
ShapingCache::ShapingCache(std::size_t capacity, Policy policy) : fCapacity(capacity), fPolicy(policy) {}

const std::vector<ShapedCharacter>* ShapingCache::Find(std::u32string_view text, bool vertical, Language language)
{
    const auto it = fIndex.find(Key{text, vertical, language});
    if (it == fIndex.end()) return nullptr;
    // Splicing relinks the node without copying it, so the index's iterator and key stay valid.
    if (fPolicy == Policy::LeastRecent) fUse.splice(fUse.begin(), fUse, it->second);
    return &it->second->shaped;
}

void ShapingCache::Keep(std::u32string_view text, bool vertical, std::vector<ShapedCharacter> shaped, Language language)
{
    // With no capacity, the eviction below would call back() on an empty list.
    if (fPolicy == Policy::None || fCapacity == 0 || fIndex.count(Key{text, vertical, language})) return;
    if (fUse.size() >= fCapacity) {
        if (fPolicy == Policy::EmptiedWhole) {
            fIndex.clear();
            fUse.clear();
        } else {
            // The index entry goes first, since its key looks at the text pop_back destroys.
            fIndex.erase(Key{fUse.back().text, fUse.back().vertical, fUse.back().language});
            fUse.pop_back();
        }
    }
    fUse.push_front(Entry{std::u32string(text), vertical, language, std::move(shaped)});
    // The key views the entry's copy, as the caller's text may not outlive this call.
    fIndex.emplace(Key{fUse.front().text, vertical, language}, fUse.begin());
}

namespace {
constexpr std::size_t kHostShapingCapacity = 8192;
}

#ifdef GALLEY_SHAPING_PEERS
ShapingCache::Policy ShapingCache::HostPolicy()
{
    const char* value = std::getenv("GALLEY_SHAPING_CACHE");
    const std::string_view name = value ? value : "";
    if (name == "emptied-whole") return Policy::EmptiedWhole;
    if (name == "none") return Policy::None;
    return Policy::LeastRecent;
}

std::size_t ShapingCache::HostCapacity()
{
    const char* value = std::getenv("GALLEY_SHAPING_KEPT");
    // A value without leading digits gives 0, which keeps nothing.
    return value ? std::strtoull(value, nullptr, 10) : kHostShapingCapacity;
}
#else
ShapingCache::Policy ShapingCache::HostPolicy() { return Policy::LeastRecent; }
std::size_t ShapingCache::HostCapacity() { return kHostShapingCapacity; }
#endif

}  // namespace host::fonts
