// Workbooks, two ways. An input that starts as a ZIP archive is the file itself. Any other input is a set of
// XML parts separated by lines "--part--" (properties, workbook, relationships, shared strings, sheet 1, sheet
// 2), stored into a valid archive so that the XML readers see the mutated text rather than a checksum error.
// The toolbox's reader lists the sheets; the host places the first one listed into a frame, when its cells are
// few (see kMaxPlacedCells), and the placing is undone for the next input.
#include <zip.h>

#include <algorithm>
#include <cctype>
#include <cstdint>
#include <cstring>
#include <string>
#include <string_view>
#include <vector>

#include "Documents.h"
#include "Driver.h"
#include "UIDriver.h"
#include "FuzzFiles.h"
#include "FuzzHost.h"
#include "document/WorkbookImport.h"
#include "host/core/InterfacePtr.h"
#include "host/document/IWorkbookImport.h"
#include "host/document/Utils.h"
#include "tools/tables/WorkbookReader.h"

namespace {

const char* const kParts[] = {"docProps/app.xml", "xl/workbook.xml", "xl/_rels/workbook.xml.rels", "xl/sharedStrings.xml",
                              "xl/worksheets/sheet1.xml", "xl/worksheets/sheet2.xml"};

// The parts stored (not compressed) into an archive written to `path`; false when libzip refuses.
bool WriteArchive(const std::string& text, const std::filesystem::path& path)
{
    std::vector<std::string> parts;
    const std::string separator = "\n--part--\n";
    std::size_t at = 0;
    while (parts.size() < std::size(kParts)) {
        const std::size_t next = text.find(separator, at);
        parts.push_back(text.substr(at, next == std::string::npos ? std::string::npos : next - at));
        if (next == std::string::npos) break;
        at = next + separator.size();
    }
    int error = 0;
    zip_t* archive = zip_open(path.c_str(), ZIP_CREATE | ZIP_TRUNCATE, &error);
    if (!archive) return false;
    for (std::size_t i = 0; i < parts.size(); ++i) {
        zip_source_t* source = zip_source_buffer(archive, parts[i].data(), parts[i].size(), 0);
        if (!source) break;
        const zip_int64_t index = zip_file_add(archive, kParts[i], source, ZIP_FL_OVERWRITE);
        if (index < 0) {
            zip_source_free(source);
            break;
        }
        zip_set_file_compression(archive, static_cast<zip_uint64_t>(index), ZIP_CM_STORE, 0);
    }
    return zip_close(archive) == 0 || (zip_discard(archive), false);
}

// Sheets are placed only up to this many cells: the reading is the same for a small table and a large one, and a
// large one only costs time (a sheet of 99,999 cells takes seconds under the sanitizers, and coverage-guided
// fuzzing soon finds the references that make one).
constexpr std::uint64_t kMaxPlacedCells = 4096;

// The extent the references r="..." in `xml` name: rows and columns (a cell's reference is letters then digits,
// a row's digits only).
void AddExtent(std::string_view xml, std::uint64_t& rows, std::uint64_t& cols)
{
    for (std::size_t at = xml.find("r="); at != std::string_view::npos; at = xml.find("r=", at + 1)) {
        const bool attribute = at > 0 && std::isspace(static_cast<unsigned char>(xml[at - 1])) && at + 2 < xml.size() &&
                               (xml[at + 2] == '"' || xml[at + 2] == '\'');
        if (!attribute) continue;
        std::size_t i = at + 3;
        std::uint64_t col = 0, row = 0;
        for (; i < xml.size() && xml[i] >= 'A' && xml[i] <= 'Z' && col < (1u << 20); ++i) col = col * 26 + std::uint64_t(xml[i] - 'A' + 1);
        for (; i < xml.size() && xml[i] >= '0' && xml[i] <= '9' && row < (1u << 30); ++i) row = row * 10 + std::uint64_t(xml[i] - '0');
        rows = std::max(rows, row);
        cols = std::max(cols, col);
    }
}

// The sheets' extent in an archive: each worksheet entry read whole (stored or deflated), at most 1 MiB of it.
void AddArchiveExtent(const std::filesystem::path& path, std::uint64_t& rows, std::uint64_t& cols)
{
    int error = 0;
    zip_t* archive = zip_open(path.c_str(), ZIP_RDONLY, &error);
    if (!archive) return;
    const zip_int64_t entries = zip_get_num_entries(archive, 0);
    for (zip_int64_t i = 0; i < entries && i < 64; ++i) {
        const char* name = zip_get_name(archive, static_cast<zip_uint64_t>(i), 0);
        if (!name || std::string_view(name).rfind("xl/worksheets/", 0) != 0) continue;
        zip_file_t* entry = zip_fopen_index(archive, static_cast<zip_uint64_t>(i), 0);
        if (!entry) continue;
        std::string xml;
        char piece[16384];
        zip_int64_t n = 0;
        while (xml.size() < (1u << 20) && (n = zip_fread(entry, piece, sizeof piece)) > 0) xml.append(piece, static_cast<std::size_t>(n));
        zip_fclose(entry);
        AddExtent(xml, rows, cols);
    }
    zip_discard(archive);
}

// What every run uses, made once: a document with one frame to place into, and the host's import.
struct Target {
    Target()
    {
        host::driver::Documents docs(driver);
        docs.New("fuzz");
        docs.AddSpread(1);
        frame = UIDRef(docs.Front(), docs.AddRectangle(1, PMRect(10, 10, 210, 210)));
    }
    host::driver::Driver& driver = FuzzHost();
    UIDRef frame;
    Utils<IWorkbookImportUtils> import;
};

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    static Target target;
    const std::filesystem::path& path = fuzz::ScratchFile(".xlsx");
    if (size >= 4 && std::memcmp(data, "PK\x03\x04", 4) == 0) {
        fuzz::WriteScratch(data, size, ".xlsx");
    } else if (!WriteArchive(std::string(reinterpret_cast<const char*>(data), size), path)) {
        return 0;
    }
    const IDFile file(path);
    K2Vector<WideString> names;
    if (ReadExcelSheets(file, names) != WorkbookKind::kExcel || names.empty()) return 0;
    host::doc::SetExcelImportSheetName(PMString(names[0]).GetUTF8String());
    std::uint64_t rows = 0, cols = 0;
    if (size >= 4 && std::memcmp(data, "PK\x03\x04", 4) == 0) {
        AddArchiveExtent(path, rows, cols);
    } else {
        AddExtent(std::string_view(reinterpret_cast<const char*>(data), size), rows, cols);
    }
    if (std::max<std::uint64_t>(rows, 1) * std::max<std::uint64_t>(cols, 1) > kMaxPlacedCells) return 0;
    UIDRef made;
    // A placed sheet is undone and the alerts are dropped, so that no run works on what the runs before it left.
    if (target.import && target.import->ImportWorkbook(file, target.frame, &made) == kSuccess) {
        host::driver::Documents(target.driver).Undo();
    }
    host::driver::ClearLogs(target.driver);
    return 0;
}
