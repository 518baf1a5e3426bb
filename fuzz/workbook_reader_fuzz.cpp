// Workbooks, two ways. An input that starts as a ZIP archive is the file itself. Any other input is a set of
// XML parts separated by lines "--part--" (properties, workbook, relationships, shared strings, sheet 1, sheet
// 2), stored into a valid archive so that the XML readers see the mutated text rather than a checksum error.
// The toolbox's reader lists the sheets; the host places the first one listed into a frame.
#include <zip.h>

#include <cstdint>
#include <cstring>
#include <string>
#include <vector>

#include "Documents.h"
#include "Driver.h"
#include "FuzzHost.h"
#include "FuzzFiles.h"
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

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    static host::driver::Driver* const driver = &FuzzHost();
    static UID frame = [] {
        host::driver::Documents docs(*driver);
        docs.New("fuzz");
        docs.AddSpread(1);
        return docs.AddRectangle(1, PMRect(10, 10, 210, 210));
    }();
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
    host::driver::Documents docs(*driver);
    Utils<IWorkbookImportUtils> import;
    UIDRef made;
    if (import) (void)import->ImportWorkbook(file, UIDRef(docs.Front(), frame), &made);
    return 0;
}
