// The composer. Its metrics, the only ones the host uses:
//   advance     one em (the point size) for East Asian wide and fullwidth characters, half an em for every
//               other character, times the horizontal scale; a return or forced line break has none;
//   leading     1.2 × the largest point size on the line, plus the ruby room: the line's height;
//   ruby room   a line whose characters carry ruby keeps room for it above the text (a vertical line: to its
//               right), as deep as the largest ruby size on the line, so that the ruby touches neither the
//               line before nor the text under it;
//   baseline    one em (the largest point size) below the line's top and its ruby room;
//   breaks      after a space (U+0020, U+3000), before and after a wide character; a word longer than
//               the column breaks where it overflows; a space that overflows hangs at the line's end;
//               a return ends its paragraph, a forced line break (U+000A) ends the line;
//   vertical    a vertical story's lines run down the frame (a line is as long as the frame is high) and follow
//               each other from the frame's right edge leftwards, each as wide as its leading; the em column
//               of a line lies at its right side; columns are not used; its tables are turned the same way:
//               rows follow each other leftwards (a row's height is its extent across the lines), columns run
//               down from the frame's top, and a cell's lines run down the cell, leftwards from its right;
//   frames      lines fill the columns of the story's frames in thread order, top to bottom; a line
//               that does not fit below the last one moves to the next column or frame; text left when
//               the frames are full is overset. Only the main thread is composed into frames;
//   anchored    a U+FFFC that anchors an inline object advances by the width of what the object holds (its
//               children's bounds under their matrices; in a vertical story by their height) instead of half an
//               em: the anchored item sits on the baseline with its left side at the character's origin (in a
//               vertical line its top where the character's place begins, one em above its origin, and its left
//               side on the em column's left side). Its height does not change the line's leading: a tall item
//               reaches up over the lines before it. Every anchored object is inline: custom positions are not
//               modelled. A U+FFFC without an object is an ordinary character;
//   tables      a table's anchor starts a new line; rows are as tall as their minimum height or their tallest
//               one-row cell's text (its lines at this leading, no insets); each part of a table holds the
//               header rows, as many body rows as fit above the footer rows, and the footer rows, and needs
//               room for one body row at least, else it moves to the next column or frame; the text after
//               the table goes on below (in a vertical story: to the left of) its last part; the story's final
//               return right after a table is set with that part and takes no line. A table that does not fit
//               is overset with the rest.
// Point size and horizontal scale are the text's effective attribute values (the root paragraph style gives
// 12 pt and 100%).
#include <unicode/uchar.h>

#include <algorithm>
#include <cmath>
#include <functional>
#include <set>

#include "Document.h"
#include "HostCommands.h"
#include "host/document/FootnoteIDs.h"
#include "host/document/ITable.h"
#include "styles/AttrValue.h"
#include "styles/StyleModel.h"

namespace host::doc {

TextMetrics MetricsAt(const Document& doc, const Record& story, int32 index)
{
    return styles::MetricsCursor(doc, story).At(index);
}

bool IsWideCharacter(char32_t c)
{
    const int32_t width = u_getIntPropertyValue(static_cast<UChar32>(c), UCHAR_EAST_ASIAN_WIDTH);
    return width == U_EA_WIDE || width == U_EA_FULLWIDTH;
}

double AdvanceOf(char32_t c, const TextMetrics& m)
{
    if (c == U'\r' || c == U'\n') return 0.0;
    const double em = m.pointSize * m.horizontalScale;
    return IsWideCharacter(c) ? em : em / 2.0;
}

UID InlineObjectAt(const Document& doc, const Record& story, int32 index)
{
    if (index < 0 || index >= static_cast<int32>(story.text.size()) || story.text[static_cast<std::size_t>(index)] != kAnchorMarker) {
        return kInvalidUID;
    }
    const auto n = static_cast<std::size_t>(MarkerCount(story.text, 0, index, kAnchorMarker));
    return n < story.anchors.size() && IsInlineObject(doc, story.anchors[n]) ? story.anchors[n] : kInvalidUID;
}

bool IsInlineObject(const Document& doc, UID uid)
{
    const Record* r = doc.Get(uid);
    return r && r->cls == kInlineBoss && std::any_of(r->children.begin(), r->children.end(), [&](UID c) { return doc.Get(c) != nullptr; });
}

PMMatrix InlinePlacement(const Document& doc, UID inlineObject, const ComposedLine& line, const ComposedGlyph& glyph)
{
    const PMRect b = doc.BoundsUnder(inlineObject, PMMatrix());
    const PMPoint at = GlyphOrigin(line, glyph);
    if (line.vertical) return PMMatrix(1, 0, 0, 1, at.X() - b.Left(), at.Y() - line.pointSize - b.Top());
    return PMMatrix(1, 0, 0, 1, at.X() - b.Left(), at.Y() - b.Bottom());
}

double RubySizeAt(const Document& doc, const Record& story, int32 index)
{
    const auto flag = styles::TextValue(doc, story, index, kTextAttrRubyFlagBoss);
    if (!flag || styles::DecodeInt16(*flag).value_or(0) == 0) return 0;
    const auto text = styles::TextValue(doc, story, index, kTextAttrRubyStringBoss);
    const auto ruby = text ? styles::DecodeString(*text) : std::nullopt;
    const std::u32string chars = ruby ? ruby->GetUTF32() : std::u32string();
    if (std::none_of(chars.begin(), chars.end(), [](char32_t c) { return c > 0x20 && c != U'\u3000'; })) return 0;
    const auto size = styles::TextValue(doc, story, index, kTextAttrRubySizeBoss);
    if (const auto points = size ? styles::DecodeReal(*size) : std::nullopt; points && *points > 0) return *points;
    return MetricsAt(doc, story, index).pointSize / 2;
}

double RubyRoom(const Document& doc, const Record& story, int32 start, int32 span)
{
    // Ruby is drawn from the story's ruby strand: a story without one shows none.
    if (!story.strands.count(kRubyStrandBoss.Get())) return 0;
    double room = 0;
    for (int32 i = start; i < start + span && i < static_cast<int32>(story.text.size()); ++i) room = std::max(room, RubySizeAt(doc, story, i));
    return room;
}

namespace {
bool IsSpace(char32_t c) { return c == U' ' || c == U'\u3000'; }

// What an inline object takes on its line: its width (a vertical story's: its height).
double InlineAdvance(const Document& doc, UID inlineObject, bool vertical)
{
    const PMRect b = doc.BoundsUnder(inlineObject, PMMatrix());
    return (vertical ? b.Height() : b.Width()).Value();
}
}  // namespace

BrokenLine BreakLine(const Document& doc, const Record& story, int32 start, int32 end, double width)
{
    BrokenLine line;
    styles::MetricsCursor metrics(doc, story);
    const std::u32string& text = story.text;
    double x = 0;
    int32 i = start;
    int32 lastBreak = -1;
    int32 anchorOrdinal = -1;  // the anchor entry of the next U+FFFC, counted when the first one is met
    while (i < end) {
        const char32_t c = text[static_cast<std::size_t>(i)];
        const TextMetrics m = metrics.At(i);
        if (c == U'\r' || c == U'\n') {
            line.glyphs.push_back({i, x, 0.0});
            ++i;
            break;
        }
        double advance = AdvanceOf(c, m);
        if (c == kAnchorMarker) {
            if (anchorOrdinal < 0) anchorOrdinal = MarkerCount(text, 0, i, kAnchorMarker);
            const auto n = static_cast<std::size_t>(anchorOrdinal++);
            if (n < story.anchors.size() && IsInlineObject(doc, story.anchors[n])) advance = InlineAdvance(doc, story.anchors[n], story.vertical);
        }
        if (x + advance > width + 1e-9 && i > start) {
            if (IsSpace(c)) {
                // A space that overflows hangs at the line's end, and so does a return or break right after it:
                // it ends this line, not a line of its own.
                line.glyphs.push_back({i, x, advance});
                ++i;
                if (i < end && (text[static_cast<std::size_t>(i)] == U'\r' || text[static_cast<std::size_t>(i)] == U'\n')) {
                    line.glyphs.push_back({i, x, 0.0});
                    ++i;
                }
            } else if (lastBreak > start) {
                while (!line.glyphs.empty() && line.glyphs.back().textIndex >= lastBreak) line.glyphs.pop_back();
                i = lastBreak;
            }
            break;
        }
        line.glyphs.push_back({i, x, advance});
        x += advance;
        ++i;
        if (IsSpace(c) || IsWideCharacter(c) || (i < end && IsWideCharacter(text[static_cast<std::size_t>(i)]))) {
            lastBreak = i;
        }
    }
    line.span = i - start;
    // Width: what draws, without trailing spaces and the closing return or break.
    double w = 0;
    double size = 0;
    bool trailing = true;
    for (auto it = line.glyphs.rbegin(); it != line.glyphs.rend(); ++it) {
        const char32_t c = text[static_cast<std::size_t>(it->textIndex)];
        size = std::max(size, metrics.At(it->textIndex).pointSize);
        if (trailing && (IsSpace(c) || c == U'\r' || c == U'\n')) continue;
        if (trailing) {
            w = (it->x + it->advance).Value();
            trailing = false;
        }
    }
    line.width = w;
    line.pointSize = size > 0 ? size : metrics.At(start).pointSize;
    return line;
}

namespace {

// One column of a frame that lines and table parts fill.
struct Slot {
    UID mc;
    PMRect bounds;
    int32 columns = 1;
    double columnWidth = 0;
    double gutter = 0;
};

// The left edge and width of a cell in its table.
std::pair<double, double> CellColumns(const TableData& d, const TableCell& cell)
{
    double left = 0, width = 0;
    for (int32 col = 0; col < cell.col; ++col) left += d.columnWidths[static_cast<std::size_t>(col)];
    for (int32 col = cell.col; col < cell.col + cell.cols; ++col) width += d.columnWidths[static_cast<std::size_t>(col)];
    return {left, width};
}

double CellContentHeight(const Document& doc, const Record& story, int32 start, int32 length, double width)
{
    double h = 0;
    for (const ComposedLine& line : SetCellText(doc, story, start, start + length, 0, 0, width)) h += line.height.Value();
    return h;
}

// A table's rows as the composer sets them: each as tall as its minimum height or its tallest one-row cell's
// text; the header and footer rows together; the width of all columns.
struct TableMeasure {
    std::vector<double> heights;
    double head = 0, foot = 0, width = 0;
    int32 bodyEnd = 0;
};

TableMeasure MeasureTable(const Document& doc, const Record& story, UID table)
{
    const TableData& d = doc.Get(table)->table;
    const auto spans = doc.CellSpans(table);
    TableMeasure m{d.rowHeights};
    for (std::size_t i = 0; i < d.cells.size() && i < spans.size(); ++i) {
        const TableCell& cell = d.cells[i];
        if (cell.rows != 1) continue;
        const double width = CellColumns(d, cell).second;
        double& h = m.heights[static_cast<std::size_t>(cell.row)];
        h = std::max(h, CellContentHeight(doc, story, spans[i].first, spans[i].second, width));
    }
    for (double w : d.columnWidths) m.width += w;
    const int32 rows = d.Rows();
    m.bodyEnd = rows - d.footerRows;
    for (int32 r = 0; r < d.headerRows; ++r) m.head += m.heights[static_cast<std::size_t>(r)];
    for (int32 r = m.bodyEnd; r < rows; ++r) m.foot += m.heights[static_cast<std::size_t>(r)];
    return m;
}

// Splits a table into parts across the columns or frames the flow walks: `room` is the depth left where the
// next part would go, `next` moves on (false when nothing is left), `place` takes a part's rows and depth.
// Each part holds the header rows, as many body rows as fit above the footer rows and the footer rows, and
// needs room for one body row at least. False when the table does not fit.
using PartRows = std::vector<std::pair<int32, double>>;
bool SplitTable(const TableData& d, const TableMeasure& m, const std::function<double()>& room, const std::function<bool()>& next,
                const std::function<void(PartRows, double)>& place)
{
    auto heightOf = [&m](int32 row) { return m.heights[static_cast<std::size_t>(row)]; };
    int32 body = d.headerRows;
    while (true) {
        const double free = room() + 1e-6;
        if (m.head + heightOf(body) + m.foot > free) {
            if (!next()) return false;
            continue;
        }
        PartRows rows;
        double depth = 0;
        for (int32 r = 0; r < d.headerRows; ++r) {
            rows.emplace_back(r, heightOf(r));
            depth += heightOf(r);
        }
        while (body < m.bodyEnd && depth + heightOf(body) + m.foot <= free) {
            rows.emplace_back(body, heightOf(body));
            depth += heightOf(body);
            ++body;
        }
        for (int32 r = m.bodyEnd; r < d.Rows(); ++r) {
            rows.emplace_back(r, heightOf(r));
            depth += heightOf(r);
        }
        place(std::move(rows), depth);
        if (body >= m.bodyEnd) return true;
        if (!next()) return false;
    }
}

void ComposeCellLines(const Document& doc, const Record& story, Composition& c)
{
    std::set<std::pair<UID, std::size_t>> laid;  // (table, cell) already set
    for (const ComposedTablePart& part : c.tableParts) {
        const Record* t = doc.Get(part.table);
        if (!t) continue;
        const TableData& d = t->table;
        const auto spans = doc.CellSpans(part.table);
        // How far the row's top (in a vertical story: its right side) lies from the part's.
        double along = 0;
        for (const auto& [row, height] : part.rows) {
            for (std::size_t i = 0; i < d.cells.size() && i < spans.size(); ++i) {
                if (d.cells[i].row != row || !laid.insert({part.table, i}).second) continue;
                const auto [left, width] = CellColumns(d, d.cells[i]);
                const int32 start = spans[i].first, end = spans[i].first + spans[i].second;
                for (ComposedLine& line : story.vertical
                                              ? SetVerticalCellText(doc, story, start, end, part.bounds.Right().Value() - along,
                                                                    part.bounds.Top().Value() + left, width)
                                              : SetCellText(doc, story, start, end, part.bounds.Left().Value() + left,
                                                            part.bounds.Top().Value() + along, width)) {
                    line.frame = part.frame;
                    line.column = part.column;
                    c.cellLines.push_back(std::move(line));
                }
            }
            along += height;
        }
    }
    std::stable_sort(c.cellLines.begin(), c.cellLines.end(),
                     [](const ComposedLine& a, const ComposedLine& b) { return a.textStart < b.textStart; });
}

// The frame ranges and the overset state once the main thread is set up to `pos`; then the cells' lines.
void FinishComposition(const Document& doc, const Record& story, const std::vector<UID>& containers,
                       std::vector<int32> frameStart, int32 pos, Composition& c)
{
    for (int32& start : frameStart) {
        if (start < 0) start = pos;
    }
    for (std::size_t i = 0; i < containers.size(); ++i) {
        const int32 end = i + 1 < containers.size() ? frameStart[i + 1] : pos;
        c.frames[containers[i]] = {frameStart[i], std::max(0, end - frameStart[i])};
    }
    c.composedSpan = pos;
    c.overset = pos < doc.MainLength(story);
    ComposeCellLines(doc, story, c);
}

// The end of the text run from `pos` up to the next table anchor.
int32 RunEnd(const Record& story, int32 pos, int32 mainLength)
{
    const auto anchor = story.text.find(char32_t(kTextChar_Table), static_cast<std::size_t>(pos));
    return anchor == std::u32string::npos ? mainLength : std::min<int32>(mainLength, static_cast<int32>(anchor));
}

// Where the text goes on after the table anchored at `anchor`: the story's final return right after a table
// ends the story there and is set with the table's last part, taking no line of its own.
int32 PastTable(const Record& story, int32 anchor, int32 mainLength)
{
    const int32 next = anchor + 1;
    return next == mainLength - 1 && story.text[static_cast<std::size_t>(next)] == U'\r' ? mainLength : next;
}

// A vertical story: lines and table parts fill its frames from the right edge leftwards.
void ComposeVertical(const Document& doc, const Record& story, Composition& c)
{
    const int32 mainLength = doc.MainLength(story);
    std::vector<UID> containers;
    std::vector<PMRect> bounds;
    for (UID mc : story.frames) {
        const Record* frame = doc.Get(mc);
        if (!frame) continue;
        containers.push_back(mc);
        bounds.push_back(doc.InnerBounds(frame->parent));
    }
    std::vector<int32> frameStart(containers.size(), -1);
    std::size_t fi = 0;
    double x = bounds.empty() ? 0 : bounds[0].Right().Value();
    auto advance = [&] {
        if (++fi >= containers.size()) return false;
        x = bounds[fi].Right().Value();
        return true;
    };
    int32 pos = 0;
    int32 anchorOrdinal = 0;
    while (fi < containers.size() && pos < mainLength) {
        if (frameStart[fi] < 0) frameStart[fi] = pos;
        if (story.text[static_cast<std::size_t>(pos)] == char32_t(kTextChar_Table)) {
            const auto ordinal = static_cast<std::size_t>(anchorOrdinal);
            const UID table = ordinal < story.tables.size() ? story.tables[ordinal] : kInvalidUID;
            if (!doc.Get(table)) break;
            const TableMeasure m = MeasureTable(doc, story, table);
            bool first = true;
            const bool placed = SplitTable(
                doc.Get(table)->table, m, [&] { return x - bounds[fi].Left().Value(); }, advance,
                [&](PartRows rows, double depth) {
                    if (frameStart[fi] < 0) frameStart[fi] = first ? pos : pos + 1;
                    first = false;
                    const double top = bounds[fi].Top().Value();
                    c.tableParts.push_back({table, containers[fi], 0, PMRect(x - depth, top, x, top + m.width), std::move(rows)});
                    x -= depth;
                });
            if (!placed) break;
            pos = PastTable(story, pos, mainLength);
            ++anchorOrdinal;
            continue;
        }
        const PMRect& b = bounds[fi];
        BrokenLine bl = BreakLine(doc, story, pos, RunEnd(story, pos, mainLength), b.Height().Value());
        const double room = RubyRoom(doc, story, pos, bl.span);
        const double h = LeadingOf(bl.pointSize) + room;
        if (x - h < b.Left().Value() - 1e-6 || bl.span <= 0) {
            if (!advance()) break;
            continue;
        }
        ComposedLine line;
        line.frame = containers[fi];
        line.textStart = pos;
        line.span = bl.span;
        line.origin = PMPoint(x - room - bl.pointSize, b.Top().Value() + bl.pointSize);
        line.width = bl.width;
        line.columnWidth = b.Height();
        line.height = h;
        line.pointSize = bl.pointSize;
        line.glyphs = std::move(bl.glyphs);
        line.vertical = kTrue;
        c.lines.push_back(std::move(line));
        pos += bl.span;
        x -= h;
    }
    FinishComposition(doc, story, containers, std::move(frameStart), pos, c);
}

}  // namespace

std::vector<ComposedLine> SetCellText(const Document& doc, const Record& story, int32 start, int32 end, double left,
                                      double top, double width)
{
    std::vector<ComposedLine> lines;
    int32 pos = start;
    while (pos < end) {
        BrokenLine bl = BreakLine(doc, story, pos, end, width);
        if (bl.span <= 0) break;
        const double room = RubyRoom(doc, story, pos, bl.span);
        ComposedLine line;
        line.textStart = pos;
        line.span = bl.span;
        line.origin = PMPoint(left, top + room + bl.pointSize);
        line.width = bl.width;
        line.columnWidth = width;
        line.height = LeadingOf(bl.pointSize) + room;
        line.pointSize = bl.pointSize;
        line.glyphs = std::move(bl.glyphs);
        top += line.height.Value();
        pos += bl.span;
        lines.push_back(std::move(line));
    }
    return lines;
}

std::vector<ComposedLine> SetVerticalCellText(const Document& doc, const Record& story, int32 start, int32 end, double right,
                                              double top, double height)
{
    std::vector<ComposedLine> lines = SetCellText(doc, story, start, end, 0, 0, height);
    for (ComposedLine& line : lines) {
        // Set across, the line's top lay `before` below the cell's top: turned, its right side lies that far
        // left of the cell's right side.
        const double before = (line.origin.Y() - line.pointSize).Value();
        line.origin = PMPoint(right - before - line.pointSize.Value(), top + line.pointSize.Value());
        line.vertical = kTrue;
    }
    return lines;
}

const Composition& Document::Compose(UID storyUID) const
{
    auto cached = fCompositions.find(storyUID);
    if (cached != fCompositions.end() && cached->second.first == fGeneration) return cached->second.second;
    Composition c;
    const Record* story = Get(storyUID);
    if (story && story->kind == Kind::Story && story->vertical) {
        ComposeVertical(*this, *story, c);
    } else if (story && story->kind == Kind::Story) {
        const int32 mainLength = MainLength(*story);
        std::vector<Slot> slots;
        for (UID mc : story->frames) {
            const Record* frame = Get(mc);
            if (!frame) continue;
            const PMRect b = InnerBounds(frame->parent);
            const int32 n = std::max<int32>(1, frame->columns);
            slots.push_back({mc, b, n, (b.Width().Value() - (n - 1) * frame->gutter) / n, frame->gutter});
        }
        std::vector<int32> frameStart(slots.size(), -1);
        std::size_t fi = 0;
        int32 col = 0;
        double y = slots.empty() ? 0 : slots[0].bounds.Top().Value();
        auto advance = [&]() {
            if (++col >= slots[fi].columns) {
                col = 0;
                if (++fi >= slots.size()) return false;
            }
            y = slots[fi].bounds.Top().Value();
            return true;
        };
        auto x0 = [&] { return slots[fi].bounds.Left().Value() + col * (slots[fi].columnWidth + slots[fi].gutter); };
        int32 pos = 0;
        int32 anchorOrdinal = 0;
        while (fi < slots.size() && pos < mainLength) {
            if (frameStart[fi] < 0) frameStart[fi] = pos;
            const Slot& slot = slots[fi];
            const double bottom = slot.bounds.Bottom().Value();
            if (story->text[static_cast<std::size_t>(pos)] == char32_t(kTextChar_Table)) {
                const UID table = anchorOrdinal < static_cast<int32>(story->tables.size()) ? story->tables[static_cast<std::size_t>(anchorOrdinal)] : kInvalidUID;
                const Record* t = Get(table);
                if (!t) break;
                const TableMeasure m = MeasureTable(*this, *story, table);
                bool first = true;
                const bool placed = SplitTable(
                    t->table, m, [&] { return slots[fi].bounds.Bottom().Value() - y; }, advance,
                    [&](PartRows rows, double depth) {
                        if (frameStart[fi] < 0) frameStart[fi] = first ? pos : pos + 1;
                        first = false;
                        c.tableParts.push_back({table, slots[fi].mc, col, PMRect(x0(), y, x0() + m.width, y + depth), std::move(rows)});
                        y += depth;
                    });
                if (!placed) break;
                pos = PastTable(*story, pos, mainLength);
                ++anchorOrdinal;
                continue;
            }
            BrokenLine bl = BreakLine(*this, *story, pos, RunEnd(*story, pos, mainLength), slot.columnWidth);
            const double room = RubyRoom(*this, *story, pos, bl.span);
            const double h = LeadingOf(bl.pointSize) + room;
            if (y + h > bottom + 1e-6 || bl.span <= 0) {
                if (!advance()) break;
                continue;
            }
            ComposedLine line;
            line.frame = slot.mc;
            line.column = col;
            line.textStart = pos;
            line.span = bl.span;
            line.origin = PMPoint(x0(), y + room + bl.pointSize);
            line.width = bl.width;
            line.columnWidth = slot.columnWidth;
            line.height = h;
            line.pointSize = bl.pointSize;
            line.glyphs = std::move(bl.glyphs);
            c.lines.push_back(std::move(line));
            pos += bl.span;
            y += h;
        }
        std::vector<UID> containers;
        for (const Slot& slot : slots) containers.push_back(slot.mc);
        FinishComposition(*this, *story, containers, std::move(frameStart), pos, c);
    }
    auto& slot = fCompositions[storyUID];
    slot = {fGeneration, std::move(c)};
    return slot.second;
}

}  // namespace host::doc
