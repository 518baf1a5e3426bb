// Font files (single fonts and collections) through the font reader, whole and one font of them alone: names and
// character maps.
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
    // One font of a collection read alone (its own tables, or the whole file where they do not hold together):
    // that font or an error, never both, its bytes no more than the file's.
    for (const int place : {0, 1}) {
        const host::fonts::FontFileContents alone = host::fonts::ReadFontFile(path, place);
        if (!alone.faces.empty() && !alone.error.empty()) __builtin_trap();
        if (alone.faces.size() > 1) __builtin_trap();
        for (const auto& face : alone.faces) {
            if (face.indexInFile != place || !face.bytes || face.bytes->size() > size) __builtin_trap();
            for (const auto& [c, glyph] : *host::fonts::CharactersOf(face)) (void)glyph;
        }
    }
    return 0;
}
