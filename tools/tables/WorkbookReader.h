#pragma once
// A small reader of .xlsx workbooks held in memory: whether a file can be read as a workbook at all, whether
// Excel wrote it, and which of its sheets hold a row. It reads the whole file, unpacks every entry of the ZIP
// container and parses the XML parts it is asked for; it never reads cells, strings, styles or relationships.
//
// Damaged input makes the reader unreadable and never stops it: a file that cannot be opened, is not a ZIP
// archive, holds no entry, has an entry that cannot be read, or is larger than the limits below.
#include <memory>
#include <string>
#include <unordered_map>

#include "host/base/IDFile.h"
#include "host/base/K2Vector.h"
#include "host/base/WideString.h"

namespace tinyxml2 {
class XMLDocument;
}

// Limits against damaged or hostile archives: the file, one entry and all entries unpacked.
inline constexpr std::uint64_t kMaxWorkbookFileBytes = 256ull << 20;
inline constexpr std::uint64_t kMaxWorkbookEntryBytes = 256ull << 20;
inline constexpr std::uint64_t kMaxWorkbookTotalBytes = 512ull << 20;

class XlsxWorkbook {
public:
    explicit XlsxWorkbook(const IDFile& file);

    // The part parsed anew, or null when the archive has no entry of that name. A part that is not well-formed
    // gives a document in which no element is found.
    std::shared_ptr<tinyxml2::XMLDocument> GetWorkbookPart(const std::string& name) const;

    // Entry name (as the archive stores it) → its unpacked bytes.
    std::unordered_map<std::string, std::string> entries;
    bool isReadable = false;
};

// Appends the whole file (nothing when it cannot be opened or is larger than kMaxWorkbookFileBytes).
void ReadFileBytes(const IDFile& file, std::string& bytes);
// docProps/app.xml names "Microsoft Excel" or "Microsoft Macintosh Excel", exactly, as the application.
bool16 IsExcelMadeWorkbook(const XlsxWorkbook& workbook);
// xl/worksheets/sheet<N>.xml has a worksheet/sheetData/row element.
bool16 SheetHasRows(const XlsxWorkbook& workbook, int32 sheet);
// The names of the sheets with rows, in workbook order; sheet N is tested in the part of number N.
K2Vector<WideString> ReadSheetNames(const XlsxWorkbook& workbook);
// For a readable, Excel-made workbook: replaces the names with those of its sheets with rows and answers true
// (also for none); otherwise false, the names left as they were.
bool16 ListExcelSheets(const IDFile& file, K2Vector<WideString>& names);
bool16 OpenExcelWorkbook(const IDFile& file);
WideString SysFileToWideString(const IDFile& file);
