#include "tools/tables/WorkbookReader.h"

#include <tinyxml2.h>
#include <zip.h>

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

// Unpacks every entry; false when any cannot be read or the limits are passed.
bool Unpack(zip_t* archive, std::unordered_map<std::string, std::string>& entries)
{
    const zip_int64_t count = zip_get_num_entries(archive, 0);
    if (count <= 0) return false;
    std::uint64_t total = 0;
    for (zip_int64_t i = 0; i < count; ++i) {
        zip_stat_t st;
        zip_stat_init(&st);
        if (zip_stat_index(archive, static_cast<zip_uint64_t>(i), 0, &st) != 0) return false;
        if (!(st.valid & ZIP_STAT_NAME) || !(st.valid & ZIP_STAT_SIZE)) return false;
        if (st.size > kMaxWorkbookEntryBytes || total + st.size > kMaxWorkbookTotalBytes) return false;
        total += st.size;
        zip_file_t* entry = zip_fopen_index(archive, static_cast<zip_uint64_t>(i), 0);
        if (!entry) return false;
        std::string content(static_cast<std::size_t>(st.size), '\0');
        const zip_int64_t got = content.empty() ? 0 : zip_fread(entry, content.data(), content.size());
        // One byte more must not come: the entry holds exactly what its record says.
        char extra = 0;
        const zip_int64_t more = zip_fread(entry, &extra, 1);
        zip_fclose(entry);
        if (got != static_cast<zip_int64_t>(content.size()) || more != 0) return false;
        entries[st.name] = std::move(content);
    }
    return true;
}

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
    isReadable = Unpack(archive, entries);
    if (!isReadable) entries.clear();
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
    PMString name("xl/worksheets/sheet");
    name.AppendNumber(sheet);
    name.Append(std::string_view(".xml"));
    const auto part = workbook.GetWorkbookPart(name.GetUTF8String());
    return Path(part.get(), {"worksheet", "sheetData", "row"}) ? kTrue : kFalse;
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

bool16 ListExcelSheets(const IDFile& file, K2Vector<WideString>& names)
{
    const XlsxWorkbook workbook(file);
    if (!workbook.isReadable || !IsExcelMadeWorkbook(workbook)) return kFalse;
    names = ReadSheetNames(workbook);
    return kTrue;
}

bool16 OpenExcelWorkbook(const IDFile& file)
{
    const XlsxWorkbook workbook(file);
    return workbook.isReadable && IsExcelMadeWorkbook(workbook) ? kTrue : kFalse;
}

WideString SysFileToWideString(const IDFile& file) { return WideString(PMString(file.GetPath().string())); }
