// The reading table as Rubydata builds it: every content operation appends exactly its records, so the table
// ends full and each record lands on the entries its code point gives it.
#include <gtest/gtest.h>

#include "dictionary/Rubydata.h"

namespace {

TEST(ReadingTableLayout, EveryRecordLandsOnItsEntries)
{
    IPMUnknown* object = CreateRubydata(nullptr);
    const K2Vector<WideString>& table = *static_cast<Rubydata*>(object)->fReadingTable;
    EXPECT_EQ(table.size(), 125412u);
    EXPECT_EQ(table.capacity(), 125412u);

    // Entries at the edges of the content operations' runs, by index (field k of c at (c - 0x4E00) * 6 + k).
    const struct {
        std::size_t entry;
        const char* text;
    } edges[] = {
        {0, "yī"},            {5, "YI1,01;"},       // U+4E00
        {1799, "ZHU4,06;"},   {2400, "xù"},         // U+4F2B, U+4F90
        {4799, "CHANG2,17;"}, {6000, "fēng"},       // U+511F, U+51E8
        {7199, "ZHU3,07;"},   {7800, "gōng"},       // U+52AF, U+5314
        {13799, "GUO2,08;"},  {15000, "běng"},      // U+56FB, U+57C4
        {21599, "XIAO3,03;"}, {50400, "jié"},       // U+5C0F, U+6ED0
        {53631, ".ㄋㄨㄥ"},   {57599, "NAO2,22;"},  // U+70EA, U+737F
        {125406, "yù"},       {125411, "YU4,26;"},  // U+9FA5
    };
    for (const auto& e : edges) {
        ASSERT_LT(e.entry, table.size());
        EXPECT_EQ(table[e.entry].GetUTF8String(), e.text) << "entry " << e.entry;
    }
    DestroyRubydata(object);
}

}  // namespace
