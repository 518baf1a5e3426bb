// Steps that build tables in stories and show them: insert, fill cells, set header and footer rows, merge,
// select cells. A table can be named with a trailing "as NAME" and referred to as @NAME.
#include <algorithm>

#include "Documents.h"
#include "Scenario.h"
#include "Tables.h"
#include "steps/ItemNames.h"
#include "steps/StepArgs.h"

namespace host::runner {
namespace {

// Turns one-line scenario commands into calls on the Documents and Tables drivers and prints a
// short result for each. Every step is a namespace-scope registration object holding the command
// word, its usage text and a lambda that receives the arguments. The two steps that create a table
// end in this helper, which stores the table's UID under the given name, so later steps can find
// it through ResolveItem. A name used again points to the newer table, and an empty name stores
// nothing. The table must exist before it can be named.
void Named(StepContext& c, UID table, const std::string& name)
{
    if (!name.empty()) ItemNames()[name] = table;
    c.Print("table " + std::to_string(table.Get()) + (name.empty() ? "" : " (" + name + ")"));
}

const StepRegistration gInsert("table-insert", "table-insert FRAME AT ROWS COLS [WIDTH] [as NAME]  -- an empty table anchored at AT of the frame's story",
                               [](StepContext& c, const Args& args) {
                                   // The arguments arrive const, so a copy is made for
                                   // TakeItemName to work on. The name has to be taken before the
                                   // size check, because the limits of 4 and 5 count only FRAME,
                                   // AT, ROWS, COLS and WIDTH.
                                   Args a = args;
                                   const std::string name = TakeItemName(a);
                                   if (a.size() < 4 || a.size() > 5) throw ScenarioError("usage: table-insert FRAME AT ROWS COLS [WIDTH] [as NAME]");
                                   host::driver::Documents docs(c.driver);
                                   host::driver::Tables tables(c.driver);
                                   // A missing fifth argument gives a width of 60.
                                   const double width = a.size() == 5 ? ParseWhole(a[4]) : 60;
                                   // The insertion is an argument of Named, so it finishes first;
                                   // if it throws, no name is stored.
                                   Named(c, tables.Insert(docs.StoryOf(ResolveItem(a[0])), ParseWhole(a[1]), ParseWhole(a[2]), ParseWhole(a[3]), width), name);
                               });

const StepRegistration gGrid("table-grid", "table-grid FRAME AT \"a|b\" \"c|d\" ... [as NAME]  -- a table holding the texts, one row per argument",
                             [](StepContext& c, const Args& args) {
                                 Args a = args;
                                 const std::string name = TakeItemName(a);
                                 if (a.size() < 3) throw ScenarioError("usage: table-grid FRAME AT ROW... [as NAME]");
                                 host::driver::Documents docs(c.driver);
                                 host::driver::Tables tables(c.driver);
                                 // Rows begin after FRAME and AT, at index 2. With "F 0 a|b c|d"
                                 // this gives two strings, "a|b" and "c|d", still unsplit:
                                 // InsertGrid receives the bars as they are. The name was taken
                                 // off earlier, so it does not end up as a row.
                                 const Args rows(a.begin() + 2, a.end());
                                 Named(c, tables.InsertGrid(docs.StoryOf(ResolveItem(a[0])), ParseWhole(a[1]), rows), name);
                             });

// TEXT has to be a single argument, since exactly four are accepted.
const StepRegistration gCell("table-cell", "table-cell TABLE ROW COL TEXT  -- replace a cell's text", [](StepContext& c, const Args& a) {
    if (a.size() != 4) throw ScenarioError("usage: table-cell TABLE ROW COL TEXT");
    host::driver::Tables tables(c.driver);
    tables.SetCellText(ResolveItem(a[0]), ParseWhole(a[1]), ParseWhole(a[2]), a[3]);
    c.Print("cell " + a[1] + "," + a[2]);
});

const StepRegistration gRows("table-rows", "table-rows TABLE HEADER FOOTER  -- the counts of header and footer rows",
                             [](StepContext& c, const Args& a) {
                                 if (a.size() != 3) throw ScenarioError("usage: table-rows TABLE HEADER FOOTER");
                                 host::driver::Tables tables(c.driver);
                                 // The header count is applied before the footer argument is read,
                                 // so an exception from the second call leaves the new header
                                 // count in place.
                                 tables.SetHeaderRows(ResolveItem(a[0]), ParseWhole(a[1]));
                                 tables.SetFooterRows(ResolveItem(a[0]), ParseWhole(a[2]));
                                 c.Print("header " + a[1] + " footer " + a[2]);
                             });

// BOTTOM and RIGHT are one past the last merged cell: 0 0 2 3 covers rows 0 to 1 and columns 0 to
// 2, six cells.
const StepRegistration gMerge("table-merge", "table-merge TABLE TOP LEFT BOTTOM RIGHT  -- merge the cells (bottom and right exclusive)",
                              [](StepContext& c, const Args& a) {
                                  if (a.size() != 5) throw ScenarioError("usage: table-merge TABLE TOP LEFT BOTTOM RIGHT");
                                  host::driver::Tables tables(c.driver);
                                  tables.Merge(ResolveItem(a[0]), ParseWhole(a[1]), ParseWhole(a[2]), ParseWhole(a[3]), ParseWhole(a[4]));
                                  c.Print("merged");
                              });

// The selection is made through Documents, not Tables, though the corners come in the same order
// as for table-merge.
const StepRegistration gSelect("select-cells", "select-cells TABLE TOP LEFT BOTTOM RIGHT  -- a table selection of those cells",
                               [](StepContext& c, const Args& a) {
                                   if (a.size() != 5) throw ScenarioError("usage: select-cells TABLE TOP LEFT BOTTOM RIGHT");
                                   host::driver::Documents docs(c.driver);
                                   docs.SelectCells(ResolveItem(a[0]), ParseWhole(a[1]), ParseWhole(a[2]), ParseWhole(a[3]), ParseWhole(a[4]));
                                   c.Print("selected cells");
                               });

// What table-show prints of a table at most.
constexpr int32 kShownRows = 1000;
// The usage text of table-show repeats both limits as plain numbers, so change them together.
constexpr int32 kShownColumns = 100;

const StepRegistration gShow("table-show", "table-show FRAME  -- every table of the frame's story, row by row (at most 1000 rows of 100 cells each)", [](StepContext& c, const Args& a) {
    if (a.size() != 1) throw ScenarioError("usage: table-show FRAME");
    host::driver::Documents docs(c.driver);
    host::driver::Tables tables(c.driver);
    // A story without tables gives an empty list: the step prints "tables 0" and the loop does
    // nothing.
    const std::vector<UID> list = tables.TablesOf(docs.StoryOf(ResolveItem(a[0])));
    c.Print("tables " + std::to_string(list.size()));
    for (UID t : list) {
        // This heading has to be printed before GridRows runs, because the callback prints the
        // rows during that call.
        c.Print("table " + std::to_string(t.Get()) + " at " + std::to_string(tables.AnchorIndex(t)));
        // Each row printed as it is made.
        const auto [rows, cols] = tables.GridRows(t, kShownRows, kShownColumns, [&c](std::string row) { c.Print("  " + row); });
        // GridRows returns the table's full size, not the size shown, which is how a cut is
        // noticed. A table of 1500 rows and 40 columns prints its first 1000 rows, then a note
        // with "1500 rows x 40 columns" and "first 1000 rows and 40 columns", as min keeps the
        // smaller number for each direction.
        if (rows > kShownRows || cols > kShownColumns) {
            c.Print("  (" + std::to_string(rows) + " rows x " + std::to_string(cols) + " columns: only the first " +
                    std::to_string(std::min(rows, kShownRows)) + " rows and " + std::to_string(std::min(cols, kShownColumns)) +
                    " columns are shown)");
        }
    }
});

}  // namespace
}  // namespace host::runner
