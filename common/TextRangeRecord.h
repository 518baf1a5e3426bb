#pragma once
// A text range as the host's text calls take it: [start, end) and a third value the toolbox sets to 0.
// Built normalised: a negative start becomes 0, an end below the start becomes the start.
#include <algorithm>

#include "host/base/K2Vector.h"

struct TextRangeRecord {
    int32 start = 0;
    int32 end = 0;
    int32 reserved = 0;

    TextRangeRecord() = default;
    TextRangeRecord(int32 s, int32 e, int32 r = 0) : start(std::max<int32>(s, 0)), end(std::max(e, std::max<int32>(s, 0))), reserved(r) {}
    bool IsEmpty() const { return !(start < end); }
    int32 Length() const { return end - start; }
    friend bool operator==(const TextRangeRecord&, const TextRangeRecord&) = default;
};

using TextRangeList = K2Vector<TextRangeRecord>;
