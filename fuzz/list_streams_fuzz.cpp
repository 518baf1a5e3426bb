// Lists stored in documents (strings, numbers, points) read back from damaged bytes. The first byte picks the
// list; what is read must stay within what the stream holds.
#include <cstdint>

#include "common/ListStreams.h"
#include "host/base/IPMStream.h"
#include "host/core/InterfacePtr.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    if (size == 0) return 0;
    InterfacePtr<IPMStream> stream(StreamUtil::CreatePointerStreamRead(data + 1, size - 1));
    switch (data[0] % 3) {
    case 0: {
        K2Vector<WideString> list;
        ReadWriteWideStringList(stream.get(), &list);
        std::size_t units = 0;
        for (const WideString& s : list) units += s.UTF16().size();
        if (units * 2 > size) __builtin_trap();
        break;
    }
    case 1: {
        K2Vector<PMReal> list;
        ReadWriteValueList(stream.get(), &list);
        if (list.size() * 8 > size) __builtin_trap();
        break;
    }
    default: {
        K2Vector<PMPoint> list;
        ReadWritePointList(stream.get(), &list);
        if (list.size() * 16 > size) __builtin_trap();
        break;
    }
    }
    return 0;
}
