// Attribute values: their text form in files and dumps, and what tells two values apart (equality, order, hash and
// key bytes must agree, or equal values would be stored as two sets and unequal ones as one).
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "styles/AttrValue.h"

namespace {

using host::styles::AttrType;
using host::styles::AttrValue;
using host::styles::DecodeValue;
using host::styles::EncodeValue;

AttrValue Text(std::u16string units) { return AttrValue::String(WideString(std::move(units))); }

std::string Key(const AttrValue& v)
{
    std::string key;
    v.AppendKey(key, 7);
    return key;
}

TEST(AttrValueTest, TheTextFormReadsBackToTheSameValue)
{
    struct Case {
        AttrValue value;
        std::string text;
        AttrType type;
    };
    const std::vector<Case> cases = {
        {AttrValue::Int16(12), "i:12", AttrType::kInt16},
        {AttrValue::Int16(-32768), "i:-32768", AttrType::kInt16},
        {AttrValue::Real(10.5), "r:10.5", AttrType::kReal},
        {AttrValue::Real(0.1), "r:0.1", AttrType::kReal},
        {AttrValue::Real(-0.0), "r:-0", AttrType::kReal},
        // Reals that take more than six significant digits to read back: every digit they need, and no more.
        {AttrValue::Real(0.1 + 0.2), "r:0.30000000000000004", AttrType::kReal},
        {AttrValue::Real(1.0 / 3), "r:0.3333333333333333", AttrType::kReal},
        {AttrValue::Real(123456.789), "r:123456.789", AttrType::kReal},
        {AttrValue::Real(1234567), "r:1234567", AttrType::kReal},
        {AttrValue::Real(5e-324), "r:5e-324", AttrType::kReal},
        {AttrValue::Real(1.7976931348623157e308), "r:1.7976931348623157e+308", AttrType::kReal},
        {AttrValue::String("zh\xC5\x8Dng"), "s:zh\xC5\x8Dng", AttrType::kString},
        {AttrValue::String(""), "s:", AttrType::kString},
        {Text(u"a\U0001F600"), "s:a\xF0\x9F\x98\x80", AttrType::kString},
        {AttrValue::Uid(UID(42)), "u:42", AttrType::kUID},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.text);
        EXPECT_EQ(c.value.Type(), c.type);
        EXPECT_EQ(EncodeValue(c.value), c.text);
        const auto back = DecodeValue(c.text);
        ASSERT_TRUE(back);
        EXPECT_EQ(*back, c.value);
        EXPECT_EQ(EncodeValue(*back), c.text);
    }
    for (const char* bad : {"", "12", "x:1", "i:", "i:70000", "i:1.5", "i: 1", "r:", "r:inf", "r:nan", "r:1e400", "u:-1", "u:1x"}) {
        EXPECT_FALSE(DecodeValue(bad)) << bad;
    }
}

TEST(AttrValueTest, ValuesOfOtherTypesOrOtherBitsAreOtherValues)
{
    // Pairs that a comparison of numbers alone, of text alone or of a prefix would take for one value.
    const std::vector<std::pair<AttrValue, AttrValue>> different = {
        {AttrValue::Int16(1), AttrValue::Uid(UID(1))},
        {AttrValue::Int16(0), AttrValue::Real(0)},
        {AttrValue::Real(0.0), AttrValue::Real(-0.0)},
        {AttrValue::String("ab"), AttrValue::String("abc")},
        {Text(u"a"), Text(std::u16string(u"a\0", 2))},
        {AttrValue::String("1"), AttrValue::Int16(1)},
    };
    for (const auto& [a, b] : different) {
        SCOPED_TRACE(EncodeValue(a) + " / " + EncodeValue(b));
        EXPECT_NE(a, b);
        EXPECT_NE(a <=> b, std::strong_ordering::equal);
        EXPECT_EQ(a <=> b, 0 <=> (b <=> a));
        EXPECT_NE(Key(a), Key(b));
    }
    const std::vector<std::pair<AttrValue, AttrValue>> same = {
        {AttrValue::Real(12), *DecodeValue("r:12")},
        {AttrValue::String("\xE4\xB8\xAD"), Text(u"\u4E2D")},
        // A lone surrogate half is held as the U+FFFD its text form writes.
        {Text(u"\xD800x"), Text(u"\uFFFDx")},
        {Text(u"x\xDC00"), *DecodeValue("s:x\xEF\xBF\xBD")},
    };
    for (const auto& [a, b] : same) {
        SCOPED_TRACE(EncodeValue(a));
        EXPECT_EQ(a, b);
        EXPECT_EQ(a <=> b, std::strong_ordering::equal);
        EXPECT_EQ(a.Hash(), b.Hash());
        EXPECT_EQ(Key(a), Key(b));
    }
}

}  // namespace
