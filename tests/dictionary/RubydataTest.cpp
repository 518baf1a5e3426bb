// Rubydata itself, built from the dictionary's own objects: the table's reservation and the slot order
// clients call the lookups by.
#include <gtest/gtest.h>

#include <cstring>

#include "dictionary/Rubydata.h"

namespace {

// The virtual-table slot a pointer to a virtual member function refers to (Itanium C++ ABI: the pointer
// holds 1 + the slot's byte offset).
template <class F>
std::ptrdiff_t VirtualSlot(F member)
{
    struct Raw {
        std::uintptr_t pointer;
        std::ptrdiff_t adjustment;
    } raw;
    static_assert(sizeof(member) == sizeof(raw));
    std::memcpy(&raw, &member, sizeof raw);
    EXPECT_EQ(raw.pointer % sizeof(void*), 1u) << "not a virtual function";
    return static_cast<std::ptrdiff_t>((raw.pointer - 1) / sizeof(void*));
}

TEST(Rubydata, LookupsSitInTheirSlots)
{
    EXPECT_EQ(VirtualSlot(&IGlossbankData::QueryInterface), 0);
    EXPECT_EQ(VirtualSlot(&IGlossbankData::AddRef), 1);
    EXPECT_EQ(VirtualSlot(&IGlossbankData::Release), 2);
    EXPECT_EQ(VirtualSlot(&IGlossbankData::GetSortCode), 3);
    EXPECT_EQ(VirtualSlot(&IGlossbankData::GetPinyin), 4);
    EXPECT_EQ(VirtualSlot(&IGlossbankData::GetPinyinCapitalized), 5);
    EXPECT_EQ(VirtualSlot(&IGlossbankData::GetPinyinUpper), 6);
    EXPECT_EQ(VirtualSlot(&IGlossbankData::GetZhuyin), 7);
    EXPECT_EQ(VirtualSlot(&IGlossbankData::GetStrokeCount), 8);
}

TEST(Rubydata, TheTableIsReservedOnceAtItsFinalSize)
{
    IPMUnknown* object = CreateRubydata(nullptr);
    auto* data = static_cast<Rubydata*>(object);
    ASSERT_TRUE(data->fReadingTable);
    const K2Vector<WideString>* table = data->fReadingTable.get();
    EXPECT_EQ(table->capacity(), kReadingTableSize);
    const std::size_t size = table->size();
    const WideString* storage = table->data();

    ReserveReadingTable(data);  // a second reservation changes nothing
    EXPECT_EQ(data->fReadingTable.get(), table);
    EXPECT_EQ(table->size(), size);
    EXPECT_EQ(table->data(), storage);
    EXPECT_EQ(table->capacity(), kReadingTableSize);

    // Without a boss the object answers no queries and ignores reference counting.
    EXPECT_EQ(data->QueryInterface(IID_IGLOSSBANKDATA), nullptr);
    data->AddRef();
    data->Release();
    DestroyRubydata(object);
    DestroyRubydata(nullptr);
}

TEST(Rubydata, LookupsAnswerTheTablesValues)
{
    // The lookups read a compact copy of the table: it must answer every record and field as the table
    // holds them, and nothing outside the table's range.
    IPMUnknown* object = CreateRubydata(nullptr);
    auto* data = static_cast<Rubydata*>(object);
    const K2Vector<WideString>& table = *data->fReadingTable;
    ASSERT_EQ(table.size(), kReadingTableSize);
    using Lookup = WideString (IGlossbankData::*)(const UTF32TextChar&) const;
    const Lookup lookups[kReadingFieldCount] = {&IGlossbankData::GetPinyin,      &IGlossbankData::GetPinyinCapitalized,
                                                &IGlossbankData::GetPinyinUpper, &IGlossbankData::GetZhuyin,
                                                &IGlossbankData::GetStrokeCount, &IGlossbankData::GetSortCode};
    int mismatches = 0;
    for (std::uint32_t cp = kGlossbankFirstChar; cp <= kGlossbankLastChar; ++cp) {
        for (int k = 0; k < kReadingFieldCount; ++k) {
            const WideString& stored = table[(cp - kGlossbankFirstChar) * kReadingFieldCount + static_cast<std::size_t>(k)];
            if ((data->*lookups[k])(UTF32TextChar(cp)) != stored && ++mismatches <= 5) {
                ADD_FAILURE() << "U+" << std::hex << cp << " field " << k;
            }
        }
    }
    EXPECT_EQ(mismatches, 0);
    for (std::uint32_t cp : {kGlossbankFirstChar - 1, kGlossbankLastChar + 1, 0x41u}) {
        for (const Lookup lookup : lookups) EXPECT_TRUE((data->*lookup)(UTF32TextChar(cp)).IsEmpty()) << std::hex << cp;
    }
    DestroyRubydata(object);
}

}  // namespace
