#pragma once
#include <array>
#include <atomic>
#include <cstdint>
#include <memory>
#include <mutex>
#include <vector>

#include "dictionary/IGlossbankData.h"
#include "host/base/K2Vector.h"
#include "host/core/CPMUnknown.h"

// IGlossbankData on the session: the whole reading table, built in the constructor from the text compiled
// into the plug-in and never changed afterwards.
class Rubydata final : public CPMUnknown<IGlossbankData> {
public:
    explicit Rubydata(IPMUnknown* boss);

    WideString GetSortCode(const UTF32TextChar& ch) const override { return Field(ch, 5); }
    WideString GetPinyin(const UTF32TextChar& ch) const override { return Field(ch, 0); }
    WideString GetPinyinCapitalized(const UTF32TextChar& ch) const override { return Field(ch, 1); }
    WideString GetPinyinUpper(const UTF32TextChar& ch) const override { return Field(ch, 2); }
    WideString GetZhuyin(const UTF32TextChar& ch) const override { return Field(ch, 3); }
    WideString GetStrokeCount(const UTF32TextChar& ch) const override { return Field(ch, 4); }

    struct TableDeleter {
        void operator()(K2Vector<WideString>* table) const;
    };
    using ReadingTable = std::unique_ptr<K2Vector<WideString>, TableDeleter>;

    // The reading table: field k of code point c at (c - 0x4E00) * 6 + k. Null until reserved; allocated
    // with the host allocator.
    ReadingTable fReadingTable;

private:
    // The values of one field kept small for lookups: the number of the i-th code point's value is
    // valueOf[i], the value itself values[number]. A lookup reads two small arrays that stay in the cache
    // instead of a record of the large table, which a run over a long text misses nearly every time.
    // Built once, on the field's first lookup: later lookups read one flag (a once_flag would set thread-local
    // state on every call).
    struct FieldIndex {
        std::atomic<bool> built{false};
        std::mutex building;
        std::vector<std::uint16_t> valueOf;  // empty: the field has more distinct values than numbers
        std::vector<WideString> values;
    };

    WideString Field(const UTF32TextChar& ch, int field) const;
    // The index of a field, built from the filled table on the field's first lookup.
    const FieldIndex& IndexOf(int field) const;
    // Builds the index of a field (once, whichever thread gets there first).
    [[gnu::noinline]] const FieldIndex& BuildIndex(FieldIndex& index, int field) const;

    mutable std::array<FieldIndex, kReadingFieldCount> fIndexes;
};

// Creates the table with room for every record; does nothing when the object has a table already.
void ReserveReadingTable(Rubydata* data);

// The registration callbacks.
IPMUnknown* CreateRubydata(IPMUnknown* boss);
void DestroyRubydata(IPMUnknown* object);
std::int32_t GetRubydataSize();
// Puts Rubydata's record (0x1E5D00) on the plug-in's list; runs once while the library loads.
void RegisterRubydata();
