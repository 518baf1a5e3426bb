#include "dictionary/Rubydata.h"

#include <limits>
#include <new>

#include "dictionary/ReadingContent.h"
#include "host/core/InterfaceFactory.h"
#include "host/core/K2Memory.h"

void Rubydata::TableDeleter::operator()(K2Vector<WideString>* table) const
{
    table->~K2Vector<WideString>();
    K2Memory::RTLCompatibleDeleteDelegate(table);
}

void ReserveReadingTable(Rubydata* data)
{
    if (data->fReadingTable) return;
    void* memory = K2Memory::RTLCompatibleNewDelegate(sizeof(K2Vector<WideString>));
    data->fReadingTable.reset(new (memory) K2Vector<WideString>());
    data->fReadingTable->reserve(kReadingTableSize);
}

void AppendReadingRecords(Rubydata* data, const ReadingRecordText* records, std::size_t count)
{
    // Each field made where it is kept (no string made first and moved there).
    K2Vector<WideString>& table = *data->fReadingTable;
    for (std::size_t i = 0; i < count; ++i) {
        const ReadingRecordText& r = records[i];
        table.emplace_back(r.pinyin);
        table.emplace_back(r.pinyinCapitalized);
        table.emplace_back(r.pinyinUpper);
        table.emplace_back(r.zhuyin);
        table.emplace_back(r.strokeCount);
        table.emplace_back(r.sortCode);
    }
}

Rubydata::Rubydata(IPMUnknown* boss) : CPMUnknown<IGlossbankData>(boss)
{
    ReserveReadingTable(this);
    AppendReadingsU4E00toU4F2B(this);
    AppendReadingsU4F2CtoU4F8F(this);
    AppendReadingsU4F90toU511F(this);
    AppendReadingsU5120toU51E7(this);
    AppendReadingsU51E8toU52AF(this);
    AppendReadingsU52B0toU575F(this);
    AppendReadingsU5760toU5C0F(this);
    AppendReadingsU5C10toU60BF(this);
    AppendReadingsU60C0toU656F(this);
    AppendReadingsU6570toU6A1F(this);
    AppendReadingsU6A20toU6ECF(this);
    AppendReadingsU6ED0toU737F(this);
    AppendReadingsU7380toU782F(this);
    AppendReadingsU7830toU7CDF(this);
    AppendReadingsU7CE0toU818F(this);
    AppendReadingsU8190toU863F(this);
    AppendReadingsU8640toU8A8B(this);
    AppendReadingsU8A8CtoU8ED7(this);
    AppendReadingsU8ED8toU9323(this);
    AppendReadingsU9324toU976F(this);
    AppendReadingsU9770toU9BBB(this);
    AppendReadingsU9BBCtoU9FA5(this);
}

const Rubydata::FieldIndex& Rubydata::IndexOf(int field) const
{
    FieldIndex& index = fIndexes[static_cast<std::size_t>(field)];
    return index.built.load(std::memory_order_acquire) ? index : BuildIndex(index, field);
}

const Rubydata::FieldIndex& Rubydata::BuildIndex(FieldIndex& index, int field) const
{
    const std::lock_guard<std::mutex> hold(index.building);
    if (index.built.load(std::memory_order_relaxed)) return index;
    const K2Vector<WideString>& table = *fReadingTable;
    const std::size_t records = table.size() / kReadingFieldCount;
    std::vector<std::uint16_t> valueOf(records);
    std::vector<WideString> values;
    // The numbers of the values seen so far, by hash: an open table at most half full, each place holding the
    // value's hash and its number plus one (0: empty). It grows with the values (a field has a few thousand),
    // so that no large block is taken and given back while ruby is added.
    struct Place {
        std::uint32_t hash;
        std::uint32_t numberPlusOne;
    };
    std::vector<Place> numberOf(1024, Place{0, 0});
    std::size_t mask = numberOf.size() - 1;
    const auto placeOf = [&](std::uint32_t hash, const std::u16string* units) {
        std::size_t at = hash & mask;
        while (numberOf[at].numberPlusOne != 0 &&
               (!units || numberOf[at].hash != hash || values[numberOf[at].numberPlusOne - 1].UTF16() != *units)) {
            at = (at + 1) & mask;
        }
        return at;
    };
    bool fits = true;
    for (std::size_t i = 0; i < records && fits; ++i) {
        const std::u16string& units = table[i * kReadingFieldCount + static_cast<std::size_t>(field)].UTF16();
        std::uint32_t hash = 2166136261u;
        for (const char16_t unit : units) hash = (hash ^ unit) * 16777619u;
        std::size_t at = placeOf(hash, &units);
        if (numberOf[at].numberPlusOne == 0) {
            fits = values.size() <= std::numeric_limits<std::uint16_t>::max();
            values.push_back(table[i * kReadingFieldCount + static_cast<std::size_t>(field)]);
            numberOf[at] = Place{hash, static_cast<std::uint32_t>(values.size())};
            if (values.size() * 2 > numberOf.size()) {
                // Twice the places; each value goes to the first free place from its hash (all differ).
                std::vector<Place> old(numberOf.size() * 2, Place{0, 0});
                old.swap(numberOf);
                mask = numberOf.size() - 1;
                for (const Place& p : old) {
                    if (p.numberPlusOne != 0) numberOf[placeOf(p.hash, nullptr)] = p;
                }
                at = placeOf(hash, &units);
            }
        }
        valueOf[i] = static_cast<std::uint16_t>(numberOf[at].numberPlusOne - 1);
    }
    if (fits) {
        index.valueOf = std::move(valueOf);
        index.values = std::move(values);
    }
    index.built.store(true, std::memory_order_release);
    return index;
}

WideString Rubydata::Field(const UTF32TextChar& ch, int field) const
{
    // Outside the dictionary's range there is no entry: answer an empty string, never read outside the table.
    const std::uint32_t cp = ch.GetValue();
    if (cp < kGlossbankFirstChar || cp > kGlossbankLastChar || !fReadingTable) return WideString();
    const std::size_t record = cp - kGlossbankFirstChar;
    const FieldIndex& index = IndexOf(field);
    if (!index.valueOf.empty()) return record < index.valueOf.size() ? index.values[index.valueOf[record]] : WideString();
    const std::size_t at = record * kReadingFieldCount + static_cast<std::size_t>(field);
    if (at >= fReadingTable->size()) return WideString();
    return (*fReadingTable)[at];
}

IPMUnknown* CreateRubydata(IPMUnknown* boss)
{
    void* memory = K2Memory::RTLCompatibleNewDelegate(sizeof(Rubydata));
    try {
        return new (memory) Rubydata(boss);
    } catch (...) {
        // The members built so far (the partly filled table) are destroyed by the language; free the object.
        K2Memory::RTLCompatibleDeleteDelegate(memory);
        throw;
    }
}

void DestroyRubydata(IPMUnknown* object)
{
    if (!object) return;
    auto* data = static_cast<Rubydata*>(object);
    data->fReadingTable.reset();
    data->~Rubydata();
    K2Memory::RTLCompatibleDeleteDelegate(data);
}

std::int32_t GetRubydataSize() { return static_cast<std::int32_t>(sizeof(Rubydata)); }

namespace {
// Nothing of the dictionary is stored: every new object builds its table from the compiled-in content.
void ReadWriteRubydata(IPMUnknown*, IPMStream*, ImplementationID) {}

InterfaceFactoryRecord gRubydataRecord;
}  // namespace

void RegisterRubydata()
{
    RegisterImplementation(&gRubydataRecord, kRubydataImpl, &CreateRubydata, &DestroyRubydata, &GetRubydataSize,
                           &ReadWriteRubydata, nullptr, nullptr);
}

namespace {
const bool gRubydataRegistered = (RegisterRubydata(), true);
}
