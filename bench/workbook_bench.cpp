// Workbooks of many sheets, listed and imported, beside libzip and expat reading the same parts directly, at
// 30, 300 and 3,000 sheets (each sheet three rows of two cells, one of them a shared string). The workbook is
// written anew before each repetition (outside the timing), so that every side reads a file it has not read.
//
//   List/n          the toolbox's listing of the workbook's sheets with rows (ReadExcelSheets).
//   HostImport/n    every sheet placed as a table by the host (the sheet-name script, then ImportWorkbook into
//                   one graphic frame), one after another.
//   Import/n        the toolbox's import of every listed sheet into the selected text frame (ImportExcelSheets in
//                   its command sequence): the host's placing plus moving each table into the frame's story.
//   Raw/n           the peer: the file read once, the archive opened over it with libzip, xl/workbook.xml and
//                   the shared strings parsed with expat, then every sheet's part inflated and parsed, its cells
//                   counted.
//
// Run the sides alternating: build/bench/bin/workbook_bench --benchmark_enable_random_interleaving=true
#include <benchmark/benchmark.h>
#include <expat.h>
#include <zip.h>

#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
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

// The peer: what reading every sheet takes with the libraries alone.
struct Counter {
    int elements = 0;
    std::vector<std::string> names;
};
void CountStart(void* data, const XML_Char* name, const XML_Char** attributes)
{
    auto* counter = static_cast<Counter*>(data);
    ++counter->elements;
    if (std::string_view(name) != "sheet") return;
    for (const XML_Char** a = attributes; *a; a += 2) {
        if (std::string_view(a[0]) == "name") counter->names.emplace_back(a[1]);
    }
}
void CountEnd(void*, const XML_Char*) {}

bool ParseEntry(zip_t* archive, const std::string& name, Counter& counter)
{
    zip_file_t* entry = zip_fopen(archive, name.c_str(), 0);
    if (!entry) return false;
    XML_Parser parser = XML_ParserCreate(nullptr);
    XML_SetUserData(parser, &counter);
    XML_SetElementHandler(parser, CountStart, CountEnd);
    char buffer[64 * 1024];
    bool good = true;
    for (;;) {
        const zip_int64_t got = zip_fread(entry, buffer, sizeof buffer);
        if (got < 0 || XML_Parse(parser, buffer, static_cast<int>(got), got == 0) == XML_STATUS_ERROR) good = false;
        if (got <= 0 || !good) break;
    }
    XML_ParserFree(parser);
    zip_fclose(entry);
    return good;
}

void Raw(benchmark::State& state)
{
    const int n = static_cast<int>(state.range(0));
    const fs::path file = WriteWorkbook(n);
    for (auto _ : state) {
        std::ifstream in(file, std::ios::binary);
        const std::string bytes((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
        zip_error_t error;
        zip_error_init(&error);
        zip_source_t* source = zip_source_buffer_create(bytes.data(), bytes.size(), 0, &error);
        zip_t* archive = zip_open_from_source(source, ZIP_RDONLY | ZIP_CHECKCONS, &error);
        Counter sheets, cells;
        bool good = archive && ParseEntry(archive, "xl/workbook.xml", sheets) && ParseEntry(archive, "xl/sharedStrings.xml", cells);
        for (int i = 1; good && i <= n; ++i) good = ParseEntry(archive, "xl/worksheets/sheet" + std::to_string(i) + ".xml", cells);
        if (!good || static_cast<int>(sheets.names.size()) != n) state.SkipWithError("the workbook was not read");
        benchmark::DoNotOptimize(cells.elements);
        if (archive) zip_discard(archive);
        zip_error_fini(&error);
    }
    fs::remove(file);
}
BENCHMARK(Raw)->Apply(Sizes);

}  // namespace

BENCHMARK_MAIN();
