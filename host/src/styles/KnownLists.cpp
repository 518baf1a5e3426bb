#include "KnownLists.h"

#include <algorithm>
#include <cstring>

#include "host/styles/ITextAttributes.h"

namespace host::styles {

[[gnu::always_inline]] inline bool KnownLists::Slot::Holds(uint64 h, std::string_view key) const
{
    if (hash != static_cast<uint32>(h >> 32) || size != std::min(key.size(), kLongKey)) return false;
    if (key.size() <= kInPlace) return std::memcmp(head, key.data(), key.size()) == 0;
    return values->key == key;
}

void KnownLists::Slot::Take(uint64 h, const Values& v)
{
    hash = static_cast<uint32>(h >> 32);
    size = static_cast<uint16>(std::min(v.key.size(), kLongKey));
    std::memcpy(head, v.key.data(), std::min(v.key.size(), kInPlace));
    ruby = v.checked ? static_cast<uint8>(v.ruby) : kUnchecked;
    inPlace = CheckedValues::kElsewhere;
    if (v.classes.size() <= CheckedValues::kInPlace) {
        inPlace = static_cast<uint8>(v.classes.size());
        std::copy(v.classes.begin(), v.classes.end(), few);
    }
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

[[gnu::always_inline]] inline KnownLists::Slot& KnownLists::Find(std::vector<Slot>& table, uint64 hash)
{
    std::size_t at = hash & (kSlots - 1);
    const std::string_view key(fKey.data(), fKeySize);
    while (table[at].values && !table[at].Holds(hash, key)) at = (at + 1) & (kSlots - 1);
    return table[at];
}

std::shared_ptr<const KnownLists::Values> KnownLists::Made(const Document& doc, const std::vector<ListEntryValue>& entries,
                                                         std::string_view key)
{
    doc::OverrideMap values;
    bool checked = true;
    for (const ListEntryValue& entry : entries) {
        AttrValue value = EntryValue(entry);
        checked = checked && value.Type() != AttrType::kUID && CheckValue(doc, entry.cls, value).ok();
        values[entry.cls.Get()] = std::move(value);
    }
    auto made = std::make_shared<Values>();
    made->key = key;
    made->checked = checked;
    if (checked) {
        made->ruby = doc::RubyEffectOf(values);
        for (const auto& entry : values) made->classes.push_back(entry.first);
    }
    made->set = doc::KeptOverrides(doc::Overrides::Intern(values));
    return made;
}

[[gnu::always_inline]] inline void KnownLists::WriteKey()
{
    fKeySize = 0;
    const auto put = [this](const void* bytes, std::size_t count) {
        if (fKeySize + count > fKey.size()) [[unlikely]] fKey.resize(2 * (fKeySize + count));
        std::memcpy(fKey.data() + fKeySize, bytes, count);
        fKeySize += count;
    };
    for (const ListEntryValue& entry : fEntries) {
        const uint32 cls = entry.cls.Get();
        put(&cls, sizeof cls);
        switch (entry.type) {
        case AttrType::kInt16: AttrValue::PutInt16Key(put, static_cast<const IAttrBoolValue*>(entry.value)->Get()); break;
        case AttrType::kReal: AttrValue::PutRealKey(put, static_cast<const IAttrRealValue*>(entry.value)->Get().Value()); break;
        case AttrType::kString: AttrValue::PutStringKey(put, static_cast<const IAttrStringValue*>(entry.value)->Get().UTF16()); break;
        case AttrType::kUID: AttrValue::PutUIDKey(put, static_cast<const IAttrUIDValue*>(entry.value)->Get()); break;
        case AttrType::kNone: break;
        }
    }
}

KnownList KnownLists::Of(const Document& doc, const AttributeBossList& list)
{
    // The entries of the list met last are known while it holds the same objects: a tool that sets each command's
    // values into one list reads them straight from its objects.
    if (&list != fList || list.Stamp() != fListStamp) {
        fList = nullptr;
        const auto count = static_cast<std::size_t>(list.CountBosses());
        fEntries.resize(count);
        for (std::size_t n = 0; n < count; ++n) {
            if (!ListEntryValueOf(list, static_cast<int32>(n), fEntries[n])) return {};
        }
        fList = &list;
        fListStamp = list.Stamp();
    }
    WriteKey();
    const std::string_view key(fKey.data(), fKeySize);
    const uint64 hash = fHash ? fHash(key) : HashOf(key);
    Slot* slot = &Find(fRecent, hash);
    if (slot->values) return slot->Known(fRecentGeneration);
    std::shared_ptr<const Values> values;
    if (const Slot& older = Find(fOlder, hash); older.values) values = older.values->shared_from_this();
    if (!values) values = Made(doc, fEntries, key);
    if (fCount + 1 > kSlots / 2) {
        fOlder.swap(fRecent);
        fOlderGeneration = std::move(fRecentGeneration);
        fRecent.assign(kSlots, Slot{});
        fCount = 0;
        slot = &Find(fRecent, hash);
    }
    if (!fRecentGeneration) fRecentGeneration = std::make_shared<Generation>();
    fRecentGeneration->lists.push_back(values);
    slot->Take(hash, *values);
    ++fCount;
    return slot->Known(fRecentGeneration);
}

}  // namespace host::styles
