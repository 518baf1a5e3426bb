#pragma once
// Importing the sheets of Excel workbooks as tables into the story of the one selected text frame. The host
// reads the cells: for each sheet the import sets the host's Excel import sheet name through its scripting,
// places the workbook into a temporary frame and moves that frame's story, which holds the sheet's table, to
// the end of the selected frame's story (tables after the first each after a return).
#include "host/base/IDFile.h"
#include "host/base/K2Vector.h"
#include "host/base/PMRect.h"
#include "host/base/UIDRef.h"
#include "host/base/WideString.h"

class IPanelControlData;

// What the table toolbox keeps for the import between clicks (empty when the dialog opens).
struct ExcelImportState {
    K2Vector<WideString> excelFiles;             // chosen workbooks
    K2Vector<WideString> sheetFiles;             // listed workbooks that have sheets with rows
    K2Vector<K2Vector<WideString>> sheetLists;  // their sheets with rows, at the same index
    bool16 sheetsListed = kFalse;
};

// The choose and list buttons: the chosen paths (last chosen first), then the listing, in the status text.
void ChooseExcelFiles(ExcelImportState& state, IPanelControlData* panel);
void ListSheetsOfChosenFiles(ExcelImportState& state, IPanelControlData* panel);
// The import button; 0 for success.
int32 ImportExcelSheets(ExcelImportState& state);

// The script that sets the sheet name: the name as a script string, quotes, backslashes and line breaks
// escaped so that no name can end the string or add a statement.
PMString MakeExcelSheetNameScript(const PMString& sheet);
int32 SetExcelImportSheet(const PMString& sheet);
UIDRef CreateImportFrame(int32 layerIndex, const PMRect& bounds);
int32 ImportFileIntoFrame(const IDFile& workbook, const UIDRef& frame, UIDRef* story);
int32 AppendStoryText(const UIDRef& source, const UIDRef& target);
