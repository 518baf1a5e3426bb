// The reading dictionary as clients see it: IGlossbankData on the session of a host that loaded the plug-in.
#include <gtest/gtest.h>

#include "Driver.h"
#include "dictionary/IGlossbankData.h"
#include "host/core/ICharacterFields.h"
#include "host/core/InterfacePtr.h"

namespace {

using Lookup = WideString (IGlossbankData::*)(const UTF32TextChar&) const;

// Pairs a lookup with its name, so that a failure inside a loop tells which one it was.
struct FieldLookup {
    const char* name;
    Lookup lookup;
};

// The order is the field order: index k here is compared with expected[k] and with field k of
// ICharacterFields, so a row may not be moved on its own.
const FieldLookup kLookups[] = {
    {"GetPinyin", &IGlossbankData::GetPinyin},
    {"GetPinyinCapitalized", &IGlossbankData::GetPinyinCapitalized},
    {"GetPinyinUpper", &IGlossbankData::GetPinyinUpper},
    {"GetZhuyin", &IGlossbankData::GetZhuyin},
    {"GetStrokeCount", &IGlossbankData::GetStrokeCount},
    {"GetSortCode", &IGlossbankData::GetSortCode},
};

TEST(GlossbankService, IsOnTheSessionOnlyWhileTheDictionaryIsLoaded)
{
    host::driver::Driver driver;
    driver.Load("Galleyware2020");
    EXPECT_FALSE(InterfacePtr<IGlossbankData>(driver.Session(), UseDefaultIID()));  // the toolbox alone

    // The id is kept because the plug-in is unloaded by it further down.
    const PluginID dictionary = driver.Load("Glossbank2020");
    {
        // The inner block releases this pointer before live references are counted and the plug-in
        // is unloaded; held longer, it would count as a live reference.
        InterfacePtr<IGlossbankData> data(driver.Session(), UseDefaultIID());
        ASSERT_TRUE(data);
        EXPECT_EQ(data->GetPinyin(0x4E00).GetUTF8String(), "yī");
    }
    EXPECT_EQ(driver.LiveReferences(), 0);
    EXPECT_TRUE(driver.Unload(dictionary).empty());
    EXPECT_FALSE(InterfacePtr<IGlossbankData>(driver.Session(), UseDefaultIID()));
    EXPECT_TRUE(driver.UnloadAll().empty());
}

TEST(GlossbankService, EachLookupAnswersItsFieldOfTheFirstRecord)
{
    host::driver::Driver driver;
    driver.Load("Glossbank2020");
    InterfacePtr<IGlossbankData> data(driver.Session(), UseDefaultIID());
    ASSERT_TRUE(data);
    const char* expected[] = {"yī", "Yī", "YĪ", "ㄧ", "1", "YI1,01;"};
    // The bound comes from kLookups, so expected needs an entry for each row there.
    for (std::size_t k = 0; k < std::size(kLookups); ++k) {
        EXPECT_EQ(((*data).*kLookups[k].lookup)(0x4E00).GetUTF8String(), expected[k]) << kLookups[k].name;
    }
}

// The host reads the records as the session's character fields, through IGlossbankData and the host's own
// implementation: the dictionary registers none for them.
TEST(GlossbankService, TheSessionsCharacterFieldsAreEachRecordsFieldsInOrder)
{
    host::driver::Driver driver;
    const PluginID dictionary = driver.Load("Glossbank2020");
    // The comparison is exact in number and order, so registering one more implementation in the
    // dictionary fails here.
    EXPECT_EQ(driver.Implementations(dictionary), (std::vector<ImplementationID>{kRubydataImpl, kGlossbankStartShutImpl}));
    {
        InterfacePtr<IGlossbankData> data(driver.Session(), UseDefaultIID());
        InterfacePtr<ICharacterFields> fields(driver.Session(), UseDefaultIID());
        ASSERT_TRUE(data);
        ASSERT_TRUE(fields);
        // The count also bounds the index into kLookups below, hence an assertion that stops the
        // test.
        ASSERT_EQ(fields->CountFields(), kReadingFieldCount);
        // The first record, the record with the irregular sort code, the last record, and a Latin
        // letter outside the table, for which both sides must agree on an empty string.
        for (const UTF32TextChar ch : {UTF32TextChar(0x4E00), UTF32TextChar(0x5462), UTF32TextChar(0x9FA5), UTF32TextChar(0x41)}) {
            for (int32 k = 0; k < kReadingFieldCount; ++k) {
                EXPECT_EQ(fields->GetField(ch, k).GetUTF8String(), ((*data).*kLookups[k].lookup)(ch).GetUTF8String()) << kLookups[k].name << " of " << ch.GetValue();
            }
            // Field numbers run from 0 to the count less one; one past the end and a negative
            // number give an empty string.
            EXPECT_TRUE(fields->GetField(ch, kReadingFieldCount).IsEmpty());
            EXPECT_TRUE(fields->GetField(ch, -1).IsEmpty());
        }
        EXPECT_EQ(fields->GetField(0x4E00, 5).GetUTF8String(), "YI1,01;");
    }
    EXPECT_EQ(driver.LiveReferences(), 0);
    EXPECT_TRUE(driver.Unload(dictionary).empty());
    EXPECT_FALSE(InterfacePtr<ICharacterFields>(driver.Session(), UseDefaultIID()));
}

TEST(GlossbankService, CodePointsOutsideTheRangeGiveEmptyStrings)
{
    host::driver::Driver driver;
    driver.Load("Glossbank2020");
    InterfacePtr<IGlossbankData> data(driver.Session(), UseDefaultIID());
    ASSERT_TRUE(data);
    // 0x4DFF and 0x9FA6 are the direct neighbours of the first and last character, 0x10FFFF is the
    // last Unicode code point, and 0xFFFFFFFF is no code point at all.
    for (std::uint32_t cp : {0u, 0x41u, 0x4DFFu, 0x9FA6u, 0xFFFFu, 0x10FFFFu, 0xFFFFFFFFu}) {
        for (const auto& field : kLookups) {
            EXPECT_TRUE(((*data).*field.lookup)(cp).IsEmpty()) << field.name << " of " << std::hex << cp;
        }
    }
}

TEST(GlossbankService, ChangingAReturnedCopyLeavesTheTableAsItWas)
{
    host::driver::Driver driver;
    driver.Load("Glossbank2020");
    InterfacePtr<IGlossbankData> data(driver.Session(), UseDefaultIID());
    ASSERT_TRUE(data);
    WideString copy = data->GetSortCode(0x4E00);
    // The copy is changed by adding and by removing, then the character is looked up afresh: text
    // shared with the table would show either change.
    copy.Append(UTF32TextChar('X'));
    copy.Remove(0, 2);
    EXPECT_EQ(data->GetSortCode(0x4E00).GetUTF8String(), "YI1,01;");
}

}  // namespace
