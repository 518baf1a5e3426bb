// The workbook reader over the test workbooks (good, foreign, empty and damaged ones), the sheet-name script
// and the host's placing of a sheet, and the Excel import's paths that change nothing.
#include <fstream>

#include "Tables.h"
#include "UIDriver.h"
#include "common/CommandSequence.h"
#include "common/HostScripting.h"
#include "host/core/InterfacePtr.h"
#include "host/document/IWorkbookImport.h"
#include "host/document/Utils.h"
#include "tests/host/DocumentFixture.h"
#include "tools/tables/ExcelImport.h"
#include "tools/tables/WorkbookReader.h"

namespace {

namespace d = host::driver;

IDFile Fixture(const std::string& name)
{
    return IDFile(std::filesystem::path(GALLEY_SOURCE_DIR) / "tests" / "fixtures" / "workbooks" / name);
}

std::vector<std::string> Names(const K2Vector<WideString>& names)
{
    std::vector<std::string> out;
    for (const WideString& n : names) out.push_back(PMString(n).GetUTF8String());
    return out;
}

TEST(WorkbookReader, ListsTheSheetsWithRowsOfExcelWorkbooks)
{
    struct Case {
        const char* file;
        bool listed;
        std::vector<std::string> sheets;
    };
    const std::vector<Case> cases = {
        {"three_sheets.xlsx", true, {"Alpha", "Gamma"}},
        {"mac_excel.xlsx", true, {"Only"}},
        {"no_rows.xlsx", true, {}},
        {"reordered.xlsx", true, {"Sooner"}},  // sheet 2 is tested in sheet2.xml, whatever the relationships say
        {"unicode_names.xlsx", true, {"表一 Ünï"}},
        {"blank_after_name.xlsx", false, {"kept"}},
        {"other_app.xlsx", false, {"kept"}},
        {"no_app.xlsx", false, {"kept"}},
        {"not_a_zip.xlsx", false, {"kept"}},
        {"empty.xlsx", false, {"kept"}},
        {"empty_archive.xlsx", false, {"kept"}},
        {"damaged_entry.xlsx", false, {"kept"}},
        {"huge_entry.xlsx", false, {"kept"}},
        {"missing.xlsx", false, {"kept"}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.file);
        K2Vector<WideString> names;
        names.push_back(WideString("kept"));
        EXPECT_EQ(ListExcelSheets(Fixture(c.file), names) != 0, c.listed);
        EXPECT_EQ(Names(names), c.sheets);
        EXPECT_EQ(OpenExcelWorkbook(Fixture(c.file)) != 0, c.listed);
    }
}

TEST(WorkbookReader, DamagedArchivesAreUnreadableWhole)
{
    for (const char* file : {"not_a_zip.xlsx", "empty.xlsx", "empty_archive.xlsx", "damaged_entry.xlsx", "huge_entry.xlsx"}) {
        SCOPED_TRACE(file);
        const XlsxWorkbook workbook(Fixture(file));
        EXPECT_FALSE(workbook.isReadable);
        EXPECT_TRUE(workbook.entries.empty());
    }
    const XlsxWorkbook good(Fixture("other_app.xlsx"));
    EXPECT_TRUE(good.isReadable);
    EXPECT_FALSE(IsExcelMadeWorkbook(good));
    EXPECT_EQ(good.GetWorkbookPart("xl/missing.xml"), nullptr);
    EXPECT_TRUE(SheetHasRows(good, 1));
    EXPECT_FALSE(SheetHasRows(good, 2));
}

TEST(WorkbookReader, SheetNameScriptsKeepTheNameInsideTheString)
{
    struct Case {
        const char* name;
        const char* script;
    };
    const std::vector<Case> cases = {
        {"Alpha", "app.excelImportPreferences.sheetName =\"Alpha\";"},
        {"say \"hi\"\\", "app.excelImportPreferences.sheetName =\"say \\\"hi\\\"\\\\\";"},
        {"a\";app.quit();\"", "app.excelImportPreferences.sheetName =\"a\\\";app.quit();\\\"\";"},
        {"two\nlines", "app.excelImportPreferences.sheetName =\"two\\nlines\";"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(MakeExcelSheetNameScript(PMString(c.name)).GetUTF8String(), c.script);
    }
}

class WorkbookImportTest : public DocumentFixture {
protected:
    void SetUp() override
    {
        DocumentFixture::SetUp();
        frame = docs.AddTextFrame(1, PMRect(10, 10, 290, 390), "text");
        story = docs.StoryOf(frame);
        rect = docs.AddRectangle(1, PMRect(10, 10, 110, 110));
    }
    UID frame, story, rect;
};

TEST_F(WorkbookImportTest, TheHostPlacesTheNamedSheetAsATable)
{
    d::Tables tables(driver);
    Utils<IWorkbookImportUtils> import;
    ASSERT_TRUE(import);
    ASSERT_EQ(SetExcelImportSheet(PMString("Gamma")), 0);
    EXPECT_EQ(import->GetExcelImportSheetName().GetUTF8String(), "Gamma");
    UIDRef made;
    ASSERT_EQ(import->ImportWorkbook(Fixture("three_sheets.xlsx"), Ref(rect), &made), kSuccess);
    ASSERT_EQ(tables.TablesOf(made.GetUID()).size(), 1u);
    EXPECT_EQ(tables.Grid(tables.TablesOf(made.GetUID())[0]), (std::vector<std::string>{"City", "Xi'an"}));

    // A quoted name goes through the script and finds its sheet.
    ASSERT_EQ(SetExcelImportSheet(PMString("say \"hi\"\\")), 0);
    ASSERT_EQ(import->ImportWorkbook(Fixture("quoted_name.xlsx"), Ref(rect), &made), kSuccess);
    EXPECT_EQ(tables.Grid(tables.TablesOf(made.GetUID())[0]), (std::vector<std::string>{"q"}));

    // Bad input changes nothing.
    const std::string before = docs.Dump();
    EXPECT_EQ(import->ImportWorkbook(Fixture("damaged_entry.xlsx"), Ref(rect), &made), kInvalidParameterError);
    ASSERT_EQ(SetExcelImportSheet(PMString("Nowhere")), 0);
    EXPECT_EQ(import->ImportWorkbook(Fixture("three_sheets.xlsx"), Ref(rect), &made), kInvalidParameterError);
    EXPECT_EQ(import->ImportWorkbook(Fixture("three_sheets.xlsx"), Ref(story), &made), kInvalidParameterError);
    EXPECT_EQ(docs.Dump(), before);
    // Any other script is refused.
    ScriptListData arguments;
    ScriptData result;
    EXPECT_NE(RunScript(PMString("myengine"), ScriptData(PMString("app.excelImportPreferences.sheetName =\"x\"; app.quit();")),
                        arguments, result),
              0);
}

TEST_F(WorkbookImportTest, FailedAndCancelledImportsLeaveTheDocumentAsItWas)
{
    docs.SelectItems({frame});
    struct Case {
        const char* name;
        std::function<void(ExcelImportState&)> prepare;
    };
    const std::vector<Case> cases = {
        {"the chooser cancelled", [&](ExcelImportState&) { d::QueueChooserCancel(driver); }},
        {"the progress cancelled after the first workbook",
         [&](ExcelImportState& s) {
             s.sheetFiles = {SysFileToWideString(Fixture("three_sheets.xlsx")), SysFileToWideString(Fixture("second.xlsx"))};
             s.sheetLists = {{WideString("Alpha")}, {WideString("Beta")}};
             s.sheetsListed = kTrue;
             d::CancelProgressAt(driver, 1, "Table");
         }},
        {"the warning answered with Break",
         [&](ExcelImportState&) {
             d::QueueChooserAnswer(driver, {Fixture("three_sheets.xlsx").GetPath(), Fixture("other_app.xlsx").GetPath()});
             d::QueueAlertAnswer(driver, 2);  // "Break"
         }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const std::string before = docs.Dump();
        ExcelImportState state;
        c.prepare(state);
        RunInCommandSequence([&] { return static_cast<int>(ImportExcelSheets(state)); }, PMString("Table"));
        EXPECT_EQ(docs.Dump(), before);
        d::ClearLogs(driver);
    }
}

TEST_F(WorkbookImportTest, ImportWithoutListingTakesTheWorkbooksLastFirstAndSkipsForeignOnes)
{
    docs.SelectItems({frame});
    d::QueueChooserAnswer(driver, {Fixture("second.xlsx").GetPath(), Fixture("other_app.xlsx").GetPath(),
                                   Fixture("mac_excel.xlsx").GetPath()});
    d::QueueAlertAnswer(driver, 1);  // "Run"
    ExcelImportState state;
    RunInCommandSequence([&] { return static_cast<int>(ImportExcelSheets(state)); }, PMString("Table"));
    d::Tables tables(driver);
    const std::vector<UID> made = tables.TablesOf(story);
    ASSERT_EQ(made.size(), 2u);
    EXPECT_EQ(tables.Grid(made[0]), (std::vector<std::string>{"m"}));
    EXPECT_EQ(tables.Grid(made[1]), (std::vector<std::string>{"x|y", "1|2"}));
    const auto alerts = d::AlertLog(driver);
    ASSERT_EQ(alerts.size(), 1u);
    EXPECT_NE(alerts[0].find("other_app.xlsx File error, whether to continue to run the program"), std::string::npos);
}

}  // namespace
