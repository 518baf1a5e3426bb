// Placing a workbook sheet as a table: the sheet-name preference and the import command. The workbook file is
// read once, through the checking file opener, into memory the host holds, and its ZIP container opened over
// those bytes; the workbook part and its relationships are read whole once and give every sheet's part by name;
// the shared strings are parsed once as they are inflated, each sheet as it is inflated. The last workbook read
// is kept while its file stays the same (the same file, size and times), so that a run importing its sheets one
// after another reads the file and opens the archive once.
#include "WorkbookImport.h"

#include <expat.h>
#include <sys/stat.h>
#include <zip.h>
#include <zlib.h>

#include <algorithm>
#include <cmath>
#include <filesystem>
#include <memory>
#include <new>
#include <random>
#include <string_view>
#include <unordered_map>
#include <vector>

#include "DocumentsArea.h"
#include "HostCommands.h"
#include "core/Application.h"
#include "host/core/CPMUnknown.h"
#include "host/document/ITable.h"
#include "host/document/IWorkbookImport.h"
#include "host/files/UserFile.h"
#include "host/ui/CAlert.h"

namespace host::doc {
namespace {

// Limits sized for workbooks, checked before or while the work is done: the archive and its entries; a part
// held whole (the workbook and its relationships); what is inflated in all (shared strings and the sheet are
// parsed as they are inflated, never held); the shared strings by count and by text; the cells of the sheet
// (a placed table has at most kMaxImportCells cells).
constexpr std::uint64_t kMaxFile = 256ull << 20;
constexpr zip_int64_t kMaxEntries = 65536;
constexpr std::uint64_t kMaxHeldPart = 16ull << 20;
constexpr std::uint64_t kMaxInflated = 512ull << 20;
constexpr std::size_t kMaxSharedStrings = 1u << 20;
constexpr std::uint64_t kMaxSharedText = 64ull << 20;
constexpr std::size_t kMaxImportCells = 100000;
// The inflating buffer kept from one part to the next at most; the room for a sheet's cells and their texts kept
// for the next at most.
constexpr std::size_t kKeptBuffer = 256u << 10;
constexpr std::size_t kKeptCells = 4096;
constexpr std::size_t kKeptText = 64u << 10;

// An entry held whole: at most kMaxHeldPart, exactly as many bytes as its record says; false when missing.
bool ReadPart(zip_t* archive, const std::string& name, std::uint64_t& budget, std::string& content, std::string& problem)
{
    zip_stat_t st;
    zip_stat_init(&st);
    if (zip_stat(archive, name.c_str(), 0, &st) != 0) return false;
    if (!(st.valid & ZIP_STAT_SIZE) || st.size > kMaxHeldPart || st.size > budget) {
        problem = name + " is larger than " + std::to_string(kMaxHeldPart >> 20) + " MiB";
        return false;
    }
    zip_file_t* f = zip_fopen(archive, name.c_str(), 0);
    content.assign(static_cast<std::size_t>(st.size), '\0');
    const zip_int64_t got = f && !content.empty() ? zip_fread(f, content.data(), content.size()) : 0;
    char extra = 0;
    const zip_int64_t more = f ? zip_fread(f, &extra, 1) : 0;
    if (f) zip_fclose(f);
    budget -= st.size;
    if (!f || got != static_cast<zip_int64_t>(content.size()) || more != 0) {
        problem = name + " cannot be unpacked";
        return false;
    }
    return true;
}

// One inflating stream for every deflated part of a workbook, made ready for each (instead of one made and freed
// by the archive for each part), with the buffer the part's deflated bytes are read into.
class Inflater {
public:
    Inflater() : fMade(inflateInit2(&fStream, -MAX_WBITS) == Z_OK), fReady(fMade) {}
    ~Inflater()
    {
        if (fMade) inflateEnd(&fStream);
    }
    Inflater(const Inflater&) = delete;
    Inflater& operator=(const Inflater&) = delete;
    // The stream made ready for a part; null when it cannot be.
    z_stream* Reset()
    {
        fReady = fReady && inflateReset(&fStream) == Z_OK;
        return fReady ? &fStream : nullptr;
    }
    static constexpr std::size_t kIn = 16u << 10;
    char in[kIn];

private:
    z_stream fStream{};
    bool fMade;   // inflateEnd goes with it
    bool fReady;  // it can inflate
};

// Receives the elements and text of a part as it is inflated; Stop() ends the parse with `problem` set.
class XmlStream {
public:
    // A parser of its own, or `reused` made ready for a new document (when it can be: else one of its own). Its
    // hash tables are salted with `salt`, drawn once for the workbook, so that a part cannot be written to make
    // its names collide and no part asks the system for randomness of its own.
    explicit XmlStream(unsigned long salt, XML_Parser reused = nullptr)
        : fParser(reused && XML_ParserReset(reused, nullptr) ? reused : XML_ParserCreate(nullptr)), fOwned(fParser != reused)
    {
        XML_SetHashSalt(fParser, salt);
        XML_SetUserData(fParser, this);
        XML_SetElementHandler(fParser, &XmlStream::OnStart, &XmlStream::OnEnd);
        XML_SetCharacterDataHandler(fParser, &XmlStream::OnText);
    }
    virtual ~XmlStream()
    {
        if (fOwned) XML_ParserFree(fParser);
    }
    XmlStream(const XmlStream&) = delete;
    XmlStream& operator=(const XmlStream&) = delete;

    // Where inflated pieces are parsed from: kept by the caller for the parts it reads one after another, so that
    // each part does not take and give back a block of its own (the heap would hand its top back and fault it in
    // again for every sheet); one grown past kKeptBuffer by a large part goes when that part is read. Written
    // before it is read, never cleared.
    struct Buffer {
        std::unique_ptr<char[]> bytes;
        std::size_t size = 0;
    };

    // Inflates and parses entry `index` (named `name`) through `buffer`; false (with `problem`) when it cannot be
    // read, is not well-formed, inflates past the budget or a handler stopped it. A deflated entry is inflated by
    // `inflater` when there is one, and must hold exactly the size and checksum its headers give.
    bool Run(zip_t* archive, zip_uint64_t index, const std::string& name, std::uint64_t& budget, Buffer& buffer, Inflater* inflater)
    {
        zip_stat_t st;
        zip_stat_init(&st);
        constexpr zip_uint64_t kKnown = ZIP_STAT_SIZE | ZIP_STAT_CRC | ZIP_STAT_COMP_METHOD | ZIP_STAT_ENCRYPTION_METHOD;
        z_stream* z = nullptr;
        if (inflater && zip_stat_index(archive, index, 0, &st) == 0 && (st.valid & kKnown) == kKnown &&
            st.comp_method == ZIP_CM_DEFLATE && st.encryption_method == ZIP_EM_NONE) {
            z = inflater->Reset();
        }
        if (z) return RunDeflated(archive, index, name, budget, buffer, *inflater, *z, st);
        zip_file_t* f = zip_fopen_index(archive, index, 0);
        if (!f) return Fail(name + " cannot be unpacked");
        // Each piece is parsed before the next is read.
        std::size_t fed = 0;
        for (;;) {
            // Expat scans a token the last piece left unfinished again with the next piece: each piece is at
            // least as large as all before it, so that a token of any length is scanned a bounded number of
            // times in all and the parse stays linear in the part's size.
            const std::size_t want = std::max<std::size_t>(64 * 1024, fed);
            if (want > buffer.size) {
                buffer.bytes = std::make_unique_for_overwrite<char[]>(want);
                buffer.size = want;
            }
            const zip_int64_t n = zip_fread(f, buffer.bytes.get(), buffer.size);
            if (n < 0) {
                Fail(name + " cannot be unpacked");
                break;
            }
            if (static_cast<std::uint64_t>(n) > budget) {
                Fail("the workbook inflates to more than " + std::to_string(kMaxInflated >> 20) + " MiB");
                break;
            }
            budget -= static_cast<std::uint64_t>(n);
            fed += static_cast<std::size_t>(n);
            if (!Parse(name, buffer.bytes.get(), static_cast<std::size_t>(n), n == 0)) break;
            if (n == 0) break;
        }
        zip_fclose(f);
        if (buffer.size > kKeptBuffer) buffer = Buffer{};
        return problem.empty();
    }

    // Run over a deflated entry, its bytes inflated by `z`.
    bool RunDeflated(zip_t* archive, zip_uint64_t index, const std::string& name, std::uint64_t& budget, Buffer& buffer,
                     Inflater& inflater, z_stream& z, const zip_stat_t& st)
    {
        zip_file_t* f = zip_fopen_index(archive, index, ZIP_FL_COMPRESSED);
        if (!f) return Fail(name + " cannot be unpacked");
        z.next_in = nullptr;
        z.avail_in = 0;
        uLong crc = crc32(0, nullptr, 0);
        std::uint64_t inflated = 0;
        std::size_t fed = 0;
        bool read = false;  // every deflated byte is in
        for (bool end = false; !end;) {
            // Each piece at least as large as all before it (see Run).
            const std::size_t want = std::max<std::size_t>(64 * 1024, fed);
            if (want > buffer.size) {
                buffer.bytes = std::make_unique_for_overwrite<char[]>(want);
                buffer.size = want;
            }
            z.next_out = reinterpret_cast<Bytef*>(buffer.bytes.get());
            z.avail_out = static_cast<uInt>(buffer.size);
            bool damaged = false;
            while (z.avail_out > 0) {
                if (z.avail_in == 0 && !read) {
                    const zip_int64_t got = zip_fread(f, inflater.in, Inflater::kIn);
                    if (got < 0) {
                        damaged = true;
                        break;
                    }
                    read = got == 0;
                    z.next_in = reinterpret_cast<Bytef*>(inflater.in);
                    z.avail_in = static_cast<uInt>(got);
                }
                const int result = inflate(&z, Z_NO_FLUSH);
                if (result == Z_STREAM_END) {
                    end = true;
                    break;
                }
                // Anything else than progress, or no progress once every byte is in: the data is damaged or cut short.
                if (result != Z_OK && !(result == Z_BUF_ERROR && !read)) {
                    damaged = true;
                    break;
                }
            }
            const std::size_t n = buffer.size - z.avail_out;
            inflated += n;
            crc = crc32(crc, reinterpret_cast<const Bytef*>(buffer.bytes.get()), static_cast<uInt>(n));
            // What the entry holds is exactly its size, with its checksum.
            if (damaged || inflated > st.size || (end && (inflated != st.size || crc != st.crc))) {
                Fail(name + " cannot be unpacked");
                break;
            }
            if (n > budget) {
                Fail("the workbook inflates to more than " + std::to_string(kMaxInflated >> 20) + " MiB");
                break;
            }
            budget -= n;
            fed += n;
            if (!Parse(name, buffer.bytes.get(), n, end)) break;
        }
        zip_fclose(f);
        if (buffer.size > kKeptBuffer) buffer = Buffer{};
        return problem.empty();
    }

    // Parses an entry held whole; false (with `problem`) when it is not well-formed or a handler stopped it.
    bool RunHeld(const std::string& name, const std::string& content) { return Parse(name, content.data(), content.size(), true); }

    std::string problem;

protected:
    virtual void Start(std::string_view name, const XML_Char** attributes) = 0;
    virtual void End(std::string_view name) = 0;
    virtual void Text(std::string_view text) = 0;
    int Depth() const { return fDepth; }
    bool Fail(std::string why)
    {
        if (problem.empty()) problem = std::move(why);
        XML_StopParser(fParser, XML_FALSE);
        return false;
    }
    static const char* Attribute(const XML_Char** attributes, std::string_view name)
    {
        for (const XML_Char** a = attributes; a && *a; a += 2) {
            if (name == a[0]) return a[1];
        }
        return nullptr;
    }

private:
    bool Parse(const std::string& name, const char* data, std::size_t size, bool last)
    {
        if (XML_Parse(fParser, data, static_cast<int>(size), last) != XML_STATUS_ERROR) return true;
        if (problem.empty()) problem = name + " is not well-formed XML (line " + std::to_string(XML_GetCurrentLineNumber(fParser)) + ")";
        return false;
    }
    static void OnStart(void* data, const XML_Char* name, const XML_Char** attributes)
    {
        auto* self = static_cast<XmlStream*>(data);
        ++self->fDepth;
        self->Start(name, attributes);
    }
    static void OnEnd(void* data, const XML_Char* name)
    {
        auto* self = static_cast<XmlStream*>(data);
        self->End(name);
        --self->fDepth;
    }
    static void OnText(void* data, const XML_Char* text, int length)
    {
        static_cast<XmlStream*>(data)->Text(std::string_view(text, static_cast<std::size_t>(length)));
    }

    XML_Parser fParser;
    bool fOwned;
    int fDepth = 0;
};

// Rich or plain text at `base` depth (a shared string's si, a cell's is): its first t, then the first t of each
// r, concatenated.
class RichText {
public:
    void Start(std::string_view name, int depth, int base)
    {
        if (depth == base + 1 && name == "t" && !fSeenT) {
            fSeenT = fInT = true;
        } else if (depth == base + 1 && name == "r") {
            fInR = true;
            fRunT = false;
        } else if (depth == base + 2 && fInR && name == "t" && !fRunT) {
            fRunT = fInT = true;
        }
    }
    void End(int depth, int base)
    {
        fInT = false;
        if (depth == base + 1) fInR = false;
    }
    bool Collecting() const { return fInT; }
    void Reset() { fSeenT = fInT = fInR = fRunT = false; }

private:
    bool fSeenT = false, fInT = false, fInR = false, fRunT = false;
};

class SharedStrings final : public XmlStream {
public:
    using XmlStream::XmlStream;
    std::vector<std::string> strings;

private:
    void Start(std::string_view name, const XML_Char**) override
    {
        if (Depth() == 2 && name == "si") {
            if (strings.size() >= kMaxSharedStrings) {
                Fail("the workbook has more than " + std::to_string(kMaxSharedStrings) + " shared strings");
                return;
            }
            strings.emplace_back();
            fText.Reset();
            fInSi = true;
        } else if (fInSi) {
            fText.Start(name, Depth(), 2);
        }
    }
    void End(std::string_view name) override
    {
        (void)name;
        if (Depth() == 2) fInSi = false;
        else if (fInSi) fText.End(Depth(), 2);
    }
    void Text(std::string_view text) override
    {
        if (!fInSi || !fText.Collecting()) return;
        fBytes += text.size();
        if (fBytes > kMaxSharedText) {
            Fail("the shared strings hold more than " + std::to_string(kMaxSharedText >> 20) + " MiB of text");
            return;
        }
        strings.back().append(text);
    }

    RichText fText;
    bool fInSi = false;
    std::uint64_t fBytes = 0;
};

// Column index of a cell reference ("C12" → 2); -1 when malformed.
int32 ColumnOf(const char* ref, int32* row)
{
    if (!ref) return -1;
    int32 col = 0;
    const char* p = ref;
    while (*p >= 'A' && *p <= 'Z') {
        col = col * 26 + (*p - 'A' + 1);
        if (col > 16384) return -1;
        ++p;
    }
    if (p == ref || !*p) return -1;
    long r = 0;
    for (; *p; ++p) {
        if (*p < '0' || *p > '9') return -1;
        r = r * 10 + (*p - '0');
        if (r > 1048576) return -1;
    }
    *row = static_cast<int32>(r) - 1;
    return col - 1;
}

// A cell read from a sheet: its row and column, and where its value's text lies in the sheet's texts.
struct SheetCell {
    int32 row = 0, col = 0;
    std::size_t start = 0, length = 0;
};

// The cells of a sheet, their texts decoded one after another into one string.
struct SheetContent {
    std::vector<SheetCell> cells;
    std::u32string texts;
};

// The cells of a worksheet part: sheetData/row/c of its root, each as text, in the order the part gives them (of
// two cells at one place the later counts); their texts decoded into `content.texts`. `content` starts empty and
// keeps the room it had.
class SheetCells final : public XmlStream {
public:
    SheetCells(const std::vector<std::string>& shared, unsigned long salt, XML_Parser reused, SheetContent& into)
        : XmlStream(salt, reused), content(into), fShared(shared)
    {
        content.cells.clear();
        content.texts.clear();
    }
    SheetContent& content;

private:
    void Start(std::string_view name, const XML_Char** attributes) override
    {
        const int depth = Depth();
        if (depth == 2 && name == "sheetData" && !fDataSeen) {
            fDataSeen = fInData = true;
        } else if (depth == 3 && fInData && name == "row") {
            fInRow = true;
        } else if (depth == 4 && fInRow && name == "c") {
            const char* ref = Attribute(attributes, "r");
            fCol = ColumnOf(ref, &fRow);
            if (fCol < 0 || fRow < 0) {
                Fail(std::string("a cell has a bad reference \"") + (ref ? ref : "") + "\"");
                return;
            }
            const char* type = Attribute(attributes, "t");
            fType = type ? type : "";
            fValue.clear();
            fText.Reset();
            fInCell = true;
        } else if (fInCell && depth == 5 && name == "v") {
            fInValue = true;
        } else if (fInCell && depth == 5 && name == "is") {
            fInInline = true;
        } else if (fInInline) {
            fText.Start(name, depth, 5);
        }
    }
    void End(std::string_view) override
    {
        const int depth = Depth();
        if (depth == 2 && fInData) {
            fInData = false;
        } else if (depth == 3) {
            fInRow = false;
        } else if (depth == 4 && fInCell) {
            fInCell = false;
            Finish();
        } else if (depth == 5) {
            fInValue = fInInline = false;
        } else if (fInInline) {
            fText.End(depth, 5);
        }
    }
    void Text(std::string_view text) override
    {
        if (fInValue || (fInInline && fText.Collecting())) fValue.append(text);
    }
    void Finish()
    {
        std::string_view text;
        if (fType == "s") {
            const long k = std::strtol(fValue.c_str(), nullptr, 10);
            if (k < 0 || k >= static_cast<long>(fShared.size())) {
                Fail("a cell names shared string " + fValue + ", which the workbook lacks");
                return;
            }
            text = fShared[static_cast<std::size_t>(k)];
        } else if (fType == "b") {
            text = fValue == "1" ? "TRUE" : "FALSE";
        } else {
            text = fValue;  // a number, or an inline string's text
        }
        const std::size_t start = content.texts.size();
        host::unicode::AppendDecodedUTF8(text, content.texts);
        content.cells.push_back(SheetCell{fRow, fCol, start, content.texts.size() - start});
        if (content.cells.size() > kMaxImportCells) Fail("the sheet has more than " + std::to_string(kMaxImportCells) + " cells");
    }

    const std::vector<std::string>& fShared;
    RichText fText;
    bool fDataSeen = false, fInData = false, fInRow = false, fInCell = false, fInValue = false, fInInline = false;
    int32 fRow = 0, fCol = 0;
    std::string fType, fValue;
};

// The name and relationship id of each sheet of the workbook part (sheets/sheet of its root), in its order.
class SheetIds final : public XmlStream {
public:
    using XmlStream::XmlStream;
    std::vector<std::pair<std::string, std::string>> ids;

private:
    void Start(std::string_view name, const XML_Char** attributes) override
    {
        if (Depth() == 2 && name == "sheets" && !fSheetsSeen) {
            fSheetsSeen = fInSheets = true;
        } else if (Depth() == 3 && fInSheets && name == "sheet") {
            const char* sheet = Attribute(attributes, "name");
            const char* rid = Attribute(attributes, "r:id");
            if (sheet && rid) ids.emplace_back(sheet, rid);
        }
    }
    void End(std::string_view) override
    {
        if (Depth() == 2) fInSheets = false;
    }
    void Text(std::string_view) override {}

    bool fSheetsSeen = false, fInSheets = false;
};

// The target of the last relationship of each id in the relationships part (Relationship of its root).
class RelationshipTargets final : public XmlStream {
public:
    using XmlStream::XmlStream;
    std::unordered_map<std::string, std::string> targets;

private:
    void Start(std::string_view name, const XML_Char** attributes) override
    {
        if (Depth() != 2 || name != "Relationship") return;
        const char* rid = Attribute(attributes, "Id");
        const char* t = Attribute(attributes, "Target");
        if (rid && t) targets[rid] = t;
    }
    void End(std::string_view) override {}
    void Text(std::string_view) override {}
};

// A salt for a workbook's parsers, never 0 (which would have the parser draw one of its own).
unsigned long Salt()
{
    std::random_device device;
    unsigned long salt = 0;
    while (salt == 0) salt = (static_cast<unsigned long>(device()) << 32) ^ device();
    return salt;
}

// A workbook read for import: the file's bytes, the archive over them, and what every sheet needs, read once.
class HeldWorkbook {
    // A sheet's part: its entry, or why it cannot be read.
    struct SheetPart {
        std::string sheet;  // the sheet's name
        std::string name;   // the part's
        zip_int64_t index = -1;
        std::string problem;
    };

public:
    HeldWorkbook() = default;
    HeldWorkbook(const HeldWorkbook&) = delete;
    HeldWorkbook& operator=(const HeldWorkbook&) = delete;
    ~HeldWorkbook()
    {
        if (fSheetParser) XML_ParserFree(fSheetParser);
        if (fArchive) zip_discard(fArchive);
    }

    // The workbook of the file; null with `problem` when the file or its workbook part cannot be read.
    static std::unique_ptr<HeldWorkbook> Open(const std::filesystem::path& path, std::string& problem)
    {
        auto held = std::make_unique<HeldWorkbook>();
        if (!held->Read(path, problem)) return nullptr;
        return held;
    }

    // The file `path` names now (followed as opening follows it) is the one this was read from, unchanged; taken
    // as such without looking again while `sequence` (an outermost command sequence open) is the one it was last
    // found so in.
    bool IsStill(const std::filesystem::path& path, const void* sequence)
    {
        if (path != fPath) return false;
        if (sequence && sequence == fCheckedIn) return true;
        struct stat now;
        const bool same = ::stat(path.c_str(), &now) == 0 && now.st_dev == fIdentity.st_dev && now.st_ino == fIdentity.st_ino &&
                          now.st_size == fIdentity.st_size && now.st_mtim.tv_sec == fIdentity.st_mtim.tv_sec &&
                          now.st_mtim.tv_nsec == fIdentity.st_mtim.tv_nsec && now.st_ctim.tv_sec == fIdentity.st_ctim.tv_sec &&
                          now.st_ctim.tv_nsec == fIdentity.st_ctim.tv_nsec;
        if (same) CheckedIn(sequence);
        return same;
    }
    void CheckedIn(const void* sequence) { fCheckedIn = sequence; }

    // The sheet's cells into `content` (given the room the last sheet's content left); false with `problem` when
    // the sheet cannot be read.
    bool ReadSheet(const std::string& sheetName, SheetContent& content, std::string& problem)
    {
        const SheetPart* part = FindPart(sheetName);
        if (!part) {
            problem = "the workbook has no sheet \"" + sheetName + "\"";
            return false;
        }
        if (!part->problem.empty()) {
            problem = part->problem;
            return false;
        }
        if (!ReadSharedStrings(problem)) return false;
        std::uint64_t budget = fBudget;
        // One parser for every sheet, made ready for each.
        if (!fSheetParser) fSheetParser = XML_ParserCreate(nullptr);
        if (content.cells.capacity() == 0) std::swap(content, fRoom);
        SheetCells sheet(fShared, fSalt, fSheetParser, content);
        if (!sheet.Run(fArchive, static_cast<zip_uint64_t>(part->index), part->name, budget, fBuffer, &fInflater)) {
            problem = sheet.problem;
            return false;
        }
        return true;
    }

    // Keeps the room of a sheet's content, once placed, for the next sheet (a large sheet's goes).
    void KeepRoom(SheetContent& content)
    {
        if (content.cells.capacity() <= kKeptCells && content.texts.capacity() <= kKeptText &&
            content.cells.capacity() > fRoom.cells.capacity()) {
            std::swap(content, fRoom);
        }
    }

private:
    bool Read(const std::filesystem::path& path, std::string& problem)
    {
        try {
            host::files::UserFile in(path, kMaxFile);
            if (::fstat(in.Descriptor(), &fIdentity) != 0) throw host::files::ReadError("cannot be examined");
            fBytes.resize(static_cast<std::size_t>(in.Size()));
            fBytes.resize(in.Read(fBytes.data(), fBytes.size()));
        } catch (const host::files::ReadError& e) {
            problem = e.what();
            return false;
        }
        fPath = path;
        if (fBytes.empty()) {
            problem = "the file is empty";
            return false;
        }
        zip_error_t error;
        zip_error_init(&error);
        zip_source_t* source = zip_source_buffer_create(fBytes.data(), fBytes.size(), 0, &error);
        fArchive = source ? zip_open_from_source(source, ZIP_RDONLY | ZIP_CHECKCONS, &error) : nullptr;
        if (source && !fArchive) zip_source_free(source);
        zip_error_fini(&error);
        if (!fArchive) {
            problem = "not a ZIP archive";
            return false;
        }
        const zip_int64_t entries = zip_get_num_entries(fArchive, 0);
        if (entries <= 0 || entries > kMaxEntries) {
            problem = entries <= 0 ? "the archive is empty" : "the archive has more than " + std::to_string(kMaxEntries) + " entries";
            return false;
        }
        fBudget = kMaxInflated;
        std::string workbookXml, relsXml;
        if (!ReadPart(fArchive, "xl/workbook.xml", fBudget, workbookXml, problem) ||
            !ReadPart(fArchive, "xl/_rels/workbook.xml.rels", fBudget, relsXml, problem)) {
            if (problem.empty()) problem = "not a workbook (no xl/workbook.xml or its relationships)";
            return false;
        }
        SheetIds sheets(fSalt);
        if (!sheets.RunHeld("xl/workbook.xml", workbookXml)) {
            problem = sheets.problem;
            return false;
        }
        RelationshipTargets relationships(fSalt);
        if (!relationships.RunHeld("xl/_rels/workbook.xml.rels", relsXml)) {
            problem = relationships.problem;
            return false;
        }
        // Each sheet's part, found once for all the sheets a run imports: its entry, or why it cannot be read.
        // Targets are relative to xl/; absolute ones start at the archive's root. No way out of the archive. Of
        // two sheets of one name the first counts.
        fParts.reserve(sheets.ids.size());
        fOrder.reserve(sheets.ids.size());
        for (const auto& [sheet, id] : sheets.ids) {
            if (fParts.contains(sheet)) continue;
            SheetPart part;
            part.sheet = sheet;
            const auto found = relationships.targets.find(id);
            const std::string target = found == relationships.targets.end() ? std::string() : found->second;
            if (target.empty() || target.find("..") != std::string::npos) {
                part.problem = "the sheet's part is not named within the archive";
            } else {
                part.name = target.front() == '/' ? target.substr(1) : "xl/" + target;
                part.index = zip_name_locate(fArchive, part.name.c_str(), 0);
                if (part.index < 0) part.problem = "the archive has no " + part.name;
            }
            fParts.emplace(sheet, fOrder.size());
            fOrder.push_back(std::move(part));
        }
        return true;
    }

    // The part of the sheet named `sheet`, or null. A run asks for the sheets in the workbook's order: the one
    // after the sheet found last is tried first, read from the list in order, before the names are looked up.
    const SheetPart* FindPart(const std::string& sheet)
    {
        std::size_t at = fNext;
        if (at >= fOrder.size() || fOrder[at].sheet != sheet) {
            const auto found = fParts.find(sheet);
            if (found == fParts.end()) return nullptr;
            at = found->second;
        }
        fNext = at + 1;
        return &fOrder[at];
    }

    // The shared strings, parsed when a sheet first needs them; their problem is every sheet's.
    bool ReadSharedStrings(std::string& problem)
    {
        if (!fSharedRead) {
            fSharedRead = true;
            const std::string name = "xl/sharedStrings.xml";
            const zip_int64_t index = zip_name_locate(fArchive, name.c_str(), 0);
            SharedStrings shared(fSalt);
            if (index >= 0 && !shared.Run(fArchive, static_cast<zip_uint64_t>(index), name, fBudget, fBuffer, &fInflater)) {
                fSharedProblem = shared.problem;
            }
            fShared = std::move(shared.strings);
        }
        if (fSharedProblem.empty()) return true;
        problem = fSharedProblem;
        return false;
    }

    std::filesystem::path fPath;
    struct stat fIdentity {};
    const void* fCheckedIn = nullptr;  // the outermost sequence the file was last found unchanged in
    std::string fBytes;  // what the archive reads; outlives it
    zip_t* fArchive = nullptr;
    std::uint64_t fBudget = 0;  // what may still be inflated for one sheet
    std::vector<SheetPart> fOrder;  // the first sheet of each name, in the workbook's order
    std::unordered_map<std::string, std::size_t> fParts;  // their places in fOrder, by sheet name
    std::size_t fNext = 0;  // the place after the sheet found last
    SheetContent fRoom;  // what the last sheet placed left, lent to the next
    XML_Parser fSheetParser = nullptr;
    XmlStream::Buffer fBuffer;  // every part is inflated into it in turn
    Inflater fInflater;         // every deflated part is inflated by it in turn
    unsigned long fSalt = Salt();
    bool fSharedRead = false;
    std::vector<std::string> fShared;
    std::string fSharedProblem;
};

class ImportPreferencesArea final : public ApplicationArea {
public:
    explicit ImportPreferencesArea(Application&) {}
    std::string sheetName;
    std::unique_ptr<HeldWorkbook> workbook;  // the last workbook read, while its file is unchanged
};

ImportPreferencesArea* Preferences()
{
    Application* app = Application::Current();
    return app ? &app->Area<ImportPreferencesArea>() : nullptr;
}

// The sheet's cells into `content`; false with `problem` when the workbook or the sheet cannot be read.
bool ReadSheet(const IDFile& file, const std::string& sheetName, SheetContent& content, std::string& problem)
{
    const std::filesystem::path& path = file.GetPath();
    ImportPreferencesArea* area = Preferences();
    std::unique_ptr<HeldWorkbook> local;
    std::unique_ptr<HeldWorkbook>& held = area ? area->workbook : local;
    // Inside one outermost command sequence (an import of many sheets) the file is examined once: its sheets
    // come from the one version of it read then.
    const void* sequence = DocumentsArea::Get().Commands().OutermostOpenSequence();
    try {
        if (!held || !held->IsStill(path, sequence)) {
            held.reset();  // the one held goes before another is read
            held = HeldWorkbook::Open(path, problem);
            if (!held) return false;
            held->CheckedIn(sequence);
        }
        return held->ReadSheet(sheetName, content, problem);
    } catch (const std::bad_alloc&) {
        // What was read goes: the memory for the message, and a workbook read part way is read again next time.
        content = SheetContent{};
        held.reset();
        problem = "ran out of memory";
        return false;
    }
}

// A sheet's content, once placed (or not): its room goes to the workbook held, for the next sheet.
void KeepRoom(SheetContent& content)
{
    ImportPreferencesArea* area = Preferences();
    if (area && area->workbook) area->workbook->KeepRoom(content);
}

// A place's frame item in `frame` showing `story`.
void MakeFrameItem(Record& item, UID frame, UID story)
{
    item.parent = frame;
    item.story = story;
}

// The story of the frame item that `frame` holds alone, when the item is as a place makes it and the story blank;
// kInvalidUID otherwise.
UID BlankStoryOf(const Document& doc, UID frame)
{
    const Record* f = doc.Get(frame);
    const Record* item = f && f->children.size() == 1 ? doc.Get(f->children.front()) : nullptr;
    if (!item) return kInvalidUID;
    // The item a place makes, made once and pointed at this frame and story.
    static thread_local Record made = [] {
        Record r;
        r.kind = Kind::PageItem;
        r.cls = kMultiColumnItemBoss;
        return r;
    }();
    MakeFrameItem(made, frame, item->story);
    return SameContent(*item, made) && doc.IsBlankStory(item->story, f->children.front()) ? item->story : kInvalidUID;
}

class WorkbookImportUtilsImpl final : public CPMUnknown<IWorkbookImportUtils> {
public:
    using CPMUnknown::CPMUnknown;
    PMString GetExcelImportSheetName() const override
    {
        ImportPreferencesArea* prefs = Preferences();
        return prefs ? PMString(prefs->sheetName) : PMString();
    }
    ErrorCode ImportWorkbook(const IDFile& file, const UIDRef& frame, UIDRef* story) override
    {
        const std::string sheetName = Preferences() ? Preferences()->sheetName : std::string();
        // The user is told what went wrong; the caller only learns that it did.
        const auto refuse = [&](const std::string& problem, ErrorCode code = kInvalidParameterError) {
            CAlert::WarningAlert(PMString("Cannot place sheet \"" + sheetName + "\" of " + file.GetPath().string() + ": " + problem));
            return code;
        };
        Document* doc = AsDocument(frame.GetDataBase());
        if (!doc || !DocumentsArea::Get().IsOpen(doc)) return refuse("the frame to place it in lies in no open document");
        const Record* r = doc->Get(frame.GetUID());
        if (!r || r->cls != kSplineItemBoss || r->locked) return refuse("the frame to place it in is no unlocked graphic frame");
        // However the place ends, the content's room goes back to the workbook for the next sheet.
        struct Content : SheetContent {
            ~Content() { KeepRoom(*this); }
        } content;
        std::string problem;
        if (!ReadSheet(file, sheetName, content, problem) || content.cells.empty()) {
            return refuse(problem.empty() ? "the sheet has no cells" : problem);
        }
        const std::vector<SheetCell>& cells = content.cells;
        int32 rows = 0, cols = 0;
        for (const SheetCell& cell : cells) {
            rows = std::max(rows, cell.row + 1);
            cols = std::max(cols, cell.col + 1);
        }
        if (static_cast<std::int64_t>(rows) * cols > static_cast<std::int64_t>(kMaxImportCells)) {
            return refuse(std::to_string(rows) + " x " + std::to_string(cols) + " cells are more than " + std::to_string(kMaxImportCells) +
                          " in one table");
        }
        const UID frameUID = frame.GetUID();
        UID made;
        const ErrorCode result = ProcessHostCommand(kPlaceWorkbookCmdBoss, "Place", [&](ICommand&) -> ErrorCode {
            // What the frame held is replaced: by a new story, or by the blank story of the frame item it holds
            // alone when both are as a place makes them (as the last place into the frame leaves them once the
            // table is moved out), which the table goes into as it would into a new one.
            UID s = BlankStoryOf(*doc, frameUID);
            if (!s.IsValid()) {
                doc->DeleteItems(doc->Get(frameUID)->children.ToVector());
                s = doc->NewStory();
                const UID mc = doc->NewRecord(Kind::PageItem, kMultiColumnItemBoss);
                MakeFrameItem(doc->Edit(mc), frameUID, s);
                doc->Edit(frameUID).children.push_back(mc);
                doc->Edit(s).EditLists().frames.push_back(mc);
            }
            const double width = std::max(3.0, doc->InnerBounds(frameUID).Width().Value() / cols);
            // The table is made with its cells' texts joined in cell order, each closed by its return: one edit of
            // the story, not one a cell. A place no cell names stays empty; of two cells at one place the later
            // counts.
            const std::size_t count = static_cast<std::size_t>(rows) * static_cast<std::size_t>(cols);
            std::vector<const SheetCell*> at(count, nullptr);
            for (const SheetCell& cell : cells) at[static_cast<std::size_t>(cell.row) * static_cast<std::size_t>(cols) + static_cast<std::size_t>(cell.col)] = &cell;
            std::size_t length = count;
            for (const SheetCell* cell : at) length += cell ? cell->length : 0;
            std::u32string joined;
            joined.reserve(length);
            std::vector<int32> lengths(count, 1);
            for (std::size_t i = 0; i < count; ++i) {
                if (const SheetCell* cell = at[i]) {
                    joined.append(content.texts, cell->start, cell->length);
                    lengths[i] = static_cast<int32>(cell->length + 1);
                }
                joined.push_back(U'\r');
            }
            if (!doc->NewTable(s, 0, rows, cols, 12.0, width, std::move(joined), lengths).IsValid()) return kFailure;
            made = s;
            return kSuccess;
        });
        if (result == kOutOfMemoryError) return refuse("ran out of memory", result);
        if (result != kSuccess) return refuse("the table cannot be made", result);
        if (story) *story = UIDRef(doc, made);
        return result;
    }
};
HOST_IMPLEMENTATION(WorkbookImportUtilsImpl, kWorkbookImportUtilsImpl);

const bool gWorkbookImport = [] {
    AddHostClass({kPlaceWorkbookCmdBoss, kCommandBoss, "kPlaceWorkbookCmdBoss", {}});
    AddHostAddIn({kUtilsBoss, {{IID_IWORKBOOKIMPORTUTILS, kWorkbookImportUtilsImpl}}});
    return true;
}();

}  // namespace

bool ParseExcelSheetNameScript(const std::string& script, std::string* name)
{
    static constexpr std::string_view kPrefix = "app.excelImportPreferences.sheetName";
    if (script.rfind(kPrefix, 0) != 0) return false;
    std::size_t i = kPrefix.size();
    while (i < script.size() && script[i] == ' ') ++i;
    if (i >= script.size() || script[i] != '=') return false;
    ++i;
    while (i < script.size() && script[i] == ' ') ++i;
    if (i >= script.size() || script[i] != '"') return false;
    ++i;
    // The rest is read as UTF-8 byte by byte (only ASCII bytes mean anything to it, and the bytes of other
    // characters are copied as they are); malformed bytes are each read as U+FFFD.
    std::string repaired;
    std::string_view text = std::string_view(script).substr(i);
    if (host::unicode::InvalidUTF8At(text) != std::string_view::npos) {
        repaired = host::unicode::EncodeUTF8(host::unicode::DecodeUTF8(text));
        text = repaired;
    }
    std::string decoded;
    decoded.reserve(text.size());
    std::size_t k = 0;
    bool closed = false;
    for (; k < text.size(); ++k) {
        const char c = text[k];
        if (c == '"') {
            closed = true;
            ++k;
            break;
        }
        if (c == '\n' || c == '\r') return false;
        if (c != '\\') {
            decoded.push_back(c);
            continue;
        }
        if (++k >= text.size()) return false;
        switch (text[k]) {
        case '"': decoded.push_back('"'); break;
        case '\\': decoded.push_back('\\'); break;
        case 'n': decoded.push_back('\n'); break;
        case 'r': decoded.push_back('\r'); break;
        case 't': decoded.push_back('\t'); break;
        case 'u': {
            if (k + 4 >= text.size()) return false;
            char32_t v = 0;
            for (int n = 1; n <= 4; ++n) {
                const char h = text[k + static_cast<std::size_t>(n)];
                v <<= 4;
                if (h >= '0' && h <= '9') v |= static_cast<char32_t>(h - '0');
                else if (h >= 'a' && h <= 'f') v |= static_cast<char32_t>(h - 'a' + 10);
                else if (h >= 'A' && h <= 'F') v |= static_cast<char32_t>(h - 'A' + 10);
                else return false;
            }
            if (v >= 0xD800 && v <= 0xDFFF) return false;
            char bytes[4];
            decoded.append(bytes, host::unicode::PutUTF8(v, bytes));
            k += 4;
            break;
        }
        default: return false;
        }
    }
    if (!closed) return false;
    while (k < text.size() && text[k] == ' ') ++k;
    if (k >= text.size() || text[k] != ';') return false;
    ++k;
    while (k < text.size() && text[k] == ' ') ++k;
    if (k != text.size()) return false;
    if (name) *name = std::move(decoded);
    return true;
}

void SetExcelImportSheetName(const std::string& name)
{
    if (ImportPreferencesArea* prefs = Preferences()) prefs->sheetName = name;
}

}  // namespace host::doc
