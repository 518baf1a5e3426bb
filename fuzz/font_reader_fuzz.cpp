// Font files (single fonts and collections) through the font reader, whole, one font of them alone and one font
// opened on demand: names, character maps, shaping and outlines.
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
    // The same fonts opened on demand: a face or an error, never both; its character map, shaping and outlines read
    // from the file as they are asked for.
    for (const int place : {0, 1}) {
        const host::fonts::FontFileContents opened = host::fonts::ReadFontFaceOnDemand(path, place);
        if (!opened.faces.empty() && !opened.error.empty()) __builtin_trap();
        for (const auto& face : opened.faces) {
            for (const auto& shaped : host::fonts::Shape(face, U"A\u4E00\uFE00\u3001", true)) (void)host::fonts::GlyphPath(face, shaped.glyph);
            (void)host::fonts::AscenderAndDescender(face);
        }
    }
    return 0;
}
