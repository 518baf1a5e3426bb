#pragma once
// The reading dictionary's interface on the host session. Each lookup takes a code point of
// U+4E00..U+9FA5 and returns a copy of one field of that character's reading record; for any other code point
// it returns an empty string. The slot order below is the order clients call the lookups by.
#include "dictionary/GlossbankID.h"
#include "host/base/WideString.h"
#include "host/core/IPMUnknown.h"

class IGlossbankData : public IPMUnknown {
public:
    static constexpr PMIID kDefaultIID = IID_IGLOSSBANKDATA;

    virtual WideString GetSortCode(const UTF32TextChar& ch) const = 0;           // field 5, "YI1,01;"
    virtual WideString GetPinyin(const UTF32TextChar& ch) const = 0;             // field 0, "yī"
    virtual WideString GetPinyinCapitalized(const UTF32TextChar& ch) const = 0;  // field 1, "Yī"
    virtual WideString GetPinyinUpper(const UTF32TextChar& ch) const = 0;        // field 2, "YĪ"
    virtual WideString GetZhuyin(const UTF32TextChar& ch) const = 0;             // field 3, "ㄧ"
    virtual WideString GetStrokeCount(const UTF32TextChar& ch) const = 0;        // field 4, "1"

protected:
    ~IGlossbankData() = default;
};

// The range the dictionary covers.
inline constexpr std::uint32_t kGlossbankFirstChar = 0x4E00;
inline constexpr std::uint32_t kGlossbankLastChar = 0x9FA5;
inline constexpr int kReadingFieldCount = 6;
inline constexpr std::size_t kReadingTableSize = (kGlossbankLastChar - kGlossbankFirstChar + 1) * kReadingFieldCount;
