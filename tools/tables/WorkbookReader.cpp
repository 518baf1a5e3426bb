#include "tools/tables/WorkbookReader.h"

#include <expat.h>
#include <zip.h>

#include <algorithm>
#include <memory>
#include <string_view>
#include <vector>

#include "common/TextFiles.h"
#include "host/base/IPMStream.h"
#include "host/base/PMString.h"
#include "host/core/InterfacePtr.h"

void ReadFileBytes(const IDFile& file, std::string& bytes)
{
    InterfacePtr<IPMStream> stream(StreamUtil::CreateFileStreamRead(file));
    if (!stream || stream->Size() > kMaxWorkbookFileBytes) return;
    std::string read(static_cast<std::size_t>(stream->Size()), '\0');
    const std::size_t got = stream->XferByte(reinterpret_cast<uint8*>(read.data()), read.size());
    read.resize(got);
    bytes += read;
}

namespace {

// An entry held whole: at most kMaxWorkbookEntryBytes, exactly as many bytes as its record says.
bool ReadEntry(zip_t* archive, zip_uint64_t index, const zip_stat_t& st, std::uint64_t& budget, std::string& content)
{
    if (!(st.valid & ZIP_STAT_SIZE) || st.size > kMaxWorkbookEntryBytes || st.size > budget) return false;
    zip_file_t* entry = zip_fopen_index(archive, index, 0);
    if (!entry) return false;
    content.assign(static_cast<std::size_t>(st.size), '\0');
    const zip_int64_t got = content.empty() ? 0 : zip_fread(entry, content.data(), content.size());
    // One byte more must not come: the entry holds exactly what its record says.
    char extra = 0;
    const zip_int64_t more = zip_fread(entry, &extra, 1);
    zip_fclose(entry);
    budget -= st.size;
    return got == static_cast<zip_int64_t>(content.size()) && more == 0;
}

constexpr std::size_t kFirstPiece = 64 * 1024;

// Parses a part with expat, held whole or a piece at a time, handing its elements and the text directly within
// them to the handlers with their depth (the root's is 1). Stop() ends the parse, which then fails.
class PartParser {
public:
    PartParser() : fParser(XML_ParserCreate(nullptr))
    {
        XML_SetUserData(fParser, this);
        XML_SetElementHandler(fParser, &PartParser::OnStart, &PartParser::OnEnd);
        XML_SetCharacterDataHandler(fParser, &PartParser::OnText);
    }
    virtual ~PartParser() { XML_ParserFree(fParser); }
    PartParser(const PartParser&) = delete;
    PartParser& operator=(const PartParser&) = delete;

    // False when the part is not well-formed or a handler stopped the parse.
    bool Parse(const char* data, std::size_t size, bool last)
    {
        return XML_Parse(fParser, data, static_cast<int>(size), last) != XML_STATUS_ERROR;
    }

protected:
    virtual void Start(std::string_view name, const XML_Char** attributes) = 0;
    virtual void End() {}
    virtual void Text(std::string_view) {}
    int Depth() const { return fDepth; }
    void Stop() { XML_StopParser(fParser, XML_FALSE); }
    static const char* Attribute(const XML_Char** attributes, std::string_view name)
    {
        for (const XML_Char** a = attributes; a && *a; a += 2) {
            if (name == a[0]) return a[1];
        }
        return nullptr;
    }

private:
    static void OnStart(void* data, const XML_Char* name, const XML_Char** attributes)
    {
        auto* self = static_cast<PartParser*>(data);
        ++self->fDepth;
        self->Start(name, attributes);
    }
    static void OnEnd(void* data, const XML_Char*)
    {
        auto* self = static_cast<PartParser*>(data);
        self->End();
        --self->fDepth;
    }
    static void OnText(void* data, const XML_Char* text, int length)
    {
        static_cast<PartParser*>(data)->Text(std::string_view(text, static_cast<std::size_t>(length)));
    }

    XML_Parser fParser;
    int fDepth = 0;
};

// Properties/Application of docProps/app.xml: the text directly within the first Application element.
class ApplicationName final : public PartParser {
public:
    std::string name;

private:
    void Start(std::string_view element, const XML_Char**) override
    {
        if (Depth() == 1 && element != "Properties") {
            Stop();
        } else if (Depth() == 2 && element == "Application" && !fSeen) {
            fSeen = fInApplication = true;
        }
    }
    void End() override
    {
        if (Depth() == 2) fInApplication = false;
    }
    void Text(std::string_view text) override
    {
        if (fInApplication && Depth() == 2) name.append(text);
    }

    bool fSeen = false, fInApplication = false;
};

// workbook/sheets/sheet of xl/workbook.xml (the first sheets element): each sheet's name, when it has one.
class SheetList final : public PartParser {
public:
    std::vector<std::optional<std::string>> sheets;

private:
    void Start(std::string_view element, const XML_Char** attributes) override
    {
        const int depth = Depth();
        if (depth == 1 && element != "workbook") {
            Stop();
        } else if (depth == 2 && element == "sheets" && !fSheetsSeen) {
            fSheetsSeen = fInSheets = true;
        } else if (depth == 3 && fInSheets && element == "sheet") {
            const char* name = Attribute(attributes, "name");
            sheets.push_back(name ? std::optional<std::string>(name) : std::nullopt);
        }
    }
    void End() override
    {
        if (Depth() == 2) fInSheets = false;
    }

    bool fSheetsSeen = false, fInSheets = false;
};

// Whether a worksheet part has worksheet/sheetData/row, found while the part is inflated and parsed a piece at
// a time; parsing ends at the first row or the end of the first sheetData.
class RowProbe final : public PartParser {
public:
    // False when the entry cannot be read or inflates past the budget; a part that is not well-formed has no row.
    bool Run(zip_t* archive, zip_uint64_t index, std::uint64_t& budget)
    {
        zip_file_t* entry = zip_fopen_index(archive, index, 0);
        if (!entry) return false;
        // Each piece is parsed before the next is read: the buffer is written before it is read, never cleared.
        std::unique_ptr<char[]> buffer;
        std::size_t size = 0, fed = 0;
        bool good = true, parsing = true;
        while (!fDone) {
            // Expat scans a token the last piece left unfinished again with the next piece: each piece is at
            // least as large as all before it, so that a token of any length (a comment of the whole part) is
            // scanned a bounded number of times in all and the parse stays linear in the part's size.
            if (const std::size_t want = std::max<std::size_t>(kFirstPiece, fed); want > size) {
                buffer = std::make_unique_for_overwrite<char[]>(want);
                size = want;
            }
            const zip_int64_t n = zip_fread(entry, buffer.get(), size);
            if (n < 0 || static_cast<std::uint64_t>(n) > budget) {
                good = false;
                break;
            }
            budget -= static_cast<std::uint64_t>(n);
            fed += static_cast<std::size_t>(n);
            // After a syntax error the rest is still inflated (within the budget), so that a damaged entry is
            // told from a malformed part.
            if (parsing && !Parse(buffer.get(), static_cast<std::size_t>(n), n == 0) && !fDone) {
                parsing = false;
                fFound = false;
            }
            if (n == 0) break;
        }
        zip_fclose(entry);
        return good;
    }
    bool Found() const { return fFound; }

private:
    void Start(std::string_view element, const XML_Char**) override
    {
        const int depth = Depth();
        if (depth == 1 && element != "worksheet") Finish(false);
        else if (depth == 2 && element == "sheetData" && !fInData) fInData = true;
        else if (depth == 3 && fInData && element == "row") Finish(true);
    }
    void End() override
    {
        if (Depth() == 2 && fInData) Finish(false);  // the first sheetData had no row
    }
    void Finish(bool found)
    {
        fFound = found;
        fDone = true;
        Stop();
    }

    bool fInData = false;
    bool fFound = false;
    bool fDone = false;
};

// Reads what the reader needs: the properties and workbook parts whole, then each listed sheet's part until its
// first row. False when an entry it needs cannot be read or a limit is passed.
bool ReadWorkbook(zip_t* archive, XlsxWorkbook& workbook)
{
    const zip_int64_t count = zip_get_num_entries(archive, 0);
    if (count <= 0 || count > kMaxWorkbookEntries) return false;
    std::uint64_t budget = kMaxWorkbookTotalBytes;
    std::string parts[2];
    const char* const names[2] = {"docProps/app.xml", "xl/workbook.xml"};
    for (int i = 0; i < 2; ++i) {
        const zip_int64_t index = zip_name_locate(archive, names[i], 0);
        if (index < 0) continue;  // a missing part is the caller's matter
        zip_stat_t st;
        zip_stat_init(&st);
        if (zip_stat_index(archive, static_cast<zip_uint64_t>(index), 0, &st) != 0 ||
            !ReadEntry(archive, static_cast<zip_uint64_t>(index), st, budget, parts[i])) {
            return false;
        }
    }
    // A part that is not well-formed says nothing, whatever came before its fault.
    ApplicationName application;
    if (application.Parse(parts[0].data(), parts[0].size(), true)) workbook.application = std::move(application.name);
    SheetList list;
    if (list.Parse(parts[1].data(), parts[1].size(), true)) workbook.sheets = std::move(list.sheets);
    if (workbook.sheets.size() > static_cast<std::size_t>(kMaxWorkbookSheets)) return false;
    for (int32 number = 1; number <= static_cast<int32>(workbook.sheets.size()); ++number) {
        const std::string name = "xl/worksheets/sheet" + std::to_string(number) + ".xml";
        const zip_int64_t index = zip_name_locate(archive, name.c_str(), 0);
        bool rows = false;
        if (index >= 0) {
            RowProbe probe;
            if (!probe.Run(archive, static_cast<zip_uint64_t>(index), budget)) return false;
            rows = probe.Found();
        }
        workbook.sheetRows[number] = rows;
    }
    return true;
}

}  // namespace

XlsxWorkbook::XlsxWorkbook(const IDFile& file)
{
    std::string bytes;
    ReadFileBytes(file, bytes);
    if (bytes.empty()) return;
    zip_error_t error;
    zip_error_init(&error);
    zip_source_t* source = zip_source_buffer_create(bytes.data(), bytes.size(), 0, &error);
    if (!source) {
        zip_error_fini(&error);
        return;
    }
    zip_t* archive = zip_open_from_source(source, ZIP_RDONLY | ZIP_CHECKCONS, &error);
    if (!archive) {
        zip_source_free(source);
        zip_error_fini(&error);
        return;
    }
    isReadable = ReadWorkbook(archive, *this);
    if (!isReadable) {
        application.clear();
        sheets.clear();
        sheetRows.clear();
    }
    zip_discard(archive);
    zip_error_fini(&error);
}

bool16 IsExcelMadeWorkbook(const XlsxWorkbook& workbook)
{
    return workbook.application == "Microsoft Excel" || workbook.application == "Microsoft Macintosh Excel";
}

bool16 SheetHasRows(const XlsxWorkbook& workbook, int32 sheet)
{
    auto it = workbook.sheetRows.find(sheet);
    return it != workbook.sheetRows.end() && it->second ? kTrue : kFalse;
}

K2Vector<WideString> ReadSheetNames(const XlsxWorkbook& workbook)
{
    K2Vector<WideString> names;
    int32 number = 0;
    for (const std::optional<std::string>& name : workbook.sheets) {
        ++number;
        // A sheet without a name (the format requires one) is left out.
        if (name && SheetHasRows(workbook, number)) names.push_back(Utf8ToWideString(name->c_str()));
    }
    return names;
}

WorkbookKind ReadExcelSheets(const IDFile& file, K2Vector<WideString>& names)
{
    const XlsxWorkbook workbook(file);
    if (!workbook.isReadable) return WorkbookKind::kUnreadable;
    if (!IsExcelMadeWorkbook(workbook)) return WorkbookKind::kNotExcel;
    names = ReadSheetNames(workbook);
    return WorkbookKind::kExcel;
}

bool16 ListExcelSheets(const IDFile& file, K2Vector<WideString>& names)
{
    return ReadExcelSheets(file, names) == WorkbookKind::kExcel ? kTrue : kFalse;
}

bool16 OpenExcelWorkbook(const IDFile& file)
{
    const XlsxWorkbook workbook(file);
    return workbook.isReadable && IsExcelMadeWorkbook(workbook) ? kTrue : kFalse;
}

WideString SysFileToWideString(const IDFile& file) { return WideString(PMString(file.GetPath().string())); }
