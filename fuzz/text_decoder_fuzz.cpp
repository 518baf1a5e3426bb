// List and dictionary text files: the bytes decoded by their byte-order mark, and as UTF-8 and UTF-16 alone.
#include <cstdint>
#include <string_view>

#include "common/TextFiles.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    const std::string_view bytes(reinterpret_cast<const char*>(data), size);
    K2Vector<WideString> lines;
    DecodeTextLines(bytes, lines);
    DecodeUtf8Lines(bytes, lines);
    DecodeUtf16Lines(bytes, lines);
    for (const WideString& line : lines) {
        // Every decoded character is a Unicode scalar value.
        for (char32_t c : line.GetUTF32()) {
            if (c > 0x10FFFF || (c >= 0xD800 && c <= 0xDFFF)) __builtin_trap();
        }
    }
    return 0;
}
