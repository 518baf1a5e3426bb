// Lists through the host's streams, both directions, and damaged input.
#include <gtest/gtest.h>

#include "common/ListStreams.h"
#include "host/base/IPMStream.h"
#include "host/core/InterfacePtr.h"

namespace {

// One function does both directions: the stream decides whether it writes the list or reads into
// it. The list comes by value because the function takes a pointer to a list it may change, and
// into carries old contents that reading has to replace.
template <class T, class F>
K2Vector<T> RoundTrip(K2Vector<T> list, K2Vector<T> into, F readWrite)
{
    InterfacePtr<IPMStream> out(StreamUtil::CreateMemoryStreamWrite());
    readWrite(out.get(), &list);
    const auto bytes = StreamUtil::GetMemoryStreamBytes(out.get());
    InterfacePtr<IPMStream> in(StreamUtil::CreatePointerStreamRead(bytes.data(), bytes.size()));
    readWrite(in.get(), &into);
    EXPECT_EQ(in->GetStreamState(), kStreamStateGood);
    return into;
}

TEST(ListStreamsTest, ListsComeBackItemByItemReplacingWhatWasThere)
{
    const K2Vector<WideString> words{WideString("一"), WideString(""), WideString("two")};
    EXPECT_EQ(RoundTrip(words, {WideString("old")}, ReadWriteWideStringList), words);
    const K2Vector<PMReal> values{1.5, -2.0, 1e300};
    // Four old values against three new ones: a leftover fourth would make the comparison fail.
    EXPECT_EQ(RoundTrip(values, {9.0, 9.0, 9.0, 9.0}, ReadWriteValueList), values);
    const K2Vector<PMPoint> points{PMPoint(1, 2), PMPoint(-3.25, 4)};
    EXPECT_EQ(RoundTrip(points, {}, ReadWritePointList), points);
    EXPECT_TRUE(RoundTrip(K2Vector<PMReal>{}, {1.0}, ReadWriteValueList).empty());
}

TEST(ListStreamsTest, EmptyListStoresOnlyItsCount)
{
    K2Vector<PMPoint> none;
    InterfacePtr<IPMStream> out(StreamUtil::CreateMemoryStreamWrite());
    ReadWritePointList(out.get(), &none);
    // The count takes four bytes, and no items follow it.
    EXPECT_EQ(StreamUtil::GetMemoryStreamBytes(out.get()), (std::vector<uint8>{0, 0, 0, 0}));
}

TEST(ListStreamsTest, CountsBeyondWhatTheStreamHoldsFailWithAnEmptyList)
{
    // A count of 0x7FFFFFFF followed by one real: no huge allocation, an error and an empty list.
    const std::vector<uint8> damaged{0xFF, 0xFF, 0xFF, 0x7F, 0, 0, 0, 0, 0, 0, 0xF0, 0x3F};
    // read fills a list that starts with one element and returns its size, so 0 shows that the
    // failed read also cleared it.
    struct Case {
        const char* name;
        std::function<std::size_t(IPMStream*)> read;
    };
    const std::vector<Case> cases = {
        {"values", [](IPMStream* s) { K2Vector<PMReal> l{1.0}; ReadWriteValueList(s, &l); return l.size(); }},
        {"points", [](IPMStream* s) { K2Vector<PMPoint> l{PMPoint()}; ReadWritePointList(s, &l); return l.size(); }},
        {"strings", [](IPMStream* s) { K2Vector<WideString> l{WideString("x")}; ReadWriteWideStringList(s, &l); return l.size(); }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // After the four bytes of the count eight are left, enough for one real but far from
        // 0x7FFFFFFF items.
        InterfacePtr<IPMStream> in(StreamUtil::CreatePointerStreamRead(damaged.data(), damaged.size()));
        EXPECT_EQ(c.read(in.get()), 0u);
        EXPECT_EQ(in->GetStreamState(), kStreamStateFailure);
    }
    // A string list whose second string is cut off.
    K2Vector<WideString> two{WideString("ab"), WideString("cd")};
    InterfacePtr<IPMStream> out(StreamUtil::CreateMemoryStreamWrite());
    ReadWriteWideStringList(out.get(), &two);
    auto bytes = StreamUtil::GetMemoryStreamBytes(out.get());
    // Cutting two bytes damages "cd" and leaves "ab" whole. The result must still be empty, since
    // a partial list is not handed out.
    bytes.resize(bytes.size() - 2);
    InterfacePtr<IPMStream> in(StreamUtil::CreatePointerStreamRead(bytes.data(), bytes.size()));
    K2Vector<WideString> read;
    ReadWriteWideStringList(in.get(), &read);
    EXPECT_TRUE(read.empty());
    EXPECT_EQ(in->GetStreamState(), kStreamStateFailure);
}

}  // namespace
