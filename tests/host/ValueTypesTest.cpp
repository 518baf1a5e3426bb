// Strings, matrices and streams of the host.
#include <gtest/gtest.h>

#include <random>
#include <vector>

#include "host/base/IPMStream.h"
#include "host/base/PMMatrix.h"
#include "host/base/PMString.h"
#include "host/base/UIDRef.h"
#include "host/base/WideString.h"
#include "host/core/InterfacePtr.h"

namespace {

TEST(WideString, ReadsCodePointsWithSurrogatePairsCombined)
{
    const WideString s(U"a\U0001F600\u4E00");
    EXPECT_EQ(s.NumUTF16TextChars(), 4);
    EXPECT_EQ(s.CharCount(), 3);
    EXPECT_EQ(s[1].GetValue(), 0x1F600u);
    EXPECT_EQ(s[2].GetValue(), 0x4E00u);
    EXPECT_EQ(s.Substring(1, 1).GetUTF8String(), "\U0001F600");
    EXPECT_EQ(s.IndexOf(UTF32TextChar(0x4E00)), 2);
    EXPECT_EQ(s.IndexOf(WideString(U"\u4E00")), 2);
    WideString t = s;
    t.Remove(0, 2);
    EXPECT_EQ(t, WideString(U"\u4E00"));
    t.Insert(WideString("x"), 1);
    EXPECT_EQ(t.GetUTF8String(), "\u4E00x");
}

TEST(WideString, HoldsNulAndLoneSurrogates)
{
    std::u16string units{u'a', u'\0', char16_t(0xD800), u'b'};
    const WideString s(units);
    EXPECT_EQ(s.CharCount(), 4);
    EXPECT_EQ(s[1].GetValue(), 0u);
    EXPECT_EQ(s[2].GetValue(), 0xD800u);  // a lone half is read as itself
    EXPECT_EQ(WideString(std::u32string_view(U"a\0b", 3)).CharCount(), 3);
}

TEST(WideString, WritesUtf8OfEveryWidth)
{
    struct Case {
        std::u16string units;
        std::string utf8;
    };
    const Case cases[] = {
        {u"", ""},
        {u"ab", "ab"},
        {u"zhu\u0101ng", "zhu\xC4\x81ng"},
        {u"\u4E00\u3127", "\xE4\xB8\x80\xE3\x84\xA7"},
        {u"a\U0001F600b", "a\xF0\x9F\x98\x80" "b"},
        {std::u16string{u'a', char16_t(0xD800), u'b'}, "a\xEF\xBF\xBD" "b"},  // lone high half
        {std::u16string{char16_t(0xDC00), u'a'}, "\xEF\xBF\xBD" "a"},       // lone low half
        {std::u16string{u'a', char16_t(0xD83D)}, "a\xEF\xBF\xBD"},            // high half at the end
        {std::u16string{u'\0', u'\u07FF', u'\u0800', u'\uFFFF'}, std::string("\0\xDF\xBF\xE0\xA0\x80\xEF\xBF\xBF", 9)},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(WideString(c.units).GetUTF8String(), c.utf8);
        std::string appended = "s:";
        host::unicode::AppendUTF8(appended, c.units);
        EXPECT_EQ(appended, "s:" + c.utf8);
        // The same as writing the code points one by one.
        std::string one;
        for (UTF32TextChar ch : WideString(c.units)) host::unicode::AppendUTF8(one, ch.GetValue());
        EXPECT_EQ(one, c.utf8);
    }
}

TEST(WideString, ReadsUtf8OfEveryWidthAsTheCodePointsItDecodesTo)
{
    // Well-formed text of each width is read straight into units; the rest as DecodeUTF8 reads it (U+FFFD for each
    // bad sequence): both must give the units of the code points DecodeUTF8 gives.
    const std::string texts[] = {
        "zhu\xC4\x81ng",
        "\xE4\xB8\x80\xE3\x84\xA7\xEF\xBF\xBF",
        "a\xF0\x9F\x98\x80" "b\xF4\x8F\xBF\xBF",
        std::string("\0\xDF\xBF\xE0\xA0\x80", 6),
        "\xC3\xA9t\xC3\xA9 \xE5\xA4\x8F",
        "bad \xC0\xAF",          // overlong
        "\xED\xA0\x80x",        // an encoded surrogate half
        "cut \xE4\xB8",          // a sequence cut short
        "\xF5\x80\x80\x80",    // past U+10FFFF
        "\x80lone",               // a stray continuation byte
    };
    for (const std::string& text : texts) {
        const std::u32string points = host::unicode::DecodeUTF8(text);
        EXPECT_EQ(WideString(std::string_view(text)).UTF16(), WideString(std::u32string_view(points)).UTF16()) << text;
    }
}

TEST(WideString, ConstructsFromWideAndUtf8Text)
{
    EXPECT_EQ(WideString(L"y\u012B").UTF16(), u"y\u012B");
    EXPECT_EQ(WideString("YI1,01;").UTF16(), u"YI1,01;");
    EXPECT_EQ(WideString("\xE3\x84\xA7").UTF16(), u"\u3127");
    EXPECT_EQ(PMString(WideString(L"\u3127")).GetUTF8String(), "\xE3\x84\xA7");
}

TEST(WideString, ConstructsFromCodePointsAsUnitsOneAtATime)
{
    // Text of the basic plane alone is written in one pass, any other code point by code point: both give the
    // units that appending each code point gives (a pair beyond U+FFFF, U+FFFD past U+10FFFF, a lone half as
    // itself), from code points and from wide text.
    std::u32string longPlain;
    for (char32_t c = 0x4E00; c < 0x4E00 + 300; ++c) longPlain.push_back(c);
    const std::vector<std::u32string> cases = {
        U"", U"a", U"y\u012Bng", longPlain, longPlain + U"\U0001F600", U"\U00020000" + longPlain,
        std::u32string{U'a', char32_t(0xD800), U'b'}, std::u32string{U'x', char32_t(0x110000), U'y'}, std::u32string{char32_t(0xFFFF), U'z'},
    };
    for (const std::u32string& points : cases) {
        std::u16string expected;
        for (char32_t cp : points) host::unicode::AppendUTF16(expected, static_cast<std::uint32_t>(cp));
        EXPECT_EQ(WideString(std::u32string_view(points)).UTF16(), expected) << points.size() << " code points";
        const std::wstring wide(points.begin(), points.end());
        EXPECT_EQ(WideString(wide.c_str()).UTF16(), expected) << points.size() << " wide characters";
    }
}

struct Utf8Case {
    const char* name;
    std::string bytes;
    std::u32string expected;
};

TEST(Utf8, MalformedSequencesBecomeReplacementCharacters)
{
    const Utf8Case cases[] = {
        {"ascii", "ab", U"ab"},
        {"two-byte", "\xC3\xBC", U"\u00FC"},
        {"four-byte", "\xF0\x9F\x98\x80", U"\U0001F600"},
        {"overlong", "\xC0\xAF" "a", U"\uFFFD\uFFFDa"},
        {"overlong three", "\xE0\x80\xAF", U"\uFFFD"},
        {"surrogate", "\xED\xA0\x80", U"\uFFFD"},
        {"above U+10FFFF", "\xF4\x90\x80\x80", U"\uFFFD"},
        {"truncated at end", "a\xE4\xB8", U"a\uFFFD"},
        {"truncated before ascii", "\xE4\xB8z", U"\uFFFDz"},
        {"stray continuation", "\x80", U"\uFFFD"},
    };
    for (const auto& c : cases) EXPECT_EQ(host::unicode::DecodeUTF8(c.bytes), c.expected) << c.name;
}

// A list keeps one UID in place and the rest in a vector: every way of adding and removing, across the
// change from one to two UIDs and back, gives what a plain vector would.
TEST(UIDList, MatchesAVectorThroughEveryEdit)
{
    std::mt19937 random(7);
    UIDList list;
    std::vector<UID> model;
    UIDList assigned;  // assigned each list in turn, over what it held before (one UID in place, or its vector)
    auto check = [&](const char* step) {
        ASSERT_EQ(list.Length(), static_cast<int32>(model.size())) << step;
        ASSERT_EQ(list.IsEmpty(), model.empty()) << step;
        ASSERT_TRUE(std::equal(list.begin(), list.end(), model.begin(), model.end())) << step;
        const K2Vector<UID> uids = list.UIDs();
        ASSERT_EQ(std::vector<UID>(uids.begin(), uids.end()), model) << step;
        for (std::size_t i = 0; i < model.size(); ++i) {
            ASSERT_EQ(list[static_cast<int32>(i)], model[i]) << step;
            ASSERT_EQ(list.Location(model[i]), std::find(model.begin(), model.end(), model[i]) - model.begin()) << step;
        }
        ASSERT_EQ(list.Location(UID(999)), -1) << step;
        const UIDList copy = list;
        ASSERT_TRUE(copy == list) << step;
        assigned = list;
        ASSERT_TRUE(assigned == list) << step;
        ASSERT_TRUE(std::equal(assigned.begin(), assigned.end(), model.begin(), model.end())) << step;
    };
    for (int step = 0; step < 4000; ++step) {
        const UID uid(1 + random() % 40);
        switch (random() % 7) {
        case 0:
        case 1:
            list.Append(uid);
            model.push_back(uid);
            check("append");
            break;
        case 2: {
            const auto at = static_cast<int32>(random() % (model.size() + 1));
            list.Insert(uid, at);
            model.insert(model.begin() + at, uid);
            check("insert");
            break;
        }
        case 3:
        case 4:
            if (!model.empty()) {
                const auto at = static_cast<int32>(random() % model.size());
                list.Remove(at);
                model.erase(model.begin() + at);
                check("remove");
            }
            break;
        case 5:
            if (model.size() < 8) {
                list.Append(list);
                const std::vector<UID> twice = model;
                model.insert(model.end(), twice.begin(), twice.end());
                check("append itself");
            } else {
                UIDList other;
                other.Append(uid);
                list.Append(other);
                model.push_back(uid);
                check("append a list");
            }
            break;
        case 6:
            if (random() % 8 == 0) {
                list.Clear();
                model.clear();
                check("clear");
            }
            break;
        }
    }
    // Lists alike hold the same UIDs of the same database, however each came to hold them.
    UIDList one(UIDRef(nullptr, UID(5)));
    UIDList spilled;
    spilled.Append(UID(4));
    spilled.Append(UID(5));
    spilled.Remove(0);
    EXPECT_TRUE(one == spilled);
    spilled.Append(UID(6));
    EXPECT_FALSE(one == spilled);
}

TEST(PMString, ParsesNumbersStrictly)
{
    bool16 error = kFalse;
    EXPECT_EQ(PMString(" 42 ").GetAsNumber(&error), 42);
    EXPECT_EQ(error, kFalse);
    EXPECT_EQ(PMString("4x").GetAsNumber(&error), 0);
    EXPECT_EQ(error, kTrue);
    EXPECT_EQ(PMString("").GetAsNumber(&error), 0);
    EXPECT_EQ(error, kTrue);
    EXPECT_DOUBLE_EQ(PMString("-2.5").GetAsDouble(&error), -2.5);
    EXPECT_EQ(error, kFalse);
    EXPECT_EQ(PMString("\xE4\xB8\x80" "a").CharCount(), 2);
}

TEST(PMMatrix, ConcatenatesInvertsAndRotates)
{
    PMMatrix m;
    m.Scale(2, 3);
    m.Translate(10, 20);
    EXPECT_EQ(m.Transform(PMPoint(1, 1)), PMPoint(12, 23));  // scale first, then move
    const PMPoint back = m.Inverse().Transform(PMPoint(12, 23));
    EXPECT_DOUBLE_EQ(ToDouble(back.X()), 1.0);
    EXPECT_DOUBLE_EQ(ToDouble(back.Y()), 1.0);

    PMMatrix r;
    r.Rotate(90);
    EXPECT_EQ(r.Transform(PMPoint(1, 0)), PMPoint(0, 1));  // clockwise on the y-down page
    EXPECT_EQ(r.TransformRect(PMRect(0, 0, 2, 1)), PMRect(-1, 0, 0, 2));
    EXPECT_TRUE(PMMatrix(0, 0, 0, 0, 5, 5).Inverse().IsIdentity());  // not invertible
}

TEST(Streams, RoundTripEveryKindOfValue)
{
    InterfacePtr<IPMStream> out(StreamUtil::CreateMemoryStreamWrite());
    int32 i = -5;
    double d = 1.25;
    bool16 b = kTrue;
    std::string utf8 = "\xE4\xB8\x80";
    WideString wide(U"a\U0001F600");
    UID uid(77);
    out->XferInt32(i);
    out->XferReal(d);
    out->XferBool(b);
    out->XferString(utf8);
    out->XferString(wide);
    out->XferID(uid);
    const auto bytes = StreamUtil::GetMemoryStreamBytes(out.get());

    InterfacePtr<IPMStream> in(StreamUtil::CreatePointerStreamRead(bytes.data(), bytes.size()));
    int32 i2 = 0;
    double d2 = 0;
    bool16 b2 = kFalse;
    std::string utf82;
    WideString wide2;
    UID uid2;
    in->XferInt32(i2);
    in->XferReal(d2);
    in->XferBool(b2);
    in->XferString(utf82);
    in->XferString(wide2);
    in->XferID(uid2);
    EXPECT_EQ(i2, i);
    EXPECT_EQ(d2, d);
    EXPECT_EQ(b2, b);
    EXPECT_EQ(utf82, utf8);
    EXPECT_EQ(wide2, wide);
    EXPECT_EQ(uid2, uid);
    EXPECT_EQ(in->GetStreamState(), kStreamStateGood);
}

TEST(Streams, DamagedCountsFailInsteadOfAllocating)
{
    // A string whose count claims 4 GB in a 6-byte stream.
    const uint8 damaged[] = {0xFF, 0xFF, 0xFF, 0xFF, 'a', 'b'};
    InterfacePtr<IPMStream> in(StreamUtil::CreatePointerStreamRead(damaged, sizeof damaged));
    std::string text = "before";
    in->XferString(text);
    EXPECT_TRUE(text.empty());
    EXPECT_EQ(in->GetStreamState(), kStreamStateFailure);

    // Reading past the end yields zeros and marks the stream.
    const uint8 shortBytes[] = {1, 0};
    InterfacePtr<IPMStream> in2(StreamUtil::CreatePointerStreamRead(shortBytes, sizeof shortBytes));
    int32 value = 99;
    in2->XferInt32(value);
    EXPECT_EQ(value, 1);
    EXPECT_EQ(in2->GetStreamState(), kStreamStateEOF);
}

}  // namespace
