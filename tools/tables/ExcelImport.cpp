/*
 * Brings sheets of Excel workbooks into the text frame the user has selected, as one run of
 * tables. The panel steps share an ExcelImportState: choosing fills the file list, listing turns
 * it into files with their sheet names, and the import works through those, or asks for files
 * itself when nothing has been listed yet. For each sheet the import names it in the application's
 * Excel preferences, places the workbook in a temporary frame and moves the resulting text to the
 * end of the selected frame's story. The temporary frame is deleted at the end.
 */
#include "tools/tables/ExcelImport.h"

#include <new>

#include "common/DocumentHelpers.h"
#include "common/HostScripting.h"
#include "common/PageItemCommands.h"
#include "common/PageItemGeometry.h"
#include "common/WidgetHelpers.h"
#include "host/core/InterfacePtr.h"
#include "host/document/ICommand.h"
#include "host/document/IDataBase.h"
#include "host/document/IDocument.h"
#include "host/document/IHierarchy.h"
#include "host/document/ISpread.h"
#include "host/document/IPathUtils.h"
#include "host/document/ITextModel.h"
#include "host/document/IWorkbookImport.h"
#include "host/document/Utils.h"
#include "host/ui/CAlert.h"
#include "host/ui/FileChoosers.h"
#include "host/ui/RangeProgressBar.h"
#include "common/ids/TableToolIDs.h"
#include "common/ids/WidgetIDs.h"
#include "tools/tables/WorkbookReader.h"

namespace {


// The open chooser with the two workbook filters; the picked files, or none when cancelled.
SysFileList ChooseWorkbooks()
{
    SDKFileOpenChooser chooser;
    chooser.SetAllowMultipleSelection(kTrue);
    chooser.AddFilter(0x54455854, PMString("xlsx"), PMString("Excel files(xlsx)"));
    chooser.AddFilter(0x54455854, PMString("XLSX"), PMString("Excel files(XLSX)"));
    chooser.ShowDialog();
    // A cancelled dialog comes back as an empty list, which the callers test for.
    return chooser.IsChosen() ? chooser.GetChosenFiles() : SysFileList();
}

PMString ToPM(const WideString& text) { return PMString(text); }

IDFile ToFile(const WideString& path) { return IDFile(std::filesystem::path(PMString(path).GetUTF8String())); }

}  // namespace

PMString MakeExcelSheetNameScript(const PMString& sheet)
{
    std::string quoted;
    // The name is placed inside a quoted script string, where a bare quote, backslash or line
    // break would end or alter the literal: the name A"B is written as A\"B. Going byte by byte is
    // fine for UTF-8, because the bytes of a multi-byte character never equal one of these ASCII
    // characters.
    for (char c : sheet.GetUTF8String()) {
        switch (c) {
        case '"': quoted += "\\\""; break;
        case '\\': quoted += "\\\\"; break;
        case '\n': quoted += "\\n"; break;
        case '\r': quoted += "\\r"; break;
        case '\t': quoted += "\\t"; break;
        default: quoted.push_back(c);
        }
    }
    return PMString("app.excelImportPreferences.sheetName =\"" + quoted + "\";");
}

// The sheet name is an application preference and not an argument of the import, so it has to be
// set anew before each sheet is placed. Returns the script's result, 0 for success.
int32 SetExcelImportSheet(const PMString& sheet)
{
    ScriptListData arguments;
    ScriptData result;
    return RunScript(PMString("myengine"), ScriptData(MakeExcelSheetNameScript(sheet)), arguments, result);
}

void ChooseExcelFiles(ExcelImportState& state, IPanelControlData* panel)
{
    // Cleared before the dialog opens: a cancel leaves no chosen files, while the status text
    // stays as it was.
    state.excelFiles.clear();
    const SysFileList files = ChooseWorkbooks();
    if (files.empty()) return;
    PMString status;
    // Stored from last to first: picking A, B, C gives C, B, A. Listing and importing then follow
    // that order.
    for (auto it = files.rbegin(); it != files.rend(); ++it) {
        const WideString path = SysFileToWideString(*it);
        state.excelFiles.push_back(path);
        status.Append(ToPM(path));
        status.Append(std::string_view("\r"));
    }
    SetWidgetText(panel, kTblExcelStatusWidgetID, status);
}

void ListSheetsOfChosenFiles(ExcelImportState& state, IPanelControlData* panel)
{
    // The two lists run in parallel: entry u of sheetLists holds the sheets of entry u of
    // sheetFiles. They are cleared together here and grow together below, which the import relies
    // on when it indexes both with one counter.
    state.sheetFiles.clear();
    state.sheetLists.clear();
    PMString status;
    for (const WideString& path : state.excelFiles) {
        status.Append(ToPM(path));
        K2Vector<WideString> names;
        // Read once: an unreadable file is told from one another application wrote without a second reading.
        const WorkbookKind kind = ReadExcelSheets(ToFile(path), names);
        if (kind == WorkbookKind::kExcel) {
            // A workbook without sheet names is shown in the status but kept out of both lists, so
            // the import never meets an empty entry.
            if (names.empty()) {
                status.Append(std::string_view("(null)\r"));
            } else {
                status.Append(std::string_view("\r"));
                state.sheetFiles.push_back(path);
                state.sheetLists.push_back(names);
            }
        } else {
            // Neither an unreadable file nor one another application wrote reads as an Excel workbook.
            status.Append(std::string_view("(Not MS File)\r"));
        }
    }
    SetWidgetText(panel, kTblExcelStatusWidgetID, status);
    // Set even if no file gave any sheets. ImportExcelSheets then sees that listing was done and
    // does not open its own file dialog.
    state.sheetsListed = kTrue;
}

UIDRef CreateImportFrame(int32 layerIndex, const PMRect& bounds)
{
    // The spread is found from the centre of the bounds, so the frame lands on the spread where
    // most callers expect the rectangle to be.
    InterfacePtr<ISpread> spread(GetSpreadAtRectCenter(bounds));
    IDataBase* db = GetDataBaseOrFront(nullptr);
    if (!spread || !db) return UIDRef();
    InterfacePtr<ILayerList> layers(UIDRef(db, db->GetRootUID()), UseDefaultIID());
    // Valid indices run from 0 to the count less one; anything else gives an invalid reference, as
    // do the other failures here.
    if (!layers || layerIndex < 0 || layerIndex >= layers->GetCount()) return UIDRef();
    const UID layer = layers->GetNthLayerUID(layerIndex);
    // Page items hang below a spread's own layer and not below the document layer, so the document
    // layer is translated for this spread first.
    const UID spreadLayer = spread->QuerySpreadLayerUID(layer);
    if (!spreadLayer.IsValid()) return UIDRef();
    Utils<IPathUtils> paths;
    if (!paths) return UIDRef();
    K2Vector<PMPathPoint> corners;
    // The corners go round the rectangle in turn, because a path joins its points in the order
    // given; swapping two would make the sides cross.
    for (const PMPoint& p : {bounds.LeftTop(), bounds.RightTop(), bounds.RightBottom(), bounds.LeftBottom()}) corners.emplace_back(p);
    return paths->CreateSpline(UIDRef(db, spreadLayer), corners, 2, 1, kTrue, PMMatrix());
}

int32 ImportFileIntoFrame(const IDFile& workbook, const UIDRef& frame, UIDRef* story)
{
    Utils<IWorkbookImportUtils> import;
    if (!import || !frame.IsValid()) return 1;
    UIDRef made;
    // A success code without a usable story still counts as a failure. The output is written on
    // success alone, and a caller that does not need the story may pass null.
    if (import->ImportWorkbook(workbook, frame, &made) != kSuccess || !made.IsValid()) return 1;
    if (story) *story = made;
    return 0;
}

int32 AppendStoryText(const UIDRef& source, const UIDRef& target)
{
    InterfacePtr<ITextModel> from(source, UseDefaultIID());
    InterfacePtr<ITextModel> to(target, UseDefaultIID());
    Utils<ITextUtils> text;
    if (!from || !to || !text) return 1;
    const int32 length = from->GetPrimaryStoryThreadSpan() - 1;  // all but the final return
    // A story holding nothing but its final return has span 1, so length 0: there is nothing to
    // move, and that is success. A span of 12 moves the characters 0 to 10.
    if (length <= 0) return 0;
    // Moved in one command: the tables go over with their cells as they are, nothing is copied and deleted again.
    const int32 end = to->GetPrimaryStoryThreadSpan() - 1;
    // The target range is empty and lies just before the target's final return: with a span of 30
    // the text goes in at 29, and that return stays last.
    InterfacePtr<ICommand> move(text->MakeMoveRangeCmd(source, target, RangeData{0, length, 0}, RangeData{end, end, 0}, kTrue));
    // The command's own code is handed back, so that the import can tell running out of memory
    // from other failures.
    return move ? CmdUtils::ProcessCommand(move.get()) : 1;
}

int32 ImportExcelSheets(ExcelImportState& state)
{
    const UIDList selected = GetSelectedPageItems(kSelectedPageItems);
    Utils<IPageItemTypeUtils> types;
    // Exactly one text frame has to be selected, since its story is the single target for all the
    // sheets.
    if (selected.Length() != 1 || !types || !types->IsTextFrame(selected.GetRef(0))) {
        ShowInformationAlert(PMString("Select a text Frame and try again"));
        return 1;
    }
    const UIDRef frame = selected.GetRef(0);
    // What fails before a sheet is read stops the run with an alert that says why.
    const auto cannot = [](const char* why) -> int32 {
        ShowInformationAlert(PMString(std::string("Cannot import the sheets: ") + why));
        return 1;
    };
    // The temporary frame goes on the first document layer (index 0 of the host's layer list).
    const UIDRef temporary = CreateImportFrame(0, GetPageItemBounds(frame, 0));
    if (!temporary.IsValid() || !Utils<IWorkbookImportUtils>()) return cannot("no frame can be made to place them in");
    int32 start = 0, end = 0;
    const UIDRef target = GetFrameStoryRange(frame, &start, &end);
    InterfacePtr<ITextModel> story(target, UseDefaultIID());
    Utils<ITextUtils> textUtils;
    if (!textUtils || !target.IsValid() || !story) return cannot("the text of the selected frame cannot be read");

    // Counts the tables moved so far across all files, not per file, since it decides whether a
    // separating return is needed.
    int32 moved = 0;
    // A sheet that cannot be imported stops the run with an alert that names it (the command sequence then
    // undoes what the run did).
    const auto failed = [](const WideString& path, const WideString& sheet, const char* what) -> int32 {
        PMString message("Cannot import sheet \"");
        message.Append(ToPM(sheet));
        message.Append(std::string_view("\" of "));
        message.Append(ToPM(path));
        message.Append(std::string_view(": "));
        message.Append(std::string_view(what));
        ShowInformationAlert(message);
        return 1;
    };
    // Why a command of the run failed.
    const auto why = [](ErrorCode code, const char* otherwise) { return code == kOutOfMemoryError ? "ran out of memory" : otherwise; };
    const WideString cr(std::u32string(1, U'\r'));
    // The order is fixed: the sheet name steers the import, the return has to be in the imported
    // story before that story is moved, and the count goes up only after the move has worked. The
    // one temporary frame serves all sheets.
    const auto importSheet = [&](const WideString& path, const IDFile& file, const WideString& sheet) -> int32 {
        if (SetExcelImportSheet(ToPM(sheet)) != 0) return failed(path, sheet, "the sheet name was not taken");
        UIDRef imported;
        if (ImportFileIntoFrame(file, temporary, &imported) != 0) return 1;  // the host said why
        // The first table gets no return in front, so three sheets bring in two returns.
        if (moved > 0) {
            // The return that parts this table from the one before goes in front of it in the imported story and
            // moves with it: the frame's story, which grows with every table, takes one edit a sheet.
            InterfacePtr<ITextModel> text(imported, UseDefaultIID());
            const ErrorCode inserted = text ? text->Insert(0, &cr) : kFailure;
            if (inserted != kSuccess) return failed(path, sheet, why(inserted, "the text cannot be added"));
        }
        if (const int32 appended = AppendStoryText(imported, target); appended != 0) {
            return failed(path, sheet, why(appended, "the table cannot be moved into the frame"));
        }
        ++moved;
        return 0;
    };
    // Memory that runs out in the run's own work is told as the host tells it.
    const auto importSheetOrSayWhy = [&](const WideString& path, const IDFile& file, const WideString& sheet) -> int32 {
        try {
            return importSheet(path, file, sheet);
        } catch (const std::bad_alloc&) {
            return failed(path, sheet, "ran out of memory");
        }
    };

    // Three cases: listed sheets are imported; with no listing done, the files are asked for here;
    // a listing that found no sheets takes neither branch and goes straight to removing the
    // temporary frame.
    if (!state.sheetFiles.empty()) {
        RangeProgressBar bar(PMString("Table"), 0, static_cast<int32>(state.sheetFiles.size()), kTrue);
        for (std::size_t u = 0; u < state.sheetFiles.size(); ++u) {
            bar.SetPosition(static_cast<int32>(u));
            // Asked once per file, so a cancel takes effect before the next workbook and not
            // between the sheets of one. The failure code has the sequence undo the tables already
            // moved.
            if (bar.WasCancelled()) return 1;
            const IDFile file = ToFile(state.sheetFiles[u]);
            for (const WideString& sheet : state.sheetLists[u]) {
                if (importSheetOrSayWhy(state.sheetFiles[u], file, sheet) != 0) return 1;
            }
        }
    } else if (!state.sheetsListed) {
        state.excelFiles.clear();
        const SysFileList files = ChooseWorkbooks();
        if (files.empty()) return 1;
        for (const IDFile& f : files) state.excelFiles.push_back(SysFileToWideString(f));
        // Kept in picked order but walked from the back, which gives the same order as the listed
        // route: A, B, C are imported as C, B, A.
        for (auto it = state.excelFiles.rbegin(); it != state.excelFiles.rend(); ++it) {
            K2Vector<WideString> names;
            const IDFile file = ToFile(*it);
            // A file whose sheets cannot be listed does not fail the run by itself. The user is
            // asked, and going on skips just this file.
            if (!ListExcelSheets(file, names)) {
                PMString message = ToPM(*it);
                message.Append(std::string_view(" File error, whether to continue to run the program"));
                const int16 answer = CAlert::WarningAlertWithDontShowAgain(message, kExcelImportAlertID, 1, 2, PMString("Warning"),
                                                                           PMString("Run"), PMString("Break"), 1);
                if (answer == 3 || answer == 4) return 1;
                continue;
            }
            for (const WideString& sheet : names) {
                if (importSheetOrSayWhy(*it, file, sheet) != 0) return 1;
            }
        }
    }
    // Left until all sheets are through, because each of them is placed in this frame first.
    if (DeletePageItems(UIDList(temporary)) != 0) return cannot("the frame they were placed in cannot be deleted");
    return 0;
}
