// The Chinese index's sort keys and its search for the parent of a record.
#include <gtest/gtest.h>

#include "FakeGlossbank.h"
#include "tools/chinese/ChineseIndexBuild.h"

namespace {

TEST(ChineseIndexBuildTest, SortKeyJoinsTheSortCodesAndKeepsOtherCharacters)
{
    FakeGlossbank dictionary;
    struct Case {
        const char* text;
        const char* key;
    };
    const Case cases[] = {
        {"中文abc字", "ZHONG1,04;WEN2,04;abc;ZI4,06"},
        {"中文字", "ZHONG1,04;WEN2,04;ZI4,06"},
        {"abc中文", "abc;ZHONG1,04;WEN2,04"},
        {"中abc", "ZHONG1,04;abc"},
        {"abc", ""},
        {"", ""},
        {"𠀀中", "𠀀;ZHONG1,04"},  // a character outside the plane counts as one
        {"丨", "NONE5,05"},        // a record without a reading sorts like any other
    };
    for (const Case& c : cases) {
        WideString key("stale");
        PinyinSortKey(&dictionary, WideString(c.text), &key);
        EXPECT_EQ(key.GetUTF8String(), c.key) << c.text;
    }
}

TEST(ChineseIndexBuildTest, ParentIsTheNearestRecordOneLevelUp)
{
    auto records = [](std::initializer_list<int16> levels) {
        K2Vector<IndexLevelRecord> out;
        int32 at = 0;
        for (int16 l : levels) out.push_back({l, TextRangeRecord(at, at + 1)}), at += 2;
        return out;
    };
    struct Case {
        K2Vector<IndexLevelRecord> records;
        int32 index;
        int32 parent;
    };
    const Case cases[] = {
        {records({1, 2, 2}), 2, 0},     // a sibling is passed over
        {records({2, 1}), 0, -1},       // nothing before it
        {records({1, 2, 3}), 2, 1},
        {records({1, 2, 1, 3}), 3, -1}, // a level-1 record between a level 3 and its level 2
        {records({1, 3, 2}), 2, 0},
        {records({1}), 5, -1},
    };
    for (const Case& c : cases) EXPECT_EQ(FindParentLevelEntry(c.records, c.index), c.parent) << c.index;
}

}  // namespace
