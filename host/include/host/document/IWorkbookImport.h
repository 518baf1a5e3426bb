#pragma once
// Placing a workbook sheet as a table. The application's Excel import preferences name the sheet to import;
// plug-ins set it through the host's scripting with
//     app.excelImportPreferences.sheetName = "NAME";
// (NAME a double-quoted script string; \" \\ \n \r \t and \uXXXX escapes are understood).
#include "host/base/IDFile.h"
#include "host/base/PMString.h"
#include "host/base/UIDRef.h"
#include "host/core/IPMUnknown.h"
#include "host/document/TableIDs.h"

inline constexpr PMIID IID_IWORKBOOKIMPORTUTILS{kHostPrefix + 0xA10};
inline constexpr ImplementationID kWorkbookImportUtilsImpl{kHostPrefix + 0xA10};
inline constexpr ClassID kPlaceWorkbookCmdBoss{kHostPrefix + 0xA10};

// On the utilities boss.
class IWorkbookImportUtils : public IPMUnknown {
public:
    static constexpr PMIID kDefaultIID = IID_IWORKBOOKIMPORTUTILS;
    virtual PMString GetExcelImportSheetName() const = 0;
    // One command: the sheet of the preferences' name of the .xlsx file becomes a table in a new story of the
    // frame, a graphic frame that becomes a text frame (what it held is replaced); `story` gets the new story. Cells take
    // their text (shared and inline strings, numbers and booleans as written); columns share the frame's width.
    // kInvalidParameterError (nothing changes) for a file that is not a readable workbook, a sheet it does not
    // have or that holds no cell, or a frame that is not an unlocked graphic frame; kOutOfMemoryError when memory
    // ran out. Every failure is told to the user in an alert naming the sheet, the file and why.
    virtual ErrorCode ImportWorkbook(const IDFile& file, const UIDRef& frame, UIDRef* story) = 0;
};
