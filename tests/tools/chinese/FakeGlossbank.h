#pragma once
// A reading dictionary with a handful of records, for the Chinese tools' own code without the dictionary
// plug-in. Unknown characters give the record of a character without a reading.
#include <map>
#include <string>

#include "dictionary/IGlossbankData.h"

class FakeGlossbank final : public IGlossbankData {
public:
    struct Record {
        const char* pinyin;
        const char* capitalized;
        const char* upper;
        const char* zhuyin;
        const char* strokes;
        const char* sortCode;
    };

    IPMUnknown* QueryInterface(PMIID) const override { return nullptr; }
    void AddRef() const override {}
    void Release() const override {}

    WideString GetSortCode(const UTF32TextChar& c) const override { return WideString(Find(c).sortCode); }
    WideString GetPinyin(const UTF32TextChar& c) const override { return WideString(Find(c).pinyin); }
    WideString GetPinyinCapitalized(const UTF32TextChar& c) const override { return WideString(Find(c).capitalized); }
    WideString GetPinyinUpper(const UTF32TextChar& c) const override { return WideString(Find(c).upper); }
    WideString GetZhuyin(const UTF32TextChar& c) const override { return WideString(Find(c).zhuyin); }
    WideString GetStrokeCount(const UTF32TextChar& c) const override { return WideString(Find(c).strokes); }

private:
    const Record& Find(const UTF32TextChar& c) const
    {
        static const std::map<std::uint32_t, Record> records{
            {0x4E2D, {"zhōng", "Zhōng", "ZHŌNG", "ㄓㄨㄥ", "4", "ZHONG1,04;"}},   // 中
            {0x56FD, {"guó", "Guó", "GUÓ", "ㄍㄨㄛˊ", "8", "GUO2,08;"}},          // 国
            {0x4EBA, {"rén", "Rén", "RÉN", "ㄖㄣˊ", "2", "REN2,02;"}},            // 人
            {0x6587, {"wén", "Wén", "WÉN", "ㄨㄣˊ", "4", "WEN2,04;"}},            // 文
            {0x5B57, {"zì", "Zì", "ZÌ", "ㄗˋ", "6", "ZI4,06;"}},                  // 字
        };
        static const Record none{"none", "None", "NONE", ".ㄋㄨㄥ", "5", "NONE5,05;"};
        auto it = records.find(c.GetValue());
        return it == records.end() ? none : it->second;
    }
};
