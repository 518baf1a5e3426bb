/*
 * Answers an attribute list with the override set made before for the same classes and values,
 * making it on a miss. Of reads the list's entries, WriteKey turns them into words and a hash, and
 * Find looks these up in two tables. New results go into fRecent; when it is half full it becomes
 * fOlder and an empty table takes its place, so results not asked for again drop out. A table's
 * Generation owns the values that its slots point to, and must live as long as they are used.
 */
#include "KnownLists.h"

#include <algorithm>
#include <cstring>

#include "host/styles/ITextAttributes.h"

namespace host::styles {

[[gnu::always_inline]] inline bool KnownLists::Slot::Holds(uint64 h, const uint64* words, std::size_t count) const
{
    // The place in the table comes from the hash's low bits, so the high half tells more. Sizes
    // are cut to kLongKey on both sides; longer keys pass here alike, and std::equal below also
    // compares their lengths.
    if (hash != static_cast<uint32>(h >> 32) || size != std::min(count, kLongKey)) return false;
    if (count > kInPlace) return std::equal(words, words + count, values->key.begin(), values->key.end());
    for (std::size_t i = 0; i < count; ++i) {
        if (head[i] != words[i]) return false;
    }
    return true;
}

void KnownLists::Slot::Take(uint64 h, const Values& v)
{
    hash = static_cast<uint32>(h >> 32);
    size = static_cast<uint16>(std::min(v.key.size(), kLongKey));
    std::copy(v.key.begin(), v.key.begin() + static_cast<std::ptrdiff_t>(std::min(v.key.size(), kInPlace)), head);
    ruby = v.checked ? static_cast<uint8>(v.ruby) : kUnchecked;
    inPlace = CheckedValues::kElsewhere;
    if (v.classes.size() <= CheckedValues::kInPlace) {
        inPlace = static_cast<uint8>(v.classes.size());
        std::copy(v.classes.begin(), v.classes.end(), few);
    }
    // Plain pointers: the caller must already have v in the generation's lists, as Of does.
    values = &v;
    set = v.set.Get();
}

[[gnu::always_inline]] inline KnownList KnownLists::Slot::Known(const std::shared_ptr<Generation>& generation) const
{
    KnownList known{generation, set, std::nullopt};
    if (ruby != kUnchecked) {
        // The classes' address only: they are read there where there are more than the slot holds.
        CheckedValues& checked = known.checked.emplace();
        checked.ruby = static_cast<doc::RubyEffect>(ruby);
        checked.inPlace = inPlace;
        std::memcpy(checked.few, few, sizeof few);
        checked.classes = &values->classes;
    }
    return known;
}

// Returns the slot that holds the key, or the empty one where it belongs. The search ends because
// Of keeps at least half of a table empty, and the mask needs kSlots to be a power of two.
[[gnu::always_inline]] inline KnownLists::Slot& KnownLists::Find(std::vector<Slot>& table, uint64 hash)
{
    std::size_t at = hash & (kSlots - 1);
    while (table[at].values && !table[at].Holds(hash, fKey.data(), fKeySize)) at = (at + 1) & (kSlots - 1);
    return table[at];
}

[[gnu::always_inline]] inline uint64 KnownLists::WriteKey()
{
    // Written and hashed in locals: the words written could alias the members, and the values' interfaces are
    // called between them.
    uint64* at = fKey.data();
    uint64* end = at + fKey.size();
    uint64 hash = kHashSeed;
    const auto put = [&](uint64 word) {
        if (at == end) [[unlikely]] {
            const auto used = static_cast<std::size_t>(at - fKey.data());
            // Doubling needs fKey to have some room from the start. The resize may move the words,
            // so both pointers are set again.
            fKey.resize(2 * fKey.size());
            at = fKey.data() + used;
            end = fKey.data() + fKey.size();
        }
        *at++ = word;
        hash = HashWord(hash, word);
    };
    for (const ListEntryValue& entry : fEntries) {
        const uint32 cls = entry.cls.Get();
        switch (entry.type) {
        case AttrType::kInt16: AttrValue::PutInt16Key(put, cls, static_cast<const IAttrBoolValue*>(entry.value)->Get()); break;
        case AttrType::kReal: AttrValue::PutRealKey(put, cls, static_cast<const IAttrRealValue*>(entry.value)->Get().Value()); break;
        case AttrType::kString: AttrValue::PutStringKey(put, cls, static_cast<const IAttrStringValue*>(entry.value)->Get().UTF16()); break;
        case AttrType::kUID: AttrValue::PutUIDKey(put, cls, static_cast<const IAttrUIDValue*>(entry.value)->Get()); break;
        case AttrType::kNone: break;
        }
    }
    fKeySize = static_cast<std::size_t>(at - fKey.data());
    return HashEnd(hash, fKeySize);
}

std::shared_ptr<const KnownLists::Values> KnownLists::Made(const Document& doc) const
{
    doc::OverrideMap values;
    bool checked = true;
    for (const ListEntryValue& entry : fEntries) {
        AttrValue value = EntryValue(entry);
        // One UID value, or one that fails CheckValue, leaves the whole list unchecked, and the
        // entries after it skip CheckValue.
        checked = checked && value.Type() != AttrType::kUID && CheckValue(doc, entry.cls, value).ok();
        // A class given twice keeps its last value.
        values[entry.cls.Get()] = std::move(value);
    }
    auto made = std::make_shared<Values>();
    made->key.assign(fKey.begin(), fKey.begin() + static_cast<std::ptrdiff_t>(fKeySize));
    made->checked = checked;
    if (checked) {
        made->ruby = doc::RubyEffectOf(values);
        for (const auto& entry : values) made->classes.push_back(entry.first);
    }
    made->set = doc::KeptOverrides(doc::Overrides::Intern(values));
    return made;
}

KnownList KnownLists::Of(const Document& doc, const AttributeBossList& list)
{
    // The entries of the list met last are known while it holds the same objects: a tool that sets each command's
    // values into one list reads them straight from its objects.
    if (&list != fList || list.Stamp() != fListStamp) {
        // Forgotten until all entries are read, so that a list whose reading fails halfway is not
        // taken as known next time.
        fList = nullptr;
        const auto count = static_cast<std::size_t>(list.CountBosses());
        fEntries.resize(count);
        for (std::size_t n = 0; n < count; ++n) {
            if (!ListEntryValueOf(list, static_cast<int32>(n), fEntries[n])) return {};
        }
        fList = &list;
        fListStamp = list.Stamp();
    }
    uint64 hash = WriteKey();
    if (fHash) hash = fHash(fKey.data(), fKeySize);
    Slot* slot = &Find(fRecent, hash);
    if (slot->values) return slot->Known(fRecentGeneration);
    std::shared_ptr<const Values> values;
    // Shared ownership is taken here, because the older generation may be released below before
    // values gets its new place.
    if (const Slot& older = Find(fOlder, hash); older.values) values = older.values->shared_from_this();
    if (!values) values = Made(doc);
    if (fCount + 1 > kSlots / 2) {
        fOlder.swap(fRecent);
        fOlderGeneration = std::move(fRecentGeneration);
        fRecent.assign(kSlots, Slot{});
        fCount = 0;
        // The tables have changed places, so the slot found before is no longer the right one.
        slot = &Find(fRecent, hash);
    }
    if (!fRecentGeneration) fRecentGeneration = std::make_shared<Generation>();
    fRecentGeneration->lists.push_back(values);
    slot->Take(hash, *values);
    ++fCount;
    return slot->Known(fRecentGeneration);
}

}  // namespace host::styles
