// Font files (single fonts and collections) through the font reader: names and character maps.
#include <cstdint>

#include "FuzzFiles.h"
#include "fonts/FontFile.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    const auto& path = fuzz::WriteScratch(data, size, ".ttf");
    const host::fonts::FontFileContents contents = host::fonts::ReadFontFile(path);
    // A file gives faces or an error, never both.
    if (!contents.faces.empty() && !contents.error.empty()) __builtin_trap();
    // Each face's character map, read from the bytes when first asked.
    for (const auto& face : contents.faces) {
        for (const auto& [c, glyph] : *host::fonts::CharactersOf(face)) (void)glyph;
    }
    return 0;
}
