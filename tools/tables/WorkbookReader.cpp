#include "tools/tables/WorkbookReader.h"

#include <expat.h>
#include <tinyxml2.h>
#include <zip.h>

#include <algorithm>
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

const tinyxml2::XMLElement* Path(const tinyxml2::XMLDocument* doc, std::initializer_list<const char*> names)
{
    if (!doc) return nullptr;
    const tinyxml2::XMLNode* at = doc;
    const tinyxml2::XMLElement* element = nullptr;
    for (const char* name : names) {
        element = at->FirstChildElement(name);
        if (!element) return nullptr;
        at = element;
    }
    return element;
}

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

// Whether a worksheet part has worksheet/sheetData/row, found while the part is inflated and parsed a piece at
// a time; parsing ends at the first row or the end of the first sheetData.
class RowProbe {
public:
    RowProbe() : fParser(XML_ParserCreate(nullptr))
    {
        XML_SetUserData(fParser, this);
        XML_SetElementHandler(fParser, &RowProbe::Start, &RowProbe::End);
    }
    ~RowProbe() { XML_ParserFree(fParser); }
    RowProbe(const RowProbe&) = delete;
    RowProbe& operator=(const RowProbe&) = delete;

    // False when the entry cannot be read or inflates past the budget; a part that is not well-formed has no row.
    bool Run(zip_t* archive, zip_uint64_t index, std::uint64_t& budget)
    {
        zip_file_t* entry = zip_fopen_index(archive, index, 0);
        if (!entry) return false;
        std::vector<char> buffer;
        std::size_t fed = 0;
        bool good = true, parsing = true;
        while (!fDone) {
            // Expat scans a token the last piece left unfinished again with the next piece: each piece is at
            // least as large as all before it, so that a token of any length (a comment of the whole part) is
            // scanned a bounded number of times in all and the parse stays linear in the part's size.
            buffer.resize(std::max<std::size_t>(kFirstPiece, fed));
            const zip_int64_t n = zip_fread(entry, buffer.data(), buffer.size());
            if (n < 0 || static_cast<std::uint64_t>(n) > budget) {
                good = false;
                break;
            }
            budget -= static_cast<std::uint64_t>(n);
            fed += static_cast<std::size_t>(n);
            // After a syntax error the rest is still inflated (within the budget), so that a damaged entry is
            // told from a malformed part.
            if (parsing && XML_Parse(fParser, buffer.data(), static_cast<int>(n), n == 0) == XML_STATUS_ERROR && !fDone) {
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
    static void Start(void* data, const XML_Char* name, const XML_Char**)
    {
        auto* self = static_cast<RowProbe*>(data);
        const int depth = ++self->fDepth;
        const std::string_view element(name);
        if (depth == 1 && element != "worksheet") self->Finish(false);
        else if (depth == 2 && element == "sheetData" && !self->fInData) self->fInData = true;
        else if (depth == 3 && self->fInData && element == "row") self->Finish(true);
    }
    static void End(void* data, const XML_Char*)
    {
        auto* self = static_cast<RowProbe*>(data);
        if (self->fDepth-- == 2 && self->fInData) self->Finish(false);  // the first sheetData had no row
    }
    void Finish(bool found)
    {
        fFound = found;
        fDone = true;
        XML_StopParser(fParser, XML_FALSE);
    }

    XML_Parser fParser;
    int fDepth = 0;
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
    for (const char* name : {"docProps/app.xml", "xl/workbook.xml"}) {
        const zip_int64_t index = zip_name_locate(archive, name, 0);
        if (index < 0) continue;  // a missing part is the caller's matter
        zip_stat_t st;
        zip_stat_init(&st);
        std::string content;
        if (zip_stat_index(archive, static_cast<zip_uint64_t>(index), 0, &st) != 0 ||
            !ReadEntry(archive, static_cast<zip_uint64_t>(index), st, budget, content)) {
            return false;
        }
        workbook.entries[name] = std::move(content);
    }
    const auto part = workbook.GetWorkbookPart("xl/workbook.xml");
    const tinyxml2::XMLElement* sheets = Path(part.get(), {"workbook", "sheets"});
    int32 number = 0;
    for (const tinyxml2::XMLElement* sheet = sheets ? sheets->FirstChildElement("sheet") : nullptr; sheet;
         sheet = sheet->NextSiblingElement("sheet")) {
        if (++number > kMaxWorkbookSheets) return false;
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
        entries.clear();
        sheetRows.clear();
    }
    zip_discard(archive);
    zip_error_fini(&error);
}

std::shared_ptr<tinyxml2::XMLDocument> XlsxWorkbook::GetWorkbookPart(const std::string& name) const
{
    auto it = entries.find(name);
    if (it == entries.end()) return nullptr;
    auto doc = std::make_shared<tinyxml2::XMLDocument>(true, tinyxml2::PRESERVE_WHITESPACE);
    doc->Parse(it->second.data(), it->second.size());
    return doc;
}

bool16 IsExcelMadeWorkbook(const XlsxWorkbook& workbook)
{
    const auto part = workbook.GetWorkbookPart("docProps/app.xml");
    const tinyxml2::XMLElement* application = Path(part.get(), {"Properties", "Application"});
    const char* text = application ? application->GetText() : nullptr;
    if (!text) return kFalse;
    const std::string name(text);
    return name == "Microsoft Excel" || name == "Microsoft Macintosh Excel";
}

bool16 SheetHasRows(const XlsxWorkbook& workbook, int32 sheet)
{
    auto it = workbook.sheetRows.find(sheet);
    return it != workbook.sheetRows.end() && it->second ? kTrue : kFalse;
}

K2Vector<WideString> ReadSheetNames(const XlsxWorkbook& workbook)
{
    K2Vector<WideString> names;
    const auto part = workbook.GetWorkbookPart("xl/workbook.xml");
    const tinyxml2::XMLElement* sheets = Path(part.get(), {"workbook", "sheets"});
    if (!sheets) return names;
    int32 number = 0;
    for (const tinyxml2::XMLElement* sheet = sheets->FirstChildElement("sheet"); sheet; sheet = sheet->NextSiblingElement("sheet")) {
        ++number;
        // A sheet without a name (the format requires one) is left out.
        const char* name = sheet->Attribute("name");
        if (name && SheetHasRows(workbook, number)) names.push_back(Utf8ToWideString(name));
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
