// Font instances: the character map of an installed font's file (an OpenType or TrueType font, or the first
// font of a collection), read once per instance. Damaged files give no instance; nothing is read past the
// file's end.
#include <fstream>
#include <iterator>
#include <map>
#include <optional>

#include "core/Application.h"
#include "host/base/IDFile.h"
#include "host/core/CPMUnknown.h"
#include "host/core/CreateObject.h"
#include "host/core/InterfacePtr.h"
#include "host/fonts/IPMFont.h"
#include "host/ui/IFontInstance.h"

namespace host::ui {
namespace {

class Bytes {
public:
    explicit Bytes(std::vector<uint8> data) : fData(std::move(data)) {}
    std::optional<uint32> U16(std::size_t at) const
    {
        if (at + 2 > fData.size()) return std::nullopt;
        return static_cast<uint32>(fData[at] << 8 | fData[at + 1]);
    }
    std::optional<uint32> U32(std::size_t at) const
    {
        if (at + 4 > fData.size()) return std::nullopt;
        return static_cast<uint32>(fData[at]) << 24 | static_cast<uint32>(fData[at + 1]) << 16 |
               static_cast<uint32>(fData[at + 2]) << 8 | fData[at + 3];
    }

private:
    std::vector<uint8> fData;
};

// The code point to glyph map of the font's preferred Unicode subtable (format 12, else format 4).
std::optional<std::map<uint32, uint16>> ReadCharacterMap(const Bytes& b)
{
    std::size_t font = 0;
    if (b.U32(0) == 0x74746366u) {  // 'ttcf': the first font of the collection
        const auto first = b.U32(12);
        if (!first) return std::nullopt;
        font = *first;
    }
    const auto tables = b.U16(font + 4);
    if (!tables) return std::nullopt;
    std::optional<uint32> cmap;
    for (uint32 i = 0; i < *tables; ++i) {
        const std::size_t record = font + 12 + 16 * i;
        if (b.U32(record) == 0x636D6170u) cmap = b.U32(record + 8);  // 'cmap'
    }
    if (!cmap) return std::nullopt;
    const auto subtables = b.U16(*cmap + 2);
    if (!subtables) return std::nullopt;
    std::optional<std::size_t> format12, format4;
    for (uint32 i = 0; i < *subtables; ++i) {
        const std::size_t record = *cmap + 4 + 8 * i;
        const auto platform = b.U16(record), encoding = b.U16(record + 2), offset = b.U32(record + 4);
        if (!platform || !encoding || !offset) return std::nullopt;
        const bool unicode = *platform == 0 || (*platform == 3 && (*encoding == 1 || *encoding == 10));
        if (!unicode) continue;
        const std::size_t at = *cmap + *offset;
        const auto format = b.U16(at);
        if (format == 12u && !format12) format12 = at;
        if (format == 4u && !format4) format4 = at;
    }
    std::map<uint32, uint16> map;
    if (format12) {
        const auto groups = b.U32(*format12 + 12);
        if (!groups) return std::nullopt;
        for (uint32 g = 0; g < *groups; ++g) {
            const std::size_t at = *format12 + 16 + 12 * std::size_t(g);
            const auto first = b.U32(at), last = b.U32(at + 4), glyph = b.U32(at + 8);
            if (!first || !last || !glyph || *last < *first || *last - *first > 0x10FFFF) return std::nullopt;
            for (uint32 c = *first; c <= *last && c <= 0x10FFFF; ++c) map[c] = static_cast<uint16>(*glyph + (c - *first));
        }
        return map;
    }
    if (!format4) return std::nullopt;
    const std::size_t at = *format4;
    const auto segX2 = b.U16(at + 6);
    if (!segX2) return std::nullopt;
    const std::size_t segs = *segX2 / 2;
    const std::size_t ends = at + 14, starts = ends + 2 * segs + 2, deltas = starts + 2 * segs, offsets = deltas + 2 * segs;
    for (std::size_t s = 0; s < segs; ++s) {
        const auto end = b.U16(ends + 2 * s), start = b.U16(starts + 2 * s), delta = b.U16(deltas + 2 * s),
                   rangeOffset = b.U16(offsets + 2 * s);
        if (!end || !start || !delta || !rangeOffset) return std::nullopt;
        for (uint32 c = *start; c <= *end && c < 0xFFFF; ++c) {
            uint32 glyph = 0;
            if (*rangeOffset == 0) {
                glyph = (c + *delta) & 0xFFFF;
            } else {
                const auto id = b.U16(offsets + 2 * s + *rangeOffset + 2 * (c - *start));
                if (!id) return std::nullopt;
                glyph = *id ? (*id + *delta) & 0xFFFF : 0;
            }
            if (glyph) map[c] = static_cast<uint16>(glyph);
        }
    }
    return map;
}

class FontInstanceImpl final : public CPMUnknown<IFontInstance> {
public:
    using CPMUnknown::CPMUnknown;
    uint16 GetGlyphID(UTF32TextChar c) const override
    {
        auto it = fMap.find(c.GetValue());
        return it == fMap.end() ? 0 : it->second;
    }
    PMString GetPostScriptName() const override { return fName; }
    PMMatrix GetMatrix() const override { return fMatrix; }
    void Set(std::map<uint32, uint16> map, PMString name, const PMMatrix& matrix)
    {
        fMap = std::move(map);
        fName = std::move(name);
        fMatrix = matrix;
    }

private:
    std::map<uint32, uint16> fMap;
    PMString fName;
    PMMatrix fMatrix;
};
HOST_IMPLEMENTATION(FontInstanceImpl, kFontInstanceImpl);

class FontInstanceUtilsImpl final : public CPMUnknown<IFontInstanceUtils> {
public:
    using CPMUnknown::CPMUnknown;
    IFontInstance* QueryFontInstance(const IPMFont* font, const PMMatrix& matrix) const override
    {
        if (!font) return nullptr;
        SysFileList files;
        if (font->GetFontFileList(files) < 1) return nullptr;
        std::ifstream in(files.front().GetPath(), std::ios::binary);
        if (!in) return nullptr;
        const std::vector<uint8> data((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
        auto map = ReadCharacterMap(Bytes(data));
        if (!map) return nullptr;
        InterfacePtr<IFontInstance> instance(static_cast<IFontInstance*>(CreateObject(kFontInstanceBoss, IID_IFONTINSTANCE)));
        auto* impl = dynamic_cast<FontInstanceImpl*>(instance.get());
        if (!impl) return nullptr;
        impl->Set(std::move(*map), font->GetPostScriptName(), matrix);
        return instance.forget();
    }
};
HOST_IMPLEMENTATION(FontInstanceUtilsImpl, kFontInstanceUtilsImpl);

const bool gFontInstanceClasses = [] {
    AddHostClass({kFontInstanceBoss, kInvalidClass, "kFontInstanceBoss", {{IID_IFONTINSTANCE, kFontInstanceImpl}}});
    AddHostAddIn({kUtilsBoss, {{IID_IFONTINSTANCEUTILS, kFontInstanceUtilsImpl}}});
    return true;
}();

}  // namespace
}  // namespace host::ui
