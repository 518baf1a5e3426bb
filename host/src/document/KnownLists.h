#pragma once
// The values of the attribute lists met lately, for the commands made from them: tools make one command per
// character from lists that hold the same few values again and again, and interning, checking and telling the
// ruby effect of each list's values would cost more than the edit. A list is known by its key, written straight
// from its objects: the words of AttrValue::PutKey for each entry, in the list's order. Two lists have the same key
// when they hold the same values of the same classes in the same order.
#include <cstddef>
#include <memory>
#include <optional>
#include <vector>

#include "attributes/AttrValue.h"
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
    // The hash of a key of `count` words: its low bits choose the slot, its high half is compared before the key.
    using Hash = uint64 (*)(const uint64* words, std::size_t count);
    // Keys are hashed word by word as they are written, unless a test gives a hash of its own.
    explicit KnownLists(Hash hash = nullptr) : fHash(hash) {}
    KnownLists(const KnownLists&) = delete;
    KnownLists& operator=(const KnownLists&) = delete;

    KnownList Of(const Document& doc, const AttributeBossList& list);

private:
    static constexpr std::size_t kSlots = 4096;  // a power of two
    // The hash of a key, in steps: from the seed, each word, then the count.
    static constexpr uint64 kHashSeed = 0x9E3779B97F4A7C15ull;
    static uint64 HashWord(uint64 h, uint64 word)
    {
        h = (h ^ word) * 0xBF58476D1CE4E5B9ull;
        return h ^ (h >> 31);
    }
    static uint64 HashEnd(uint64 h, std::size_t count)
    {
        h = (h ^ count) * 0x94D049BB133111EBull;
        return h ^ (h >> 32);
    }
    // A list's values as an interned set, with what was learnt of them.
    struct Values : std::enable_shared_from_this<Values> {
        std::vector<uint64> key;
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
        static constexpr std::size_t kInPlace = 4;
        static constexpr std::size_t kLongKey = 0xffff;
        uint32 hash = 0;  // the hash's high half
        uint16 size = 0;  // of the key in words, up to kLongKey
        uint8 ruby = kUnchecked;  // the values' RubyEffect, or kUnchecked
        uint8 inPlace = CheckedValues::kElsewhere;
        uint32 few[CheckedValues::kInPlace] = {};
        const Values* values = nullptr;  // null: free; kept by the table's generation
        doc::Overrides set;
        uint64 head[kInPlace];  // the key, when it fits
        bool Holds(uint64 h, const uint64* words, std::size_t count) const;
        void Take(uint64 h, const Values& v);
        KnownList Known(const std::shared_ptr<Generation>& generation) const;
    };
    static_assert(sizeof(Slot) <= 64, "a slot is one cache line");

    // The slot holding the key, or the free slot where it goes.
    Slot& Find(std::vector<Slot>& table, uint64 hash);
    // Writes the key of the entries in place of the one held; its hash.
    uint64 WriteKey();
    std::shared_ptr<const Values> Made(const Document& doc) const;

    Hash fHash;
    const AttributeBossList* fList = nullptr;  // met last; compared, never read unless its stamp is the one kept
    uint64 fListStamp = 0;
    std::vector<ListEntryValue> fEntries;  // of the list met last
    // The key of the values read last, in its first fKeySize words (their room is kept from one key to the next).
    std::vector<uint64> fKey = std::vector<uint64>(16);
    std::size_t fKeySize = 0;
    std::vector<Slot> fRecent = std::vector<Slot>(kSlots), fOlder = std::vector<Slot>(kSlots);
    std::shared_ptr<Generation> fRecentGeneration, fOlderGeneration;
    std::size_t fCount = 0;  // in the newer table
};

}  // namespace host::styles
