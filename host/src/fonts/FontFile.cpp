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
#include <atomic>
#include <cstdlib>
#include <limits>
#include <cctype>
#include <cstdio>
#include <mutex>
#include <sstream>
#include <unordered_map>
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

// A font file kept open and read where it is asked: the tables of a face read on demand (ReadFontFaceOnDemand).
class OpenFontFile {
public:
    explicit OpenFontFile(const std::filesystem::path& file) : fFile(file, host::files::kMaxFontFileBytes), fSize(fFile.Size()) {}

    std::uint64_t Size() const { return fSize; }
    std::uint64_t BytesRead() const { return fRead.load(std::memory_order_relaxed); }
    // Reads `count` bytes at `at` into `into`; false when they are not all in the file (cut short since it was
    // opened) or cannot be read.
    bool Read(std::uint64_t at, std::size_t count, void* into) const
    {
        if (at > fSize || count > fSize - at) return false;
        const std::lock_guard<std::mutex> lock(fLock);
        try {
            fFile.Seek(at);
            const std::size_t read = fFile.Read(into, count);
            fRead.fetch_add(read, std::memory_order_relaxed);
            return read == count;
        } catch (const host::files::ReadError&) {
            return false;
        }
    }

private:
    mutable host::files::UserFile fFile;
    mutable std::mutex fLock;
    std::uint64_t fSize;
    mutable std::atomic<std::uint64_t> fRead{0};
};

// A table of a font's table directory: its tag and where it lies in the file.
struct TableEntry {
    std::uint32_t tag = 0;
    std::uint64_t from = 0, length = 0;
};

// The table directory of the font at `index` of a file of `size` bytes, read through `read(at, count, into)`: its
// offset table (12 bytes), its table records (16 bytes each) and the tables they name, each checked to lie inside the
// file. With `collectionOnly`, a file that is no collection gives nullopt; else a single font is the font at 0.
// Nullopt where the header or the directory does not hold together.
struct FaceDirectory {
    std::array<char, 12> header{};
    std::string records;
    std::vector<TableEntry> tables;
};
template <class Read>
std::optional<FaceDirectory> ReadFaceDirectory(const Read& read, std::uint64_t size, int index, bool collectionOnly)
{
    const auto u16 = [](const char* b) { return static_cast<std::uint16_t>((std::uint8_t(b[0]) << 8) | std::uint8_t(b[1])); };
    const auto u32 = [&u16](const char* b) { return (std::uint32_t(u16(b)) << 16) | u16(b + 2); };
    char head[12];
    if (index < 0 || size < sizeof head || !read(0, sizeof head, head)) return std::nullopt;
    std::uint64_t start = 0;
    if (u32(head) == kCollectionTag) {
        const std::uint32_t fonts = u32(head + 8);
        if (std::uint32_t(index) >= fonts || fonts > kMaxFontsInCollection || 12 + 4 * std::uint64_t(fonts) > size) return std::nullopt;
        char offset[4];
        if (!read(12 + 4 * std::uint64_t(index), sizeof offset, offset)) return std::nullopt;
        start = u32(offset);
    } else if (collectionOnly || index != 0) {
        return std::nullopt;
    }
    FaceDirectory face;
    if (start + face.header.size() > size || !read(start, face.header.size(), face.header.data())) return std::nullopt;
    const std::uint16_t tables = u16(face.header.data() + 4);
    if (start + 12 + 16 * std::uint64_t(tables) > size) return std::nullopt;
    face.records.assign(16 * std::size_t(tables), '\0');
    if (!read(start + 12, face.records.size(), face.records.data())) return std::nullopt;
    face.tables.resize(tables);
    for (std::size_t i = 0; i < tables; ++i) {
        const char* entry = face.records.data() + 16 * i;
        face.tables[i] = {u32(entry), u32(entry + 8), u32(entry + 12)};
        if (face.tables[i].from > size || face.tables[i].length > size - face.tables[i].from) return std::nullopt;
    }
    return face;
}

// The font at `index` of a collection of `size` bytes read through `read(at, count, into)` alone, as a font file of
// its own: its table directory with the tables it names after it, each read from the collection once. Nullopt
// where there is no collection, its header or the font's directory does not hold together, or the font's tables
// are not fewer bytes than the file.
template <class Read>
std::optional<std::string> ReadFaceAloneFrom(const Read& read, std::uint64_t size, int index)
{
    const std::optional<FaceDirectory> directory = ReadFaceDirectory(read, size, index, true);
    if (!directory) return std::nullopt;
    const std::size_t tables = directory->tables.size();
    const std::uint64_t directorySize = 12 + 16 * std::uint64_t(tables);
    // Each table where it goes, at a four-byte boundary after those before it.
    std::vector<std::uint64_t> to(tables);
    std::uint64_t total = directorySize;
    for (std::size_t i = 0; i < tables; ++i) {
        to[i] = total;
        total += (directory->tables[i].length + 3) & ~std::uint64_t(3);
        if (total >= size) return std::nullopt;
    }
    std::string alone(static_cast<std::size_t>(total), '\0');
    std::copy(directory->header.begin(), directory->header.end(), alone.begin());
    for (std::size_t i = 0; i < tables; ++i) {
        char* entry = alone.data() + 12 + 16 * i;
        std::copy_n(directory->records.data() + 16 * i, 8, entry);  // tag and checksum
        for (int b = 0; b < 4; ++b) entry[8 + b] = static_cast<char>(to[i] >> (24 - 8 * b));
        std::copy_n(directory->records.data() + 16 * i + 12, 4, entry + 12);  // length
    }
    // Read in the order the tables lie in the file.
    std::vector<std::size_t> order(tables);
    for (std::size_t i = 0; i < tables; ++i) order[i] = i;
    const auto& placed = directory->tables;
    std::sort(order.begin(), order.end(), [&placed](std::size_t a, std::size_t b) { return placed[a].from < placed[b].from; });
    for (const std::size_t i : order) {
        if (!read(placed[i].from, static_cast<std::size_t>(placed[i].length), alone.data() + to[i])) return std::nullopt;
    }
    return alone;
}

// A face read from its open file as it is asked for.
struct FaceOnDemand {
    std::shared_ptr<const OpenFontFile> file;
    int index = 0;
    std::vector<TableEntry> tables;

    // The face's tables alone (or the whole file where they are not fewer bytes), read once when its outlines are
    // first needed: FreeType and the PDF writer draw and embed from memory. Null when the file can no longer be read.
    std::shared_ptr<const std::string> Bytes() const
    {
        std::call_once(fRead, [this] {
            const auto read = [this](std::uint64_t at, std::size_t count, char* into) { return file->Read(at, count, into); };
            std::optional<std::string> alone = ReadFaceAloneFrom(read, file->Size(), index);
            if (!alone) {
                alone.emplace(static_cast<std::size_t>(file->Size()), '\0');
                if (!file->Read(0, alone->size(), alone->data())) alone.reset();
            }
            if (alone) {
                fBytes = std::make_shared<const std::string>(std::move(*alone));
                fIndexInBytes = fBytes->size() == file->Size() ? index : 0;
            }
        });
        return fBytes;
    }
    int IndexInBytes() const { return fIndexInBytes; }

private:
    mutable std::once_flag fRead;
    mutable std::shared_ptr<const std::string> fBytes;
    mutable int fIndexInBytes = 0;
};

// HarfBuzz's reader of a face's tables on demand: each read from the file when HarfBuzz first asks for it.
hb_blob_t* ReferenceTableOnDemand(hb_face_t*, hb_tag_t tag, void* user)
{
    const FaceOnDemand& face = **static_cast<const std::shared_ptr<const FaceOnDemand>*>(user);
    for (const TableEntry& t : face.tables) {
        if (t.tag != tag || t.length > std::numeric_limits<unsigned int>::max()) continue;
        char* data = static_cast<char*>(std::malloc(std::max<std::size_t>(t.length, 1)));
        if (!data || !face.file->Read(t.from, static_cast<std::size_t>(t.length), data)) {
            std::free(data);
            return nullptr;
        }
        return hb_blob_create(data, static_cast<unsigned int>(t.length), HB_MEMORY_MODE_WRITABLE, data, std::free);
    }
    return nullptr;
}

// FreeType's stream over an open font file, which it holds until FreeType closes the stream with its face.
struct StreamOverFile {
    FT_StreamRec stream{};
    std::shared_ptr<const OpenFontFile> file;

    static unsigned long Read(FT_Stream stream, unsigned long offset, unsigned char* buffer, unsigned long count)
    {
        const auto* self = static_cast<const StreamOverFile*>(stream->descriptor.pointer);
        const std::uint64_t size = self->file->Size();
        if (count == 0) return offset <= size ? 0 : 1;  // a seek: 0 where it lands inside the file
        if (offset >= size) return 0;
        const std::size_t want = static_cast<std::size_t>(std::min<std::uint64_t>(count, size - offset));
        return self->file->Read(offset, want, buffer) ? want : 0;
    }
    static void Close(FT_Stream stream) { delete static_cast<StreamOverFile*>(stream->descriptor.pointer); }
};

// What a FreeType face over held bytes holds, let go of with the face.
void LetGoOfBytes(void* object)
{
    auto* face = static_cast<FT_Face>(object);
    delete static_cast<std::shared_ptr<const std::string>*>(face->generic.data);
}

// A FreeType face over held bytes or an open file (one of them given); null when it cannot be opened, with why.
FT_Face OpenFreeType(FT_Library library, const std::shared_ptr<const std::string>& bytes, const std::shared_ptr<const OpenFontFile>& file,
                     int index, FT_Error* error)
{
    FT_Face face = nullptr;
    *error = FT_Err_Cannot_Open_Resource;
    if (!library) return nullptr;
    if (bytes) {
        if (bytes->empty()) return nullptr;
        *error = FT_New_Memory_Face(library, reinterpret_cast<const FT_Byte*>(bytes->data()), static_cast<FT_Long>(bytes->size()), index, &face);
        if (*error) return nullptr;
        face->generic.data = new std::shared_ptr<const std::string>(bytes);
        face->generic.finalizer = &LetGoOfBytes;
        return face;
    }
    if (!file) return nullptr;
    auto* over = new StreamOverFile;
    over->file = file;
    over->stream.size = static_cast<unsigned long>(file->Size());
    over->stream.descriptor.pointer = over;
    over->stream.read = &StreamOverFile::Read;
    over->stream.close = &StreamOverFile::Close;
    FT_Open_Args args{};
    args.flags = FT_OPEN_STREAM;
    args.stream = &over->stream;
    // FreeType closes the stream (and so lets go of `over`) with the face, or at once when it cannot open one.
    *error = FT_Open_Face(library, &args, index, &face);
    return *error ? nullptr : face;
}

// An open face over held bytes that closes itself, keeping the library alive until then.
class OpenFace {
public:
    OpenFace() = default;
    OpenFace(const OpenFace&) = delete;
    OpenFace& operator=(const OpenFace&) = delete;
    ~OpenFace()
    {
        if (fFace) FT_Done_Face(fFace);
    }

    // A face over the bytes of a font file, which it holds while it is open.
    FT_Error Open(const std::shared_ptr<const std::string>& bytes, FT_Long index)
    {
        FT_Error error = 0;
        fFace = OpenFreeType(fLibrary.get(), bytes, nullptr, static_cast<int>(index), &error);
        return error;
    }
    FT_Face Get() const { return fFace; }

private:
    std::shared_ptr<FT_LibraryRec_> fLibrary = Library();
    FT_Face fFace = nullptr;
};

}  // namespace

// The features text is shaped with beside the default ones: one glyph per character, since the composer places
// characters, so ligatures are not formed.
constexpr hb_feature_t kShapingFeatures[] = {{HB_TAG('l', 'i', 'g', 'a'), 0, 0, ~0u}, {HB_TAG('c', 'l', 'i', 'g'), 0, 0, ~0u}};

// The face opened for its outlines when first asked, and the paths made so far.
class GlyphSource {
public:
    GlyphSource(std::shared_ptr<const std::string> bytes, int index) : fBytes(std::move(bytes)), fIndex(index) {}
    explicit GlyphSource(std::shared_ptr<const FaceOnDemand> onDemand) : fOnDemand(std::move(onDemand)), fIndex(fOnDemand->index) {}

    std::optional<std::string> Path(std::uint16_t glyph) { return Load(glyph).path; }
    std::pair<double, double> Ink(std::uint16_t glyph)
    {
        const Glyph& g = Load(glyph);
        return {g.bottom, g.top};
    }
    double Advance(std::uint16_t glyph)
    {
        hb_font_t* font = HbFont();
        if (!font || glyph >= hb_face_get_glyph_count(hb_font_get_face(font))) return 0;
        return hb_font_get_glyph_h_advance(font, glyph) * fUnit;
    }

    // The face's names as HarfBuzz reads them from its name table (English where it has them).
    void ReadNames(FontFace& face)
    {
        hb_font_t* font = HbFont();
        if (!font) return;
        hb_face_t* hb = hb_font_get_face(font);
        const auto name = [hb](hb_ot_name_id_t id) {
            static const hb_language_t english = hb_language_from_string("en", -1);
            unsigned int length = hb_ot_name_get_utf8(hb, id, english, nullptr, nullptr);
            std::string text(length + 1, '\0');
            unsigned int room = length + 1;
            hb_ot_name_get_utf8(hb, id, english, &room, text.data());
            text.resize(room);
            return text;
        };
        face.family = name(HB_OT_NAME_ID_TYPOGRAPHIC_FAMILY);
        if (face.family.empty()) face.family = name(HB_OT_NAME_ID_FONT_FAMILY);
        face.style = name(HB_OT_NAME_ID_TYPOGRAPHIC_SUBFAMILY);
        if (face.style.empty()) face.style = name(HB_OT_NAME_ID_FONT_SUBFAMILY);
        if (face.style.empty()) face.style = "Regular";
        face.postScriptName = name(HB_OT_NAME_ID_POSTSCRIPT_NAME);
        face.fullName = name(HB_OT_NAME_ID_FULL_NAME);
    }

    std::uint64_t BytesRead() const { return fOnDemand ? fOnDemand->file->BytesRead() : fBytes ? fBytes->size() : 0; }
    FT_Face OpenFreeTypeFace(FT_Library library) const
    {
        FT_Error error = 0;
        if (fOnDemand) return OpenFreeType(library, fOnDemand->Bytes(), nullptr, fOnDemand->IndexInBytes(), &error);
        return OpenFreeType(library, fBytes, nullptr, fIndex, &error);
    }

    std::uint16_t Nominal(char32_t c)
    {
        hb_font_t* font = HbFont();
        hb_codepoint_t glyph = 0;
        return font && hb_font_get_nominal_glyph(font, c, &glyph) && glyph <= 0xFFFF ? static_cast<std::uint16_t>(glyph) : 0;
    }
    std::uint16_t Variation(char32_t c, char32_t selector)
    {
        hb_font_t* font = HbFont();
        hb_codepoint_t glyph = 0;
        return font && hb_font_get_variation_glyph(font, c, selector, &glyph) && glyph <= 0xFFFF ? static_cast<std::uint16_t>(glyph) : 0;
    }

    // Every character the face's character map has, with its glyph, in ascending order: listed from HarfBuzz's
    // reading of the map when first asked, for those that go through the whole map (lookups ask HarfBuzz).
    const std::shared_ptr<const CharacterMap>& Characters()
    {
        std::call_once(fCharactersListed, [this] {
            CharacterMap characters;
            if (hb_font_t* font = HbFont()) {
                hb_set_t* unicodes = hb_set_create();
                hb_face_collect_unicodes(hb_font_get_face(font), unicodes);
                for (hb_codepoint_t c = HB_SET_VALUE_INVALID; hb_set_next(unicodes, &c);) {
                    hb_codepoint_t glyph = 0;
                    if (c <= 0x10FFFF && hb_font_get_nominal_glyph(font, c, &glyph) && glyph != 0 && glyph <= 0xFFFF) {
                        characters.emplace_hint(characters.end(), static_cast<char32_t>(c), static_cast<std::uint16_t>(glyph));
                    }
                }
                hb_set_destroy(unicodes);
            }
            fCharacters = std::make_shared<const CharacterMap>(std::move(characters));
        });
        return fCharacters;
    }

    // The lowest character the character map gives the glyph: what HarfBuzz does not tell, listed once from what it
    // does (every character of the map and its glyph).
    char32_t CharacterOf(std::uint16_t glyph)
    {
        std::call_once(fCharactersOfGlyphs, [this] {
            for (const auto& [c, g] : *Characters()) {
                if (g >= fCharacterOfGlyph.size()) fCharacterOfGlyph.resize(std::size_t(g) + 1, 0);
                if (!fCharacterOfGlyph[g]) fCharacterOfGlyph[g] = c;
            }
        });
        return glyph < fCharacterOfGlyph.size() ? fCharacterOfGlyph[glyph] : 0;
    }

    void Shape(std::u32string_view text, bool vertical, Language language, std::vector<ShapedCharacter>& shaped)
    {
        const std::lock_guard<std::mutex> lock(fShapingLock);
        if (const auto* known = fShaped.Find(text, vertical, language)) {
            shaped.assign(known->begin(), known->end());
            return;
        }
        shaped.assign(text.size(), ShapedCharacter{});
        if (hb_font_t* font = HbFont()) {
            hb_buffer_t* buffer = ShapeInBuffer(font, text, vertical, language);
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
            // A variation selector draws nothing and takes no room: the character before it takes the sequence's
            // glyph (HarfBuzz gives it where the face maps the sequence) and whatever advance the selector was given,
            // and the selector is joined to it.
            for (std::size_t c = 1; c < text.size(); ++c) {
                if (!IsVariationSelector(text[c])) continue;
                std::size_t base = c - 1;
                while (base > 0 && IsVariationSelector(text[base])) --base;
                shaped[base].advance += shaped[c].advance;
                shaped[c] = {0, 0, true};
            }
        }
        fShaped.Keep(text, vertical, shaped, language);
    }

    // What shaping the character alone gives, kept per character: read without the lock once kept.
    ShapedCharacter ShapeAlone(char32_t c, bool vertical, Language language)
    {
        if (language != 0) return ShapeAloneIn(c, vertical, language);
        if (const std::uint64_t known = (vertical ? fAloneDown : fAloneAcross).Find(c)) return Unpacked(known);
        return ShapeAloneAndKeep(c, vertical);
    }
    // The character shaped alone in another language than Simplified Chinese: as a text of one character.
    [[gnu::noinline]] ShapedCharacter ShapeAloneIn(char32_t c, bool vertical, Language language)
    {
        std::vector<ShapedCharacter> shaped;
        Shape(std::u32string_view(&c, 1), vertical, language, shaped);
        return shaped.front();
    }

    // Shapes the character alone and keeps what it gives; a character plain across a line (PlainAcross) is read from
    // the face without the lock, as HarfBuzz's queries of a made font may be.
    [[gnu::noinline]] ShapedCharacter ShapeAloneAndKeep(char32_t c, bool vertical)
    {
        Alone alone;
        if (hb_font_t* font = HbFont(); font && !(!vertical && PlainAcross(font, c, alone))) {
            const std::lock_guard<std::mutex> lock(fShapingLock);
            hb_buffer_t* buffer = ShapeInBuffer(font, std::u32string_view(&c, 1), vertical, 0);
            unsigned int count = 0;
            const hb_glyph_info_t* info = hb_buffer_get_glyph_infos(buffer, &count);
            const hb_glyph_position_t* pos = hb_buffer_get_glyph_positions(buffer, &count);
            // One glyph: its own; several: as Shape sets a cluster of several glyphs.
            if (count == 1) alone = {static_cast<std::uint16_t>(info[0].codepoint), vertical ? -pos[0].y_advance : pos[0].x_advance};
            else if (count > 1) NominalUnits(font, c, vertical, alone);
        }
        const std::uint64_t packed = Packed(alone);
        if (fShaped.Keeps()) (vertical ? fAloneDown : fAloneAcross).Keep(c, packed);
        return Unpacked(packed);
    }

    // Whether the face's GSUB has vertical forms of its own (a `vert` or `vrt2` feature); without them, HarfBuzz sets
    // a character down a vertical line in its vertical presentation form where the face has that.
    bool HasVerticalFeature()
    {
        const std::lock_guard<std::mutex> lock(fShapingLock);
        if (!fVerticalFeature) {
            fVerticalFeature = false;
            if (hb_font_t* font = HbFont()) {
                hb_face_t* face = hb_font_get_face(font);
                for (const hb_tag_t tag : {HB_TAG('v', 'e', 'r', 't'), HB_TAG('v', 'r', 't', '2')}) {
                    const unsigned int scripts = hb_ot_layout_table_get_script_tags(face, HB_OT_TAG_GSUB, 0, nullptr, nullptr);
                    for (unsigned int script = 0; script < scripts && !*fVerticalFeature; ++script) {
                        const unsigned int languages = hb_ot_layout_script_get_language_tags(face, HB_OT_TAG_GSUB, script, 0, nullptr, nullptr);
                        for (unsigned int language = 0; language <= languages && !*fVerticalFeature; ++language) {
                            const unsigned int index = language < languages ? language : HB_OT_LAYOUT_DEFAULT_LANGUAGE_INDEX;
                            if (hb_ot_layout_language_find_feature(face, HB_OT_TAG_GSUB, script, index, tag, nullptr)) fVerticalFeature = true;
                        }
                    }
                }
            }
        }
        return *fVerticalFeature;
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
        if (!fAscenderKnown.load(std::memory_order_acquire)) {
            const std::pair<double, double> read = ReadAscenderAndDescender();
            const std::lock_guard<std::mutex> lock(fHbLock);
            if (!fAscenderKnown.load(std::memory_order_relaxed)) {
                fAscenderAndDescender = read;
                fAscenderKnown.store(true, std::memory_order_release);
            }
        }
        return fAscenderAndDescender;
    }

    ~GlyphSource()
    {
        if (fBuffer) hb_buffer_destroy(fBuffer);
        if (hb_font_t* font = fHbFont.load()) hb_font_destroy(font);
        if (fFace) {
            const std::lock_guard<std::mutex> lock(FreeTypeLock());
            FT_Done_Face(fFace);
        }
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
    // is shaped.
    [[gnu::always_inline]] bool PlainAcross(hb_font_t* font, char32_t c, Alone& out)
    {
        // The unified ideographs of the Basic Multilingual Plane (most of a Chinese text) are letters of Han script.
        if (!unicode::IsBmpIdeographBlock(c)) {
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
    // those. Read without the lock once found.
    const std::vector<std::uint64_t>& TouchedAcross(hb_font_t* font)
    {
        if (const std::vector<std::uint64_t>* found = fTouchedAcross.load(std::memory_order_acquire)) return *found;
        return FindTouchedAcross(font);
    }
    [[gnu::noinline]] const std::vector<std::uint64_t>& FindTouchedAcross(hb_font_t* font)
    {
        const std::lock_guard<std::mutex> lock(fShapingLock);
        if (const std::vector<std::uint64_t>* found = fTouchedAcross.load(std::memory_order_relaxed)) return *found;
        fTouchedFound = TouchedGlyphsAcross(font);
        fTouchedAcross.store(&fTouchedFound, std::memory_order_release);
        return fTouchedFound;
    }
    std::vector<std::uint64_t> TouchedGlyphsAcross(hb_font_t* font)
    {
        std::vector<std::uint64_t> touched;
        hb_face_t* face = hb_font_get_face(font);
        if (hb_aat_layout_has_substitution(face) || hb_aat_layout_has_positioning(face) || hb_aat_layout_has_tracking(face)) {
            return touched;
        }
        hb_segment_properties_t properties = HB_SEGMENT_PROPERTIES_DEFAULT;
        properties.direction = HB_DIRECTION_LTR;
        properties.script = HB_SCRIPT_HAN;
        properties.language = HbLanguage(0);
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
            touched.assign(0x10000 / 64, 0);
            for (hb_codepoint_t g = HB_SET_VALUE_INVALID; hb_set_next(glyphs, &g) && g <= 0xFFFF;) touched[g >> 6] |= std::uint64_t(1) << (g & 63);
        }
        hb_set_destroy(glyphs);
        hb_set_destroy(lookups);
        hb_shape_plan_destroy(plan);
        return touched;
    }

    // Shapes the text in the face's buffer (kept from one shaping to the next) and returns it. With fShapingLock held.
    hb_buffer_t* ShapeInBuffer(hb_font_t* font, std::u32string_view text, bool vertical, Language language)
    {
        if (!fBuffer) fBuffer = hb_buffer_create();
        hb_buffer_t* buffer = fBuffer;
        hb_buffer_clear_contents(buffer);
        hb_buffer_add_utf32(buffer, reinterpret_cast<const uint32_t*>(text.data()), static_cast<int>(text.size()), 0,
                            static_cast<int>(text.size()));
        hb_buffer_set_direction(buffer, vertical ? HB_DIRECTION_TTB : HB_DIRECTION_LTR);
        hb_buffer_set_cluster_level(buffer, HB_BUFFER_CLUSTER_LEVEL_MONOTONE_CHARACTERS);
        // The language's forms (for Chinese: a full-em dash, its two-em dash); text of no script of its own
        // (punctuation, dashes) counts as Han.
        hb_buffer_set_language(buffer, HbLanguage(language));
        hb_buffer_guess_segment_properties(buffer);
        const hb_script_t script = hb_buffer_get_script(buffer);
        if (script == HB_SCRIPT_INVALID || script == HB_SCRIPT_COMMON || script == HB_SCRIPT_INHERITED || script == HB_SCRIPT_UNKNOWN) {
            hb_buffer_set_script(buffer, HB_SCRIPT_HAN);
        }
        hb_shape(font, buffer, kShapingFeatures, 2);
        return buffer;
    }

    static hb_language_t HbLanguage(Language language)
    {
        static const hb_language_t hans = hb_language_from_string("zh-Hans", -1);
        return language == 0 ? hans : hb_language_from_string(LanguageTag(language).c_str(), -1);
    }

    // The typographic ascender and descender of the OS/2 table (a CJK font's em box) as FreeType reads it, else the
    // font's extents.
    std::pair<double, double> ReadAscenderAndDescender()
    {
        {
            const std::lock_guard<std::mutex> lock(FreeTypeLock());
            // A face read on demand whose outlines are not read yet is opened over its file for this alone.
            FT_Error error = 0;
            FT_Face alone = fOnDemand && !fFace ? OpenFreeType(Library().get(), nullptr, fOnDemand->file, fIndex, &error) : nullptr;
            if (FT_Face face = alone ? alone : Face()) {
                const auto* os2 = static_cast<const TT_OS2*>(FT_Get_Sfnt_Table(face, FT_SFNT_OS2));
                const double units = face->units_per_EM > 0 ? face->units_per_EM : 1000;
                const std::pair<double, double> box{os2 ? os2->sTypoAscender / units : 0, os2 ? os2->sTypoDescender / units : 0};
                const bool has = os2 && os2->version != 0xFFFF;
                if (alone) FT_Done_Face(alone);
                if (has) return box;
            }
        }
        hb_font_t* font = HbFont();
        if (!font) return {0.88, -0.12};
        hb_font_extents_t extents{};
        hb_font_get_h_extents(font, &extents);
        return {extents.ascender * fUnit, extents.descender * fUnit};
    }

    // The face for shaping and the character map, over the same bytes as FreeType's (the blob holds them too) or
    // reading the tables it asks for from the open file, made when first asked.
    hb_font_t* HbFont()
    {
        if (hb_font_t* made = fHbFont.load(std::memory_order_acquire)) return made;
        return MakeHbFont();
    }
    [[gnu::noinline]] hb_font_t* MakeHbFont()
    {
        const std::lock_guard<std::mutex> lock(fHbLock);
        if (!fHbFont.load(std::memory_order_relaxed) && !fHbFailed) {
            hb_face_t* face = nullptr;
            if (fBytes) {
                auto* held = new std::shared_ptr<const std::string>(fBytes);
                hb_blob_t* blob = hb_blob_create_or_fail(fBytes->data(), static_cast<unsigned int>(fBytes->size()), HB_MEMORY_MODE_READONLY, held,
                                                         [](void* user) { delete static_cast<std::shared_ptr<const std::string>*>(user); });
                if (blob) face = hb_face_create(blob, static_cast<unsigned int>(fIndex));
                hb_blob_destroy(blob);
            } else if (fOnDemand) {
                face = hb_face_create_for_tables(&ReferenceTableOnDemand, new std::shared_ptr<const FaceOnDemand>(fOnDemand),
                                                 [](void* user) { delete static_cast<std::shared_ptr<const FaceOnDemand>*>(user); });
            }
            if (face) {
                fUnitsPerEm = std::max(1u, hb_face_get_upem(face));
                fUnit = 1.0 / fUnitsPerEm;
                hb_font_t* font = hb_font_create(face);
                hb_face_destroy(face);
                hb_font_set_scale(font, static_cast<int>(fUnitsPerEm), static_cast<int>(fUnitsPerEm));
                fHbFont.store(font, std::memory_order_release);
            }
            fHbFailed = !face;
        }
        return fHbFont.load(std::memory_order_relaxed);
    }

    // A glyph's outline at a font size of one unit.
    struct Glyph {
        std::optional<std::string> path;
        double bottom = 0, top = 0;  // the outline's reach below and above the baseline
    };
    // The FreeType face over the bytes or the file, opened when first asked; null when it cannot be. With
    // FreeTypeLock held.
    FT_Face Face()
    {
        if (!fFace && !fFailed) {
            fFace = OpenFreeTypeFace(Library().get());
            fFailed = !fFace;
        }
        return fFace;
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
    std::shared_ptr<const FaceOnDemand> fOnDemand;
    int fIndex;
    // FreeType's face and the library it was made with, which it outlives.
    std::shared_ptr<FT_LibraryRec_> fLibrary = Library();
    FT_Face fFace = nullptr;
    bool fFailed = false;
    std::map<std::uint16_t, Glyph> fGlyphs;
    std::once_flag fCharactersListed, fCharactersOfGlyphs;
    std::shared_ptr<const CharacterMap> fCharacters;
    std::vector<char32_t> fCharacterOfGlyph;  // per glyph: the lowest character the map gives it (0: none)
    std::mutex fShapingLock;
    std::mutex fHbLock;
    std::atomic<hb_font_t*> fHbFont{nullptr};  // made when first asked
    bool fHbFailed = false;
    unsigned int fUnitsPerEm = 1000;
    double fUnit = 1.0 / 1000;  // one font unit at a font size of one unit
    std::optional<int> fVerticalMetrics;  // 1: the face has VORG or vmtx, -1: neither
    std::optional<bool> fVerticalFeature;  // HasVerticalFeature, once found
    hb_buffer_t* fBuffer = nullptr;
    std::atomic<bool> fAscenderKnown{false};
    std::pair<double, double> fAscenderAndDescender;
    ShapingCache fShaped{ShapingCache::HostCapacity(), ShapingCache::HostPolicy()};
    CharacterTable fAloneAcross, fAloneDown;  // per character: its shaping alone, Packed
    std::vector<std::uint64_t> fTouchedFound;  // TouchedAcross, once found
    std::atomic<const std::vector<std::uint64_t>*> fTouchedAcross{nullptr};  // it, once found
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
    const auto read = [&in](std::uint64_t at, std::size_t count, char* into) {
        in.Seek(at);
        return in.Read(into, count) == count;
    };
    return ReadFaceAloneFrom(read, in.Size(), index);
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

FontFileContents ReadFontFaceOnDemand(const std::filesystem::path& file, int index)
{
    FontFileContents result;
    auto onDemand = std::make_shared<FaceOnDemand>();
    onDemand->index = index;
    try {
        onDemand->file = std::make_shared<const OpenFontFile>(file);
    } catch (const host::files::ReadError& e) {
        result.error = std::string("cannot be read: ") + e.what();
        return result;
    }
    const OpenFontFile& open = *onDemand->file;
    const auto read = [&open](std::uint64_t at, std::size_t count, char* into) { return open.Read(at, count, into); };
    std::optional<FaceDirectory> directory = ReadFaceDirectory(read, open.Size(), index, false);
    if (!directory) {
        result.error = "is not an OpenType or TrueType font, or its table directory runs past its end";
        return result;
    }
    onDemand->tables = std::move(directory->tables);
    FontFace face;
    face.file = file;
    face.indexInFile = index;
    face.glyphs = std::make_shared<GlyphSource>(std::move(onDemand));
    face.glyphs->ReadNames(face);
    if (face.family.empty()) {
        result.error = "has no family name";
        return result;
    }
    result.faces.push_back(std::move(face));
    return result;
}

std::uint64_t BytesReadOf(const FontFace& face) { return face.glyphs ? face.glyphs->BytesRead() : 0; }

FT_FaceRec_* OpenFreeTypeFace(const FontFace& face, FT_LibraryRec_* library)
{
    return face.glyphs ? face.glyphs->OpenFreeTypeFace(library) : nullptr;
}

std::shared_ptr<const CharacterMap> CharactersOf(const FontFace& face)
{
    return face.glyphs ? face.glyphs->Characters() : std::make_shared<const CharacterMap>();
}

std::uint16_t NominalGlyph(const FontFace& face, char32_t c) { return face.glyphs ? face.glyphs->Nominal(c) : 0; }

std::uint16_t VariationGlyph(const FontFace& face, char32_t c, char32_t selector)
{
    return face.glyphs ? face.glyphs->Variation(c, selector) : 0;
}

char32_t CharacterOfGlyph(const FontFace& face, std::uint16_t glyph) { return face.glyphs && glyph ? face.glyphs->CharacterOf(glyph) : 0; }

namespace {
// Every language named so far, by number: its tag as BCP 47 writes it and whether it centres its marks; and the
// numbers by tag.
struct Languages {
    std::mutex lock;
    std::vector<std::pair<std::string, bool>> tags{{"zh-Hans", false}};
    std::unordered_map<std::string, Language> numbers{{"zh-Hans", 0}};
};
Languages& KnownLanguages()
{
    static Languages known;
    return known;
}

// The tag with its subtags in the case BCP 47 writes them: the language lower case, a script of four letters with a
// capital, a region of two letters upper case, every other subtag lower case (tags are the same whatever their case).
std::string CanonicalTag(std::string_view tag)
{
    std::string out(tag);
    std::size_t start = 0;
    for (std::size_t part = 0; start <= out.size(); ++part) {
        std::size_t end = out.find('-', start);
        if (end == std::string::npos) end = out.size();
        const std::size_t length = end - start;
        for (std::size_t k = start; k < end; ++k) out[k] = static_cast<char>(std::tolower(static_cast<unsigned char>(out[k])));
        const bool letters = std::all_of(out.begin() + static_cast<std::ptrdiff_t>(start), out.begin() + static_cast<std::ptrdiff_t>(end),
                                         [](unsigned char c) { return std::isalpha(c); });
        if (part > 0 && letters && length == 4) out[start] = static_cast<char>(std::toupper(static_cast<unsigned char>(out[start])));
        if (part > 0 && letters && length == 2) {
            for (std::size_t k = start; k < end; ++k) out[k] = static_cast<char>(std::toupper(static_cast<unsigned char>(out[k])));
        }
        // A singleton (an extension, a private use) ends the subtags that name the language, script and region.
        if (part > 0 && length == 1) break;
        start = end + 1;
    }
    return out;
}

// Whether a tag (as CanonicalTag writes it) is Traditional Chinese: its script Hant, else a region of it.
bool TraditionalChinese(const std::string& tag)
{
    std::istringstream parts(tag);
    std::string part, script, region;
    std::getline(parts, part, '-');
    if (part != "zh") return false;
    while (std::getline(parts, part, '-')) {
        if (part.size() == 1) break;
        if (part.size() == 4 && script.empty() && region.empty()) script = part;
        else if (part.size() == 2 && region.empty()) region = part;
    }
    if (!script.empty()) return script == "Hant";
    return region == "TW" || region == "HK" || region == "MO";
}
}  // namespace

Language LanguageOf(std::string_view tag)
{
    if (tag.empty()) return 0;
    std::string canonical = CanonicalTag(tag);
    Languages& known = KnownLanguages();
    const std::lock_guard<std::mutex> lock(known.lock);
    if (auto it = known.numbers.find(canonical); it != known.numbers.end()) return it->second;
    // Numbers run out only past what a process can hold: 4 billion tags.
    const auto number = static_cast<Language>(known.tags.size());
    known.tags.emplace_back(canonical, TraditionalChinese(canonical));
    known.numbers.emplace(std::move(canonical), number);
    return number;
}

std::string LanguageTag(Language language)
{
    Languages& known = KnownLanguages();
    const std::lock_guard<std::mutex> lock(known.lock);
    return language < known.tags.size() ? known.tags[language].first : known.tags[0].first;
}

bool CentresMarks(Language language)
{
    Languages& known = KnownLanguages();
    const std::lock_guard<std::mutex> lock(known.lock);
    return language < known.tags.size() && known.tags[language].second;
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

std::vector<ShapedCharacter> Shape(const FontFace& face, std::u32string_view text, bool vertical, Language language)
{
    std::vector<ShapedCharacter> shaped;
    Shape(face, text, vertical, shaped, language);
    return shaped;
}

void Shape(const FontFace& face, std::u32string_view text, bool vertical, std::vector<ShapedCharacter>& shaped, Language language)
{
    if (face.glyphs) face.glyphs->Shape(text, vertical, language, shaped);
    else shaped.assign(text.size(), ShapedCharacter{});
}

ShapedCharacter ShapeAlone(const FontFace& face, char32_t c, bool vertical, Language language)
{
    return face.glyphs ? face.glyphs->ShapeAlone(c, vertical, language) : ShapedCharacter{};
}

bool HasVerticalFeature(const FontFace& face) { return face.glyphs && face.glyphs->HasVerticalFeature(); }

double VerticalOrigin(const FontFace& face, std::uint16_t glyph) { return face.glyphs ? face.glyphs->VerticalOrigin(glyph) : 0.88; }

std::pair<double, double> AscenderAndDescender(const FontFace& face)
{
    return face.glyphs ? face.glyphs->AscenderAndDescender() : std::pair<double, double>{0.88, -0.12};
}

}  // namespace host::fonts
