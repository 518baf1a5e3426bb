// The workbook reader over the test workbooks (good, foreign, empty and damaged ones), the sheet-name script
// and the host's placing of a sheet, and the Excel import's paths that change nothing.
#include <sys/stat.h>
#include <zip.h>

#include <fstream>
#include <functional>
#include <tuple>
#include <iterator>
#include <map>

#include "CommandFaults.h"
#include "Tables.h"
#include "UIDriver.h"
#include "common/CommandSequence.h"
#include "common/HostScripting.h"
#include "host/core/InterfacePtr.h"
#include "host/document/ITextModel.h"
#include "host/document/IWorkbookImport.h"
#include "host/document/Utils.h"
#include "tests/host/DocumentFixture.h"
#include "tests/support/HostileFiles.h"
#include "tools/tables/ExcelImport.h"
#include "tools/tables/WorkbookReader.h"

namespace {

namespace d = host::driver;

// Tests the reading of .xlsx workbooks at two levels: plain tests call the sheet listing on files
// alone, while tests on the document fixture place sheets as tables and compare table grids,
// document dumps and the alert log. Workbooks come from the fixtures folder or are zipped on the
// spot from XML strings, and some then have bytes altered. The sheet name is state the host keeps
// between calls, so SetExcelImportSheet must precede ImportWorkbook; ImportExcelSheets instead
// takes its sheets from an ExcelImportState or from queued chooser answers. Faults and answers
// have to be set up before the run they are meant for.
IDFile Fixture(const std::string& name)
{
    return IDFile(std::filesystem::path(GALLEY_SOURCE_DIR) / "tests" / "fixtures" / "workbooks" / name);
}

// A workbook made of the given parts (name, XML), compressed, in the test output folder.
IDFile MakeWorkbook(const std::string& file, const std::vector<std::pair<std::string, std::string>>& parts)
{
    const auto dir = std::filesystem::path(GALLEY_TEST_OUTPUT_DIR) / "workbooks";
    std::filesystem::create_directories(dir);
    const auto path = dir / file;
    int error = 0;
    // ZIP_TRUNCATE drops whatever an earlier run or an earlier call left under this name; without
    // it old entries would stay in the archive beside the new ones.
    zip_t* archive = zip_open(path.c_str(), ZIP_CREATE | ZIP_TRUNCATE, &error);
    EXPECT_NE(archive, nullptr);
    for (const auto& [name, xml] : parts) {
        // The last argument 0 leaves the bytes with the caller: libzip neither copies nor frees
        // them and reads them when the archive is closed. They must live until zip_close, which
        // holds here because `xml` is a reference into `parts`; a loop by value would leave the
        // source pointing at a destroyed string.
        zip_source_t* source = zip_source_buffer(archive, xml.data(), xml.size(), 0);
        // On success the archive takes over the source, so it is not freed here. A name given
        // twice in `parts` ends up as one entry with the later content.
        EXPECT_GE(zip_file_add(archive, name.c_str(), source, ZIP_FL_OVERWRITE), 0);
    }
    // The entries are compressed and the file is written at this point, so a bad path or a full
    // disk shows up here and not at the calls above.
    EXPECT_EQ(zip_close(archive), 0);
    return IDFile(path);
}

// The properties part with the application name that the listing accepts as Excel's. Without it a
// well-formed workbook is refused by ListExcelSheets, as the no_app.xlsx case expects.
const std::string kExcelApp = "<Properties><Application>Microsoft Excel</Application></Properties>";

// One sheet "S" with the given shared strings and sheet data.
IDFile OneSheetWorkbook(const std::string& file, const std::string& sharedStrings, const std::string& sheetData)
{
    // The sheet is reached through both of the ways the tests rely on: its position (the first
    // sheet lies in sheet1.xml) and its relationship rId1, which points to the same part.
    std::vector<std::pair<std::string, std::string>> parts = {
        {"docProps/app.xml", kExcelApp},
        {"xl/workbook.xml", "<workbook xmlns:r=\"r\"><sheets><sheet name=\"S\" sheetId=\"1\" r:id=\"rId1\"/></sheets></workbook>"},
        {"xl/_rels/workbook.xml.rels", "<Relationships><Relationship Id=\"rId1\" Target=\"worksheets/sheet1.xml\"/></Relationships>"},
        {"xl/worksheets/sheet1.xml", "<worksheet><sheetData>" + sheetData + "</sheetData></worksheet>"}};
    // With no shared strings the part is left out altogether instead of being written empty, so
    // the number-only sheets also cover workbooks that have no such part.
    if (!sharedStrings.empty()) parts.emplace_back("xl/sharedStrings.xml", "<sst>" + sharedStrings + "</sst>");
    return MakeWorkbook(file, parts);
}

// `file` with the headers of its entry `entry` (the local one and the central one alike, so that the archive stays
// consistent) changed by `change(header, field offset of the checksum)`: the checksum, the deflated size and the
// size follow it at +0, +4 and +8.
IDFile PatchEntry(const IDFile& file, const std::string& entry, const std::function<void(std::string&, std::size_t)>& change)
{
    std::ifstream in(file.GetPath(), std::ios::binary);
    std::string data((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    int patched = 0;
    // Each tuple holds a header's signature, the offset of its checksum and the offset of its
    // entry name: 14 and 30 in a local header, 16 and 46 in a central one. In both, the deflated
    // size and the size come right after the checksum, so `change` can use the same relative
    // offsets for either.
    for (const auto& [signature, crc, name] : {std::tuple{std::string("PK\x03\x04", 4), 14, 30}, std::tuple{std::string("PK\x01\x02", 4), 16, 46}}) {
        // The four signature bytes may also turn up by chance inside compressed data; the
        // comparison of the name below sorts such hits out.
        for (std::size_t at = data.find(signature); at != std::string::npos; at = data.find(signature, at + 4)) {
            // Just the first entry.size() bytes are compared, so an entry whose name merely begins
            // with `entry` would match as well. The count after the loops would then exceed 2 and
            // the test would fail.
            if (data.compare(at + static_cast<std::size_t>(name), entry.size(), entry) != 0) continue;
            // The change has to overwrite bytes in place. Inserting or removing some would shift
            // `at` and the offsets that the central directory stores for the entries.
            change(data, at + static_cast<std::size_t>(crc));
            ++patched;
        }
    }
    // One local and one central header are expected. A count of 0 means a misspelt entry name, and
    // then the later test would run on an unpatched workbook.
    EXPECT_EQ(patched, 2) << entry;
    // The result gets a name of its own, so the workbook handed in stays as it was.
    const auto path = file.GetPath().parent_path() / ("patched_" + file.GetPath().filename().string());
    // The stream is a temporary that is closed at the end of this statement, so the bytes are on
    // disk before the path is returned.
    std::ofstream(path, std::ios::binary) << data;
    return IDFile(path);
}

// Adds `delta` to the little-endian 32-bit number at `at`.
void AddTo(std::string& data, std::size_t at, int32 delta)
{
    // The sum is done on unsigned numbers, where a negative delta wraps around to a subtraction:
    // 10 plus -3 becomes 10 + 0xFFFFFFFD, which is 7 modulo 2^32.
    uint32 v = 0;
    // Goes from the highest byte down, as the lowest comes first in the file. The cast to unsigned
    // char keeps bytes of 0x80 and above from being sign-extended over the bits already gathered.
    for (int k = 3; k >= 0; --k) v = (v << 8) | static_cast<unsigned char>(data[at + static_cast<std::size_t>(k)]);
    v += static_cast<uint32>(delta);
    for (int k = 0; k < 4; ++k) data[at + static_cast<std::size_t>(k)] = static_cast<char>((v >> (8 * k)) & 0xFF);
}

// Joins `times` copies of `piece`; 0 gives an empty string. The space is reserved up front because
// one caller asks for more than a million pieces.
std::string Repeat(const std::string& piece, std::size_t times)
{
    std::string out;
    out.reserve(piece.size() * times);
    for (std::size_t i = 0; i < times; ++i) out += piece;
    return out;
}

// Turns the host's wide strings into UTF-8, so that names can be compared with the literals of the
// test cases and are readable when a comparison fails.
std::vector<std::string> Names(const K2Vector<WideString>& names)
{
    std::vector<std::string> out;
    for (const WideString& n : names) out.push_back(PMString(n).GetUTF8String());
    return out;
}

// Tells three outcomes apart: a workbook listed with its sheets, one listed with no sheets, and
// one refused. The list starts with the entry "kept", which a refusal leaves in place and a
// successful listing replaces, even by nothing, as for no_rows.xlsx.
TEST(WorkbookReader, ListsTheSheetsWithRowsOfExcelWorkbooks)
{
    struct Case {
        const char* file;
        bool listed;
        std::vector<std::string> sheets;
    };
    // For a refused file the expected sheets are the starting list {"kept"}; an empty expectation
    // next to `true` means that the workbook was accepted but has no sheet to offer.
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
        // Opening must accept and refuse the same files as listing, otherwise a workbook could be
        // listed and then not be opened, or the reverse.
        EXPECT_EQ(OpenExcelWorkbook(Fixture(c.file)) != 0, c.listed);
    }
}

// An archive is taken whole or not at all: a damaged one yields neither an application name nor
// sheets, so nothing read before the damage was met reaches the caller.
TEST(WorkbookReader, DamagedArchivesAreUnreadableWhole)
{
    for (const char* file : {"not_a_zip.xlsx", "empty.xlsx", "empty_archive.xlsx", "damaged_entry.xlsx", "huge_entry.xlsx"}) {
        SCOPED_TRACE(file);
        const XlsxWorkbook workbook(Fixture(file));
        EXPECT_FALSE(workbook.isReadable);
        EXPECT_TRUE(workbook.application.empty());
        EXPECT_TRUE(workbook.sheets.empty());
    }
    // The contrast to the damaged files: this archive reads well, and its refusal in the listing
    // test comes from its application name alone.
    const XlsxWorkbook good(Fixture("other_app.xlsx"));
    EXPECT_TRUE(good.isReadable);
    EXPECT_FALSE(IsExcelMadeWorkbook(good));
    EXPECT_EQ(good.application, "OtherCalc");
    // The sheet's number is the number in its part's name, counting from 1. A sheet that has no
    // rows gives false.
    EXPECT_TRUE(SheetHasRows(good, 1));
    EXPECT_FALSE(SheetHasRows(good, 2));
}

// Covers the limits on what is read and the rule that a sheet is parsed just far enough to see a
// row. A breached limit refuses the workbook and keeps the caller's list, whereas a broken
// workbook part still counts as Excel's and gives an empty list.
TEST(WorkbookReader, ArchivesPastTheLimitsAreUnreadableAndSheetsAreProbedOnlyToTheirFirstRow)
{
    const std::string workbookStart = "<workbook><sheets>";
    std::string manySheets = workbookStart;
    // Counting from 0 up to and including the limit writes one sheet more than is allowed.
    for (int32 i = 0; i <= kMaxWorkbookSheets; ++i) manySheets += "<sheet name=\"s" + std::to_string(i) + "\"/>";
    manySheets += "</sheets></workbook>";
    struct Case {
        const char* name;
        IDFile file;
        bool listed;
        std::vector<std::string> sheets;
    };
    // The oversized properties part holds as many spaces as the limit has bytes, so its tags alone
    // push it over; the spaces deflate to very little, which keeps the file on disk small. The
    // large sheet puts 8 MiB of '<' after its row.
    const std::vector<Case> cases = {
        {"more sheets than a workbook may list", MakeWorkbook("many_sheets.xlsx", {{"docProps/app.xml", kExcelApp}, {"xl/workbook.xml", manySheets}}),
         false, {"kept"}},
        {"properties larger than a part held whole",
         MakeWorkbook("huge_app.xlsx", {{"docProps/app.xml", "<Properties>" + std::string(kMaxWorkbookEntryBytes, ' ') +
                                                                 "<Application>Microsoft Excel</Application></Properties>"}}),
         false, {"kept"}},
        // The sheet's part is large, but its first row comes early: it is listed without the rest being parsed
        // (the rest is not even well-formed).
        {"a row before a large rest",
         OneSheetWorkbook("early_row.xlsx", "", "<row r=\"1\"/>" + std::string(8u << 20, '<')), true, {"S"}},
        // Only the first sheetData counts, as in the sheet's own reading.
        {"rows in a second sheetData", MakeWorkbook("second_data.xlsx", {{"docProps/app.xml", kExcelApp},
             {"xl/workbook.xml", "<workbook><sheets><sheet name=\"S\"/></sheets></workbook>"},
             {"xl/worksheets/sheet1.xml", "<worksheet><sheetData/><sheetData><row/></sheetData></worksheet>"}}), true, {}},
        // The parser hands the application's text over in pieces around a character reference.
        {"the application named with a character reference",
         MakeWorkbook("char_ref_app.xlsx", {{"docProps/app.xml", "<Properties><Application>Microsoft&#32;Excel</Application></Properties>"},
                                            {"xl/workbook.xml", "<workbook><sheets><sheet name=\"A&amp;B\"/></sheets></workbook>"},
                                            {"xl/worksheets/sheet1.xml", "<worksheet><sheetData><row/></sheetData></worksheet>"}}),
         true, {"A&B"}},
        // A workbook part lists nothing when it is not well-formed, even after the sheets it lists.
        {"a workbook part broken after its sheets",
         MakeWorkbook("broken_workbook.xlsx", {{"docProps/app.xml", kExcelApp},
                                               {"xl/workbook.xml", "<workbook><sheets><sheet name=\"S\"/></sheets><oops></workbook>"},
                                               {"xl/worksheets/sheet1.xml", "<worksheet><sheetData><row/></sheetData></worksheet>"}}),
         true, {}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        K2Vector<WideString> names;
        names.push_back(WideString("kept"));
        EXPECT_EQ(ListExcelSheets(c.file, names) != 0, c.listed);
        EXPECT_EQ(Names(names), c.sheets);
    }
}

// A sheet whose part is one comment of 48 MiB before its row: fed to the parser a piece at a time, the comment
// would be scanned again with every piece (hours at this size); the pieces grow with what was fed, so that the
// parse stays linear in the part's size. The workbook itself is small.
IDFile CommentBombWorkbook()
{
    // The row after the comment shows that the parser got past it: the placing test further down
    // expects its value 7 in the grid. A run of one letter deflates well, which is why the
    // workbook stays small.
    return OneSheetWorkbook("comment_bomb.xlsx", "", "<!--" + std::string(48u << 20, 'a') + "--><row r=\"1\"><c r=\"A1\"><v>7</v></c></row>");
}

// A good workbook with an entry nothing reads, whose stored bytes are damaged (its checksum fails).
IDFile WorkbookWithDamagedUnusedEntry()
{
    // The sheet itself is sound and holds the same 7 in A1 as the workbook with the huge comment,
    // so both can be checked by one expectation. Rebuilding it here also undoes the damage from an
    // earlier call.
    const IDFile file = OneSheetWorkbook("unused_damaged.xlsx", "", "<row r=\"1\"><c r=\"A1\"><v>7</v></c></row>");
    const std::string junk(4096, 'J');
    int error = 0;
    // Flags of 0 open the existing archive to be added to; truncating it here would lose the sheet
    // just written.
    zip_t* archive = zip_open(file.GetPath().c_str(), 0, &error);
    EXPECT_NE(archive, nullptr);
    zip_source_t* source = zip_source_buffer(archive, junk.data(), junk.size(), 0);
    const zip_int64_t index = zip_file_add(archive, "xl/media/unused.bin", source, 0);
    EXPECT_GE(index, 0);
    // Stored without compression, the junk appears in the file byte for byte. Deflated, it could
    // not be found by the search below.
    EXPECT_EQ(zip_set_file_compression(archive, static_cast<zip_uint64_t>(index), ZIP_CM_STORE, 0), 0);
    // The junk is read from `junk` here, so that string has to outlive this call.
    EXPECT_EQ(zip_close(archive), 0);
    std::fstream bytes(file.GetPath(), std::ios::in | std::ios::out | std::ios::binary);
    std::string all((std::istreambuf_iterator<char>(bytes)), std::istreambuf_iterator<char>());
    const std::size_t at = all.find(junk);
    EXPECT_NE(at, std::string::npos);
    // Hits byte 2048 of the 4096, well inside the entry's data, so the headers and the directory
    // stay intact and the archive still opens. The seek is also what a file stream needs between
    // reading and writing.
    bytes.seekp(static_cast<std::streamoff>(at + junk.size() / 2));
    // An X where a J was changes the data but not its length, so the stored checksum no longer
    // fits. The stream is closed on leaving the function, before the caller can open the file.
    bytes.put('X');
    return file;
}

// Two workbooks that are odd but whole where it matters must still be listed. The second half
// proves the premise of the damaged one; if its entry could be read, the listing would show
// nothing about damage.
TEST(WorkbookReader, ACommentAsLargeAsTheSheetAndADamagedUnusedEntryKeepTheWorkbookListed)
{
    for (const IDFile& file : {CommentBombWorkbook(), WorkbookWithDamagedUnusedEntry()}) {
        SCOPED_TRACE(file.GetPath().string());
        K2Vector<WideString> names;
        EXPECT_EQ(ReadExcelSheets(file, names), WorkbookKind::kExcel);
        EXPECT_EQ(Names(names), std::vector<std::string>{"S"});
    }
    // The damaged entry is damaged indeed: reading it fails.
    int error = 0;
    // Opening succeeds because libzip reads the directory here and not the contents of the
    // entries.
    zip_t* archive = zip_open(WorkbookWithDamagedUnusedEntry().GetPath().c_str(), ZIP_RDONLY, &error);
    ASSERT_NE(archive, nullptr);
    zip_file_t* entry = zip_fopen(archive, "xl/media/unused.bin", 0);
    ASSERT_NE(entry, nullptr);
    char buffer[8192];
    zip_int64_t got = 0;
    // Reads to the end because the checksum can be compared only once all the bytes have passed:
    // zip_fread gives 0 at a sound end and a negative number on an error, and both end the loop.
    do {
        got = zip_fread(entry, buffer, sizeof buffer);
    } while (got > 0);
    EXPECT_LT(got, 0) << "the checksum is checked at the entry's end";
    zip_fclose(entry);
    // Closes the archive without writing anything back.
    zip_discard(archive);
}

// The name becomes part of a script's source, so quotes, backslashes and line breaks in it must be
// escaped. Unescaped, the quote in the third case would end the string early and app.quit() would
// become a statement of its own.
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

// Gives each test a document with two possible targets. ImportWorkbook is given `rect` directly,
// while the tests of ImportExcelSheets select `frame` and find the tables in `story`.
class WorkbookImportTest : public DocumentFixture {
protected:
    void SetUp() override
    {
        // The base class has to run first, as the calls below already work on its document.
        DocumentFixture::SetUp();
        frame = docs.AddTextFrame(1, PMRect(10, 10, 290, 390), "text");
        story = docs.StoryOf(frame);
        rect = docs.AddRectangle(1, PMRect(10, 10, 110, 110));
    }
    // Set anew for each test. `story` belongs to `frame`; the story made by placing into `rect` is
    // reported by ImportWorkbook.
    UID frame, story, rect;
};

// Covers the plain path: the script sets the name, the host finds the sheet and reports the story
// that holds the new table. Then come the refusals, which must leave the document's dump
// unchanged.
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
    // A grid is one string per row with the cells joined by '|'; these rows show no bar because
    // the sheet has one column.
    EXPECT_EQ(tables.Grid(tables.TablesOf(made.GetUID())[0]), (std::vector<std::string>{"City", "Xi'an"}));

    // A quoted name goes through the script and finds its sheet.
    ASSERT_EQ(SetExcelImportSheet(PMString("say \"hi\"\\")), 0);
    // The shape placed into before is used again, so a second sheet must replace the first one's
    // table rather than join it: the story's first table is now the new one.
    ASSERT_EQ(import->ImportWorkbook(Fixture("quoted_name.xlsx"), Ref(rect), &made), kSuccess);
    EXPECT_EQ(tables.Grid(tables.TablesOf(made.GetUID())[0]), (std::vector<std::string>{"q"}));

    // Bad input changes nothing.
    const std::string before = docs.Dump();
    EXPECT_EQ(import->ImportWorkbook(Fixture("damaged_entry.xlsx"), Ref(rect), &made), kInvalidParameterError);
    // Setting a name succeeds whether or not a workbook has such a sheet, since no file is
    // involved yet. The error comes when the import looks for it.
    ASSERT_EQ(SetExcelImportSheet(PMString("Nowhere")), 0);
    EXPECT_EQ(import->ImportWorkbook(Fixture("three_sheets.xlsx"), Ref(rect), &made), kInvalidParameterError);
    EXPECT_EQ(import->ImportWorkbook(Fixture("three_sheets.xlsx"), Ref(story), &made), kInvalidParameterError);
    EXPECT_EQ(docs.Dump(), before);
    // Any other script is refused.
    ScriptListData arguments;
    ScriptData result;
    // The text starts with the very assignment that is accepted elsewhere, so a check of the
    // script's beginning would not be enough: the second statement must make the whole script
    // fail.
    EXPECT_NE(RunScript(PMString("myengine"), ScriptData(PMString("app.excelImportPreferences.sheetName =\"x\"; app.quit();")),
                        arguments, result),
              0);
}

// Checks the reading side of the sheet-name script: escapes are decoded, spaces around the equals
// sign and after the string are allowed, and a script that is refused must not change the name
// even in part.
TEST_F(WorkbookImportTest, TheSheetNameScriptIsReadAsItsStringSaysOrRefused)
{
    // The name the host takes from each script; nullptr: the script is refused and the name stays as it was.
    struct Case {
        std::string script;
        const char* name;
    };
    const std::string set = "app.excelImportPreferences.sheetName";
    // The refused scripts have, in turn, text after the statement, no closing quote, half of a
    // surrogate pair, an escape of two hex digits instead of four, an unknown escape, a bare line
    // break inside the string and no equals sign. In the malformed one, the two bytes 0xFF and
    // 0xC3 give one U+FFFD each.
    const std::vector<Case> cases = {
        {set + " = \"\u4e2d\u6587 \\u4E2D\";", "\u4e2d\u6587 \u4e2d"},
        {set + "=\"tab\\tquote\\\"slash\\\\\" ; ", "tab\tquote\"slash\\"},
        {set + " =\"\\u0041\xe6\x96\x87\";", "A\xe6\x96\x87"},
        {set + " =\"bad\xff\xc3\";", "bad\xef\xbf\xbd\xef\xbf\xbd"},  // malformed bytes read as U+FFFD
        {set + " =\"x\";y", nullptr},
        {set + " =\"open;", nullptr},
        {set + " =\"\\uD800\";", nullptr},
        {set + " =\"\\u12\";", nullptr},
        {set + " =\"\\q\";", nullptr},
        {set + " =\"two\nlines\";", nullptr},
        {set + " \"x\";", nullptr},
    };
    Utils<IWorkbookImportUtils> import;
    ASSERT_TRUE(import);
    for (const Case& c : cases) {
        SCOPED_TRACE(c.script);
        // Puts a known name in place before each script; otherwise a refused script could not be
        // told from one that set the name of the case before.
        ASSERT_EQ(SetExcelImportSheet(PMString("before")), 0);
        ScriptListData arguments;
        ScriptData result;
        const int32 error = RunScript(PMString("myengine"), ScriptData(PMString(c.script)), arguments, result);
        EXPECT_EQ(error == 0, c.name != nullptr);
        EXPECT_EQ(import->GetExcelImportSheetName().GetUTF8String(), c.name ? c.name : "before");
    }
}

// A frame whose story was emptied of its table (as the import leaves its temporary frame) takes the next sheet in
// that story; a story that is empty but not as a new one (a point size on its return, a second frame) is
// replaced, so that the table never takes what the old story held.
TEST_F(WorkbookImportTest, PlacingIntoAnEmptiedFrameGivesWhatPlacingIntoANewOneGives)
{
    d::Tables tables(driver);
    Utils<IWorkbookImportUtils> import;
    ASSERT_EQ(SetExcelImportSheet(PMString("Gamma")), 0);
    // Places the same sheet into the same rectangle and returns the UID of the story that holds
    // it, so comparing two results tells whether the story was reused or replaced.
    const auto place = [&]() {
        UIDRef made;
        EXPECT_EQ(import->ImportWorkbook(Fixture("three_sheets.xlsx"), Ref(rect), &made), kSuccess);
        return made.GetUID();
    };
    // Deletes everything but the last character, the return that ends the story, and with it the
    // table. The assertion leaves just this lambda when it fails; the test goes on.
    const auto empty = [&](UID s) {
        InterfacePtr<ITextModel> text(Ref(s), UseDefaultIID());
        ASSERT_EQ(text->Delete(0, text->GetPrimaryStoryThreadSpan() - 1), kSuccess);
    };
    const UID placed = place();
    const std::vector<std::string> grid = tables.Grid(tables.TablesOf(placed)[0]);
    // The point size in the first cell of a fresh placement is the yardstick for the cases below:
    // a table that took over the old story's formatting would show 18 there.
    const std::string fresh = styles.Effective(placed, tables.CellTextStart(tables.TablesOf(placed)[0], 0, 0), "point-size");
    empty(placed);
    // The same UID means that the emptied story was used again and no new one was made.
    EXPECT_EQ(place(), placed);
    EXPECT_EQ(tables.Grid(tables.TablesOf(placed)[0]), grid);

    // `spoil` makes an emptied story differ from a new one in a single respect.
    struct Case {
        const char* name;
        std::function<void(UID story)> spoil;
    };
    const std::vector<Case> cases = {
        {"a point size on its return", [&](UID s) { styles.SetLocal(s, 0, 1, "point-size", "18"); }},
        {"a second frame", [&](UID) { docs.Link(rect, docs.AddTextFrame(2, PMRect(10, 10, 100, 100), "")); }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const UID old = place();
        empty(old);
        // Must come after the emptying: the range from 0 to 1 is then the remaining return,
        // whereas before it the table would still be in the story.
        c.spoil(old);
        const UID made = place();
        // The opposite of the expectation above: a spoiled story must be given up for a new one.
        EXPECT_NE(made, old);
        const UID table = tables.TablesOf(made).at(0);
        EXPECT_EQ(tables.Grid(table), grid);
        EXPECT_EQ(styles.Effective(made, tables.CellTextStart(table, 0, 0), "point-size"), fresh);
    }
}

// Repeats the listing test for the placing of a sheet, which must not be stopped by these two
// workbooks either. Both hold 7 in A1.
TEST_F(WorkbookImportTest, TheHostImportsAroundACommentAsLargeAsTheSheetAndADamagedUnusedEntry)
{
    ASSERT_EQ(SetExcelImportSheet(PMString("S")), 0);
    Utils<IWorkbookImportUtils> import;
    d::Tables tables(driver);
    for (const IDFile& file : {CommentBombWorkbook(), WorkbookWithDamagedUnusedEntry()}) {
        SCOPED_TRACE(file.GetPath().string());
        UIDRef made;
        ASSERT_EQ(import->ImportWorkbook(file, Ref(rect), &made), kSuccess);
        EXPECT_EQ(tables.Grid(tables.TablesOf(made.GetUID())[0]), (std::vector<std::string>{"7"}));
    }
}

TEST_F(WorkbookImportTest, TheHostReadsRichSharedStringsInlineStringsAndBooleans)
{
    // Shared strings are counted from 0: 0 is plain text, 1 has two runs that join to "rich" while
    // the phonetic text is dropped, 2 is empty, and 3 has two characters beyond ASCII. The empty
    // one still takes up a number; if it were skipped, index 3 would find nothing. The boolean 1
    // becomes TRUE.
    const IDFile file = OneSheetWorkbook(
        "rich.xlsx",
        "<si><t>plain</t></si><si><r><t>ri</t></r><r><rPr/><t>ch</t></r><rPh><t>phonetic</t></rPh></si><si/><si><t>\u6C49\u5B57</t></si>",
        "<row r=\"1\"><c r=\"A1\" t=\"s\"><v>0</v></c><c r=\"B1\" t=\"s\"><v>1</v></c>"
        "<c r=\"C1\" t=\"inlineStr\"><is><t>in&amp;line</t></is></c></row>"
        "<row r=\"2\"><c r=\"A2\" t=\"b\"><v>1</v></c><c r=\"B2\"><v>3.5</v></c><c r=\"C2\" t=\"s\"><v>2</v></c></row>"
        // Text of more than one byte a character, one shared string in two cells, the cells out of order.
        "<row r=\"3\"><c r=\"C3\" t=\"s\"><v>3</v></c><c r=\"A3\" t=\"inlineStr\"><is><t>\u5B57x</t></is></c>"
        "<c r=\"B3\" t=\"s\"><v>3</v></c></row>");
    ASSERT_EQ(SetExcelImportSheet(PMString("S")), 0);
    Utils<IWorkbookImportUtils> import;
    UIDRef made;
    ASSERT_EQ(import->ImportWorkbook(file, Ref(rect), &made), kSuccess);
    d::Tables tables(driver);
    EXPECT_EQ(tables.Grid(tables.TablesOf(made.GetUID())[0]), (std::vector<std::string>{"plain|rich|in&line", "TRUE|3.5|", "\u5B57x|\u6C49\u5B57|\u6C49\u5B57"}));
}

// Cells take the places their references name, in whatever order the sheet gives them; of two cells at one place
// the later one counts.
TEST_F(WorkbookImportTest, CellsTakeThePlacesTheirReferencesNameAndTheLaterOfTwoCounts)
{
    // The cell in row 2 that names A1 replaces "first" with "second", because the reference counts
    // and not the row around it. C1 makes the table three columns wide and B3 three rows deep, and
    // places that no cell names stay empty.
    const IDFile file = OneSheetWorkbook("unordered.xlsx", "<si><t>first</t></si><si><t>second</t></si>",
                                         "<row r=\"3\"><c r=\"B3\"><v>6</v></c></row>"
                                         "<row r=\"1\"><c r=\"C1\"><v>3</v></c><c r=\"A1\" t=\"s\"><v>0</v></c></row>"
                                         "<row r=\"2\"><c r=\"A1\" t=\"s\"><v>1</v></c><c r=\"A2\"><v>4</v></c></row>");
    ASSERT_EQ(SetExcelImportSheet(PMString("S")), 0);
    Utils<IWorkbookImportUtils> import;
    UIDRef made;
    ASSERT_EQ(import->ImportWorkbook(file, Ref(rect), &made), kSuccess);
    d::Tables tables(driver);
    EXPECT_EQ(tables.Grid(tables.TablesOf(made.GetUID())[0]), (std::vector<std::string>{"second||3", "4||", "|6|"}));
}

// A name that occurs twice must lead to its first sheet. Sheet T points to the same part as the
// second S and places 2, which shows that this part can be read and that the 1 placed for S is a
// real choice.
TEST_F(WorkbookImportTest, OfTwoSheetsOfOneNameTheFirstIsPlaced)
{
    const IDFile file = MakeWorkbook(
        "same_names.xlsx",
        {{"docProps/app.xml", kExcelApp},
         {"xl/workbook.xml", "<workbook xmlns:r=\"r\"><sheets><sheet name=\"S\" sheetId=\"1\" r:id=\"rId1\"/>"
                             "<sheet name=\"S\" sheetId=\"2\" r:id=\"rId2\"/><sheet name=\"T\" sheetId=\"3\" r:id=\"rId2\"/></sheets></workbook>"},
         {"xl/_rels/workbook.xml.rels", "<Relationships><Relationship Id=\"rId1\" Target=\"worksheets/sheet1.xml\"/>"
                                        "<Relationship Id=\"rId2\" Target=\"worksheets/sheet2.xml\"/></Relationships>"},
         {"xl/worksheets/sheet1.xml", "<worksheet><sheetData><row r=\"1\"><c r=\"A1\"><v>1</v></c></row></sheetData></worksheet>"},
         {"xl/worksheets/sheet2.xml", "<worksheet><sheetData><row r=\"1\"><c r=\"A1\"><v>2</v></c></row></sheetData></worksheet>"}});
    Utils<IWorkbookImportUtils> import;
    d::Tables tables(driver);
    for (const auto& [sheet, grid] : std::vector<std::pair<std::string, std::string>>{{"S", "1"}, {"T", "2"}}) {
        SCOPED_TRACE(sheet);
        ASSERT_EQ(SetExcelImportSheet(PMString(sheet)), 0);
        UIDRef made;
        ASSERT_EQ(import->ImportWorkbook(file, Ref(rect), &made), kSuccess);
        EXPECT_EQ(tables.Grid(tables.TablesOf(made.GetUID())[0]), (std::vector<std::string>{grid}));
    }
}

TEST_F(WorkbookImportTest, SheetsAskedInAnyOrderArePlacedEachWithItsOwnCellsAlone)
{
    // Sheets of different sizes (one of many cells), asked in and out of the workbook's order and again, one
    // run after another in one command sequence and outside one: each places its own grid and nothing of the
    // sheet placed before it.
    std::vector<std::pair<std::string, std::string>> parts = {{"docProps/app.xml", kExcelApp}};
    std::string workbook = "<workbook xmlns:r=\"r\"><sheets>", rels = "<Relationships>";
    // The third sheet names A1 5000 times and then B1, so it has many cell elements but a grid of
    // one row and two columns. The fourth starts at row 2, so its grid has an empty first row.
    const std::vector<std::string> sheets = {"<row r=\"1\"><c r=\"A1\"><v>1</v></c><c r=\"B1\"><v>2</v></c></row>",
                                             "<row r=\"1\"><c r=\"A1\"><v>3</v></c></row>",
                                             "<row r=\"1\">" + Repeat("<c r=\"A1\"><v>0</v></c>", 5000) + "<c r=\"B1\"><v>4</v></c></row>",
                                             "<row r=\"2\"><c r=\"A2\"><v>5</v></c></row>"};
    for (std::size_t i = 0; i < sheets.size(); ++i) {
        const std::string k = std::to_string(i + 1);
        workbook += "<sheet name=\"S" + k + "\" sheetId=\"" + k + "\" r:id=\"rId" + k + "\"/>";
        rels += "<Relationship Id=\"rId" + k + "\" Target=\"worksheets/sheet" + k + ".xml\"/>";
        parts.emplace_back("xl/worksheets/sheet" + k + ".xml", "<worksheet><sheetData>" + sheets[i] + "</sheetData></worksheet>");
    }
    parts.emplace_back("xl/workbook.xml", workbook + "</sheets></workbook>");
    parts.emplace_back("xl/_rels/workbook.xml.rels", rels + "</Relationships>");
    const IDFile file = MakeWorkbook("four_sheets.xlsx", parts);
    const std::map<std::string, std::vector<std::string>> grids = {
        {"S1", {"1|2"}}, {"S2", {"3"}}, {"S3", {"0|4"}}, {"S4", {"", "5"}}};
    // Includes steps backwards, a large sheet before a small one and S3 twice in a row, so cells
    // or strings left over from the previous sheet would show up in some grid.
    const std::vector<std::string> order = {"S1", "S2", "S3", "S4", "S2", "S1", "S4", "S3", "S3", "S1"};
    Utils<IWorkbookImportUtils> import;
    d::Tables tables(driver);
    for (const bool inSequence : {false, true}) {
        std::vector<std::vector<std::string>> placed;
        // Reports failure by its return value because the assertion macros cannot be used in a
        // function that returns something.
        const auto placeAll = [&] {
            for (const std::string& sheet : order) {
                UIDRef made;
                if (SetExcelImportSheet(PMString(sheet)) != 0 || import->ImportWorkbook(file, Ref(rect), &made) != kSuccess) return 1;
                placed.push_back(tables.Grid(tables.TablesOf(made.GetUID())[0]));
            }
            return 0;
        };
        // The result of the sequence is not looked at here; a placement that failed inside it ends
        // the loop early and is caught by the count below.
        if (inSequence) RunInCommandSequence(placeAll, PMString("Table"));
        else ASSERT_EQ(placeAll(), 0);
        ASSERT_EQ(placed.size(), order.size());
        for (std::size_t i = 0; i < order.size(); ++i) EXPECT_EQ(placed[i], grids.at(order[i])) << order[i] << " placed " << i;
    }
}

// Every workbook here must be refused with the same error code, an unchanged document and exactly
// one alert, so the alert's text is what tells the reasons apart. The workbooks are all made first
// and imported in one loop at the end.
TEST_F(WorkbookImportTest, HostileWorkbooksAreRefusedWithAnAlertThatSaysWhy)
{
    ASSERT_EQ(SetExcelImportSheet(PMString("S")), 0);
    struct Case {
        std::string name;
        IDFile file;
        std::string alert;
    };
    // The first count is one over its limit: (1 << 20) + 1 is 1048577 against 1048576. In the
    // badly formed sheet the closing tag of the cell comes while its value element is still open.
    std::vector<Case> cases = {
        {"a bomb of empty shared strings", OneSheetWorkbook("empty_strings.xlsx", Repeat("<si/>", (1u << 20) + 1), "<row><c r=\"A1\"><v>1</v></c></row>"),
         "more than 1048576 shared strings"},
        {"more cells than a table may have",
         OneSheetWorkbook("many_cells.xlsx", "", "<row>" + [] {
             std::string cells;
             // Gives each cell a row of its own, from A1 to A100001, one more than the limit.
             // Repeats of one reference would fill a single place and not make the table any
             // larger.
             for (int32 r = 1; r <= 100001; ++r) cells += "<c r=\"A" + std::to_string(r) + "\"><v>1</v></c>";
             return cells;
         }() + "</row>"),
         "more than 100000 cells"},
        {"a shared string the workbook lacks", OneSheetWorkbook("no_string.xlsx", "<si><t>a</t></si>", "<row><c r=\"A1\" t=\"s\"><v>7</v></c></row>"),
         "shared string 7"},
        {"a sheet that is not well-formed", OneSheetWorkbook("bad_xml.xlsx", "", "<row><c r=\"A1\"><v>1</c></row>"), "not well-formed"},
        // The sheet is found before the fault, but a part that is not well-formed is not trusted.
        {"a workbook part broken after its sheets",
         MakeWorkbook("broken_workbook_part.xlsx",
                      {{"xl/workbook.xml", "<workbook xmlns:r=\"r\"><sheets><sheet name=\"S\" r:id=\"rId1\"/></sheets><oops></workbook>"},
                       {"xl/_rels/workbook.xml.rels", "<Relationships><Relationship Id=\"rId1\" Target=\"worksheets/sheet1.xml\"/></Relationships>"},
                       {"xl/worksheets/sheet1.xml", "<worksheet><sheetData><row r=\"1\"><c r=\"A1\"><v>1</v></c></row></sheetData></worksheet>"}}),
         "xl/workbook.xml is not well-formed"},
    };
    // Entries whose bytes do not match what their headers say: a checksum, a size too small or too large, deflated
    // data cut short (the sheet's, and the shared strings' that every sheet needs).
    const std::string sheet = "xl/worksheets/sheet1.xml", shared = "xl/sharedStrings.xml";
    // A sound workbook to be patched afterwards. Both parts are repetitive enough to deflate well,
    // so their deflated size differs from their size, and cell A1 uses the shared string, so the
    // sheet depends on both parts.
    const auto fine = [](const std::string& file) {
        return OneSheetWorkbook(file, "<si><t>" + Repeat("s", 300) + "</t></si>",
                                "<row r=\"1\"><c r=\"A1\" t=\"s\"><v>0</v></c>" + Repeat("<c r=\"B1\"><v>12345</v></c>", 200) + "</row>");
    };
    for (const std::string& entry : {sheet, shared}) {
        const std::string tag = entry == sheet ? "sheet" : "shared";
        const std::string alert = entry + " cannot be unpacked";
        // The middle value is the field's distance from the checksum: 0 is the checksum itself, 4
        // the deflated size, 8 the size. A delta of -3 at 4 makes the header claim three bytes
        // fewer of deflated data than were written.
        for (const auto& [what, field, delta] : {std::tuple{"a checksum", 0, 1}, std::tuple{"a size too small", 8, -1},
                                                  std::tuple{"a size too large", 8, 1}, std::tuple{"deflated data cut short", 4, -3}}) {
            // The part, the field and the delta all go into the file name, since the files must
            // exist side by side until the loop below imports them. `field` and `delta` are
            // captured as copies because C++17 lambdas cannot capture structured bindings by
            // reference.
            const IDFile file = PatchEntry(fine(tag + "_" + std::to_string(field) + "_" + std::to_string(delta) + ".xlsx"), entry,
                                           [&, field = field, delta = delta](std::string& data, std::size_t crc) {
                                               AddTo(data, crc + static_cast<std::size_t>(field), delta);
                                           });
            cases.push_back({std::string(what) + " of " + entry, file, alert});
        }
    }
    // The size passed is one byte above the largest workbook file that is accepted.
    const auto hostile = galley::test::MakeHostileFiles(std::filesystem::path(GALLEY_TEST_OUTPUT_DIR) / "workbooks" / "hostile",
                                                        kMaxWorkbookFileBytes + 1, "PK\x03\x04");
    for (const auto& [what, path] : hostile) {
        cases.push_back({what.c_str(), IDFile(path), what == "a file over the cap" ? "larger than 256 MiB" : "not a file"});
        // The toolbox's own reader finds nothing to list in them either.
        EXPECT_FALSE(XlsxWorkbook(IDFile(path)).isReadable) << what;
    }
    Utils<IWorkbookImportUtils> import;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const std::string before = docs.Dump();
        // Earlier alerts are dropped so that the count of one below refers to this import.
        d::ClearLogs(driver);
        UIDRef made;
        EXPECT_EQ(import->ImportWorkbook(c.file, Ref(rect), &made), kInvalidParameterError);
        EXPECT_EQ(docs.Dump(), before);
        const auto alerts = d::AlertLog(driver);
        ASSERT_EQ(alerts.size(), 1u);
        EXPECT_NE(alerts[0].find("Cannot place sheet \"S\""), std::string::npos) << alerts[0];
        EXPECT_NE(alerts[0].find(c.alert), std::string::npos) << alerts[0];
    }
}

// Covers a file that changes under one name: between imports it has to be read again, inside one
// command sequence the version read first holds, and what kind of file it is gets judged anew.
TEST_F(WorkbookImportTest, AWorkbookChangedBetweenImportsIsReadAgainAndNeverThroughItsNewKind)
{
    ASSERT_EQ(SetExcelImportSheet(PMString("S")), 0);
    Utils<IWorkbookImportUtils> import;
    d::Tables tables(driver);
    const auto cell = [](const std::string& value) { return "<row><c r=\"A1\"><v>" + value + "</v></c></row>"; };
    const IDFile file = OneSheetWorkbook("changing.xlsx", "", cell("1"));
    UIDRef made;
    ASSERT_EQ(import->ImportWorkbook(file, Ref(rect), &made), kSuccess);
    EXPECT_EQ(tables.Grid(tables.TablesOf(made.GetUID())[0]), (std::vector<std::string>{"1"}));
    // Rewritten under the same name: the new workbook is placed, not the one read before.
    OneSheetWorkbook("changing.xlsx", "", cell("22"));
    ASSERT_EQ(import->ImportWorkbook(file, Ref(rect), &made), kSuccess);
    EXPECT_EQ(tables.Grid(tables.TablesOf(made.GetUID())[0]), (std::vector<std::string>{"22"}));
    // Inside one command sequence (an import of many sheets) the file is examined once: the sheets all come from
    // the version read then, though it changes meanwhile; the next sequence reads it again.
    const auto placed = [&] {
        EXPECT_EQ(import->ImportWorkbook(file, Ref(rect), &made), kSuccess);
        // The check of `made` keeps a failed first import from looking up a table in an invalid
        // story; an empty grid then fails the comparison instead.
        return made.IsValid() ? tables.Grid(tables.TablesOf(made.GetUID()).at(0)) : std::vector<std::string>();
    };
    // In the first round 333 is written and placed, then 5 is written, and placing again must
    // still give 333. The second round does the same with 4444, which also shows that nothing is
    // carried over from the sequence before.
    for (const char* next : {"333", "4444"}) {
        SCOPED_TRACE(next);
        std::vector<std::vector<std::string>> grids;
        RunInCommandSequence(
            [&] {
                OneSheetWorkbook("changing.xlsx", "", cell(next));
                grids.push_back(placed());
                OneSheetWorkbook("changing.xlsx", "", cell("5"));
                grids.push_back(placed());
                return 0;
            },
            PMString("Import"));
        EXPECT_EQ(grids, (std::vector<std::vector<std::string>>{{next}, {next}}));
    }
    // Cut short in place, then replaced by a pipe and by a link to a device: refused by what they are now.
    const std::filesystem::path path = file.GetPath();
    // The changes build on each other and run in this order on one path. A reader that simply
    // opened the pipe would wait for a writer, and /dev/zero has no end, so a missing check of the
    // file's kind would hang the test instead of failing it.
    const std::vector<std::pair<std::function<void()>, std::string>> changes = {
        {[&] { std::filesystem::resize_file(path, 0); }, "the file is empty"},
        {[&] { std::filesystem::remove(path); ASSERT_EQ(::mkfifo(path.c_str(), 0600), 0); }, "not a file"},
        {[&] { std::filesystem::remove(path); std::filesystem::create_symlink("/dev/zero", path); }, "not a file"},
    };
    for (const auto& [change, alert] : changes) {
        SCOPED_TRACE(alert);
        change();
        d::ClearLogs(driver);
        const std::string before = docs.Dump();
        EXPECT_EQ(import->ImportWorkbook(file, Ref(rect), &made), kInvalidParameterError);
        EXPECT_EQ(docs.Dump(), before);
        const auto alerts = d::AlertLog(driver);
        ASSERT_EQ(alerts.size(), 1u);
        EXPECT_NE(alerts[0].find(alert), std::string::npos) << alerts[0];
    }
    // Removes the link and not the device it points to. Left in place, it would make the next run
    // write its workbook through the link.
    std::filesystem::remove(path);
}

// The first sheet in the list exists and the second does not, so whatever was done for Alpha must
// be gone again when the run stops at Nowhere.
TEST_F(WorkbookImportTest, AListedSheetThatCannotBeImportedStopsTheRunWithAnAlert)
{
    // The import takes its destination from the selection, so the frame has to be selected before
    // the run.
    docs.SelectItems({frame});
    const std::string before = docs.Dump();
    ExcelImportState state;
    state.sheetFiles = {SysFileToWideString(Fixture("three_sheets.xlsx"))};
    // Runs parallel to sheetFiles: the list at an index holds the sheets wanted from the workbook
    // at that index.
    state.sheetLists = {{WideString("Alpha"), WideString("Nowhere")}};
    state.sheetsListed = kTrue;
    RunInCommandSequence([&] { return static_cast<int>(ImportExcelSheets(state)); }, PMString("Table"));
    EXPECT_EQ(docs.Dump(), before);
    const auto alerts = d::AlertLog(driver);
    ASSERT_EQ(alerts.size(), 1u);
    EXPECT_NE(alerts[0].find("Cannot place sheet \"Nowhere\" of"), std::string::npos) << alerts[0];
    EXPECT_NE(alerts[0].find("three_sheets.xlsx"), std::string::npos) << alerts[0];
}

// However a run fails part way, with the first sheet placed and moved in, it says why in one alert that names the
// sheet and the workbook: the host's place of the sheet refused, or memory running out while the sheet is placed or
// while its table is moved into the frame. The document is as it was.
TEST_F(WorkbookImportTest, EveryFailureOfAnImportSaysWhyNamingTheSheet)
{
    docs.SelectItems({frame});
    struct Case {
        const char* name;
        std::function<void()> fault;
        std::string says;
    };
    // The number given with a fault is the occurrence at which it strikes: 2 lets Alpha's command
    // pass and hits Gamma's. Failures while the host places a sheet are worded as warnings with
    // "Cannot place", those of the run around it as information with "Cannot import".
    const std::vector<Case> cases = {
        {"the place of the second sheet fails", [&] { d::FailCommandAt(driver, kPlaceWorkbookCmdBoss, 2); },
         "warning: Cannot place sheet \"Gamma\" of " + Fixture("three_sheets.xlsx").GetPath().string() + ": the table cannot be made"},
        {"memory runs out placing the second sheet", [&] { d::RunOutOfMemoryAt(driver, kPlaceWorkbookCmdBoss, 2); },
         "warning: Cannot place sheet \"Gamma\" of " + Fixture("three_sheets.xlsx").GetPath().string() + ": ran out of memory"},
        {"memory runs out moving the second table in", [&] { d::RunOutOfMemoryAt(driver, kMoveTextCmdBoss, 2); },
         "information: Cannot import sheet \"Gamma\" of " + Fixture("three_sheets.xlsx").GetPath().string() + ": ran out of memory"},
        // Before a sheet is read, and once every sheet is in: the run says why as well.
        {"the frame to place the sheets in cannot be made", [&] { d::FailCommandAt(driver, kCreateSplineCmdBoss, 1); },
         "information: Cannot import the sheets: no frame can be made to place them in"},
        {"that frame cannot be deleted again", [&] { d::FailCommandAt(driver, kDeleteCmdBoss, 1); },
         "information: Cannot import the sheets: the frame they were placed in cannot be deleted"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        d::ClearLogs(driver);
        const std::string before = docs.Dump();
        ExcelImportState state;
        state.sheetFiles = {SysFileToWideString(Fixture("three_sheets.xlsx"))};
        state.sheetLists = {{WideString("Alpha"), WideString("Gamma")}};
        state.sheetsListed = kTrue;
        // Armed directly before the run, so that commands of the preparation are not counted as
        // occurrences.
        c.fault();
        RunInCommandSequence([&] { return static_cast<int>(ImportExcelSheets(state)); }, PMString("Table"));
        // Cleared before anything else happens, because a fault that was not reached would
        // otherwise strike in the next case.
        d::ClearCommandFaults(driver);
        EXPECT_EQ(docs.Dump(), before);
        // Compares the whole log, so a second alert or one with other wording fails as well.
        EXPECT_EQ(d::AlertLog(driver), std::vector<std::string>{c.says});
    }
}

// A failed import leaves the undo and redo steps as they were: the import undone before it can be redone.
TEST_F(WorkbookImportTest, AFailedImportKeepsTheUndoneImportToRedo)
{
    docs.SelectItems({frame});
    // Runs one import of the given sheets of three_sheets.xlsx as a command sequence named
    // "Table", the name that then stands in the redo history.
    const auto import = [&](const K2Vector<WideString>& sheets) {
        ExcelImportState state;
        state.sheetFiles = {SysFileToWideString(Fixture("three_sheets.xlsx"))};
        state.sheetLists = {sheets};
        state.sheetsListed = kTrue;
        RunInCommandSequence([&] { return static_cast<int>(ImportExcelSheets(state)); }, PMString("Table"));
    };
    import({WideString("Alpha")});
    const std::string imported = docs.Dump();
    // Undoing the good import is what creates the redo step that the failing import could destroy.
    ASSERT_TRUE(docs.Undo());
    const std::string undone = docs.Dump();
    const auto history = docs.History();
    ASSERT_EQ(docs.RedoHistory(), std::vector<std::string>{"Table"});
    import({WideString("Alpha"), WideString("Nowhere")});
    // The log was not cleared since the start, so a single entry also means that the successful
    // import raised no alert.
    ASSERT_EQ(d::AlertLog(driver).size(), 1u);
    EXPECT_EQ(docs.Dump(), undone);
    EXPECT_EQ(docs.History(), history);
    EXPECT_EQ(docs.RedoHistory(), std::vector<std::string>{"Table"});
    // The name in the history is not enough: redoing must bring back the very document the first
    // import had made.
    ASSERT_TRUE(docs.Redo());
    EXPECT_EQ(docs.Dump(), imported);
}

TEST_F(WorkbookImportTest, FailedAndCancelledImportsLeaveTheDocumentAsItWas)
{
    docs.SelectItems({frame});
    struct Case {
        const char* name;
        std::function<void(ExcelImportState&)> prepare;
    };
    // The first and last cases leave the sheet lists alone, so the run asks the chooser for files;
    // the middle one lists its sheets itself and is stopped at the progress bar after work was
    // done. In the last, other_app.xlsx raises the question that is answered with Break.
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
        // Drops what this case logged before the next one starts.
        d::ClearLogs(driver);
    }
}

TEST_F(WorkbookImportTest, ImportWithoutListingTakesTheWorkbooksLastFirstAndSkipsForeignOnes)
{
    docs.SelectItems({frame});
    // The foreign workbook stands between two good ones, so going on after the warning must skip
    // it and still reach the remaining one.
    d::QueueChooserAnswer(driver, {Fixture("second.xlsx").GetPath(), Fixture("other_app.xlsx").GetPath(),
                                   Fixture("mac_excel.xlsx").GetPath()});
    d::QueueAlertAnswer(driver, 1);  // "Run"
    // Left as constructed, with no sheets listed, so the files come from the chooser.
    ExcelImportState state;
    RunInCommandSequence([&] { return static_cast<int>(ImportExcelSheets(state)); }, PMString("Table"));
    d::Tables tables(driver);
    const std::vector<UID> made = tables.TablesOf(story);
    ASSERT_EQ(made.size(), 2u);
    // mac_excel.xlsx was chosen last, yet its table stands first in the story; the one from
    // second.xlsx, chosen first, follows.
    EXPECT_EQ(tables.Grid(made[0]), (std::vector<std::string>{"m"}));
    EXPECT_EQ(tables.Grid(made[1]), (std::vector<std::string>{"x|y", "1|2"}));
    const auto alerts = d::AlertLog(driver);
    // One question for the one foreign workbook, and no alert for the two that were placed.
    ASSERT_EQ(alerts.size(), 1u);
    EXPECT_NE(alerts[0].find("other_app.xlsx File error, whether to continue to run the program"), std::string::npos);
}

}  // namespace
