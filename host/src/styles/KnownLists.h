#pragma once
// The values of the attribute lists met lately, for the commands made from them: tools make one command per
// character from lists that hold the same few values again and again, and interning, checking and telling the
// ruby effect of each list's values would cost more than the edit. A list is known by its key, written straight
// from its objects: per entry, its class and its value's key (AttrValue::PutKey), in the list's order; two lists
// have the same key when they hold the same values of the same classes in the same order.
#include <cstddef>
#include <cstring>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "AttrValue.h"
#include "StyleModel.h"

namespace host::styles {

// What a command keeps of its list: its values as an interned set, kept while `holder` lives, and what was learnt
// of them when they were first met (none when they name an object or did not pass CheckValue: they are checked
// where they are applied). No holder: the list holds an entry without a value of its class.
struct KnownList {
    std::shared_ptr<const void> holder;
    doc::Overrides set;
    std::optional<CheckedValues> checked;
};

// Two open-addressed tables, the newer and the older generation: a list found in the older one is copied to the
// newer, and when the newer is half full it becomes the older and the lists the older one held alone go (once no
// command made from it is left). A list is found by the hash of its key and told from the others in its slot's
// probe sequence by its key alone.
class KnownLists {
public:
    // The hash of a key: its low bits choose the slot, its high half is compared before the key.
    using Hash = uint64 (*)(std::string_view key);
    static uint64 HashOf(std::string_view key)
    {
        uint64 h = 0x9E3779B97F4A7C15ull ^ key.size();
        const auto mix = [&h](uint64 word) {
            h = (h ^ word) * 0xBF58476D1CE4E5B9ull;
            h ^= h >> 31;
        };
        std::size_t at = 0;
        for (; at + sizeof(uint64) <= key.size(); at += sizeof(uint64)) {
            uint64 word;
            std::memcpy(&word, key.data() + at, sizeof word);
            mix(word);
        }
        if (at < key.size()) {
            uint64 word = 0;
            std::memcpy(&word, key.data() + at, key.size() - at);
            mix(word);
        }
        h *= 0x94D049BB133111EBull;
        return h ^ (h >> 32);
    }

    // Lists are found by HashOf unless a test gives a hash of its own.
    explicit KnownLists(Hash hash = nullptr) : fHash(hash) {}
    KnownLists(const KnownLists&) = delete;
    KnownLists& operator=(const KnownLists&) = delete;

    KnownList Of(const Document& doc, const AttributeBossList& list);

private:
    static constexpr std::size_t kSlots = 4096;  // a power of two
    // A list's values as an interned set, with what was learnt of them.
    struct Values : std::enable_shared_from_this<Values> {
        std::string key;
        doc::KeptOverrides set;
        bool checked = false;
        doc::RubyEffect ruby = doc::RubyEffect::kNone;
        std::vector<uint32> classes;  // the classes they set, in order
    };
    // The values of one generation of the tables, kept while the table or a command made from it holds the
    // generation: a command takes one hold on the generation (its count stays in the cache from one command to
    // the next) instead of one on its list's values, which would be a cache miss of its own per command.
    struct Generation {
        std::vector<std::shared_ptr<const Values>> lists;
    };
    // One cache line holding what a command takes of its list; a short key (a ruby flag and a reading of up to
    // eight units) is compared in the slot itself, a longer one in its values.
    struct Slot {
        static constexpr uint8 kUnchecked = 0xff;
        static constexpr std::size_t kInPlace = 36;
        static constexpr std::size_t kLongKey = 0xffff;
        uint32 hash = 0;  // the hash's high half
        uint16 size = 0;  // of the key, up to kLongKey
        uint8 ruby = kUnchecked;  // the values' RubyEffect, or kUnchecked
        uint8 inPlace = CheckedValues::kElsewhere;
        uint32 few[CheckedValues::kInPlace] = {};
        const Values* values = nullptr;  // null: free; kept by the table's generation
        doc::Overrides set;
        char head[kInPlace];  // the key's bytes, as many as fit
        bool Holds(uint64 h, std::string_view key) const;
        void Take(uint64 h, const Values& v);
        KnownList Known(const std::shared_ptr<Generation>& generation) const;
    };
    static_assert(sizeof(Slot) <= 64, "a slot is one cache line");

    // The slot holding the key, or the free slot where it goes.
    Slot& Find(std::vector<Slot>& table, uint64 hash);
    static std::shared_ptr<const Values> Made(const Document& doc, const std::vector<ListEntryValue>& entries, std::string_view key);
    // Writes the key of the entries in place of the one held.
    void WriteKey();

    Hash fHash;
    const AttributeBossList* fList = nullptr;  // met last; compared, never read unless its stamp is the one kept
    uint64 fListStamp = 0;
    std::vector<ListEntryValue> fEntries;  // of the list met last
    std::string fKey = std::string(64, '\0');  // of the values read last in its first fKeySize bytes (the room is kept)
    std::size_t fKeySize = 0;
    std::vector<Slot> fRecent = std::vector<Slot>(kSlots), fOlder = std::vector<Slot>(kSlots);
    std::shared_ptr<Generation> fRecentGeneration, fOlderGeneration;
    std::size_t fCount = 0;  // in the newer table
};

}  // namespace host::styles
