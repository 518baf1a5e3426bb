/*
 * Streams lists of strings, reals and points through one template that serves both directions. The
 * count goes first and is checked against the bytes left when reading; then a small function per
 * item type transfers each entry. A read that fails at any point ends with a failed stream and an
 * empty list.
 */
#include "common/ListStreams.h"

#include "host/base/IPMStream.h"

namespace {

// Transfers the count; reading, checks that `count` items of at least `minItemBytes` fit in what is left.
// Returns the count to transfer, or -1 after failing the stream.
int32 XferCount(IPMStream* stream, int32 size, std::uint64_t minItemBytes)
{
    int32 count = size;
    stream->XferInt32(count);
    if (!stream->IsReading()) return count;
    if (stream->GetStreamState() != kStreamStateGood) return -1;
    if (count <= 0) return 0;
    // Dividing the remaining bytes avoids an overflow in count times size. With 100 bytes left and
    // 16 per point, 100 / 16 is 6, so a count of 6 passes and 7 fails the stream.
    if (static_cast<std::uint64_t>(count) > stream->Remaining() / minItemBytes) {
        stream->SetStreamState(kStreamStateFailure);
        return -1;
    }
    return count;
}

template <class T, class Xfer>
void ReadWriteList(IPMStream* stream, K2Vector<T>* list, std::uint64_t minItemBytes, Xfer xfer)
{
    if (!stream || !list) return;
    const int32 count = XferCount(stream, list->Length(), minItemBytes);
    if (!stream->IsReading()) {
        for (T& item : *list) xfer(item);
        return;
    }
    list->clear();
    if (count <= 0) return;
    list->reserve(static_cast<std::size_t>(count));
    for (int32 i = 0; i < count; ++i) {
        T item{};
        xfer(item);
        // Tested before the append, so an item cut off half way never enters the list.
        if (stream->GetStreamState() != kStreamStateGood) break;
        list->push_back(std::move(item));
    }
    if (stream->GetStreamState() != kStreamStateGood) {
        stream->SetStreamState(kStreamStateFailure);
        list->clear();
    }
}

}  // namespace

void ReadWriteWideStringList(IPMStream* stream, K2Vector<WideString>* list)
{
    ReadWriteList(stream, list, 4, [&](WideString& s) { stream->XferString(s); });
}

void ReadWriteValueList(IPMStream* stream, K2Vector<PMReal>* list)
{
    ReadWriteList(stream, list, 8, [&](PMReal& v) { stream->XferReal(v); });
}

void ReadWritePointList(IPMStream* stream, K2Vector<PMPoint>* list)
{
    ReadWriteList(stream, list, 16, [&](PMPoint& p) {
        // XferReal works on a variable by reference, so the coordinates go through locals and the
        // point is rebuilt from them.
        PMReal x = p.X(), y = p.Y();
        stream->XferReal(x);
        stream->XferReal(y);
        p = PMPoint(x, y);
    });
}
