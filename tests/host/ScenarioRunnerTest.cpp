// The scenario runner at its edges: what it reads, where it writes, how much a step prints, a step that runs out of
// memory, and the CPU time it tells a benchmark.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdio>
#include <ctime>
#include <filesystem>
#include <fstream>
#include <new>
#include <sstream>
#include <string>
#include <vector>

#include "Documents.h"
#include "Driver.h"
#include "Scenario.h"
#include "host/files/UserFile.h"
#include "tests/support/HostileFiles.h"

namespace {

namespace fs = std::filesystem;
using host::runner::ScenarioError;

// Empties the test's own folder before handing it out, so that files left by an earlier run cannot
// satisfy a check that a file exists or break one that it does not. Each test needs a name of its
// own: a second call with the same name deletes what the first one put there.
fs::path Folder(const std::string& name)
{
    const auto dir = fs::path(GALLEY_TEST_OUTPUT_DIR) / "runner" / name;
    fs::remove_all(dir);
    fs::create_directories(dir);
    return dir;
}

// The driver lives as long as the fixture, so a document made by one Run is still there for the
// next Run in the same test, while GoogleTest gives each test a fresh fixture.
class ScenarioRunnerTest : public ::testing::Test {
protected:
    // Runs `text` as a scenario written in `folder`, its output in folder/out; the error, or "" when it ran.
    std::string Run(const fs::path& folder, const std::string& text)
    {
        const fs::path file = folder / "case.scn";
        // The stream is a temporary, closed and flushed at the end of this statement, so the whole
        // text is on disk before the runner opens the file.
        std::ofstream(file) << text;
        // The log starts empty for each run; otherwise lines of an earlier run would be counted by
        // tests that call Run in a loop.
        log.str("");
        try {
            host::runner::RunScenario(driver, file, folder / "out", log);
        } catch (const ScenarioError& e) {
            // Only a ScenarioError becomes text to compare. Any other exception leaves Run and
            // fails the test.
            return e.what();
        }
        return "";
    }

    host::driver::Driver driver;
    std::ostringstream log;
};

TEST_F(ScenarioRunnerTest, StepsWriteOnlyInsideTheOutputFolder)
{
    const fs::path folder = Folder("writes");
    const fs::path victim = folder / "victim.json";
    std::ofstream(victim) << "kept";
    const std::string start = "new-document D\nadd-spread 1\n";
    // The refused names either climb out of folder/out or are absolute. "sub/../../x.doc" starts
    // inside a subfolder but ends at folder/x.doc, the place the checks below look in.
    const std::vector<std::string> outside = {"save ../x.doc", "save sub/../../x.doc", "render ../x.svg", "dump " + (folder / "d.json").string(),
                                              "session-file " + victim.string(), "session-file ../victim.json"};
    for (const std::string& step : outside) {
        SCOPED_TRACE(step);
        const std::string error = Run(folder, start + step + "\n");
        EXPECT_NE(error.find("case.scn:3: "), std::string::npos) << error;
        EXPECT_NE(error.find("is not a file in the output folder"), std::string::npos) << error;
    }
    // The error alone would not show that the file was left untouched, as it could have been
    // emptied before the refusal; its old content shows it.
    std::ifstream in(victim);
    EXPECT_EQ(std::string(std::istreambuf_iterator<char>(in), {}), "kept");
    for (const char* name : {"x.doc", "x.svg", "d.json"}) EXPECT_FALSE(fs::exists(folder / name)) << name;

    // Inside it, in a subfolder too; a document is read from anywhere it is named.
    fs::create_directories(folder / "out" / "sub");
    // The load must follow the save, since it reads the file the save has just written, here by
    // its absolute path.
    EXPECT_EQ(Run(folder, start + "save sub/x.doc\nrender p.svg\nsession-file session.json\nload-document " +
                              (folder / "out" / "sub" / "x.doc").string() + "\n"),
              "");
    EXPECT_TRUE(fs::exists(folder / "out" / "sub" / "x.doc"));
    EXPECT_TRUE(fs::exists(folder / "out" / "p.svg"));
    EXPECT_NE(log.str().find("session file session.json"), std::string::npos);
}

TEST_F(ScenarioRunnerTest, AScenarioFileMustBeARegularFileOfAtMostItsCap)
{
    const fs::path folder = Folder("inputs");
    for (const auto& [what, file] : galley::test::MakeHostileFiles(folder / "hostile", host::files::kMaxScenarioFileBytes + 1)) {
        SCOPED_TRACE(what);
        try {
            host::runner::RunScenario(driver, file, folder / "out", log);
            // Without this, a file that ran without an error would pass with nothing compared.
            ADD_FAILURE() << "ran";
        } catch (const ScenarioError& e) {
            const std::string reason = what == "a file over the cap" ? "larger than 16 MiB" : "not a file";
            EXPECT_EQ(std::string(e.what()), "cannot read scenario " + file.string() + ": " + reason);
        }
    }
}

TEST_F(ScenarioRunnerTest, TableShowPrintsAtMostItsCapWithANote)
{
    const fs::path folder = Folder("table-show");
    const std::string start = "new-document D\nadd-spread 1\ntext-frame 1 10 10 400 400 x as f\n";
    struct Case {
        const char* table;
        std::size_t rows;  // printed
        const char* note;
    };
    // The first table is within both limits and gets no note. The second exceeds only the row
    // limit, 1500 against 1000, and the third only the column limit, 150 against 100.
    for (const Case& c : {Case{"table-insert @f 0 3 2", 3, nullptr},
                          Case{"table-insert @f 0 1500 1", 1000, "(1500 rows x 1 columns: only the first 1000 rows and 1 columns are shown)"},
                          Case{"table-insert @f 0 2 150 3", 2, "(2 rows x 150 columns: only the first 2 rows and 100 columns are shown)"}}) {
        SCOPED_TRACE(c.table);
        ASSERT_EQ(Run(folder, start + c.table + " as t\ntable-show @f\n"), "");
        std::istringstream lines(log.str());
        std::size_t rows = 0, cells = 0;
        std::string note;
        bool shown = false;
        for (std::string line; std::getline(lines, line);) {
            // Once the echoed step has been seen, the flag stays set, so indented output of
            // earlier steps is not counted as table rows.
            shown = shown || line == "> table-show @f";
            if (!shown || line.rfind("  ", 0) != 0) continue;
            // A note also starts with two spaces, so it has to be taken out before rows are
            // counted; otherwise the 1500-row table would give 1001 instead of 1000.
            if (line.rfind("  (", 0) == 0) {
                note = line.substr(2);
                continue;
            }
            ++rows;
            // Bars stand between cells, so 99 bars make 100 cells and a row without a bar has one.
            cells = static_cast<std::size_t>(std::count(line.begin(), line.end(), '|')) + 1;
        }
        EXPECT_EQ(rows, c.rows);
        EXPECT_LE(cells, 100u);
        EXPECT_EQ(note, c.note ? c.note : "");
    }
}

// Spends 20 ms of the process's CPU time.
const host::runner::StepRegistration gBusy("test-spend-cpu", "test-spend-cpu  -- spends 20 ms of CPU time",
                                           [](host::runner::StepContext&, const std::vector<std::string>&) {
                                               const auto now = [] {
                                                   timespec t{};
                                                   clock_gettime(CLOCK_PROCESS_CPUTIME_ID, &t);
                                                   return double(t.tv_sec) + double(t.tv_nsec) * 1e-9;
                                               };
                                               // The loop has to keep computing: a sleep would
                                               // hardly advance the process's CPU clock.
                                               for (const double start = now(); now() - start < 0.02;) {
                                               }
                                           });

TEST_F(ScenarioRunnerTest, CpuTimeTellsTheUserAndSystemTimeSoFarAsBenchmarksReadIt)
{
    const fs::path folder = Folder("cpu-time");
    ASSERT_EQ(Run(folder, "cpu-time\ntest-spend-cpu\ncpu-time\n"), "");
    std::vector<double> totals;
    std::istringstream lines(log.str());
    for (std::string line; std::getline(lines, line);) {
        double user = -1, system = -1;
        char tail[8] = {};
        if (line.rfind("cpu time ", 0) != 0) continue;
        // All three fields must be read: two numbers and the closing word. The width 7 leaves room
        // in the 8-byte buffer for the terminating zero.
        ASSERT_EQ(std::sscanf(line.c_str(), "cpu time %lf user %lf %7s", &user, &system, tail), 3) << line;
        EXPECT_STREQ(tail, "system");
        EXPECT_GE(user, 0.0);
        EXPECT_GE(system, 0.0);
        // User and system time are added because the busy step's time may fall in either of them.
        totals.push_back(user + system);
    }
    ASSERT_EQ(totals.size(), 2u) << log.str();
    EXPECT_GE(totals[1] - totals[0], 0.019);  // what the step between them spent, to the clock's microsecond
    EXPECT_EQ(Run(folder, "cpu-time now\n"), "case.scn:1: usage: cpu-time");
}

// Font names come from the font files: a line feed in a file's name, or any other control character, is printed
// escaped, so that the listing keeps one line for each font and each file skipped, and no name passes for another
// font. Names with nothing to escape print as they are.
TEST_F(ScenarioRunnerTest, FontNamesArePrintedEscapedEachOnItsOwnLine)
{
    const fs::path folder = Folder("font-names");
    const fs::path fonts = folder / "fonts";
    fs::create_directories(fonts);
    // A valid font is copied under a name whose second line, if printed raw, would look like an
    // entry for another font.
    fs::copy_file(fs::path(GALLEY_SOURCE_DIR) / "tests" / "fixtures" / "fonts" / "GalleyCafe-Regular.ttf",
                  fonts / "x\nfont Forged \u2028 Regular.ttf");
    std::ofstream(fonts / "broken\r\x1b[2K\\skipped nothing.ttf") << "no font";
    ASSERT_EQ(Run(folder, "fonts fonts\n"), "");
    std::vector<std::string> lines;
    std::istringstream in(log.str());
    for (std::string line; std::getline(in, line);) lines.push_back(line);
    // The whole log is compared, so an extra line fails too. A backslash in a name is doubled,
    // which keeps it distinct from the escapes, while the é of the family name stays as it is.
    EXPECT_EQ(lines, (std::vector<std::string>{
                         "> fonts fonts",
                         "font Galley Caf\xC3\xA9 / Regular / GalleyCafe-Regular / x\\nfont Forged \\u2028 Regular.ttf",
                         "skipped " + fonts.string() + "/broken\\r\\u001B[2K\\\\skipped nothing.ttf: is cut short"}));
}

// Stands for a step that changes the document and then runs out of memory.
const host::runner::StepRegistration gExhausting("test-exhaust-memory", "test-exhaust-memory  -- adds a rectangle, then runs out of memory",
                                                 [](host::runner::StepContext& c, const std::vector<std::string>&) {
                                                     // The change comes before the throw so that there is
                                                     // something to undo when the step fails.
                                                     host::driver::Documents(c.driver).AddRectangle(1, PMRect(0, 0, 10, 10));
                                                     throw std::bad_alloc();
                                                 });

TEST_F(ScenarioRunnerTest, AStepThatRunsOutOfMemoryIsNamedAndLeavesTheDocumentAsItWas)
{
    const fs::path folder = Folder("memory");
    // This run leaves its document in the driver, and the dump taken after it is the state the
    // failing step must return to.
    ASSERT_EQ(Run(folder, "new-document D\nadd-spread 1\nrectangle 1 5 5 20 20\n"), "");
    host::driver::Documents docs(driver);
    const std::string before = docs.Dump();
    EXPECT_EQ(Run(folder, "test-exhaust-memory\n"),
              "case.scn:1: step \"test-exhaust-memory\" ran out of memory; the front document is as it was before the step");
    EXPECT_EQ(docs.Dump(), before);
}

}  // namespace
