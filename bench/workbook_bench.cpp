// Workbooks of many sheets, listed and imported, beside libzip and expat reading the same parts directly, at
// 30, 300 and 3,000 sheets (each sheet three rows of two cells, one of them a shared string). The workbook is
// written anew before each repetition (outside the timing), so that every side reads a file it has not read.
//
//   List/n          the toolbox's listing of the workbook's sheets with rows (ReadExcelSheets).
//   HostImport/n    every sheet placed as a table by the host (the sheet-name script, then ImportWorkbook into
//                   one graphic frame), one after another.
//   Import/n        the toolbox's import of every listed sheet into the selected text frame (ImportExcelSheets in
//                   its command sequence): the host's placing plus moving each table into the frame's story.
//   Raw/n           the peer: the file read once, the archive opened over it with libzip, the workbook part, its
//                   relationships and the shared strings parsed with expat, then every sheet's part inflated and
//                   parsed, its cells decoded to text as the import decodes them.
//
// Run the sides alternating: build/bench/bin/workbook_bench --benchmark_enable_random_interleaving=true
#include <benchmark/benchmark.h>
#include <expat.h>
#include <zip.h>

#include <filesystem>
#include <fstream>
#include <string>
#include <string_view>
#include <unordered_map>
#include <utility>
#include <vector>

#include "Documents.h"
#include "GrowthSeries.h"
#include "common/CommandSequence.h"
#include "host/core/InterfacePtr.h"
#include "host/document/IWorkbookImport.h"
#include "host/document/Utils.h"
#include "tools/tables/ExcelImport.h"
#include "tools/tables/WorkbookReader.h"

namespace {

namespace d = host::driver;
namespace fs = std::filesystem;

void Sizes(benchmark::internal::Benchmark* b)
{
    b->Unit(benchmark::kMillisecond)->Iterations(1)->Repetitions(5)->ReportAggregatesOnly(true)->ComputeStatistics("min", bench::Min);
    for (int n : {30, 300, 3000}) b->Arg(n);
}

std::string SheetName(int i) { return "Sheet" + std::to_string(i); }

// A workbook of n sheets, written with libzip (compressed as a spreadsheet program writes it).
fs::path WriteWorkbook(int n)
{
    const fs::path file = fs::temp_directory_path() / ("workbook_bench_" + std::to_string(::getpid()) + "_" + std::to_string(n) + ".xlsx");
    std::vector<std::pair<std::string, std::string>> parts;
    parts.emplace_back("docProps/app.xml", "<Properties><Application>Microsoft Excel</Application></Properties>");
    std::string workbook = "<workbook xmlns:r=\"r\"><sheets>", rels = "<Relationships>", shared = "<sst>";
    for (int i = 1; i <= n; ++i) {
        const std::string k = std::to_string(i);
        workbook += "<sheet name=\"" + SheetName(i) + "\" sheetId=\"" + k + "\" r:id=\"rId" + k + "\"/>";
        rels += "<Relationship Id=\"rId" + k + "\" Target=\"worksheets/sheet" + k + ".xml\"/>";
        shared += "<si><t>title " + k + "</t></si>";
        std::string sheet = "<worksheet><sheetData>";
        for (int r = 1; r <= 3; ++r) {
            const std::string row = std::to_string(r);
            sheet += "<row r=\"" + row + "\"><c r=\"A" + row + "\" t=\"s\"><v>" + std::to_string(i - 1) + "</v></c><c r=\"B" + row +
                     "\"><v>" + std::to_string(i * r) + "</v></c></row>";
        }
        parts.emplace_back("xl/worksheets/sheet" + k + ".xml", sheet + "</sheetData></worksheet>");
    }
    parts.emplace_back("xl/workbook.xml", workbook + "</sheets></workbook>");
    parts.emplace_back("xl/_rels/workbook.xml.rels", rels + "</Relationships>");
    parts.emplace_back("xl/sharedStrings.xml", shared + "</sst>");
    fs::remove(file);
    int error = 0;
    zip_t* archive = zip_open(file.c_str(), ZIP_CREATE | ZIP_TRUNCATE, &error);
    for (const auto& [name, xml] : parts) {
        zip_source_t* source = zip_source_buffer(archive, xml.data(), xml.size(), 0);
        zip_file_add(archive, name.c_str(), source, ZIP_FL_OVERWRITE);
    }
    zip_close(archive);
    return file;
}

struct Host {
    d::Driver driver;
    d::Documents docs{driver};
};
Host& TheHost()
{
    static Host host;
    return host;
}

void List(benchmark::State& state)
{
    const int n = static_cast<int>(state.range(0));
    const fs::path file = WriteWorkbook(n);
    TheHost();
    for (auto _ : state) {
        K2Vector<WideString> names;
        if (ReadExcelSheets(IDFile(file), names) != WorkbookKind::kExcel || static_cast<int>(names.size()) != n) {
            state.SkipWithError("the workbook was not listed");
        }
        benchmark::DoNotOptimize(names);
    }
    fs::remove(file);
}
BENCHMARK(List)->Apply(Sizes);

void HostImport(benchmark::State& state)
{
    const int n = static_cast<int>(state.range(0));
    const fs::path file = WriteWorkbook(n);
    Host& host = TheHost();
    host.docs.New("Workbook", 600, 800);
    host.docs.AddSpread(1);
    const UID rect = host.docs.AddRectangle(1, PMRect(10, 10, 590, 790));
    IDataBase* db = host.docs.Front();
    Utils<IWorkbookImportUtils> import;
    for (auto _ : state) {
        for (int i = 1; i <= n; ++i) {
            UIDRef made;
            if (SetExcelImportSheet(PMString(SheetName(i))) != 0 || import->ImportWorkbook(IDFile(file), UIDRef(db, rect), &made) != kSuccess) {
                state.SkipWithError("a sheet was not placed");
                break;
            }
        }
    }
    host.docs.Close();
    fs::remove(file);
}
BENCHMARK(HostImport)->Apply(Sizes);

void Import(benchmark::State& state)
{
    const int n = static_cast<int>(state.range(0));
    const fs::path file = WriteWorkbook(n);
    Host& host = TheHost();
    host.docs.New("Workbook", 600, 800);
    host.docs.AddSpread(1);
    const UID frame = host.docs.AddTextFrame(1, PMRect(10, 10, 590, 790), "");
    host.docs.SelectItems({frame});
    ExcelImportState import;
    import.sheetFiles.push_back(SysFileToWideString(IDFile(file)));
    import.sheetLists.emplace_back();
    for (int i = 1; i <= n; ++i) import.sheetLists.back().push_back(WideString(SheetName(i).c_str()));
    import.sheetsListed = kTrue;
    for (auto _ : state) {
        int result = 1;
        RunInCommandSequence([&] { return result = static_cast<int>(ImportExcelSheets(import)); }, PMString("Table"));
        if (result != 0) state.SkipWithError("the sheets were not imported");
    }
    host.docs.Close();
    fs::remove(file);
}
BENCHMARK(Import)->Apply(Sizes);

// The peer: what reading every sheet takes with the libraries alone, doing what the import needs of them and no
// more: the sheets' names and their relationship ids from the workbook part, the ids' targets from its
// relationships, the shared strings' texts, then each sheet's part found by its target, inflated and parsed, and
// each of its cells decoded (its reference to a row and column, its value to text, a shared string's index to
// that string) into a list of cells. One parser serves every part, made ready for each.
struct Cell {
    int row = 0, col = 0;
    std::string text;
};
struct Reader {
    std::vector<std::pair<std::string, std::string>> sheets;  // name, relationship id
    std::unordered_map<std::string, std::string> targets;    // relationship id, part name
    std::vector<std::string> shared;
    std::vector<Cell> cells;
    enum class Part { kWorkbook, kRelationships, kShared, kSheet } part = Part::kWorkbook;
    bool inText = false, inValue = false, sharedCell = false;
    std::string value;
};
const char* AttributeOf(const XML_Char** attributes, std::string_view name)
{
    for (const XML_Char** a = attributes; *a; a += 2) {
        if (name == a[0]) return a[1];
    }
    return nullptr;
}
void ReadStart(void* data, const XML_Char* element, const XML_Char** attributes)
{
    auto* reader = static_cast<Reader*>(data);
    const std::string_view name(element);
    switch (reader->part) {
    case Reader::Part::kWorkbook:
        if (name == "sheet") {
            const char *sheet = AttributeOf(attributes, "name"), *id = AttributeOf(attributes, "r:id");
            if (sheet && id) reader->sheets.emplace_back(sheet, id);
        }
        break;
    case Reader::Part::kRelationships:
        if (name == "Relationship") {
            const char *id = AttributeOf(attributes, "Id"), *target = AttributeOf(attributes, "Target");
            if (id && target) reader->targets[id] = std::string("xl/") + target;
        }
        break;
    case Reader::Part::kShared:
        if (name == "si") reader->shared.emplace_back();
        reader->inText = name == "t";
        break;
    case Reader::Part::kSheet:
        if (name == "c") {
            Cell cell;
            const char* ref = AttributeOf(attributes, "r");
            for (; ref && *ref >= 'A' && *ref <= 'Z'; ++ref) cell.col = cell.col * 26 + (*ref - 'A' + 1);
            for (; ref && *ref >= '0' && *ref <= '9'; ++ref) cell.row = cell.row * 10 + (*ref - '0');
            --cell.col, --cell.row;
            const char* type = AttributeOf(attributes, "t");
            reader->sharedCell = type && std::string_view(type) == "s";
            reader->cells.push_back(std::move(cell));
            reader->value.clear();
        }
        reader->inValue = name == "v";
        break;
    }
}
void ReadEnd(void* data, const XML_Char* element)
{
    auto* reader = static_cast<Reader*>(data);
    reader->inText = reader->inValue = false;
    if (reader->part != Reader::Part::kSheet || std::string_view(element) != "c") return;
    std::string& text = reader->cells.back().text;
    if (!reader->sharedCell) {
        text = std::move(reader->value);
        return;
    }
    const std::size_t k = std::strtoul(reader->value.c_str(), nullptr, 10);
    if (k < reader->shared.size()) text = reader->shared[k];
}
void ReadText(void* data, const XML_Char* text, int length)
{
    auto* reader = static_cast<Reader*>(data);
    if (reader->inText && !reader->shared.empty()) reader->shared.back().append(text, static_cast<std::size_t>(length));
    if (reader->inValue) reader->value.append(text, static_cast<std::size_t>(length));
}

bool ParseEntry(zip_t* archive, XML_Parser parser, const std::string& name, Reader& reader, Reader::Part part)
{
    zip_file_t* entry = zip_fopen(archive, name.c_str(), 0);
    if (!entry) return false;
    XML_ParserReset(parser, nullptr);
    XML_SetUserData(parser, &reader);
    XML_SetElementHandler(parser, ReadStart, ReadEnd);
    XML_SetCharacterDataHandler(parser, ReadText);
    reader.part = part;
    char buffer[64 * 1024];
    bool good = true;
    for (;;) {
        const zip_int64_t got = zip_fread(entry, buffer, sizeof buffer);
        if (got < 0 || XML_Parse(parser, buffer, static_cast<int>(got), got == 0) == XML_STATUS_ERROR) good = false;
        if (got <= 0 || !good) break;
    }
    zip_fclose(entry);
    return good;
}

void Raw(benchmark::State& state)
{
    const int n = static_cast<int>(state.range(0));
    const fs::path file = WriteWorkbook(n);
    std::size_t cells = 0;
    for (auto _ : state) {
        // The file in one read of its size, as the host reads it.
        std::ifstream in(file, std::ios::binary);
        std::string bytes(static_cast<std::size_t>(fs::file_size(file)), '\0');
        in.read(bytes.data(), static_cast<std::streamsize>(bytes.size()));
        zip_error_t error;
        zip_error_init(&error);
        zip_source_t* source = zip_source_buffer_create(bytes.data(), bytes.size(), 0, &error);
        zip_t* archive = zip_open_from_source(source, ZIP_RDONLY | ZIP_CHECKCONS, &error);
        XML_Parser parser = XML_ParserCreate(nullptr);
        Reader reader;
        bool good = archive && ParseEntry(archive, parser, "xl/workbook.xml", reader, Reader::Part::kWorkbook) &&
                    ParseEntry(archive, parser, "xl/_rels/workbook.xml.rels", reader, Reader::Part::kRelationships) &&
                    ParseEntry(archive, parser, "xl/sharedStrings.xml", reader, Reader::Part::kShared);
        cells = 0;
        for (const auto& [name, id] : reader.sheets) {
            const auto target = reader.targets.find(id);
            reader.cells.clear();
            good = good && target != reader.targets.end() && ParseEntry(archive, parser, target->second, reader, Reader::Part::kSheet);
            if (!good) break;
            cells += reader.cells.size();
            benchmark::DoNotOptimize(reader.cells.data());
        }
        if (!good || static_cast<int>(reader.sheets.size()) != n || cells != static_cast<std::size_t>(6 * n)) {
            state.SkipWithError("the workbook was not read");
        }
        XML_ParserFree(parser);
        if (archive) zip_discard(archive);
        zip_error_fini(&error);
    }
    fs::remove(file);
}
BENCHMARK(Raw)->Apply(Sizes);

}  // namespace

BENCHMARK_MAIN();
