#pragma once
// A small reader of .xlsx workbooks: whether a file can be read as a workbook at all, whether Excel wrote it,
// and which of its sheets hold a row. It opens the ZIP container once and unpacks only the entries it needs:
// docProps/app.xml and xl/workbook.xml are held whole (they are small); each listed sheet's part is inflated as
// a stream and parsed only until its first row, so a sheet of any size costs little and nothing large is held.
// It never reads cells, strings, styles or relationships. Every part is parsed with expat.
//
// Damaged input makes the reader unreadable and never stops it: a file that cannot be opened, is not a ZIP
// archive, holds no entry, has an entry it needs that cannot be read, or passes the limits below.
#include <map>
#include <optional>
#include <string>
#include <vector>

#include "host/base/IDFile.h"
#include "host/base/K2Vector.h"
#include "host/base/WideString.h"

// Limits against damaged or hostile archives, sized for real workbooks: the file; an entry held whole
// (properties, the workbook part); what is inflated in all while the sheets are tested; the entries of the
// archive and the sheets of the workbook.
inline constexpr std::uint64_t kMaxWorkbookFileBytes = 256ull << 20;
inline constexpr std::uint64_t kMaxWorkbookEntryBytes = 16ull << 20;
inline constexpr std::uint64_t kMaxWorkbookTotalBytes = 256ull << 20;
inline constexpr std::int64_t kMaxWorkbookEntries = 65536;
inline constexpr int32 kMaxWorkbookSheets = 4096;

class XlsxWorkbook {
public:
    explicit XlsxWorkbook(const IDFile& file);

    // What docProps/app.xml names as the application that wrote the workbook (Properties/Application), empty
    // when it names none.
    std::string application;
    // The sheets xl/workbook.xml lists (workbook/sheets/sheet), in workbook order: each one's name, when it has one.
    // A part that is not well-formed lists none.
    std::vector<std::optional<std::string>> sheets;
    // Sheet number (from 1, in workbook order) → whether its part has a worksheet/sheetData/row element.
    std::map<int32, bool> sheetRows;
    bool isReadable = false;
};

// How a file fared as an Excel workbook, read once.
enum class WorkbookKind { kUnreadable, kNotExcel, kExcel };

// Appends the whole file (nothing when it cannot be opened or is larger than kMaxWorkbookFileBytes).
void ReadFileBytes(const IDFile& file, std::string& bytes);
// docProps/app.xml names "Microsoft Excel" or "Microsoft Macintosh Excel", exactly, as the application.
bool16 IsExcelMadeWorkbook(const XlsxWorkbook& workbook);
// xl/worksheets/sheet<N>.xml has a worksheet/sheetData/row element (sheet N listed in the workbook).
bool16 SheetHasRows(const XlsxWorkbook& workbook, int32 sheet);
// The names of the sheets with rows, in workbook order; sheet N is tested in the part of number N.
K2Vector<WideString> ReadSheetNames(const XlsxWorkbook& workbook);
// For a readable, Excel-made workbook: replaces the names with those of its sheets with rows and answers true
// (also for none); otherwise false, the names left as they were.
bool16 ListExcelSheets(const IDFile& file, K2Vector<WideString>& names);
// The same, telling an unreadable file from one another application wrote; the names are replaced only for kExcel.
WorkbookKind ReadExcelSheets(const IDFile& file, K2Vector<WideString>& names);
bool16 OpenExcelWorkbook(const IDFile& file);
WideString SysFileToWideString(const IDFile& file);
