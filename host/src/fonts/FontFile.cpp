#include "FontFile.h"

#include <algorithm>
#include <array>
#include <cctype>
#include <fstream>
#include <optional>

#include "host/base/WideString.h"

namespace host::fonts {
namespace {

constexpr std::uint32_t Tag(const char (&t)[5])
{
    return (std::uint32_t(std::uint8_t(t[0])) << 24) | (std::uint32_t(std::uint8_t(t[1])) << 16) |
           (std::uint32_t(std::uint8_t(t[2])) << 8) | std::uint32_t(std::uint8_t(t[3]));
}

constexpr std::uint32_t kTrueTypeVersion = 0x00010000;
constexpr std::uint32_t kCollectionTag = Tag("ttcf");
constexpr std::uint32_t kCffTag = Tag("OTTO");
constexpr std::uint32_t kAppleTrueTypeTag = Tag("true");
constexpr std::uint32_t kNameTableTag = Tag("name");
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

// Big-endian reads from ranges of the file, every range checked against the file's size.
class Reader {
public:
    explicit Reader(const std::filesystem::path& file) : fIn(file, std::ios::binary)
    {
        if (!fIn) throw FormatError{"cannot be opened"};
        fIn.seekg(0, std::ios::end);
        fSize = static_cast<std::uint64_t>(fIn.tellg());
    }

    std::vector<std::uint8_t> Bytes(std::uint64_t offset, std::uint64_t count)
    {
        if (offset > fSize || count > fSize - offset) throw FormatError{"is cut short"};
        std::vector<std::uint8_t> bytes(count);
        fIn.seekg(static_cast<std::streamoff>(offset));
        if (count && !fIn.read(reinterpret_cast<char*>(bytes.data()), static_cast<std::streamsize>(count))) {
            throw FormatError{"cannot be read"};
        }
        return bytes;
    }

private:
    std::ifstream fIn;
    std::uint64_t fSize = 0;
};

std::uint16_t U16(const std::vector<std::uint8_t>& b, std::size_t at)
{
    return static_cast<std::uint16_t>((b[at] << 8) | b[at + 1]);
}

std::uint32_t U32(const std::vector<std::uint8_t>& b, std::size_t at)
{
    return (std::uint32_t(b[at]) << 24) | (std::uint32_t(b[at + 1]) << 16) | (std::uint32_t(b[at + 2]) << 8) |
           std::uint32_t(b[at + 3]);
}

struct NameRecord {
    std::uint16_t platform, encoding, language, nameID, length, offset;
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

std::string DecodeName(const NameRecord& r, const std::vector<std::uint8_t>& bytes)
{
    std::u32string text;
    if (r.platform == 1) {
        for (std::uint8_t b : bytes) text.push_back(b < 0x80 ? b : kMacRomanHigh[b - 0x80]);
    } else {
        if (bytes.size() % 2 != 0) throw FormatError{"has a name record of odd length"};
        std::u16string units;
        for (std::size_t i = 0; i < bytes.size(); i += 2) units.push_back(static_cast<char16_t>(U16(bytes, i)));
        text = WideString(std::move(units)).GetUTF32();
    }
    return host::unicode::EncodeUTF8(text);
}

// The name table of the font whose table directory starts at `offset`.
FontFace ReadFace(Reader& reader, std::uint64_t offset)
{
    const auto header = reader.Bytes(offset, 12);
    const std::uint32_t version = U32(header, 0);
    if (version != kTrueTypeVersion && version != kCffTag && version != kAppleTrueTypeTag) {
        throw FormatError{"is not an OpenType or TrueType font"};
    }
    const std::uint16_t numTables = U16(header, 4);
    const auto directory = reader.Bytes(offset + 12, std::uint64_t(numTables) * 16);
    std::optional<std::pair<std::uint32_t, std::uint32_t>> nameTable;
    for (std::size_t i = 0; i < numTables; ++i) {
        if (U32(directory, i * 16) == kNameTableTag) nameTable.emplace(U32(directory, i * 16 + 8), U32(directory, i * 16 + 12));
    }
    if (!nameTable) throw FormatError{"has no name table"};
    const auto [tableOffset, tableLength] = *nameTable;
    const auto table = reader.Bytes(tableOffset, tableLength);
    if (table.size() < 6) throw FormatError{"has a damaged name table"};
    const std::uint16_t count = U16(table, 2);
    const std::uint16_t storage = U16(table, 4);
    if (6 + std::size_t(count) * 12 > table.size()) throw FormatError{"has a damaged name table"};

    // nameID -> (rank, record) of the best record seen.
    std::array<std::optional<std::pair<int, NameRecord>>, 18> best;
    for (std::size_t i = 0; i < count; ++i) {
        const std::size_t at = 6 + i * 12;
        NameRecord r{U16(table, at), U16(table, at + 2), U16(table, at + 4), U16(table, at + 6), U16(table, at + 8),
                     U16(table, at + 10)};
        if (r.nameID >= best.size()) continue;
        const auto rank = Rank(r);
        if (!rank) continue;
        if (std::size_t(storage) + r.offset + r.length > table.size()) throw FormatError{"has a damaged name table"};
        auto& slot = best[r.nameID];
        if (!slot || *rank < slot->first) slot.emplace(*rank, r);
    }
    auto name = [&](std::uint16_t id) -> std::string {
        if (!best[id]) return {};
        const NameRecord& r = best[id]->second;
        const std::size_t start = std::size_t(storage) + r.offset;
        return DecodeName(r, std::vector<std::uint8_t>(table.begin() + static_cast<std::ptrdiff_t>(start),
                                                       table.begin() + static_cast<std::ptrdiff_t>(start + r.length)));
    };

    FontFace face;
    face.family = name(16);
    if (face.family.empty()) face.family = name(1);
    face.style = name(17);
    if (face.style.empty()) face.style = name(2);
    if (face.style.empty()) face.style = "Regular";
    face.postScriptName = name(6);
    if (face.family.empty()) throw FormatError{"has no family name"};
    return face;
}

}  // namespace

bool HasFontFileExtension(const std::filesystem::path& file)
{
    std::string ext = file.extension().string();
    std::transform(ext.begin(), ext.end(), ext.begin(), [](unsigned char c) { return char(std::tolower(c)); });
    return ext == ".ttf" || ext == ".otf" || ext == ".ttc" || ext == ".otc";
}

FontFileContents ReadFontFile(const std::filesystem::path& file)
{
    FontFileContents result;
    try {
        Reader reader(file);
        const auto head = reader.Bytes(0, 4);
        std::vector<std::uint64_t> offsets;
        if (U32(head, 0) == kCollectionTag) {
            const auto header = reader.Bytes(0, 12);
            const std::uint32_t numFonts = U32(header, 8);
            if (numFonts == 0 || numFonts > kMaxFontsInCollection) throw FormatError{"is a damaged font collection"};
            const auto table = reader.Bytes(12, std::uint64_t(numFonts) * 4);
            for (std::uint32_t i = 0; i < numFonts; ++i) offsets.push_back(U32(table, i * 4));
        } else {
            offsets.push_back(0);
        }
        for (std::size_t i = 0; i < offsets.size(); ++i) {
            FontFace face = ReadFace(reader, offsets[i]);
            face.file = file;
            face.indexInFile = static_cast<int>(i);
            result.faces.push_back(std::move(face));
        }
    } catch (const FormatError& e) {
        result.faces.clear();
        result.error = e.what;
    }
    return result;
}

}  // namespace host::fonts
