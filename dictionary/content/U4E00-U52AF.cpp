// Placeholder content until the generated reading table lands: only the first two records.
#include "dictionary/ReadingContent.h"

namespace {
// A record carries no code point: its place in the table gives it, so rows must stay in code-point
// order without gaps. The zhuyin of U+4E01 is found at 1 * 6 + 3 = 9.
const ReadingRecordText kU4E00toU4F2B[] = {
    {L"y\u012B", L"Y\u012B", L"Y\u012A", L"\u3127", "1", "YI1,01;"},                           // U+4E00
    {L"d\u012Bng", L"D\u012Bng", L"D\u012ANG", L"\u3109\u3127\u3125", "2", "DING1,02;"},  // U+4E01
};
}  // namespace

void AppendReadingsU4E00toU4F2B(Rubydata* data)
{
    // The count follows the array, here 2 records or 12 strings. The table must already be
    // reserved, since the append dereferences it unchecked.
    AppendReadingRecords(data, kU4E00toU4F2B, sizeof(kU4E00toU4F2B) / sizeof(kU4E00toU4F2B[0]));
}
// Adds no records, so a lookup of U+4F2C (record 300) lies past the end and gives an empty string.
// Records added here take the places right after those already appended, so the earlier run must
// be complete first.
void AppendReadingsU4F2CtoU4F8F(Rubydata*) {}
void AppendReadingsU4F90toU511F(Rubydata*) {}
void AppendReadingsU5120toU51E7(Rubydata*) {}
void AppendReadingsU51E8toU52AF(Rubydata*) {}
void AppendReadingsU52B0toU575F(Rubydata*) {}
void AppendReadingsU5760toU5C0F(Rubydata*) {}
void AppendReadingsU5C10toU60BF(Rubydata*) {}
void AppendReadingsU60C0toU656F(Rubydata*) {}
void AppendReadingsU6570toU6A1F(Rubydata*) {}
void AppendReadingsU6A20toU6ECF(Rubydata*) {}
void AppendReadingsU6ED0toU737F(Rubydata*) {}
void AppendReadingsU7380toU782F(Rubydata*) {}
void AppendReadingsU7830toU7CDF(Rubydata*) {}
void AppendReadingsU7CE0toU818F(Rubydata*) {}
void AppendReadingsU8190toU863F(Rubydata*) {}
void AppendReadingsU8640toU8A8B(Rubydata*) {}
void AppendReadingsU8A8CtoU8ED7(Rubydata*) {}
void AppendReadingsU8ED8toU9323(Rubydata*) {}
void AppendReadingsU9324toU976F(Rubydata*) {}
void AppendReadingsU9770toU9BBB(Rubydata*) {}
void AppendReadingsU9BBCtoU9FA5(Rubydata*) {}
