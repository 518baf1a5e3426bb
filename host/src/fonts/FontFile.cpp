// Font files read with FreeType. FreeType loads what it can of a damaged file: it drops tables that run past
// the end of the file and name records that lie outside the name table. The font manager refuses such files
// instead, so a short check of the table directory and the name records comes before the names are taken.
#include "FontFile.h"

#include <hb-aat.h>
#include <hb-ot.h>
#include <hb.h>
#include <ft2build.h>
#include FT_FREETYPE_H
#include FT_OUTLINE_H
#include FT_SFNT_NAMES_H
#include FT_TRUETYPE_TABLES_H
#include FT_TRUETYPE_TAGS_H
#include FT_TRUETYPE_IDS_H

#include <algorithm>
#include <array>
#include <cctype>
#include <cstdio>
#include <mutex>
#include <system_error>

#include "host/base/WideString.h"
#include "fonts/CharacterTable.h"
#include "fonts/ShapingCache.h"
#include "host/files/UserFile.h"

namespace host::fonts {
namespace {

constexpr std::uint32_t kCollectionTag = 0x74746366;  // "ttcf"
constexpr std::uint32_t kMaxFontsInCollection = 1024;

// Mac Roman bytes 0x80..0xFF as code points.
constexpr std::array<std::uint16_t, 128> kMacRomanHigh = {
    0x00C4, 0x00C5, 0x00C7, 0x00C9, 0x00D1, 0x00D6, 0x00DC, 0x00E1, 0x00E0, 0x00E2, 0x00E4, 0x00E3, 0x00E5,
    0x00E7, 0x00E9, 0x00E8, 0x00EA, 0x00EB, 0x00ED, 0x00EC, 0x00EE, 0x00EF, 0x00F1, 0x00F3, 0x00F2, 0x00F4,
    0x00F6, 0x00F5, 0x00FA, 0x00F9, 0x00FB, 0x00FC, 0x2020, 0x00B0, 0x00A2, 0x00A3, 0x00A7, 0x2022, 0x00B6,
    0x00DF, 0x00AE, 0x00A9, 0x2122, 0x00B4, 0x00A8, 0x2260, 0x00C6, 0x00D8, 0x221E, 0x00B1, 0x2264, 0x2265,
    0x00A5, 0x00B5, 0x2202, 0x2211, 0x220F, 0x03C0, 0x222B, 0x00AA, 0x00BA, 0x03A9, 0x00E6, 0x00F8, 0x00BF,
    0x00A1, 0x00AC, 0x221A, 0x0192, 0x2248, 0x2206, 0x00AB, 0x00BB, 0x2026, 0x00A0, 0x00C0, 0x00C3, 0x00D5,
    0x0152, 0x0153, 0x2013, 0x2014, 0x201C, 0x201D, 0x2018, 0x2019, 0x00F7, 0x25CA, 0x00FF, 0x0178, 0x2044,
    0x20AC, 0x2039, 0x203A, 0xFB01, 0xFB02, 0x2021, 0x00B7, 0x201A, 0x201E, 0x2030, 0x00C2, 0x00CA, 0x00C1,
    0x00CB, 0x00C8, 0x00CD, 0x00CE, 0x00CF, 0x00CC, 0x00D3, 0x00D4, 0xF8FF, 0x00D2, 0x00DA, 0x00DB, 0x00D9,
    0x0131, 0x02C6, 0x02DC, 0x00AF, 0x02D8, 0x02D9, 0x02DA, 0x00B8, 0x02DD, 0x02DB, 0x02C7,
};

struct FormatError {
    std::string what;
};

// The FreeType library, made once; every face holds it, so that it outlives them.
std::shared_ptr<FT_LibraryRec_> Library()
{
    static const std::shared_ptr<FT_LibraryRec_> library = [] {
        FT_Library made = nullptr;
        if (FT_Init_FreeType(&made) != 0) return std::shared_ptr<FT_LibraryRec_>();
        return std::shared_ptr<FT_LibraryRec_>(made, [](FT_Library l) { FT_Done_FreeType(l); });
    }();
    return library;
}

// FreeType's faces and the library are not safe to use from two threads at once.
std::mutex& FreeTypeLock()
{
    static std::mutex lock;
    return lock;
}

// An open face that closes itself, keeping the library alive until then.
class OpenFace {
public:
    OpenFace() = default;
    OpenFace(const OpenFace&) = delete;
    OpenFace& operator=(const OpenFace&) = delete;
    ~OpenFace() { Close(); }

    // A face over the bytes of a font file, which it holds while it is open.
    FT_Error Open(std::shared_ptr<const std::string> bytes, FT_Long index)
    {
        Close();
        fLibrary = Library();
        if (!fLibrary || !bytes) return FT_Err_Cannot_Open_Resource;
        fBytes = std::move(bytes);
        return FT_New_Memory_Face(fLibrary.get(), reinterpret_cast<const FT_Byte*>(fBytes->data()),
                                  static_cast<FT_Long>(fBytes->size()), index, &fFace);
    }
    void Close()
    {
        if (fFace) FT_Done_Face(fFace);
        fFace = nullptr;
        fBytes.reset();
        fLibrary.reset();
    }
    FT_Face Get() const { return fFace; }

private:
    std::shared_ptr<FT_LibraryRec_> fLibrary;
    std::shared_ptr<const std::string> fBytes;
    FT_Face fFace = nullptr;
};

std::uint16_t U16(const std::vector<FT_Byte>& b, std::size_t at) { return static_cast<std::uint16_t>((b[at] << 8) | b[at + 1]); }
std::uint32_t U32(const std::vector<FT_Byte>& b, std::size_t at) { return (std::uint32_t(U16(b, at)) << 16) | U16(b, at + 2); }

// Bytes of a table of the face (tag 0: of the whole file) as FreeType reads them; empty when there are none.
std::vector<FT_Byte> TableBytes(FT_Face face, FT_ULong tag, FT_Long offset, FT_ULong count)
{
    std::vector<FT_Byte> bytes(count);
    FT_ULong length = count;
    if (count == 0 || FT_Load_Sfnt_Table(face, tag, offset, bytes.data(), &length) != 0) return {};
    return bytes;
}

FT_ULong TableLength(FT_Face face, FT_ULong tag)
{
    FT_ULong length = 0;
    return FT_Load_Sfnt_Table(face, tag, 0, nullptr, &length) == 0 ? length : 0;
}

// Every table of the face's table directory lies inside the file.
void CheckTableDirectory(FT_Face face, bool collection, int index, FT_ULong fileSize)
{
    std::uint64_t start = 0;
    if (collection) {
        const auto offset = TableBytes(face, 0, 12 + 4 * index, 4);
        if (offset.empty()) throw FormatError{"is cut short"};
        start = U32(offset, 0);
    }
    if (start + 12 > fileSize) throw FormatError{"is cut short"};
    const auto header = TableBytes(face, 0, static_cast<FT_Long>(start), 12);
    if (header.empty()) throw FormatError{"is cut short"};
    const std::uint16_t tables = U16(header, 4);
    if (start + 12 + std::uint64_t(tables) * 16 > fileSize) throw FormatError{"is cut short"};
    const auto directory = TableBytes(face, 0, static_cast<FT_Long>(start + 12), FT_ULong(tables) * 16);
    if (directory.size() < std::size_t(tables) * 16) throw FormatError{"is cut short"};
    for (std::size_t i = 0; i < tables; ++i) {
        const std::uint64_t at = U32(directory, i * 16 + 8), length = U32(directory, i * 16 + 12);
        if (at > fileSize || length > fileSize - at) throw FormatError{"is cut short"};
    }
}

struct NameRecord {
    std::uint16_t platform, encoding, language, nameID;
};

// Lower is better: Windows Unicode in US English, Windows Unicode in any language, Unicode platform,
// Macintosh Roman in English. Other encodings are not read.
std::optional<int> Rank(const NameRecord& r)
{
    if (r.platform == 3 && (r.encoding == 1 || r.encoding == 10)) return r.language == 0x0409 ? 0 : 1;
    if (r.platform == 0) return 2;
    if (r.platform == 1 && r.encoding == 0) return r.language == 0 ? 3 : 4;
    return std::nullopt;
}

constexpr std::uint16_t kNamesRead = 18;  // name IDs 0..17

// The records of the names read lie inside the name table (FreeType would drop those that do not).
void CheckNameTable(FT_Face face)
{
    const FT_ULong length = TableLength(face, TTAG_name);
    if (length == 0) throw FormatError{"has no name table"};
    const auto table = TableBytes(face, TTAG_name, 0, length);
    if (table.size() < 6) throw FormatError{"has a damaged name table"};
    const std::uint16_t count = U16(table, 2), storage = U16(table, 4);
    if (6 + std::size_t(count) * 12 > table.size()) throw FormatError{"has a damaged name table"};
    for (std::size_t i = 0; i < count; ++i) {
        const std::size_t at = 6 + i * 12;
        const NameRecord r{U16(table, at), U16(table, at + 2), U16(table, at + 4), U16(table, at + 6)};
        if (r.nameID >= kNamesRead || !Rank(r)) continue;
        if (std::size_t(storage) + U16(table, at + 10) + U16(table, at + 8) > table.size()) {
            throw FormatError{"has a damaged name table"};
        }
    }
}

std::string DecodeName(const FT_SfntName& name)
{
    std::u32string text;
    if (name.platform_id == TT_PLATFORM_MACINTOSH) {
        for (FT_UInt i = 0; i < name.string_len; ++i) {
            const FT_Byte b = name.string[i];
            text.push_back(b < 0x80 ? b : kMacRomanHigh[b - 0x80]);
        }
    } else {
        if (name.string_len % 2 != 0) throw FormatError{"has a name record of odd length"};
        std::u16string units;
        for (FT_UInt i = 0; i < name.string_len; i += 2) {
            units.push_back(static_cast<char16_t>((name.string[i] << 8) | name.string[i + 1]));
        }
        text = WideString(std::move(units)).GetUTF32();
    }
    return host::unicode::EncodeUTF8(text);
}

FontFace ReadFace(FT_Face face)
{
    if (!FT_IS_SFNT(face)) throw FormatError{"is not an OpenType or TrueType font"};
    CheckNameTable(face);
    // nameID -> (rank, record index) of the best record.
    std::array<std::optional<std::pair<int, FT_UInt>>, kNamesRead> best;
    const FT_UInt count = FT_Get_Sfnt_Name_Count(face);
    for (FT_UInt i = 0; i < count; ++i) {
        FT_SfntName name;
        if (FT_Get_Sfnt_Name(face, i, &name) != 0 || name.name_id >= kNamesRead) continue;
        const auto rank = Rank({name.platform_id, name.encoding_id, name.language_id, name.name_id});
        auto& slot = best[name.name_id];
        if (rank && (!slot || *rank < slot->first)) slot.emplace(*rank, i);
    }
    auto name = [&](std::uint16_t id) -> std::string {
        FT_SfntName record;
        if (!best[id] || FT_Get_Sfnt_Name(face, best[id]->second, &record) != 0 || !record.string) return {};
        return DecodeName(record);
    };

    FontFace result;
    result.family = name(16);
    if (result.family.empty()) result.family = name(1);
    result.style = name(17);
    if (result.style.empty()) result.style = name(2);
    if (result.style.empty()) result.style = "Regular";
    result.postScriptName = name(6);
    result.fullName = name(4);
    if (result.family.empty()) throw FormatError{"has no family name"};
    return result;
}

// `tag`: the file's first four bytes, its sfnt version or collection tag.
std::string ErrorOfOpening(FT_Error error, std::uint32_t tag)
{
    if (error == FT_Err_Cannot_Open_Resource) return "cannot be opened";
    if (tag == kCollectionTag) return "is a damaged font collection";
    // FreeType's drivers, each trying the bytes in turn, may end on a read past the end of a file that starts as
    // no OpenType or TrueType font does.
    const bool sfnt = tag == 0x00010000 || tag == 0x4F54544F /* OTTO */ || tag == 0x74727565 /* true */ || tag == 0x74797031 /* typ1 */;
    if (error == FT_Err_Unknown_File_Format || !sfnt) return "is not an OpenType or TrueType font";
    if (error == FT_Err_Invalid_Stream_Operation || error == FT_Err_Invalid_Stream_Read || error == FT_Err_Invalid_Stream_Seek) {
        return "is cut short";
    }
    return "is damaged (FreeType error " + std::to_string(error) + ")";
}

// SVG path data from a FreeType outline in font units, scaled to one unit per em and turned y down.
struct PathWriter {
    std::string d;
    double scale = 1;

    void Point(const FT_Vector* p)
    {
        char buffer[48];
        std::snprintf(buffer, sizeof buffer, "%.4g %.4g", double(p->x) * scale + 0.0, -double(p->y) * scale + 0.0);
        d += buffer;
    }
    static PathWriter& Of(void* user) { return *static_cast<PathWriter*>(user); }
    static int Move(const FT_Vector* to, void* user)
    {
        auto& w = Of(user);
        if (!w.d.empty()) w.d += "Z";
        w.d += "M";
        w.Point(to);
        return 0;
    }
    static int Line(const FT_Vector* to, void* user)
    {
        Of(user).d += "L";
        Of(user).Point(to);
        return 0;
    }
    static int Conic(const FT_Vector* control, const FT_Vector* to, void* user)
    {
        auto& w = Of(user);
        w.d += "Q";
        w.Point(control);
        w.d += " ";
        w.Point(to);
        return 0;
    }
    static int Cubic(const FT_Vector* c1, const FT_Vector* c2, const FT_Vector* to, void* user)
    {
        auto& w = Of(user);
        w.d += "C";
        w.Point(c1);
        w.d += " ";
        w.Point(c2);
        w.d += " ";
        w.Point(to);
        return 0;
    }
};

}  // namespace

// The features text is shaped with beside the default ones: one glyph per character, since the composer places
// characters, so ligatures are not formed.
constexpr hb_feature_t kShapingFeatures[] = {{HB_TAG('l', 'i', 'g', 'a'), 0, 0, ~0u}, {HB_TAG('c', 'l', 'i', 'g'), 0, 0, ~0u}};

// The face opened for its outlines when first asked, and the paths made so far.
class GlyphSource {
public:
    GlyphSource(std::shared_ptr<const std::string> bytes, int index) : fBytes(std::move(bytes)), fIndex(index) {}

    std::optional<std::string> Path(std::uint16_t glyph) { return Load(glyph).path; }
    double Advance(std::uint16_t glyph) { return Load(glyph).advance; }
    std::pair<double, double> Ink(std::uint16_t glyph)
    {
        const Glyph& g = Load(glyph);
        return {g.bottom, g.top};
    }

    // The Unicode character map, read when first asked.
    const std::shared_ptr<const CharacterMap>& Characters()
    {
        std::call_once(fCharactersRead, [this] {
            CharacterMap characters;
            const std::lock_guard<std::mutex> lock(FreeTypeLock());
            FT_Face face = Face();
            if (face && FT_Select_Charmap(face, FT_ENCODING_UNICODE) == 0) {
                FT_UInt glyph = 0;
                for (FT_ULong c = FT_Get_First_Char(face, &glyph); glyph != 0; c = FT_Get_Next_Char(face, c, &glyph)) {
                    if (c <= 0x10FFFF && glyph <= 0xFFFF) characters.emplace(static_cast<char32_t>(c), static_cast<std::uint16_t>(glyph));
                }
            }
            fCharacters = std::make_shared<const CharacterMap>(std::move(characters));
        });
        return fCharacters;
    }

    void Shape(std::u32string_view text, bool vertical, std::vector<ShapedCharacter>& shaped)
    {
        const std::lock_guard<std::mutex> lock(fShapingLock);
        if (const auto* known = fShaped.Find(text, vertical)) {
            shaped.assign(known->begin(), known->end());
            return;
        }
        shaped.assign(text.size(), ShapedCharacter{});
        if (hb_font_t* font = HbFont()) {
            hb_buffer_t* buffer = ShapeInBuffer(font, text, vertical);
            unsigned int count = 0;
            const hb_glyph_info_t* info = hb_buffer_get_glyph_infos(buffer, &count);
            const hb_glyph_position_t* pos = hb_buffer_get_glyph_positions(buffer, &count);
            const double unit = 1.0 / fUnitsPerEm;
            // The glyphs of each cluster: a cluster of one glyph is its first character's, its advance shared by
            // the cluster's characters, which the glyph draws (two dashes set as one rule).
            for (unsigned int g = 0; g < count;) {
                unsigned int end = g + 1;
                while (end < count && info[end].cluster == info[g].cluster) ++end;
                const std::size_t first = info[g].cluster;
                std::size_t next = end < count ? info[end].cluster : text.size();
                if (next <= first) next = first + 1;  // clusters out of order: take each character alone
                if (end - g == 1 && first < text.size()) {
                    next = std::min(next, text.size());
                    const double share = (vertical ? -pos[g].y_advance : pos[g].x_advance) * unit / double(next - first);
                    for (std::size_t c = first; c < next; ++c) {
                        shaped[c] = {c == first ? static_cast<std::uint16_t>(info[g].codepoint) : std::uint16_t(0), share, c != first};
                    }
                } else {
                    for (std::size_t c = first; c < next && c < text.size(); ++c) {
                        Alone alone;
                        if (NominalUnits(font, text[c], vertical, alone)) shaped[c] = {alone.glyph, alone.advance * unit};
                    }
                }
                g = end;
            }
        }
        fShaped.Keep(text, vertical, shaped);
    }

    // What shaping the character alone gives, kept per character: read without the lock once kept.
    ShapedCharacter ShapeAlone(char32_t c, bool vertical)
    {
        if (const std::uint64_t known = (vertical ? fAloneDown : fAloneAcross).Find(c)) return Unpacked(known);
        return ShapeAloneAndKeep(c, vertical);
    }

    // Shapes the character alone and keeps what it gives.
    [[gnu::noinline]] ShapedCharacter ShapeAloneAndKeep(char32_t c, bool vertical)
    {
        CharacterTable& kept = vertical ? fAloneDown : fAloneAcross;
        const std::lock_guard<std::mutex> lock(fShapingLock);
        Alone alone;
        if (hb_font_t* font = HbFont(); font && !(!vertical && PlainAcross(font, c, alone))) {
            hb_buffer_t* buffer = ShapeInBuffer(font, std::u32string_view(&c, 1), vertical);
            unsigned int count = 0;
            const hb_glyph_info_t* info = hb_buffer_get_glyph_infos(buffer, &count);
            const hb_glyph_position_t* pos = hb_buffer_get_glyph_positions(buffer, &count);
            // One glyph: its own; several: as Shape sets a cluster of several glyphs.
            if (count == 1) alone = {static_cast<std::uint16_t>(info[0].codepoint), vertical ? -pos[0].y_advance : pos[0].x_advance};
            else if (count > 1) NominalUnits(font, c, vertical, alone);
        }
        const std::uint64_t packed = Packed(alone);
        if (fShaped.Keeps()) kept.Keep(c, packed);
        return Unpacked(packed);
    }

    double VerticalOrigin(std::uint16_t glyph)
    {
        const std::lock_guard<std::mutex> lock(fShapingLock);
        hb_font_t* font = HbFont();
        if (!font) return 0.88;
        hb_face_t* face = hb_font_get_face(font);
        const auto has = [face](hb_tag_t tag) {
            hb_blob_t* table = hb_face_reference_table(face, tag);
            const bool present = hb_blob_get_length(table) > 0;
            hb_blob_destroy(table);
            return present;
        };
        if (!fVerticalMetrics) fVerticalMetrics = has(HB_TAG('V', 'O', 'R', 'G')) || has(HB_TAG('v', 'm', 't', 'x')) ? 1 : -1;
        hb_position_t top = 0;
        if (*fVerticalMetrics > 0) {
            hb_position_t x = 0;
            hb_font_get_glyph_v_origin(font, glyph, &x, &top);
        } else {
            hb_ot_layout_get_baseline_with_fallback(font, HB_OT_LAYOUT_BASELINE_TAG_IDEO_EMBOX_TOP_OR_RIGHT, HB_DIRECTION_LTR,
                                                    HB_TAG('h', 'a', 'n', 'i'), HB_TAG('Z', 'H', 'S', ' '), &top);
        }
        return top / double(fUnitsPerEm);
    }

    std::pair<double, double> AscenderAndDescender()
    {
        const std::lock_guard<std::mutex> lock(fShapingLock);
        if (!fAscenderAndDescender) fAscenderAndDescender = ReadAscenderAndDescender();
        return *fAscenderAndDescender;
    }

    ~GlyphSource()
    {
        if (fBuffer) hb_buffer_destroy(fBuffer);
        if (fHbFont) hb_font_destroy(fHbFont);
    }

private:
    // A character's glyph and advance in font units.
    struct Alone {
        std::uint16_t glyph = 0;
        hb_position_t advance = 0;
    };
    // Kept: the top bit set, the glyph and the advance below it.
    static std::uint64_t Packed(const Alone& a)
    {
        return (std::uint64_t(1) << 63) | (std::uint64_t(a.glyph) << 32) | static_cast<std::uint32_t>(a.advance);
    }
    ShapedCharacter Unpacked(std::uint64_t packed) const
    {
        const auto advance = static_cast<std::int32_t>(static_cast<std::uint32_t>(packed));
        return {static_cast<std::uint16_t>(packed >> 32), advance * fUnit, false};
    }

    // The character's glyph in the character map and that glyph's advance; false when the map has no glyph for it.
    static bool NominalUnits(hb_font_t* font, char32_t c, bool vertical, Alone& out)
    {
        hb_codepoint_t glyph = 0;
        if (!hb_font_get_nominal_glyph(font, c, &glyph)) return false;
        out = {static_cast<std::uint16_t>(glyph), vertical ? -hb_font_get_glyph_v_advance(font, glyph) : hb_font_get_glyph_h_advance(font, glyph)};
        return true;
    }

    // What shaping the character alone across a line gives where that is its nominal glyph at the glyph's own
    // advance, without shaping it: a character of Han or common script (shaped as Han) that is a letter, digit,
    // punctuation or symbol, whose glyph no lookup of the features shaping applies takes in and is no mark, in a face
    // without the tables that lay text out otherwise (morx, kerx, trak). False for every other character, which
    // is shaped. With fShapingLock held.
    bool PlainAcross(hb_font_t* font, char32_t c, Alone& out)
    {
        // The unified ideographs of the Basic Multilingual Plane (most of a Chinese text) are letters of Han script.
        if (c < 0x3400 || c > 0x9FFF) {
            hb_unicode_funcs_t* unicode = hb_unicode_funcs_get_default();
            const hb_script_t script = hb_unicode_script(unicode, c);
            if (script != HB_SCRIPT_HAN && script != HB_SCRIPT_COMMON) return false;
            if (!PlainCategory(hb_unicode_general_category(unicode, c))) return false;
        }
        hb_codepoint_t glyph = 0;
        if (!hb_font_get_nominal_glyph(font, c, &glyph) || glyph > 0xFFFF) return false;
        const std::vector<std::uint64_t>& touched = TouchedAcross(font);
        if (touched.empty() || (touched[glyph >> 6] >> (glyph & 63)) & 1) return false;
        out = {static_cast<std::uint16_t>(glyph), hb_font_get_glyph_h_advance(font, glyph)};
        return true;
    }

    // A letter, digit, punctuation or symbol: none of what shaping sets apart (controls, formats, marks, spaces
    // and separators, what is not assigned).
    static bool PlainCategory(hb_unicode_general_category_t category)
    {
        switch (category) {
        case HB_UNICODE_GENERAL_CATEGORY_CONTROL:
        case HB_UNICODE_GENERAL_CATEGORY_FORMAT:
        case HB_UNICODE_GENERAL_CATEGORY_UNASSIGNED:
        case HB_UNICODE_GENERAL_CATEGORY_PRIVATE_USE:
        case HB_UNICODE_GENERAL_CATEGORY_SURROGATE:
        case HB_UNICODE_GENERAL_CATEGORY_SPACING_MARK:
        case HB_UNICODE_GENERAL_CATEGORY_ENCLOSING_MARK:
        case HB_UNICODE_GENERAL_CATEGORY_NON_SPACING_MARK:
        case HB_UNICODE_GENERAL_CATEGORY_LINE_SEPARATOR:
        case HB_UNICODE_GENERAL_CATEGORY_PARAGRAPH_SEPARATOR:
        case HB_UNICODE_GENERAL_CATEGORY_SPACE_SEPARATOR: return false;
        default: return true;
        }
    }

    // One bit per glyph: set for a glyph that a lookup shaping Chinese text across applies (GSUB and GPOS) takes in
    // or that is a mark, found when first asked; empty for a face whose text is laid out by other tables than
    // those. With fShapingLock held.
    const std::vector<std::uint64_t>& TouchedAcross(hb_font_t* font)
    {
        if (fTouchedAcross) return *fTouchedAcross;
        hb_face_t* face = hb_font_get_face(font);
        fTouchedAcross.emplace();
        if (hb_aat_layout_has_substitution(face) || hb_aat_layout_has_positioning(face) || hb_aat_layout_has_tracking(face)) {
            return *fTouchedAcross;
        }
        hb_segment_properties_t properties = HB_SEGMENT_PROPERTIES_DEFAULT;
        properties.direction = HB_DIRECTION_LTR;
        properties.script = HB_SCRIPT_HAN;
        properties.language = hb_language_from_string("zh-Hans", -1);
        hb_shape_plan_t* plan = hb_shape_plan_create_cached(face, &properties, kShapingFeatures, 2, nullptr);
        hb_set_t* lookups = hb_set_create();
        hb_set_t* glyphs = hb_set_create();
        for (const hb_tag_t table : {HB_OT_TAG_GSUB, HB_OT_TAG_GPOS}) {
            hb_set_clear(lookups);
            hb_ot_shape_plan_collect_lookups(plan, table, lookups);
            for (hb_codepoint_t lookup = HB_SET_VALUE_INVALID; hb_set_next(lookups, &lookup);) {
                // A lookup applies to a character shaped alone only where it takes that glyph in (a glyph alone
                // has none before or after it).
                hb_ot_layout_lookup_collect_glyphs(face, table, lookup, nullptr, glyphs, nullptr, nullptr);
            }
        }
        hb_ot_layout_get_glyphs_in_class(face, HB_OT_LAYOUT_GLYPH_CLASS_MARK, glyphs);
        if (hb_set_allocation_successful(glyphs)) {
            fTouchedAcross->assign(0x10000 / 64, 0);
            for (hb_codepoint_t g = HB_SET_VALUE_INVALID; hb_set_next(glyphs, &g) && g <= 0xFFFF;) (*fTouchedAcross)[g >> 6] |= std::uint64_t(1) << (g & 63);
        }
        hb_set_destroy(glyphs);
        hb_set_destroy(lookups);
        hb_shape_plan_destroy(plan);
        return *fTouchedAcross;
    }

    // Shapes the text in the face's buffer (kept from one shaping to the next) and returns it. With fShapingLock held.
    hb_buffer_t* ShapeInBuffer(hb_font_t* font, std::u32string_view text, bool vertical)
    {
        if (!fBuffer) fBuffer = hb_buffer_create();
        hb_buffer_t* buffer = fBuffer;
        hb_buffer_clear_contents(buffer);
        hb_buffer_add_utf32(buffer, reinterpret_cast<const uint32_t*>(text.data()), static_cast<int>(text.size()), 0,
                            static_cast<int>(text.size()));
        hb_buffer_set_direction(buffer, vertical ? HB_DIRECTION_TTB : HB_DIRECTION_LTR);
        hb_buffer_set_cluster_level(buffer, HB_BUFFER_CLUSTER_LEVEL_MONOTONE_CHARACTERS);
        // Chinese text, so that the font's forms for Chinese apply (a full-em dash, its two-em dash); text of
        // no script of its own (punctuation, dashes) counts as Han.
        hb_buffer_set_language(buffer, hb_language_from_string("zh-Hans", -1));
        hb_buffer_guess_segment_properties(buffer);
        const hb_script_t script = hb_buffer_get_script(buffer);
        if (script == HB_SCRIPT_INVALID || script == HB_SCRIPT_COMMON || script == HB_SCRIPT_INHERITED || script == HB_SCRIPT_UNKNOWN) {
            hb_buffer_set_script(buffer, HB_SCRIPT_HAN);
        }
        hb_shape(font, buffer, kShapingFeatures, 2);
        return buffer;
    }

    // With fShapingLock held.
    std::pair<double, double> ReadAscenderAndDescender()
    {
        hb_font_t* font = HbFont();
        if (!font) return {0.88, -0.12};
        // The typographic ascender and descender of the OS/2 table (a CJK font's em box), else the font's extents.
        hb_blob_t* os2 = hb_face_reference_table(hb_font_get_face(font), HB_TAG('O', 'S', '/', '2'));
        unsigned int length = 0;
        const auto* bytes = reinterpret_cast<const unsigned char*>(hb_blob_get_data(os2, &length));
        std::pair<double, double> box;
        if (length >= 72) {
            const auto at = [bytes](unsigned int i) { return static_cast<std::int16_t>((bytes[i] << 8) | bytes[i + 1]); };
            box = {at(68) / double(fUnitsPerEm), at(70) / double(fUnitsPerEm)};
        } else {
            hb_font_extents_t extents{};
            hb_font_get_h_extents(font, &extents);
            box = {extents.ascender / double(fUnitsPerEm), extents.descender / double(fUnitsPerEm)};
        }
        hb_blob_destroy(os2);
        return box;
    }

    // The face for shaping, over the same bytes as FreeType's (the blob holds them too), made when first asked.
    hb_font_t* HbFont()
    {
        if (fHbFont || fHbFailed) return fHbFont;
        auto* held = new std::shared_ptr<const std::string>(fBytes);
        hb_blob_t* blob = hb_blob_create_or_fail(fBytes->data(), static_cast<unsigned int>(fBytes->size()), HB_MEMORY_MODE_READONLY, held,
                                                 [](void* user) { delete static_cast<std::shared_ptr<const std::string>*>(user); });
        if (!blob) {
            fHbFailed = true;
            return nullptr;
        }
        hb_face_t* face = hb_face_create(blob, static_cast<unsigned int>(fIndex));
        hb_blob_destroy(blob);
        fUnitsPerEm = std::max(1u, hb_face_get_upem(face));
        fUnit = 1.0 / fUnitsPerEm;
        fHbFont = hb_font_create(face);
        hb_face_destroy(face);
        hb_font_set_scale(fHbFont, static_cast<int>(fUnitsPerEm), static_cast<int>(fUnitsPerEm));
        return fHbFont;
    }

    // A glyph's outline and advance width at a font size of one unit.
    struct Glyph {
        std::optional<std::string> path;
        double advance = 0;
        double bottom = 0, top = 0;  // the outline's reach below and above the baseline
    };
    // The FreeType face over the bytes, opened when first asked; null when it cannot be. With FreeTypeLock held.
    FT_Face Face()
    {
        if (!fFace.Get() && !fFailed) fFailed = fFace.Open(fBytes, fIndex) != 0;
        return fFace.Get();
    }

    // Loaded once: the glyphs kept are never changed nor dropped, so that what is returned stays valid.
    const Glyph& Load(std::uint16_t glyph)
    {
        const std::lock_guard<std::mutex> lock(FreeTypeLock());
        if (auto known = fGlyphs.find(glyph); known != fGlyphs.end()) return known->second;
        FT_Face face = Face();
        Glyph loaded;
        if (face && glyph < face->num_glyphs &&
            FT_Load_Glyph(face, glyph, FT_LOAD_NO_SCALE | FT_LOAD_NO_HINTING | FT_LOAD_NO_BITMAP) == 0) {
            const double scale = face->units_per_EM > 0 ? 1.0 / face->units_per_EM : 1.0 / 1000;
            loaded.advance = static_cast<double>(face->glyph->metrics.horiAdvance) * scale;
            loaded.top = static_cast<double>(face->glyph->metrics.horiBearingY) * scale;
            loaded.bottom = loaded.top - static_cast<double>(face->glyph->metrics.height) * scale;
            if (face->glyph->format == FT_GLYPH_FORMAT_OUTLINE) {
                PathWriter writer;
                writer.scale = scale;
                const FT_Outline_Funcs funcs = {&PathWriter::Move, &PathWriter::Line, &PathWriter::Conic, &PathWriter::Cubic, 0, 0};
                if (FT_Outline_Decompose(&face->glyph->outline, &funcs, &writer) == 0) {
                    if (!writer.d.empty()) writer.d += "Z";
                    loaded.path = std::move(writer.d);
                }
            }
        }
        return fGlyphs.emplace(glyph, std::move(loaded)).first->second;
    }

    std::shared_ptr<const std::string> fBytes;
    int fIndex;
    OpenFace fFace;
    bool fFailed = false;
    std::map<std::uint16_t, Glyph> fGlyphs;
    std::once_flag fCharactersRead;
    std::shared_ptr<const CharacterMap> fCharacters;
    std::mutex fShapingLock;
    hb_font_t* fHbFont = nullptr;
    bool fHbFailed = false;
    unsigned int fUnitsPerEm = 1000;
    double fUnit = 1.0 / 1000;  // one font unit at a font size of one unit
    std::optional<int> fVerticalMetrics;  // 1: the face has VORG or vmtx, -1: neither
    hb_buffer_t* fBuffer = nullptr;
    std::optional<std::pair<double, double>> fAscenderAndDescender;
    ShapingCache fShaped{ShapingCache::HostCapacity(), ShapingCache::HostPolicy()};
    CharacterTable fAloneAcross, fAloneDown;  // per character: its shaping alone, Packed
    std::optional<std::vector<std::uint64_t>> fTouchedAcross;  // TouchedAcross, once found
};

bool HasFontFileExtension(const std::filesystem::path& file)
{
    std::string ext = file.extension().string();
    std::transform(ext.begin(), ext.end(), ext.begin(), [](unsigned char c) { return char(std::tolower(c)); });
    return ext == ".ttf" || ext == ".otf" || ext == ".ttc" || ext == ".otc";
}

namespace {

// The font at `index` of the collection open in `in`, read alone as a font file of its own: its table directory
// with the tables it names after it, each read from the collection once. Nullopt (nothing kept of what was read)
// where `in` holds no collection, its header or the font's directory does not hold together, or the font's tables
// are not fewer bytes than the file: the whole file is read then, and checked as every font file is.
std::optional<std::string> ReadFaceAlone(host::files::UserFile& in, int index)
{
    const std::uint64_t size = in.Size();
    const auto read = [&in](std::uint64_t at, std::size_t count, char* into) {
        in.Seek(at);
        return in.Read(into, count) == count;
    };
    const auto u16 = [](const char* b) { return static_cast<std::uint16_t>((std::uint8_t(b[0]) << 8) | std::uint8_t(b[1])); };
    const auto u32 = [&u16](const char* b) { return (std::uint32_t(u16(b)) << 16) | u16(b + 2); };
    char header[12];
    if (index < 0 || size < sizeof header || !read(0, sizeof header, header) || u32(header) != kCollectionTag) return std::nullopt;
    const std::uint32_t fonts = u32(header + 8);
    if (std::uint32_t(index) >= fonts || fonts > kMaxFontsInCollection || 12 + 4 * std::uint64_t(fonts) > size) return std::nullopt;
    char offset[4];
    if (!read(12 + 4 * std::uint64_t(index), sizeof offset, offset)) return std::nullopt;
    const std::uint64_t start = u32(offset);
    char font[12];
    if (start + sizeof font > size || !read(start, sizeof font, font)) return std::nullopt;
    const std::uint16_t tables = u16(font + 4);
    const std::uint64_t directorySize = 12 + 16 * std::uint64_t(tables);
    if (start + directorySize > size) return std::nullopt;
    std::string directory(directorySize - 12, '\0');
    if (!read(start + 12, directory.size(), directory.data())) return std::nullopt;
    // Each table where it lies in the file and where it goes, at a four-byte boundary after those before it.
    struct Table {
        std::uint64_t from, length, to;
    };
    std::vector<Table> placed(tables);
    std::uint64_t total = directorySize;
    for (std::size_t i = 0; i < tables; ++i) {
        const char* entry = directory.data() + 16 * i;
        placed[i] = {u32(entry + 8), u32(entry + 12), total};
        if (placed[i].from > size || placed[i].length > size - placed[i].from) return std::nullopt;
        total += (placed[i].length + 3) & ~std::uint64_t(3);
        if (total >= size) return std::nullopt;
    }
    std::string alone(static_cast<std::size_t>(total), '\0');
    std::copy(font, font + sizeof font, alone.begin());
    for (std::size_t i = 0; i < tables; ++i) {
        char* entry = alone.data() + 12 + 16 * i;
        std::copy_n(directory.data() + 16 * i, 8, entry);  // tag and checksum
        for (int b = 0; b < 4; ++b) entry[8 + b] = static_cast<char>(placed[i].to >> (24 - 8 * b));
        std::copy_n(directory.data() + 16 * i + 12, 4, entry + 12);  // length
    }
    // Read in the order the tables lie in the file.
    std::vector<std::size_t> order(tables);
    for (std::size_t i = 0; i < tables; ++i) order[i] = i;
    std::sort(order.begin(), order.end(), [&placed](std::size_t a, std::size_t b) { return placed[a].from < placed[b].from; });
    for (const std::size_t i : order) {
        if (!read(placed[i].from, static_cast<std::size_t>(placed[i].length), alone.data() + placed[i].to)) return std::nullopt;
    }
    return alone;
}

}  // namespace

FontFileContents ReadFontFile(const std::filesystem::path& file, std::optional<int> onlyFace)
{
    FontFileContents result;
    std::shared_ptr<const std::string> bytes;
    bool alone = false;  // the bytes hold the font asked for alone
    try {
        host::files::UserFile in(file, host::files::kMaxFontFileBytes);
        std::optional<std::string> face = onlyFace ? ReadFaceAlone(in, *onlyFace) : std::nullopt;
        alone = face.has_value();
        bytes = std::make_shared<const std::string>(alone ? std::move(*face) : host::files::ReadUserFile(in, host::files::kMaxFontFileBytes));
    } catch (const host::files::ReadError& e) {
        result.error = std::string("cannot be read: ") + e.what();
        return result;
    }
    const std::uint64_t size = bytes->size();
    const std::lock_guard<std::mutex> lock(FreeTypeLock());
    try {
        if (size < 12) throw FormatError{"is cut short"};
        OpenFace first;
        FT_Error error = first.Open(bytes, 0);
        // FreeType says little about a collection it cannot open: its header tells.
        const auto* head = reinterpret_cast<const unsigned char*>(bytes->data());
        const std::uint32_t tag = (std::uint32_t(head[0]) << 24) | (head[1] << 16) | (head[2] << 8) | head[3];
        const bool collection = tag == kCollectionTag;
        if (error != 0) throw FormatError{ErrorOfOpening(error, tag)};
        const FT_Long count = first.Get()->num_faces;
        if (count <= 0 || count > FT_Long(kMaxFontsInCollection)) throw FormatError{"is a damaged font collection"};
        for (FT_Long i = 0; i < count; ++i) {
            const int place = alone ? *onlyFace : static_cast<int>(i);  // in the file
            if (onlyFace && place != *onlyFace) continue;
            OpenFace other;
            if (i > 0 && (error = other.Open(bytes, i)) != 0) throw FormatError{ErrorOfOpening(error, tag)};
            FT_Face face = i == 0 ? first.Get() : other.Get();
            CheckTableDirectory(face, collection, static_cast<int>(i), static_cast<FT_ULong>(size));
            FontFace read = ReadFace(face);
            read.file = file;
            read.indexInFile = place;
            read.indexInBytes = static_cast<int>(i);
            read.bytes = bytes;
            read.glyphs = std::make_shared<GlyphSource>(bytes, static_cast<int>(i));
            result.faces.push_back(std::move(read));
        }
    } catch (const FormatError& e) {
        result.faces.clear();
        result.error = e.what;
    }
    return result;
}

std::shared_ptr<const CharacterMap> CharactersOf(const FontFace& face)
{
    return face.glyphs ? face.glyphs->Characters() : std::make_shared<const CharacterMap>();
}

std::uint16_t NominalGlyph(const FontFace& face, char32_t c)
{
    if (!face.glyphs) return 0;
    const CharacterMap& characters = *face.glyphs->Characters();
    const auto it = characters.find(c);
    return it == characters.end() ? 0 : it->second;
}

std::optional<std::string> GlyphPath(const FontFace& face, std::uint16_t glyph)
{
    if (!face.glyphs) return std::nullopt;
    return face.glyphs->Path(glyph);
}

double GlyphAdvance(const FontFace& face, std::uint16_t glyph) { return face.glyphs ? face.glyphs->Advance(glyph) : 0.0; }

std::pair<double, double> GlyphInkHeight(const FontFace& face, std::uint16_t glyph)
{
    return face.glyphs ? face.glyphs->Ink(glyph) : std::pair<double, double>{0, 0};
}

std::vector<ShapedCharacter> Shape(const FontFace& face, std::u32string_view text, bool vertical)
{
    std::vector<ShapedCharacter> shaped;
    Shape(face, text, vertical, shaped);
    return shaped;
}

void Shape(const FontFace& face, std::u32string_view text, bool vertical, std::vector<ShapedCharacter>& shaped)
{
    if (face.glyphs) face.glyphs->Shape(text, vertical, shaped);
    else shaped.assign(text.size(), ShapedCharacter{});
}

ShapedCharacter ShapeAlone(const FontFace& face, char32_t c, bool vertical)
{
    return face.glyphs ? face.glyphs->ShapeAlone(c, vertical) : ShapedCharacter{};
}

double VerticalOrigin(const FontFace& face, std::uint16_t glyph) { return face.glyphs ? face.glyphs->VerticalOrigin(glyph) : 0.88; }

std::pair<double, double> AscenderAndDescender(const FontFace& face)
{
    return face.glyphs ? face.glyphs->AscenderAndDescender() : std::pair<double, double>{0.88, -0.12};
}

}  // namespace host::fonts
