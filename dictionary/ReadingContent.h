#pragma once
// The compiled-in texts of the reading table and the operations that append them, one per run of code
// points, called once each by the Rubydata constructor in code-point order.
#include <cstddef>

class Rubydata;

struct ReadingRecordText {
    const wchar_t* pinyin;             // field 0
    const wchar_t* pinyinCapitalized;  // field 1
    const wchar_t* pinyinUpper;        // field 2
    const wchar_t* zhuyin;             // field 3
    const char* strokeCount;           // field 4
    const char* sortCode;              // field 5
};

// Appends the six fields of each record, in field order, to the end of the reading table of `data`.
void AppendReadingRecords(Rubydata* data, const ReadingRecordText* records, std::size_t count);

void AppendReadingsU4E00toU4F2B(Rubydata* data);
void AppendReadingsU4F2CtoU4F8F(Rubydata* data);
void AppendReadingsU4F90toU511F(Rubydata* data);
void AppendReadingsU5120toU51E7(Rubydata* data);
void AppendReadingsU51E8toU52AF(Rubydata* data);
void AppendReadingsU52B0toU575F(Rubydata* data);
void AppendReadingsU5760toU5C0F(Rubydata* data);
void AppendReadingsU5C10toU60BF(Rubydata* data);
void AppendReadingsU60C0toU656F(Rubydata* data);
void AppendReadingsU6570toU6A1F(Rubydata* data);
void AppendReadingsU6A20toU6ECF(Rubydata* data);
void AppendReadingsU6ED0toU737F(Rubydata* data);
void AppendReadingsU7380toU782F(Rubydata* data);
void AppendReadingsU7830toU7CDF(Rubydata* data);
void AppendReadingsU7CE0toU818F(Rubydata* data);
void AppendReadingsU8190toU863F(Rubydata* data);
void AppendReadingsU8640toU8A8B(Rubydata* data);
void AppendReadingsU8A8CtoU8ED7(Rubydata* data);
void AppendReadingsU8ED8toU9323(Rubydata* data);
void AppendReadingsU9324toU976F(Rubydata* data);
void AppendReadingsU9770toU9BBB(Rubydata* data);
void AppendReadingsU9BBCtoU9FA5(Rubydata* data);
