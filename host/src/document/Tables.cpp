// Tables: their records, their cell threads after the story's main thread, the edits of rows, columns and
// cells, and the interfaces the plug-ins reach them through.
#include <algorithm>
#include <cmath>
#include <memory>
#include <unordered_set>

#include "DocImpl.h"
#include "DocumentsArea.h"
#include "HostCommands.h"
#include "Limits.h"
#include "StoryEdit.h"
#include "core/Application.h"
#include "host/document/ITable.h"
#include "host/document/Utils.h"
#include "host/styles/StyleIDs.h"

namespace host::doc {

// ---- Cell threads ----

int32 Document::AnchorsBefore(const Record& story, int32 index) const
{
    // The count stops at the end of the main thread, as the cells' text lies after it. An index
    // past that end gives the count for the whole main thread, and a negative one gives 0.
    const int32 end = std::min<int32>(index, MainLength(story));
    return static_cast<int32>(story.Lists().text.Count(kTableMarker, 0, static_cast<std::size_t>(std::max<int32>(0, end))));
}

// The order is the table's place in the story's list, or -1 if the story does not list it. The
// same number picks the table's marker in the main text and its group of cell threads, so the
// list, the markers and the thread groups must keep one order. The search is linear in the number
// of tables.
int32 Document::TableOrder(const Record& story, UID table) const
{
    const auto it = std::find(story.Lists().tables.begin(), story.Lists().tables.end(), table);
    return it == story.Lists().tables.end() ? -1 : static_cast<int32>(it - story.Lists().tables.begin());
}

// Turns the tables first .. first + count - 1 into a range of thread indices [from, to) and a
// range of the story's text. GroupStart counts text from the first cell, so the main thread's
// length is added. With a main thread of 100, a first table with cells of 2 and 3 and a second
// with one cell of 4, first = 1 and count = 1 give start 105 and length 4.
void Document::TableThreads(const Record& story, int32 first, int32 count, std::size_t* from, std::size_t* to, int32* start,
                            int32* length) const
{
    // The cells' threads come first, one group of threads per table in the story's table order. No tables: one
    // descent finds where their threads would start.
    int32 begin = 0, end = 0;
    *from = story.Lists().threads.GroupStart(first, &begin);
    *to = count > 0 ? story.Lists().threads.GroupStart(first + count, &end) : *from;
    // For an empty range end was never measured; taking begin makes the length 0 instead of
    // -begin.
    if (count <= 0) end = begin;
    if (start) *start = MainLength(story) + begin;
    if (length) *length = end - begin;
}

// Splits the text of a range of tables into cells, each with its own slice of every strand and its
// own anchor entries. ReplaceTableTexts is the way back. A count of 0 or less gives an empty list.
std::vector<Document::TableTexts> Document::ReadTableTexts(const Record& story, int32 first, int32 count) const
{
    std::vector<TableTexts> out;
    if (count <= 0) return out;
    std::size_t from = 0, to = 0;
    int32 start = 0, length = 0;
    TableThreads(story, first, count, &from, &to, &start, &length);
    int32 pos = start;
    // The anchor entries of the cells, taken in order as the cells' U+FFFC come.
    const std::vector<UID> anchors = AnchorsOf(story, start, start + length);
    // One counter runs through all the cells, since AnchorsOf gives a single list for the whole
    // range.
    std::size_t nextAnchor = 0;
    story.Lists().threads.ForEachChunk(from, to, [&](const Thread* threads, std::size_t n) {
        for (const Thread* t = threads; t != threads + n; ++t) {
            // A table's threads are adjacent, so a change of owner is where the next table begins.
            if (out.empty() || out.back().table != t->owner) out.push_back(TableTexts{t->owner, {}});
            CellText cell;
            cell.text = story.Lists().text.substr(static_cast<std::size_t>(pos), static_cast<std::size_t>(t->length));
            // The slice counts from the cell's own start, so a cell can be put back at another
            // place without shifting its runs.
            for (const auto& [cls, runs] : story.Lists().strands) cell.runs[cls] = RunsSlice(runs, pos, t->length);
            for (char32_t c : cell.text) {
                // If there are fewer entries than U+FFFC characters, the last characters get no
                // entry; ReplaceTableCells fills such gaps with kInvalidUID.
                if (c == kTextChar_ObjectReplacementCharacter && nextAnchor < anchors.size()) cell.anchors.push_back(anchors[nextAnchor++]);
            }
            out.back().cells.push_back(std::move(cell));
            pos += t->length;
        }
    });
    return out;
}

// Joins the cells into one TableCells and leaves the edit of the story to ReplaceTableCells. The
// cells must come table by table and, in each table, in cell order, because that order becomes the
// thread order.
void Document::ReplaceTableTexts(UID storyUID, int32 first, int32 count, const std::vector<TableTexts>& tables)
{
    // The cells gathered left to right: their text, threads and each of the story's strands' runs.
    const StrandMap& strands = Get(storyUID)->Lists().strands;
    TableCells cells;
    // The sizes are summed first so that the text and the lists are allocated once.
    std::size_t cellCount = 0, textLength = 0;
    for (const TableTexts& t : tables) {
        cellCount += t.cells.size();
        for (const CellText& cell : t.cells) textLength += cell.text.size();
    }
    cells.text.reserve(textLength);
    cells.threads.reserve(cellCount);
    cells.tables.reserve(tables.size());
    // One builder for each strand, addressed by the strand's place in the map. The loops below
    // count k in step with the same map, which must not change until the last of them is through.
    const auto runs = std::make_unique<RunsBuilder[]>(strands.size());
    for (const TableTexts& t : tables) {
        cells.tables.push_back(t.table);
        for (const CellText& cell : t.cells) {
            const auto n = static_cast<int32>(cell.text.size());
            cells.text += cell.text;
            std::size_t k = 0;
            for (const auto& strand : strands) {
                auto it = cell.runs.find(strand.first);
                // A strand the cell says nothing about gets one plain run over the cell's n
                // characters. Without it that strand would come out shorter than the text, and the
                // runs of later cells would slide forward.
                if (it != cell.runs.end()) runs[k].AppendRange(it->second, 0, static_cast<int32>(it->second.Measure().length));
                else runs[k].Append(Run{n, {}, {}}, n);
                ++k;
            }
            // The thread's length includes the closing return, so the lengths of all threads add
            // up to the length of the joined text.
            cells.threads.push_back(Thread{t.table, n});
            cells.anchors.insert(cells.anchors.end(), cell.anchors.begin(), cell.anchors.end());
        }
    }
    std::size_t k = 0;
    for (const auto& strand : strands) cells.runs.emplace(strand.first, runs[k++].Finish());
    ReplaceTableCells(storyUID, first, count, cells);
}

// Reads the same range as ReadTableTexts but leaves text, runs and anchors in one piece, which is
// enough when whole tables are moved or copied. The result has the form ReplaceTableCells takes.
Document::TableCells Document::ReadTableCells(const Record& story, int32 first, int32 count) const
{
    TableCells cells;
    if (count <= 0) return cells;
    std::size_t from = 0, to = 0;
    int32 start = 0, length = 0;
    TableThreads(story, first, count, &from, &to, &start, &length);
    const auto lastTable = static_cast<std::size_t>(first) + static_cast<std::size_t>(count);
    // The list of tables is stored in spans, so the range is copied span by span. With first = 3,
    // count = 4 and a span holding tables 0 to 4, the first pass copies 3 and 4 and sets i to 5,
    // and the next span supplies 5 and 6.
    for (auto i = static_cast<std::size_t>(first); i < lastTable;) {
        const ChildList::Span span = story.Lists().tables.SpanAt(i);
        const std::size_t end = std::min(lastTable, span.start + span.size);
        cells.tables.insert(cells.tables.end(), span.items + (i - span.start), span.items + (end - span.start));
        i = end;
    }
    cells.threads.reserve(to - from);
    story.Lists().threads.ForEachChunk(from, to, [&](const Thread* t, std::size_t n) { cells.threads.insert(cells.threads.end(), t, t + n); });
    cells.text = story.Lists().text.substr(static_cast<std::size_t>(start), static_cast<std::size_t>(length));
    for (const auto& [cls, runs] : story.Lists().strands) cells.runs.emplace(cls, RunsSlice(runs, start, length));
    cells.anchors = AnchorsOf(story, start, start + length);
    return cells;
}

// Puts `cells` in the place of `count` tables from `first` on. A count of 0 inserts, empty `cells`
// removes. Text, marker entries, strands, threads and the table list change within one StoryEdit,
// as each is addressed through counts or lengths of the others. Table records and the markers in
// the main text are left to the callers.
void Document::ReplaceTableCells(UID storyUID, int32 first, int32 count, const TableCells& cells)
{
    StoryEdit r = EditStory(storyUID);
    std::size_t from = 0, to = 0;
    int32 start = 0, length = 0;
    TableThreads(r.Story(), first, count, &from, &to, &start, &length);
    // The texts of the tables that go, with their runs and marker entries (the objects stay).
    if (length > 0) {
        // Marker entries are found by counting markers in the text, so the span is measured and
        // the entries are erased while the text still holds the characters.
        const MarkerSpan span = MarkerSpan::Of(r.Story().Lists().text, start, start + length);
        r.EraseMarkers(kFootnoteMarker, span);
        r.EraseMarkers(kAnchorMarker, span);
        r.EraseText(static_cast<std::size_t>(start), static_cast<std::size_t>(length));
        r.EditStrands(start, start + length, [&](uint32, RunList& runs) { RunsDelete(runs, start, length); });
    }

    // The cells of the tables that come, in their place.
    const auto n = static_cast<int32>(cells.text.size());
    if (n > 0) {
        // Measured after the erasure and before the insertion: the number of markers ahead of
        // `start` tells where in the entry lists the new entries belong.
        const TextMeasure before = r.Story().Lists().text.CountsBefore(static_cast<std::size_t>(start));
        // A footnote reference in a cell names no footnote.
        r.InsertMarkersOf(kFootnoteMarker, before, cells.text);
        // The entry list must hold exactly one entry for each anchor marker, or the entries behind
        // would belong to the wrong characters. A list of another size is cut or filled up: 3
        // markers with 1 entry become that entry and two kInvalidUID.
        const auto marked = static_cast<std::size_t>(MarkerCount(cells.text, 0, n, kAnchorMarker));
        if (cells.anchors.size() == marked) {
            r.InsertMarkers(kAnchorMarker, before, cells.anchors);
        } else {
            std::vector<UID> anchors = cells.anchors;
            anchors.resize(marked, kInvalidUID);
            r.InsertMarkers(kAnchorMarker, before, anchors);
        }
        r.InsertText(static_cast<std::size_t>(start), cells.text);
        // The strands grow by the same n characters as the text; a strand that `cells` does not
        // carry gets one plain run.
        r.EditStrands(start, start, [&](uint32 cls, RunList& list) {
            const auto it = cells.runs.find(cls);
            RunsInsertRuns(list, start, it != cells.runs.end() ? it->second : RunList{Run{n, {}, {}}});
        });
    }
    // `from` and `to` were measured before the text changed and still hold, as the threads have
    // not been touched since. Both lists are replaced together, so that group k of the threads
    // keeps belonging to table k.
    r.ReplaceThreads(from, to - from, cells.threads.data(), cells.threads.size());
    r.ReplaceTables(static_cast<std::size_t>(first), static_cast<std::size_t>(count), cells.tables.data(), cells.tables.size());
}

// Reads the range [start, end) of the main thread together with the tables whose markers stand in
// it, and changes nothing. InsertMainText takes the same pieces.
void Document::ExtractMainText(const Record& story, int32 start, int32 end, std::u32string* text,
                               std::map<uint32, RunList>* runs, std::vector<UID>* anchors, TableCells* tables) const
{
    *text = story.Lists().text.substr(static_cast<std::size_t>(start), static_cast<std::size_t>(end - start));
    *anchors = AnchorsOf(story, start, end);
    for (const auto& [cls, list] : story.Lists().strands) (*runs)[cls] = RunsSlice(list, start, end - start);
    // The markers before each end of the range tell which tables it holds: 2 before `start` and 5
    // before `end` mean tables 2, 3 and 4.
    const int32 first = AnchorsBefore(story, start);
    const int32 count = AnchorsBefore(story, end) - first;
    *tables = ReadTableCells(story, first, count);
}

// Inserts text into the main thread and then the cells of the tables its markers stand for. The
// tables must come in the order of their markers, one for each marker, since markers and tables
// are matched by count alone.
void Document::InsertMainText(UID storyUID, int32 at, const std::u32string& text, const std::map<uint32, RunList>& runs,
                              const std::vector<UID>& anchors, const TableCells& tables)
{
    const Record* story = Get(storyUID);
    const auto total = static_cast<int32>(story->Lists().text.size());
    // What precedes the insertion point, measured once: the tables before it and the markers the text's entries
    // go after (the strands made below leave the text as it is).
    const int32 clamped = std::clamp(at, 0, total);
    // These counts also place the marker entries further down, so they are taken before any
    // character goes in.
    const TextMeasure before = story->Lists().text.CountsBefore(static_cast<std::size_t>(clamped));
    // The k tables ahead of the insertion point keep their places; the new ones become table k and
    // those after it, just as their markers follow the first k in the text.
    const int32 k = clamped <= MainLength(*story) ? before.Count(kTableMarker) : AnchorsBefore(*story, at);
    // The text brings its strands along: a strand this story lacks starts as one plain run over its text.
    if (std::any_of(runs.begin(), runs.end(), [&](const auto& piece) { return !story->Lists().strands.count(piece.first); })) {
        Record& r = Edit(storyUID);
        for (const auto& [cls, piece] : runs) {
            // The plain run covers `total`, the length of the whole story with its cells before
            // the insertion. The insertion below then lengthens this strand like the others.
            if (!r.EditLists().strands.count(cls)) r.EditLists().strands[cls] = RunList{Run{total, {}, {}}};
        }
    }
    {
        StoryEdit r = EditStory(storyUID);
        // The anchored items of the text go in among those of the main thread.
        r.InsertMarkers(kAnchorMarker, before, anchors);
        r.InsertMarkersOf(kFootnoteMarker, before, text);  // the callers name the footnotes
        r.InsertText(static_cast<std::size_t>(at), text);
        const auto count = static_cast<int32>(text.size());
        if (count > 0) {
            // Strands of the story that the text does not bring still have to grow by `count`, so
            // they get a plain run.
            r.EditStrands(at, at, [&](uint32 cls, RunList& list) {
                auto it = runs.find(cls);
                RunsInsertRuns(list, at, it != runs.end() ? it->second : RunList{Run{count, {}, {}}});
            });
        }
    }
    // A table made for this story names it already.
    for (UID t : tables.tables) {
        if (Get(t)->story != storyUID) EditCopy(t).story = storyUID;
    }
    // The cells go in last, with a count of 0 so that no table is taken out. Until this call the
    // new markers stand in the text without tables in the list, and table orders taken in between
    // would not match the markers.
    ReplaceTableCells(storyUID, k, 0, tables);
}

void Document::RemoveTableRecords(const std::vector<UID>& tables)
{
    for (UID t : tables) {
        // A selection of the table is cleared before the record goes, so that it does not name a
        // table that is no longer there.
        if (fState.selection.kind == SelectionKind::Table && fState.selection.table == t) EditSelection() = Selection{};
        if (Get(t)) Remove(t);
    }
}

// Takes one text per cell, row by row and without closing returns, or no texts at all for empty
// cells. It joins them into one text with cell lengths and hands over to the overload below.
UID Document::NewTable(UID storyUID, int32 at, int32 rows, int32 cols, double rowHeight, double colWidth, std::vector<std::u32string> texts)
{
    // The product is taken in 64 bits: 65536 x 65536 would wrap to 0 in 32 bits and pass the
    // limit. The test stands before the allocations, which it keeps bounded.
    if (rows < 1 || cols < 1 || std::int64_t{rows} * cols > kMaxTableCells) return kInvalidUID;
    const auto cellCount = static_cast<std::size_t>(rows) * static_cast<std::size_t>(cols);
    if (!texts.empty() && texts.size() != cellCount) return kInvalidUID;
    std::u32string cellText;
    std::vector<int32> cellLengths;
    cellLengths.reserve(cellCount);
    if (texts.empty()) {
        cellText.assign(cellCount, U'\r');
        cellLengths.assign(cellCount, 1);
    } else {
        std::size_t textLength = cellCount;  // a return closes each cell
        for (const std::u32string& text : texts) textLength += text.size();
        cellText.reserve(textLength);
        for (const std::u32string& text : texts) {
            cellText += text;
            cellText.push_back(U'\r');
            // The length counts the closing return, so the text "ab" gives a cell of length 3 and
            // an empty text one of length 1.
            cellLengths.push_back(static_cast<int32>(text.size() + 1));
        }
    }
    return NewTable(storyUID, at, rows, cols, rowHeight, colWidth, std::move(cellText), cellLengths);
}

// Stores the table's record, then inserts its marker before position `at` of the main thread and
// its cells after the main thread. Every check comes before the first change, so a refusal returns
// kInvalidUID with the document as it was.
UID Document::NewTable(UID storyUID, int32 at, int32 rows, int32 cols, double rowHeight, double colWidth, std::u32string cellText,
                       const std::vector<int32>& cellLengths)
{
    const Record* story = Get(storyUID);
    // `at` must name an existing character of the main thread, because the marker goes before that
    // character and takes its attributes.
    if (!story || story->kind != Kind::Story || rows < 1 || cols < 1 || at < 0 || at >= MainLength(*story)) return kInvalidUID;
    if (std::int64_t{rows} * cols > kMaxTableCells) return kInvalidUID;
    if (!kTableTrackRange.Contains(rowHeight) || !kTableTrackRange.Contains(colWidth)) return kInvalidUID;
    const auto cellCount = static_cast<std::size_t>(rows) * static_cast<std::size_t>(cols);
    if (cellLengths.size() != cellCount) return kInvalidUID;
    // Each cell's length reaches exactly its closing return, and the lengths cover the text.
    std::size_t end = 0;
    // `end` never passes the text's size, so the subtraction cannot wrap. For the text "a\r\r" the
    // lengths {2, 1} end at 2 and 3, each time on a return; {1, 2} is refused because the first
    // cell would end on "a".
    for (const int32 length : cellLengths) {
        if (length < 1 || static_cast<std::size_t>(length) > cellText.size() - end) return kInvalidUID;
        end += static_cast<std::size_t>(length);
        if (cellText[end - 1] != U'\r') return kInvalidUID;
    }
    // Text left over after the last cell would belong to no thread.
    if (end != cellText.size()) return kInvalidUID;
    // A table marker inside a cell is refused, since the k-th marker stands for the k-th table of
    // the story's list and this one would have no table.
    if (!std::all_of(cellText.begin(), cellText.end(), IsStorableCodePoint) || cellText.find(char32_t(kTextChar_Table)) != std::u32string::npos) {
        return kInvalidUID;
    }
    // The table's record is made whole before it is stored: storing a record made complete takes no state of the
    // document, where editing one just stored would.
    const std::shared_ptr<Record> made = MakeRecord();
    Record& t = *made;
    t.kind = Kind::Table;
    t.cls = kTableModelBoss;
    // Naming the story here spares InsertMainText from editing the record again.
    t.story = storyUID;
    t.EditExtra().table.rowHeights.assign(static_cast<std::size_t>(rows), rowHeight);
    t.EditExtra().table.rowAttributes.assign(static_cast<std::size_t>(rows), {});
    t.EditExtra().table.columnWidths.assign(static_cast<std::size_t>(cols), colWidth);
    // Cells take the attributes of the character the anchor goes before: their texts, returns and all, are one
    // run of each strand.
    std::map<uint32, RunList> anchorRuns;
    // The slice of one character is read before the insertion moves the text. It serves the marker
    // as it is, and its first run is stretched over the cells further down.
    for (const auto& [cls, list] : story->Lists().strands) anchorRuns.emplace(cls, RunsSlice(list, at, 1));
    TableData& data = t.EditExtra().table;
    data.cells.reserve(cellCount);
    for (int32 r = 0; r < rows; ++r) {
        // Single cells row by row: the order IsSoundTable asks for, and the order of cellLengths.
        for (int32 c = 0; c < cols; ++c) data.cells.push_back(TableCell{r, c, 1, 1, {}, false});
    }
    // The record has to be stored before the cells go in, as InsertMainText looks up each table it
    // is given.
    const UID table = AddRecord(made);
    TableCells cells;
    cells.tables = {table};
    cells.threads.reserve(cellCount);
    for (const int32 length : cellLengths) cells.threads.push_back(Thread{table, length});
    cells.text = std::move(cellText);
    for (const auto& [cls, one] : anchorRuns) {
        // A strand whose slice is empty gives a default run, so its run still covers the cells'
        // whole text.
        const Run like = one.empty() ? Run{} : one[0];
        cells.runs.emplace(cls, RunList{Run{static_cast<int32>(cells.text.size()), like.style, like.overrides}});
    }
    InsertMainText(storyUID, at, std::u32string(1, char32_t(kTextChar_Table)), anchorRuns, {}, cells);
    return table;
}

// Finds the k-th table marker for the k-th table of the story. The result is -1 when the table,
// its story or its marker cannot be found.
int32 Document::TableAnchorIndex(UID table) const
{
    const Record* t = Get(table);
    const Record* story = t ? Get(t->story) : nullptr;
    if (!story) return -1;
    const int32 k = TableOrder(*story, table);
    if (k < 0) return -1;
    const std::size_t at = story->Lists().text.Nth(kTableMarker, static_cast<std::size_t>(k));
    // Nth searches the whole text of the story, so a hit beyond the main thread is turned down
    // here.
    return at != StoryText::npos && static_cast<int32>(at) < MainLength(*story) ? static_cast<int32>(at) : -1;
}

// Gives the table's threads as [from, to) and returns the story that holds them. On nullptr
// neither index has been written, so callers test the result before they use them.
const Record* Document::CellThreads(UID table, std::size_t* from, std::size_t* to) const
{
    const Record* t = Get(table);
    const Record* story = t ? Get(t->story) : nullptr;
    const int32 k = story ? TableOrder(*story, table) : -1;
    if (k < 0) return nullptr;
    TableThreads(*story, k, 1, from, to);
    return story;
}

// Lists the start and length of each cell in cell order, with starts counted in the story's whole
// text. The first start is looked up and the others follow by adding lengths, which is cheaper
// than asking CellSpan for each cell.
std::vector<std::pair<int32, int32>> Document::CellSpans(UID table) const
{
    std::vector<std::pair<int32, int32>> out;
    std::size_t from = 0, to = 0;
    const Record* story = CellThreads(table, &from, &to);
    if (!story) return out;
    int32 pos = MainLength(*story) + story->Lists().threads.StartOf(from);
    story->Lists().threads.ForEachChunk(from, to, [&](const Thread* threads, std::size_t n) {
        for (const Thread* th = threads; th != threads + n; ++th) {
            out.emplace_back(pos, th->length);
            pos += th->length;
        }
    });
    return out;
}

// Looks up one cell by its index in TableData::cells, which is also its thread's place in the
// table's group. Either pointer may be null, and both targets stay as they were when the result is
// false.
bool Document::CellSpan(UID table, std::size_t cell, int32* start, int32* length) const
{
    std::size_t from = 0, to = 0;
    const Record* story = CellThreads(table, &from, &to);
    if (!story || cell >= to - from) return false;
    if (start) *start = MainLength(*story) + story->Lists().threads.StartOf(from + cell);
    if (length) *length = story->Lists().threads[from + cell].length;
    return true;
}

// The texts come in the order of TableData::cells. A table that is unknown or not listed by its
// story gives an empty list, so callers compare the size with the number of cells.
std::vector<Document::CellText> Document::ReadCells(UID table) const
{
    const Record* t = Get(table);
    const Record* story = t ? Get(t->story) : nullptr;
    const int32 k = story ? TableOrder(*story, table) : -1;
    if (k < 0) return {};
    std::vector<TableTexts> texts = ReadTableTexts(*story, k, 1);
    return texts.empty() ? std::vector<CellText>{} : std::move(texts.front().cells);
}

namespace {

// The cells tile the grid exactly and come in cell order.
bool IsSoundTable(const TableData& d)
{
    const int32 rows = d.Rows(), cols = d.Cols();
    if (rows < 1 || cols < 1 || static_cast<int32>(d.rowAttributes.size()) != rows) return false;
    // At least one body row must remain: a table of 3 rows cannot have 2 header rows and 1 footer
    // row.
    if (d.headerRows < 0 || d.footerRows < 0 || d.headerRows + d.footerRows >= rows) return false;
    // One entry for each square of the grid: the index of the cell that covers it, or -1 while
    // none does.
    std::vector<int32> owner(static_cast<std::size_t>(rows * cols), -1);
    for (std::size_t i = 0; i < d.cells.size(); ++i) {
        const TableCell& c = d.cells[i];
        if (c.rows < 1 || c.cols < 1 || c.row < 0 || c.col < 0 || c.row + c.rows > rows || c.col + c.cols > cols) return false;
        // The order must rise strictly by row and then column, since cell i is tied to thread i by
        // place alone. Equal positions are refused too.
        if (i > 0 && std::pair(d.cells[i - 1].row, d.cells[i - 1].col) >= std::pair(c.row, c.col)) return false;
        for (int32 r = c.row; r < c.row + c.rows; ++r) {
            for (int32 k = c.col; k < c.col + c.cols; ++k) {
                int32& o = owner[static_cast<std::size_t>(r * cols + k)];
                // A square that already has an owner means that two cells overlap.
                if (o != -1) return false;
                o = static_cast<int32>(i);
            }
        }
    }
    // A square still at -1 is a hole: in a 2 x 2 grid, a cell over the whole first row and a
    // single cell at (1, 0) leave (1, 1) uncovered.
    return std::find(owner.begin(), owner.end(), -1) == owner.end();
}

}  // namespace

// Replaces the table's data and all its cells at once; cells[i] is the text of data.cells[i]. The
// checks come first, so a refused table leaves the document unchanged. Anchored items that the new
// cells no longer name are deleted at the end.
ErrorCode Document::WriteTable(UID table, const TableData& data, std::vector<CellText> cells)
{
    const Record* t = Get(table);
    const Record* story = t ? Get(t->story) : nullptr;
    if (!story || t->kind != Kind::Table || !IsSoundTable(data) || cells.size() != data.cells.size()) return kInvalidParameterError;
    for (const CellText& c : cells) {
        // Each text must end in its closing return: a thread has length 1 at least, and code such
        // as EmptyCellLike relies on the last character.
        if (c.text.empty() || c.text.back() != U'\r') return kInvalidParameterError;
    }
    const int32 k = TableOrder(*story, table);
    if (k < 0) return kInvalidParameterError;
    // The old cells' items are noted now, as ReplaceTableTexts erases their entries from the
    // story.
    std::vector<UID> gone;
    for (const TableTexts& texts : ReadTableTexts(*story, k, 1)) {
        for (const CellText& c : texts.cells) gone.insert(gone.end(), c.anchors.begin(), c.anchors.end());
    }
    // Items anchored in cells that stay stay.
    std::unordered_set<uint32> kept;
    for (const CellText& c : cells) {
        for (UID item : c.anchors) kept.insert(item.Get());
    }
    std::erase_if(gone, [&](UID item) { return kept.count(item.Get()) > 0; });
    // Taken before the record is edited; `t` is not read after this.
    const UID storyUID = t->story;
    Edit(table).EditExtra().table = data;
    ReplaceTableTexts(storyUID, k, 1, {TableTexts{table, std::move(cells)}});
    // Items anchored in cells that went go with them.
    for (UID item : gone) {
        // Entries can be kInvalidUID, as copied or filled-up markers have no item, and an item may
        // already have gone with another. Both are passed over.
        if (item.IsValid() && Get(item)) DeleteItem(item);
    }
    return kSuccess;
}

// Copies [start, end) of one story's main thread into another, with copies of its tables and
// footnotes. Everything is read out before the insertion, so both stories may be the same one.
ErrorCode Document::CopyMainRange(UID from, int32 start, int32 end, UID to, int32 at)
{
    const Record* a = Get(from);
    const Record* b = Get(to);
    if (!a || !b || a->kind != Kind::Story || b->kind != Kind::Story) return kInvalidParameterError;
    // The last character of the main thread is neither copied nor passed: with a length of 10,
    // `end` and `at` reach 9 at most.
    if (start < 0 || end < start || end > MainLength(*a) - 1 || at < 0 || at > MainLength(*b) - 1) return kInvalidParameterError;
    if (start == end) return kSuccess;
    std::u32string text;
    std::map<uint32, RunList> runs;
    std::vector<UID> anchors;
    TableCells tables;
    ExtractMainText(*a, start, end, &text, &runs, &anchors, &tables);
    FootnoteCarry footnotes = TakeFootnotes(from, start, end, true);
    // A copy anchors nothing.
    std::fill(anchors.begin(), anchors.end(), kInvalidUID);
    std::fill(tables.anchors.begin(), tables.anchors.end(), kInvalidUID);
    // Each table is copied; its cells' threads are the copy's (they come table by table, in table order).
    std::size_t thread = 0;
    for (UID& t : tables.tables) {
        // The record is held by value, so the lines below do not depend on where the stored one
        // lies once NewRecord and Edit have run.
        const Record source = *Get(t);
        const UID copy = NewRecord(Kind::Table, kTableModelBoss);
        Record& r = Edit(copy);
        r.EditExtra().table = source.Extra().table;
        if (!source.Data().keyed.empty()) r.EditData().keyed = source.Data().keyed;
        for (; thread < tables.threads.size() && tables.threads[thread].owner == t; ++thread) tables.threads[thread].owner = copy;
        // The old UID is replaced after the loop, which still needs it to recognise the table's
        // threads.
        t = copy;
    }
    InsertMainText(to, at, text, runs, anchors, tables);
    // The references are in the text by now but name no footnote yet, so this step has to follow
    // the insertion.
    PlaceFootnotes(to, at, std::move(footnotes));
    return kSuccess;
}

// ---- Edits of one table ----

namespace {

using CellText = Document::CellText;

// The working copy that the edits change before anything is written. texts[i] always belongs to
// data.cells[i], so whatever adds, drops or moves a cell must do the same to its text and leave
// both in cell order for WriteTable.
struct TableEdit {
    TableData data;
    std::vector<CellText> texts;
};

// Restores the order by row and column, moving each text along with its cell. A table already in
// order is left as it is.
void SortCells(TableEdit& e)
{
    const auto before = [](const TableCell& x, const TableCell& y) { return std::pair(x.row, x.col) < std::pair(y.row, y.col); };
    if (std::is_sorted(e.data.cells.begin(), e.data.cells.end(), before)) return;
    // Sorting indices instead of cells lets one order serve both lists: order[i] is the old place
    // of the cell that comes to place i.
    std::vector<std::size_t> order(e.data.cells.size());
    for (std::size_t i = 0; i < order.size(); ++i) order[i] = i;
    std::stable_sort(order.begin(), order.end(), [&](std::size_t x, std::size_t y) { return before(e.data.cells[x], e.data.cells[y]); });
    TableEdit sorted{e.data, {}};
    sorted.data.cells.clear();
    for (std::size_t i : order) {
        sorted.data.cells.push_back(e.data.cells[i]);
        sorted.texts.push_back(std::move(e.texts[i]));
    }
    e = std::move(sorted);
}

// An empty cell's text: the closing return of `like`, with its attributes.
CellText EmptyCellLike(const CellText& like)
{
    CellText c;
    c.text = U"\r";
    const auto n = static_cast<int32>(like.text.size());
    // n - 1 is the place of the closing return, so `like` must not have an empty text.
    for (const auto& [cls, runs] : like.runs) c.runs[cls] = RunsSlice(runs, n - 1, 1);
    return c;
}

int32 Overlap(int32 s1, int32 n1, int32 s2, int32 n2) { return std::max(0, std::min(s1 + n1, s2 + n2) - std::max(s1, s2)); }

// Header rows are the first rows of a table and footer rows the last, so two counts describe the
// kinds of all rows.
enum class RowKind { Header, Body, Footer };

// Changes the two counts so that the rows s .. s + n - 1 become the given kind. A range that would
// break the order header, body, footer is refused, and the counts are written after the last
// check.
ErrorCode ConvertRows(TableEdit& e, int32 s, int32 n, RowKind kind)
{
    TableData& d = e.data;
    const int32 rows = d.Rows();
    if (n < 1 || s < 0 || s + n > rows) return kInvalidParameterError;
    const int32 bodyStart = d.headerRows, footerStart = rows - d.footerRows;
    int32 header = d.headerRows, footer = d.footerRows;
    switch (kind) {
    case RowKind::Header:
        // The range must start in or right after the header and stay out of the footer. With 6
        // rows, 1 of them header and 1 footer, s = 1 and n = 2 make 3 header rows; s = 2 would
        // leave body row 1 between header rows.
        if (s > bodyStart || s + n > footerStart) return kInvalidParameterError;
        header = std::max(header, s + n);
        break;
    case RowKind::Footer:
        // The mirror image: the range must reach the footer and keep out of the header. With the
        // same 6 rows, s = 4 and n = 1 reach row 5, and the footer grows to 6 - 4 = 2 rows.
        if (s + n < footerStart || s < bodyStart) return kInvalidParameterError;
        footer = rows - std::min(footerStart, s);
        break;
    case RowKind::Body:
        // The header can shrink from its end only. With 3 header rows, s = 1 and n = 2 leave 1; s
        // = 1 and n = 1 are refused, because row 2 would be a header row below a body row. A range
        // wholly inside the body changes nothing and succeeds.
        if (s < bodyStart) {
            if (s + n < bodyStart) return kInvalidParameterError;
            header = s;
        }
        // The footer gives up rows from its top. With 6 rows and 2 of them footer, s = 4 and n = 1
        // leave 6 - 5 = 1; starting at row 5 would leave footer row 4 above a body row. One range
        // may shrink header and footer together.
        if (s + n > footerStart) {
            if (s > footerStart) return kInvalidParameterError;
            footer = rows - (s + n);
        }
        break;
    }
    // The rule of IsSoundTable, checked before the counts change: one body row has to remain.
    if (header + footer >= rows) return kInvalidParameterError;
    d.headerRows = header;
    d.footerRows = footer;
    return kSuccess;
}

// Cells meeting an area must lie inside it, and the areas may not overlap; the top-left cell of each takes the
// others' text, each non-empty one as a paragraph of its own. O(rows x columns + cells) for any number of areas.
ErrorCode MergeAreas(TableEdit& e, const std::vector<GridArea>& areas)
{
    TableData& d = e.data;
    const int32 rows = d.Rows(), cols = d.Cols();
    // For each square of the grid the area that covers it, or -1. This map makes the cost
    // independent of how many areas there are.
    std::vector<int32> areaAt(static_cast<std::size_t>(rows) * static_cast<std::size_t>(cols), -1);
    const auto at = [&](int32 r, int32 c) -> int32& { return areaAt[static_cast<std::size_t>(r) * static_cast<std::size_t>(cols) + static_cast<std::size_t>(c)]; };
    for (std::size_t a = 0; a < areas.size(); ++a) {
        const GridArea& area = areas[a];
        // An area's bottom and right lie one past its last line, so they may equal the number of
        // rows and columns.
        if (area.IsEmpty() || area.topRow < 0 || area.leftCol < 0 || area.bottomRow > rows || area.rightCol > cols) {
            return kInvalidParameterError;
        }
        for (int32 r = area.topRow; r < area.bottomRow; ++r) {
            for (int32 c = area.leftCol; c < area.rightCol; ++c) {
                if (at(r, c) >= 0) return kInvalidParameterError;
                at(r, c) = static_cast<int32>(a);
            }
        }
    }
    // The area of each cell (-1: none), the cells of each area in cell order.
    std::vector<int32> areaOf(d.cells.size(), -1);
    std::vector<std::vector<std::size_t>> inside(areas.size());
    for (std::size_t i = 0; i < d.cells.size(); ++i) {
        const TableCell& c = d.cells[i];
        const int32 a = at(c.row, c.col);
        for (int32 r = c.row; r < c.row + c.rows; ++r) {
            for (int32 k = c.col; k < c.col + c.cols; ++k) {
                // All squares of a cell must agree with its top-left one. A cell over columns 1
                // and 2 meeting an area of columns 0 and 1 finds 0 and then -1, and the merge is
                // refused. `e` has not been changed at this point.
                if (at(r, k) != a) return kInvalidParameterError;
            }
        }
        if (a < 0) continue;
        areaOf[i] = a;
        inside[static_cast<std::size_t>(a)].push_back(i);
    }
    TableEdit out{d, {}};
    out.data.cells.clear();
    out.data.cells.reserve(d.cells.size());
    out.texts.reserve(d.cells.size());
    for (std::size_t i = 0; i < d.cells.size(); ++i) {
        const int32 a = areaOf[i];
        const std::vector<std::size_t>* cells = a < 0 ? nullptr : &inside[static_cast<std::size_t>(a)];
        // Cells outside the areas pass through, and so does the single cell of an area that holds
        // no other: there is nothing to merge.
        if (!cells || cells->size() < 2) {
            out.data.cells.push_back(d.cells[i]);
            out.texts.push_back(std::move(e.texts[i]));
            continue;
        }
        // The area's first cell in cell order is its top-left one. It writes the merged cell at
        // its own place, and the others drop out, so the result needs no sorting.
        if (i != cells->front()) continue;
        CellText merged;
        bool any = false;
        for (std::size_t k : *cells) {
            const CellText& t = e.texts[k];
            // A text of one character is just the closing return. Skipping it keeps blank
            // paragraphs out: "a\r", "\r" and "b\r" become "a\rb\r".
            if (t.text.size() < 2) continue;
            // An earlier text's closing return stays as the return of its paragraph.
            merged.text += t.text;
            for (const auto& [cls, runs] : t.runs) RunsAppend(merged.runs[cls], runs);
            merged.anchors.insert(merged.anchors.end(), t.anchors.begin(), t.anchors.end());
            any = true;
        }
        // When all the cells are empty the first keeps its own text, since a cell cannot be
        // without its return.
        if (!any) merged = std::move(e.texts[i]);
        const GridArea& area = areas[static_cast<std::size_t>(a)];
        // The merged cell starts as a copy of the first one, so it keeps that cell's style.
        TableCell c = d.cells[i];
        c.rows = area.bottomRow - area.topRow;
        c.cols = area.rightCol - area.leftCol;
        out.data.cells.push_back(c);
        out.texts.push_back(std::move(merged));
    }
    e = std::move(out);
    return kSuccess;
}

ErrorCode MergeArea(TableEdit& e, const GridArea& area) { return MergeAreas(e, {area}); }

// Every merged cell at the addresses becomes single cells, its text staying in the top-left one.
ErrorCode UnmergeAll(TableEdit& e, const std::vector<GridAddress>& cells)
{
    std::vector<char> split(e.data.cells.size(), 0);
    for (const GridAddress& at : cells) {
        // An address may name any square of a merged cell, and one that several addresses name is
        // marked just once. An address without a cell refuses the whole edit before anything has
        // changed.
        const int32 i = e.data.CellAt(at.row, at.col);
        if (i < 0) return kInvalidParameterError;
        split[static_cast<std::size_t>(i)] = 1;
    }
    // The new cells are appended behind this count, so the loop does not visit them.
    const std::size_t count = e.data.cells.size();
    bool added = false;
    for (std::size_t i = 0; i < count; ++i) {
        // A copy, because the appending below may move the vector's elements.
        const TableCell cell = e.data.cells[i];
        if (!split[i] || cell.rows * cell.cols < 2) continue;
        const CellText empty = EmptyCellLike(e.texts[i]);
        e.data.cells[i].rows = 1;
        e.data.cells[i].cols = 1;
        for (int32 r = cell.row; r < cell.row + cell.rows; ++r) {
            for (int32 c = cell.col; c < cell.col + cell.cols; ++c) {
                if (r == cell.row && c == cell.col) continue;
                // Each freed square becomes a cell with the style of the merged one and a lone
                // return with the attributes of its closing return. A 2 x 2 cell at (0, 0) adds
                // (0, 1), (1, 0) and (1, 1).
                e.data.cells.push_back(TableCell{r, c, 1, 1, cell.style, false});
                e.texts.push_back(empty);
                added = true;
            }
        }
    }
    // The new cells stand at the end of the lists and have to go to their places before
    // WriteTable, which refuses cells out of order.
    if (added) SortCells(e);
    return kSuccess;
}

ErrorCode Unmerge(TableEdit& e, const GridAddress& at) { return UnmergeAll(e, {at}); }

// An invalid UID passes as "no style", which is how a style is taken off. Any other must name a
// style record of the given class.
bool IsStyleOf(const Document& doc, UID style, ClassID cls)
{
    if (!style.IsValid()) return true;
    const Record* r = doc.Get(style);
    return r && r->kind == Kind::Style && r->cls == cls;
}

// Reads the table into a TableEdit, runs `change` on it and writes it back. If `change` fails
// nothing has been written, so a change may stop at any point with an error. No command is started
// here; commands that are already running call it directly.
ErrorCode ChangeTable(Document* doc, UID table, const std::function<ErrorCode(TableEdit&)>& change)
{
    const Record* r = doc->Get(table);
    if (!r || r->kind != Kind::Table) return kInvalidParameterError;
    TableEdit e{r->Extra().table, doc->ReadCells(table)};
    // Cells and threads are matched by index, so with different numbers no text could be assigned
    // to its cell.
    if (e.texts.size() != e.data.cells.size()) return kFailure;
    const ErrorCode result = change(e);
    if (result != kSuccess) return result;
    return doc->WriteTable(table, e.data, std::move(e.texts));
}

// Runs `change` on a copy of the table and writes it back as one host command.
ErrorCode EditTable(Document* doc, UID table, const char* name, std::function<ErrorCode(TableEdit&)> change)
{
    return ProcessHostCommand(kTableCmdBoss, name, [=](ICommand&) -> ErrorCode {
        // The pointer is tested against the open documents before anything is read through it.
        if (!DocumentsArea::Get().IsOpen(doc)) return kInvalidParameterError;
        return ChangeTable(doc, table, change);
    });
}

// ---- Interfaces ----

class TableModelImpl final : public DocImpl<ITableModel> {
public:
    using DocImpl::DocImpl;
    RowRange GetTotalRows() const override { return {0, Data() ? Data()->Rows() : 0}; }
    ColRange GetTotalCols() const override { return {0, Data() ? Data()->Cols() : 0}; }
    RowRange GetHeaderRows() const override { return {0, Data() ? Data()->headerRows : 0}; }
    RowRange GetBodyRows() const override
    {
        const TableData* d = Data();
        // With 6 rows, 1 of them header and 2 footer, the body is {1, 3} and the footer {4, 2}.
        return d ? RowRange{d->headerRows, d->Rows() - d->headerRows - d->footerRows} : RowRange{};
    }
    RowRange GetFooterRows() const override
    {
        const TableData* d = Data();
        return d ? RowRange{d->Rows() - d->footerRows, d->footerRows} : RowRange{};
    }
    bool16 IsValidGridAddress(const GridAddress& at) const override { return Cell(at) != nullptr; }
    GridArea GetCellArea(const GridAddress& at) const override
    {
        const TableCell* c = Cell(at);
        // Any square of a merged cell gives the whole cell: one at row 1, column 2 that spans 2
        // rows and 1 column gives {1, 2, 3, 3}.
        return c ? GridArea{c->row, c->col, c->row + c->rows, c->col + c->cols} : GridArea{};
    }
    int32 GetSpanCount(const GridAddress& at) const override
    {
        const TableCell* c = Cell(at);
        return c ? c->rows * c->cols : 0;
    }
    GridID GetGridID(const GridAddress& at) const override
    {
        const TableData* d = Data();
        // The id is the cell's index plus 1, and TableTextContainerImpl takes the 1 off again. It
        // follows cell order, so it shifts when cells are added or removed before it.
        return d ? d->CellAt(at.row, at.col) + 1 : kInvalidGridID;
    }
    int32 GetCellCount() const override { return Data() ? static_cast<int32>(Data()->cells.size()) : 0; }
    GridAddress GetNthCell(int32 n) const override
    {
        const TableData* d = Data();
        if (!d || n < 0 || n >= static_cast<int32>(d->cells.size())) return {};
        return {d->cells[static_cast<std::size_t>(n)].row, d->cells[static_cast<std::size_t>(n)].col};
    }
    ClassID GetCellContentKind(const GridAddress& at) const override
    {
        const TableCell* c = Cell(at);
        if (!c) return kInvalidClass;
        return c->graphic ? kGraphicCellContentBoss : kTextCellContentBoss;
    }
    bool16 IsCellContentEmpty(const GridAddress& at) const override
    {
        const TableData* d = Data();
        const int32 i = d ? d->CellAt(at.row, at.col) : -1;
        int32 length = 0;
        // A length below 2 leaves room for the closing return alone. An address without a cell
        // counts as empty too.
        return i < 0 || !Doc()->CellSpan(Self(), static_cast<std::size_t>(i), nullptr, &length) || length < 2;
    }
    PMReal GetRowHeight(int32 row) const override
    {
        const TableData* d = Data();
        return d && row >= 0 && row < d->Rows() ? PMReal(d->rowHeights[static_cast<std::size_t>(row)]) : PMReal(0);
    }
    PMReal GetColumnWidth(int32 col) const override
    {
        const TableData* d = Data();
        return d && col >= 0 && col < d->Cols() ? PMReal(d->columnWidths[static_cast<std::size_t>(col)]) : PMReal(0);
    }
    PMReal GetRowAttribute(int32 row, ClassID attribute) const override
    {
        const TableData* d = Data();
        if (!d || row < 0 || row >= d->Rows()) return 0;
        const auto& attrs = d->rowAttributes[static_cast<std::size_t>(row)];
        auto it = attrs.find(attribute.Get());
        return it == attrs.end() ? PMReal(0) : PMReal(it->second);
    }
    ErrorCode JoinCell(const GridAddress& at, int32 code, const GridArea& anchor) override
    {
        // Any other code is refused before a command is started.
        if (code != 31) return kInvalidParameterError;
        return EditTable(Doc(), Self(), "Merge Cells", [at, anchor](TableEdit& e) -> ErrorCode {
            const int32 a = e.data.CellAt(anchor.topRow, anchor.leftCol);
            const int32 p = e.data.CellAt(at.row, at.col);
            if (a < 0 || p < 0) return kInvalidParameterError;
            const TableCell& x = e.data.cells[static_cast<std::size_t>(a)];
            const TableCell& y = e.data.cells[static_cast<std::size_t>(p)];
            // The smallest area around both cells: a single cell at (0, 0) and one at (1, 1)
            // spanning 2 columns give {0, 0, 2, 3}. MergeArea refuses it if another cell crosses
            // its edge.
            const GridArea area{std::min(x.row, y.row), std::min(x.col, y.col), std::max(x.row + x.rows, y.row + y.rows),
                                std::max(x.col + x.cols, y.col + y.cols)};
            return MergeArea(e, area);
        });
    }

private:
    // Null when the record is missing or is not a table; the getters above turn that into their
    // empty answers. The pointer leads into the record, so it is fetched anew for each call and
    // not kept.
    const TableData* Data() const
    {
        const Record* r = Rec();
        return r && r->kind == Kind::Table ? &r->Extra().table : nullptr;
    }
    const TableCell* Cell(const GridAddress& at) const
    {
        const TableData* d = Data();
        const int32 i = d ? d->CellAt(at.row, at.col) : -1;
        return i < 0 ? nullptr : &d->cells[static_cast<std::size_t>(i)];
    }
};
HOST_IMPLEMENTATION(TableModelImpl, kTableModelImpl);

// Each call becomes one host command. Most of them hand a change of the TableEdit to EditTable,
// which rewrites the table's data and texts as a whole; the deletions of rows and columns go to
// DeleteTableLines instead.
class TableCommandsImpl final : public DocImpl<ITableCommands> {
public:
    using DocImpl::DocImpl;
    ErrorCode DeleteRows(const RowRange& rows) override { return DeleteLineRanges("Delete Rows", {{rows.start, rows.count}}, false); }
    ErrorCode DeleteColumns(const ColRange& cols) override
    {
        return DeleteLineRanges("Delete Columns", {{cols.start, cols.count}}, true);
    }
    ErrorCode DeleteRowRanges(const std::vector<RowRange>& rows) override
    {
        std::vector<std::pair<int32, int32>> ranges;
        for (const RowRange& r : rows) ranges.emplace_back(r.start, r.count);
        return DeleteLineRanges("Delete Rows", std::move(ranges), false);
    }
    ErrorCode DeleteColumnRanges(const std::vector<ColRange>& cols) override
    {
        std::vector<std::pair<int32, int32>> ranges;
        for (const ColRange& c : cols) ranges.emplace_back(c.start, c.count);
        return DeleteLineRanges("Delete Columns", std::move(ranges), true);
    }
    ErrorCode ConvertToHeaderRows(const RowRange& rows) override
    {
        return Edit("Convert to Header Rows", [rows](TableEdit& e) { return ConvertRows(e, rows.start, rows.count, RowKind::Header); });
    }
    ErrorCode ConvertToBodyRows(const RowRange& rows) override
    {
        return Edit("Convert to Body Rows", [rows](TableEdit& e) { return ConvertRows(e, rows.start, rows.count, RowKind::Body); });
    }
    ErrorCode ConvertToFooterRows(const RowRange& rows) override
    {
        return Edit("Convert to Footer Rows", [rows](TableEdit& e) { return ConvertRows(e, rows.start, rows.count, RowKind::Footer); });
    }
    ErrorCode ResizeRows(const RowRange& rows, const PMReal& height) override
    {
        const double h = height.Value();
        return Edit("Resize Rows", [rows, h](TableEdit& e) -> ErrorCode {
            // The range is tested inside the change, against the table as it stands when the
            // command runs.
            if (!kTableTrackRange.Contains(h) || rows.count < 1 || rows.start < 0 || rows.End() > e.data.Rows()) {
                return kInvalidParameterError;
            }
            for (int32 r = rows.start; r < rows.End(); ++r) e.data.rowHeights[static_cast<std::size_t>(r)] = h;
            return kSuccess;
        });
    }
    ErrorCode ResizeColumns(const ColRange& cols, const PMReal& width) override
    {
        const double w = width.Value();
        return Edit("Resize Columns", [cols, w](TableEdit& e) -> ErrorCode {
            if (!kTableTrackRange.Contains(w) || cols.count < 1 || cols.start < 0 || cols.End() > e.data.Cols()) {
                return kInvalidParameterError;
            }
            for (int32 c = cols.start; c < cols.End(); ++c) e.data.columnWidths[static_cast<std::size_t>(c)] = w;
            return kSuccess;
        });
    }
    ErrorCode SetRowAttribute(const RowRange& rows, ClassID attribute, const PMReal& value) override
    {
        const double v = value.Value();
        return Edit("Set Row Attributes", [rows, attribute, v](TableEdit& e) -> ErrorCode {
            // Infinite and NaN values are refused here; otherwise an attribute's value has no
            // range of its own.
            if (!std::isfinite(v) || rows.count < 1 || rows.start < 0 || rows.End() > e.data.Rows()) return kInvalidParameterError;
            for (int32 r = rows.start; r < rows.End(); ++r) e.data.rowAttributes[static_cast<std::size_t>(r)][attribute.Get()] = v;
            return kSuccess;
        });
    }
    ErrorCode UnmergeCell(const GridAddress& at) override
    {
        return Edit("Unmerge Cells", [at](TableEdit& e) { return Unmerge(e, at); });
    }
    ErrorCode MergeCells(const GridArea& area) override
    {
        return Edit("Merge Cells", [area](TableEdit& e) { return MergeArea(e, area); });
    }
    ErrorCode UnmergeCells(const std::vector<GridAddress>& cells) override
    {
        return Edit("Unmerge Cells", [cells](TableEdit& e) { return UnmergeAll(e, cells); });
    }
    ErrorCode MergeCellAreas(const std::vector<GridArea>& areas) override
    {
        return Edit("Merge Cells", [areas](TableEdit& e) { return MergeAreas(e, areas); });
    }
    ErrorCode ApplyCellStyle(const GridArea& area, UID style) override
    {
        const Document* doc = Doc();
        return Edit("Apply Cell Style", [doc, area, style](TableEdit& e) -> ErrorCode {
            if (!IsStyleOf(*doc, style, kCellStyleBoss) || area.IsEmpty()) return kInvalidParameterError;
            for (TableCell& c : e.data.cells) {
                // A merged cell that lies partly in the area takes the style as a whole. The area
                // is not compared with the grid: parts of it outside overlap no cell and have no
                // effect.
                if (Overlap(c.row, c.rows, area.topRow, area.bottomRow - area.topRow) > 0 &&
                    Overlap(c.col, c.cols, area.leftCol, area.rightCol - area.leftCol) > 0) {
                    c.style = style;
                }
            }
            return kSuccess;
        });
    }
    ErrorCode ApplyTableStyle(UID style) override
    {
        const Document* doc = Doc();
        return Edit("Apply Table Style", [doc, style](TableEdit& e) -> ErrorCode {
            if (!IsStyleOf(*doc, style, kTableStyleBoss)) return kInvalidParameterError;
            e.data.style = style;
            return kSuccess;
        });
    }

private:
    ErrorCode Edit(const char* name, std::function<ErrorCode(TableEdit&)> change)
    {
        if (!Rec()) return kInvalidParameterError;
        return EditTable(Doc(), Self(), name, std::move(change));
    }
    ErrorCode DeleteLineRanges(const char* name, std::vector<std::pair<int32, int32>> ranges, bool columns)
    {
        if (!Rec()) return kInvalidParameterError;
        Document* doc = Doc();
        const UID table = Self();
        // The ranges move into the lambda, so the command does not depend on the caller's list.
        return ProcessHostCommand(kTableCmdBoss, name, [doc, table, ranges = std::move(ranges), columns](ICommand&) -> ErrorCode {
            if (!DocumentsArea::Get().IsOpen(doc)) return kInvalidParameterError;
            return doc->DeleteTableLines(table, ranges, columns);
        });
    }
};
HOST_IMPLEMENTATION(TableCommandsImpl, kTableCommandsImpl);

class TableTextContainerImpl final : public DocImpl<ITableTextContainer> {
public:
    using DocImpl::DocImpl;
    ITextModel* QueryTextModel() const override
    {
        const Record* r = Rec();
        return r && Doc()->Get(r->story) ? static_cast<ITextModel*>(Doc()->Instantiate(r->story, IID_ITEXTMODEL)) : nullptr;
    }
    int32 GetTextStart() const override
    {
        int32 start = 0;
        // The first cell's start is where the table's text begins in the story. 0 stands for a
        // table without cells to be found.
        return Doc()->CellSpan(Self(), 0, &start, nullptr) ? start : 0;
    }
    int32 GetTextSpan() const override
    {
        int32 n = 0;
        for (const auto& s : Doc()->CellSpans(Self())) n += s.second;
        return n;
    }
    int32 GetCellTextSpan(GridID cell, int32* start) const override
    {
        int32 at = -1, length = 0;
        // Ids start at 1, so 1 is taken off for the index. An id without a cell gives a length of
        // 0 and a start of -1.
        if (cell < 1 || !Doc()->CellSpan(Self(), static_cast<std::size_t>(cell - 1), &at, &length)) {
            if (start) *start = -1;
            return 0;
        }
        if (start) *start = at;
        return length;
    }
};
HOST_IMPLEMENTATION(TableTextContainerImpl, kTableTextContainerImpl);

class TableAnchorImpl final : public DocImpl<ITableAnchor> {
public:
    using DocImpl::DocImpl;
    UIDRef GetStoryRef() const override
    {
        const Record* r = Rec();
        return r && Doc()->Get(r->story) ? UIDRef(Doc(), r->story) : UIDRef();
    }
    int32 GetAnchorTextIndex() const override { return Doc()->TableAnchorIndex(Self()); }
    // The anchor is the single marker character in the main thread.
    int32 GetAnchorSpan() const override { return 1; }
};
HOST_IMPLEMENTATION(TableAnchorImpl, kTableAnchorImpl);

class TableStyleAccessImpl final : public DocImpl<ITableStyleAccess> {
public:
    using DocImpl::DocImpl;
    UID GetTableStyle() const override { return Rec() ? Rec()->Extra().table.style : kInvalidUID; }
    UID GetCellStyle(const GridAddress& at) const override
    {
        const Record* r = Rec();
        const int32 i = r ? r->Extra().table.CellAt(at.row, at.col) : -1;
        return i < 0 ? kInvalidUID : r->Extra().table.cells[static_cast<std::size_t>(i)].style;
    }
};
HOST_IMPLEMENTATION(TableStyleAccessImpl, kTableStyleAccessImpl);

// Reports the pieces a table was composed into, with their frames, bounds and rows. The pieces
// come from composing the table's story, so a part number holds for the present composition only.
class TableLayoutImpl final : public DocImpl<ITableLayout> {
public:
    using DocImpl::DocImpl;
    int32 GetPartCount() const override { return static_cast<int32>(Parts().size()); }
    TablePart GetPart(int32 n) const override
    {
        const auto parts = Parts();
        if (n < 0 || n >= static_cast<int32>(parts.size())) return {};
        const ComposedTablePart& p = *parts[static_cast<std::size_t>(n)];
        // Not null here: Parts gives an empty list without a record, and then `n` has already been
        // turned down.
        const Record* r = Rec();
        Document* doc = Doc();
        TablePart out;
        out.frame = p.frame;
        out.column = p.column;
        const Record* mc = doc->Get(p.frame);
        // The bounds are carried to the pasteboard through the parent of the part's frame. If the
        // frame has no record they stay as they are.
        const PMMatrix m = mc ? doc->InnerToPasteboard(mc->parent) : PMMatrix();
        const PMPoint a = m.Transform(p.bounds.LeftTop()), b = m.Transform(p.bounds.RightBottom());
        // The transformed corners can change sides, for example under a flip, so the rectangle is
        // put in order again.
        out.inner = PMRect(std::min(a.X(), b.X()), std::min(a.Y(), b.Y()), std::max(a.X(), b.X()), std::max(a.Y(), b.Y()));
        out.outer = out.inner;
        out.outer.Inset(-0.5, -0.5);
        const TableData& d = r->Extra().table;
        for (const auto& [row, height] : p.rows) {
            // The last value tells whether the row belongs to the body, that is, lies neither in
            // the header nor in the footer.
            out.rows.push_back({row, height, row >= d.headerRows && row < d.Rows() - d.footerRows});
        }
        return out;
    }

private:
    // The pointers lead into the list that Compose returns, so the callers use them at once and do
    // not store them.
    std::vector<const ComposedTablePart*> Parts() const
    {
        std::vector<const ComposedTablePart*> out;
        const Record* r = Rec();
        if (!r || !Doc()->Get(r->story)) return out;
        for (const ComposedTablePart& p : Doc()->Compose(r->story).tableParts) {
            if (p.table == Self()) out.push_back(&p);
        }
        return out;
    }
};
HOST_IMPLEMENTATION(TableLayoutImpl, kTableLayoutImpl);

// Sits on the story, not on a table, so Self() is a story's UID here.
class TableListImpl final : public DocImpl<ITableList> {
public:
    using DocImpl::DocImpl;
    int32 GetModelCount() const override { return Rec() ? static_cast<int32>(Rec()->Lists().tables.size()) : 0; }
    UID GetNthModelUID(int32 n) const override
    {
        const Record* r = Rec();
        return r && n >= 0 && n < static_cast<int32>(r->Lists().tables.size()) ? r->Lists().tables[static_cast<std::size_t>(n)] : kInvalidUID;
    }
    UID GetTableAnchoredAt(int32 textIndex) const override
    {
        const Record* r = Rec();
        if (!r || textIndex < 0 || textIndex >= Doc()->MainLength(*r)) return kInvalidUID;
        if (r->Lists().text[static_cast<std::size_t>(textIndex)] != char32_t(kTextChar_Table)) return kInvalidUID;
        // The markers before this one give the table's order: with markers at 4 and 9, index 9
        // counts 1 and leads to the story's second table.
        return GetNthModelUID(r->Lists().text.CountsBefore(static_cast<std::size_t>(textIndex)).tables);
    }
    ErrorCode InsertTable(int32 at, int32 rows, int32 columns, const PMReal& columnWidth, UID* table) override
    {
        Document* doc = Doc();
        const UID story = Self();
        const double width = columnWidth.Value();
        UID made;
        const ErrorCode result = ProcessHostCommand(kTableCmdBoss, "Insert Table", [&](ICommand&) -> ErrorCode {
            made = doc->NewTable(story, at, rows, columns, 12.0, width);
            // NewTable answers kInvalidUID for a size, place or width it does not take; the
            // command reports that as a bad parameter.
            return made.IsValid() ? kSuccess : kInvalidParameterError;
        });
        // The caller's UID is written on success alone and may be null.
        if (result == kSuccess && table) *table = made;
        return result;
    }
};
HOST_IMPLEMENTATION(TableListImpl, kTableListImpl);

class TableUtilsImpl final : public CPMUnknown<ITableUtils> {
public:
    using CPMUnknown::CPMUnknown;
    bool16 AreaHoldsOnlyText(const ITableModel* model, const GridArea& area) const override
    {
        if (!model) return kFalse;
        for (int32 r = area.topRow; r < area.bottomRow; ++r) {
            for (int32 c = area.leftCol; c < area.rightCol; ++c) {
                // Anything but a graphic cell passes, including squares outside the table, and an
                // empty area holds only text. A merged cell is asked about once for each of its
                // squares.
                if (model->GetCellContentKind({r, c}) == kGraphicCellContentBoss) return kFalse;
            }
        }
        return kTrue;
    }
};
HOST_IMPLEMENTATION(TableUtilsImpl, kTableUtilsImpl);

// Carries the cell area of a command; CommandTable reads it from the command's boss.
class TableCellRangeDataImpl final : public CPMUnknown<ITableCellRangeData> {
public:
    using CPMUnknown::CPMUnknown;
    void Set(const GridArea& area) override { fArea = area; }
    GridArea Get() const override { return fArea; }

private:
    GridArea fArea;
};
HOST_IMPLEMENTATION(TableCellRangeDataImpl, kTableCellRangeDataImpl);

// The table and cell area of a table command; kInvalidParameterError when they are not sound.
ErrorCode CommandTable(const ICommand& cmd, Document** doc, UID* table, GridArea* area)
{
    InterfacePtr<ITableCellRangeData> range(&cmd, UseDefaultIID());
    const UIDList* items = cmd.GetItemList();
    *doc = items ? AsDocument(items->GetDataBase()) : nullptr;
    // The order of the tests matters: `items` is read last, when a document has been found and the
    // list is thus known to exist. Exactly one table is accepted.
    if (!range || !*doc || !DocumentsArea::Get().IsOpen(*doc) || items->Length() != 1) return kInvalidParameterError;
    *table = items->At(0);
    *area = range->Get();
    const Record* r = (*doc)->Get(*table);
    // The area is tested against the grid here, so the commands can index rows with it without
    // further checks.
    if (!r || r->kind != Kind::Table || area->IsEmpty() || area->topRow < 0 || area->leftCol < 0 ||
        area->bottomRow > r->Extra().table.Rows() || area->rightCol > r->Extra().table.Cols()) {
        return kInvalidParameterError;
    }
    return kSuccess;
}

class ClearTableOverridesCmd final : public CCommand {
public:
    explicit ClearTableOverridesCmd(IPMUnknown* boss) : CCommand(boss) { fName = "Clear Table Overrides"; }

protected:
    ErrorCode Do() override
    {
        Document* doc = nullptr;
        UID table;
        GridArea area;
        if (const ErrorCode err = CommandTable(*this, &doc, &table, &area); err != kSuccess) return err;
        // ChangeTable is called directly, as this already runs inside a command.
        return ChangeTable(doc, table, [area](TableEdit& e) {
            // Attributes belong to whole rows, so the area's columns play no part. Cell styles and
            // row heights stay.
            for (int32 r = area.topRow; r < area.bottomRow; ++r) e.data.rowAttributes[static_cast<std::size_t>(r)].clear();
            return kSuccess;
        });
    }
};
HOST_IMPLEMENTATION(ClearTableOverridesCmd, kClearTableOverridesCmdImpl);

class ApplyCellStyleCmd final : public CCommand {
public:
    explicit ApplyCellStyleCmd(IPMUnknown* boss) : CCommand(boss) { fName = "Apply Cell Style"; }

protected:
    ErrorCode Do() override
    {
        Document* doc = nullptr;
        UID table;
        GridArea area;
        if (const ErrorCode err = CommandTable(*this, &doc, &table, &area); err != kSuccess) return err;
        InterfacePtr<IUIDData> style(this, UseDefaultIID());
        // A UID has meaning within its own document, so the style has to come from the same one as
        // the table.
        if (!style || style->GetRef().GetDataBase() != doc || !IsStyleOf(*doc, style->GetRef().GetUID(), kCellStyleBoss)) {
            return kInvalidParameterError;
        }
        const UID uid = style->GetRef().GetUID();
        return ChangeTable(doc, table, [area, uid](TableEdit& e) {
            for (TableCell& c : e.data.cells) {
                // The same rule as in TableCommandsImpl::ApplyCellStyle: any overlap gives the
                // whole cell the style.
                if (Overlap(c.row, c.rows, area.topRow, area.bottomRow - area.topRow) > 0 &&
                    Overlap(c.col, c.cols, area.leftCol, area.rightCol - area.leftCol) > 0) {
                    c.style = uid;
                }
            }
            return kSuccess;
        });
    }
};
HOST_IMPLEMENTATION(ApplyCellStyleCmd, kApplyCellStyleCmdImpl);

}  // namespace

// Deletes rows or columns given as pairs of start and count, in any order; ranges may overlap. The
// new table is worked out in `out` before the document is touched. If the remaining cells keep
// their order, just the text of the lost cells is erased; otherwise the table is rewritten through
// WriteTable.
ErrorCode Document::DeleteTableLines(UID table, const std::vector<std::pair<int32, int32>>& ranges, bool columns)
{
    const Record* t = Get(table);
    if (!t || t->kind != Kind::Table || ranges.empty()) return kInvalidParameterError;
    const TableData& d = t->Extra().table;
    const int32 total = columns ? d.Cols() : d.Rows();
    // gone[i]: the lines before line i that go (i = 0 .. total).
    std::vector<char> goes(static_cast<std::size_t>(total), 0);
    for (const auto& [start, count] : ranges) {
        // Written as a subtraction because start + count could overflow.
        if (count < 1 || start < 0 || start > total - count) return kInvalidParameterError;
        std::fill_n(goes.begin() + start, count, char{1});
    }
    std::vector<int32> gone(static_cast<std::size_t>(total) + 1, 0);
    for (int32 i = 0; i < total; ++i) gone[static_cast<std::size_t>(i) + 1] = gone[static_cast<std::size_t>(i)] + goes[static_cast<std::size_t>(i)];
    const auto goneIn = [&](int32 from, int32 to) { return gone[static_cast<std::size_t>(to)] - gone[static_cast<std::size_t>(from)]; };
    // At least one line has to stay.
    if (goneIn(0, total) >= total) return kInvalidParameterError;

    TableData out = d;
    out.cells.clear();
    out.cells.reserve(d.cells.size());
    std::vector<std::size_t> kept;  // the cells that stay, in their old order
    kept.reserve(d.cells.size());
    bool ordered = true;
    for (std::size_t i = 0; i < d.cells.size(); ++i) {
        TableCell c = d.cells[i];
        int32& pos = columns ? c.col : c.row;
        int32& span = columns ? c.cols : c.rows;
        const int32 lost = goneIn(pos, pos + span);
        if (lost == span) continue;
        pos -= gone[static_cast<std::size_t>(pos)];
        span -= lost;
        // Order can break when a merged cell loses its first line. Delete row 0 with a cell A at
        // (0, 1) spanning 2 rows and a cell C at (1, 0): A stays at (0, 1), C moves up to (0, 0)
        // and now belongs before A.
        if (!out.cells.empty() && std::pair(out.cells.back().row, out.cells.back().col) >= std::pair(c.row, c.col)) ordered = false;
        out.cells.push_back(c);
        kept.push_back(i);
    }
    auto keep = [&](auto& lines) {
        std::size_t to = 0;
        for (std::size_t i = 0; i < lines.size(); ++i) {
            if (!goes[i]) lines[to++] = std::move(lines[i]);
        }
        lines.resize(to);
    };
    if (columns) {
        keep(out.columnWidths);
    } else {
        // Header and footer shrink by the rows each of them loses, counted in the old row numbers.
        out.headerRows -= goneIn(0, d.headerRows);
        out.footerRows -= goneIn(total - d.footerRows, total);
        keep(out.rowHeights);
        keep(out.rowAttributes);
        // A deletion that would leave no body row is refused; so far only local copies have
        // changed.
        if (out.headerRows + out.footerRows >= out.Rows()) return kInvalidParameterError;
    }
    if (!ordered) {
        // A cell that lost its top-left line moved past others in cell order: its text moves with it.
        std::vector<CellText> texts = ReadCells(table);
        if (texts.size() != d.cells.size()) return kFailure;
        TableEdit e{std::move(out), {}};
        // kept[j] is the old index of out.cells[j], so cells and texts are in step before
        // SortCells moves them.
        for (std::size_t i : kept) e.texts.push_back(std::move(texts[i]));
        SortCells(e);
        return WriteTable(table, e.data, std::move(e.texts));
    }

    std::size_t from = 0, to = 0;
    const Record* story = CellThreads(table, &from, &to);
    // Cells are erased by thread index, so there must be exactly one thread for each cell.
    if (!story || to - from != d.cells.size()) return kFailure;
    const UID storyUID = t->story;
    std::vector<UID> anchored;
    {
        Record& r = Edit(storyUID);
        // Holds for the whole loop, as the text erased here lies behind the main thread.
        const int32 main = MainLength(r);
        // The runs of cells that go, last to first, so that the threads before each stay where they are.
        std::size_t next = d.cells.size();
        // Each gap between kept cells is erased in one piece. With 5 cells and 0 and 3 kept, k = 2
        // erases cell 4, k = 1 erases cells 1 and 2, and k = 0 finds nothing before cell 0.
        for (std::size_t k = kept.size() + 1; k-- > 0;) {
            const std::size_t first = k > 0 ? kept[k - 1] + 1 : 0;
            if (first < next) {
                const int32 start = main + r.Lists().threads.StartOf(from + first);
                const int32 length = r.Lists().threads.StartOf(from + next) - r.Lists().threads.StartOf(from + first);
                // The entries go before the text, since they are found by counting the markers in
                // it.
                MarkersErase(r.EditLists().notes, r.EditLists().text, start, length, kFootnoteMarker);
                for (UID item : MarkersErase(r.EditLists().anchors, r.EditLists().text, start, length, kAnchorMarker)) anchored.push_back(item);
                r.EditLists().text.erase(static_cast<std::size_t>(start), static_cast<std::size_t>(length));
                for (auto& [cls, runs] : r.EditLists().strands) RunsDelete(runs, start, length);
                // The threads go last in each step, as `start` and `length` were read from them.
                r.EditLists().threads.Erase(from + first, next - first);
            }
            if (k > 0) next = kept[k - 1];
        }
    }
    Edit(table).EditExtra().table = std::move(out);
    // The items go once the story and the table's record agree again, as deleting one is an edit
    // of the document of its own.
    for (UID item : anchored) {
        if (item.IsValid() && Get(item)) DeleteItem(item);
    }
    return kSuccess;
}

// Starts no host command of its own. `bottom` and `right` are one past the last row and column, as
// in GridArea.
ErrorCode Document::MergeTableCells(UID table, int32 top, int32 left, int32 bottom, int32 right)
{
    return ChangeTable(this, table, [&](TableEdit& e) { return MergeArea(e, GridArea{top, left, bottom, right}); });
}

namespace {

// The variable exists for its initializer, which registers the classes when the program's static
// objects are set up.
const bool gTableClasses = [] {
    AddHostClass({kTableModelBoss, kInvalidClass, "kTableModelBoss",
                  {{IID_ITABLEMODEL, kTableModelImpl}, {IID_ITABLECOMMANDS, kTableCommandsImpl},
                   {IID_ITABLETEXTCONTAINER, kTableTextContainerImpl}, {IID_ITABLEANCHOR, kTableAnchorImpl},
                   {IID_ITABLESTYLEACCESS, kTableStyleAccessImpl}, {IID_ITABLELAYOUT, kTableLayoutImpl},
                   {IID_IKEYVALUEDATA, kKeyValueDataImpl}}});
    // The class of the commands started by EditTable, by the deletion of rows and columns and by
    // InsertTable. Their work is in the lambda each one is given, so it adds no interfaces.
    AddHostClass({kTableCmdBoss, kCommandBoss, "kTableCmdBoss", {}});
    AddHostClass({kClearTableOverridesCmdBoss, kInvalidClass, "kClearTableOverridesCmdBoss",
                  {{IID_ICOMMAND, kClearTableOverridesCmdImpl}, {IID_ITABLECELLRANGEDATA, kTableCellRangeDataImpl}}});
    // CommandTable reads the area and ApplyCellStyleCmd the style from the data interfaces on this
    // boss, so the caller fills them in before running the command.
    AddHostClass({kApplyCellStyleCmdBoss, kInvalidClass, "kApplyCellStyleCmdBoss",
                  {{IID_ICOMMAND, kApplyCellStyleCmdImpl}, {IID_ITABLECELLRANGEDATA, kTableCellRangeDataImpl},
                   {IID_IBOOLDATA, kBoolDataImpl}, {IID_IUIDDATA, kUIDDataImpl}}});
    // Without interfaces: GetCellContentKind uses the class ID as an answer.
    AddHostClass({kTextCellContentBoss, kInvalidClass, "kTextCellContentBoss", {}});
    AddHostAddIn({kTextStoryBoss, {{IID_ITABLELIST, kTableListImpl}}});
    AddHostAddIn({kUtilsBoss, {{IID_ITABLEUTILS, kTableUtilsImpl}}});
    return true;
}();

}  // namespace
}  // namespace host::doc
