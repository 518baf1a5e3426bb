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

}  // namespace
