// The composer. Its metrics, the only ones the host uses:
//   advance     the font's: each stretch of text in one font and size is shaped with it (LineSetting.cpp), so
//               that every character takes its glyph's advance and the font's kerning, times the point size and
//               the horizontal scale; in a vertical line CJK is set upright in the font's vertical forms with
//               their vertical advances (and any character the font has a vertical form of, quotes and dashes
//               among them), Latin runs turned 90 degrees clockwise. A character the font lacks (or any, while
//               no font is installed) takes the advance of the face it is drawn with (the host's default font,
//               else a system font; LineSetting.cpp); where no face has it: one em for East Asian wide and
//               fullwidth characters, half an em for every other character, times the horizontal scale. A return
//               or forced line break has none; a page-number marker as much as the characters of the number it
//               shows on the page of its line;
//   leading     1.2 × the largest point size on the line, plus the ruby room: the line's height;
//   ruby room   a line whose characters carry ruby keeps room for it above the text (a vertical line: to its
//               right), as deep as the largest ruby size on the line (half as deep again beside a vertical line
//               for zhuyin with tone marks, which stand right of the symbols), so that the ruby touches neither
//               the line before nor the text under it;
//   ruby        set along the line at its own size and never condensed (see "Ruby" below): wider than its
//               base, it overhangs free neighbours or opens up the base, which moves the text after it;
//   baseline    one em (the largest point size) below the line's top and its ruby room; down a vertical line
//               each upright glyph stands in its em box, its baseline where the font's vertical metrics put it
//               below where its place begins (0.88 em for a CJK font), and so does upright ruby;
//   breaks      where the Unicode line-breaking rules allow, with the Chinese strict rules (ICU's line break
//               iterator, LineBreaks.h): after a space, between ideographs, never before closing punctuation
//               (，。、！？ and the like, closing brackets and quotes, small kana) nor after an opening bracket or
//               quote, which move to the next line with their neighbour (after spaces and between ideographs
//               alone where ICU cannot make its iterator); a word longer than the column breaks
//               where it overflows; a space that overflows hangs at the line's end;
//               a return ends its paragraph, a forced line break (U+000A) ends the line;
//   vertical    a vertical story's lines run down the frame (a line is as long as the frame is high) and follow
//               each other from the frame's right edge leftwards, each as wide as its leading; the em column
//               of a line lies at its right side; columns are not used; its tables are turned the same way:
//               rows follow each other leftwards (a row's height is its extent across the lines), columns run
//               down from the frame's top, and a cell's lines run down the cell, leftwards from its right;
//   frames      lines fill the columns of the story's frames in thread order, top to bottom; a line
//               that does not fit below the last one moves to the next column or frame; text left when
//               the frames are full is overset. Only the main thread is composed into frames;
//   footnotes   a footnote's text (its number, the separator and the note) is set across its reference's
//               column at the foot of that column (a vertical story: down the frame, at its left side), under
//               the notes of the references before it; a line fits only when its notes fit below it too;
//   anchored    a U+FFFC that anchors an inline object advances by the width of what the object holds (its
//               children's bounds under their matrices; in a vertical story by their height) instead of half an
//               em: the anchored item sits on the baseline with its left side at the character's origin (in a
//               vertical line its top where the character's place begins, one em above its origin, and its left
//               side on the em column's left side). Its height does not change the line's leading: a tall item
//               reaches up over the lines before it. Every anchored object is inline: custom positions are not
//               modelled. A U+FFFC without an object is an ordinary character;
//   tables      a table's anchor starts a new line; rows are as tall as their minimum height or their tallest
//               one-row cell's text (its lines at this leading and the cell's insets above and below them; the
//               text is set inside the insets on every side); each part of a table holds the
//               header rows, as many body rows as fit above the footer rows, and the footer rows, and needs
//               room for one body row at least, else it moves to the next column or frame; the text after
//               the table goes on below (in a vertical story: to the left of) its last part; the story's final
//               return right after a table is set with that part and takes no line. A table that does not fit
//               is overset with the rest.
// Point size and horizontal scale are the text's effective attribute values (the root paragraph style gives
// 12 pt and 100%).
//
// A story's composition is kept with what it was made from: the story's record and the records of its frames,
// their items, its anchored objects, tables and styles. When only the story changed since, the lines before
// the paragraph where the change starts stay, the flow goes on from there, and as soon as a line past the
// change starts where the old composition had the same text in the same place (frame, column, offset), the
// old lines from there on are taken, shifted by what the change added or took away. A change of anything else
// it read, of the frame list, the threads, the tables or the cells' text composes the story from scratch.
#include <unicode/uchar.h>

#include <algorithm>
#include <array>
#include <atomic>
#include <cmath>
#include <functional>
#include <iterator>
#include <memory>
#include <optional>
#include <set>
#include <tuple>
#include <string_view>

#include "text/KeptProperty.h"
#include "document/Document.h"
#include "document/HostCommands.h"
#include "LineBreaks.h"
#include "PageNumbers.h"
#include "output/TextDrawing.h"
#include "fonts/GlyphLookup.h"
#include "host/document/FootnoteIDs.h"
#include "host/document/ITable.h"
#include "attributes/AttrValue.h"
#include "document/StyleModel.h"

namespace host::doc {

TextMetrics MetricsAt(const Document& doc, const Record& story, int32 index)
{
    return styles::MetricsCursor(doc, story).At(index);
}

namespace {
bool IsWideByIcu(char32_t c)
{
    const int32_t width = u_getIntPropertyValue(static_cast<UChar32>(c), UCHAR_EAST_ASIAN_WIDTH);
    return width == U_EA_WIDE || width == U_EA_FULLWIDTH;
}
}  // namespace

bool IsWideCharacter(char32_t c) { return KeptProperty<IsWideByIcu>(c); }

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
    if (!flag || flag->AsInt16().value_or(0) == 0) return 0;
    const auto text = styles::TextValue(doc, story, index, kTextAttrRubyStringBoss);
    const auto ruby = text ? text->AsString() : nullptr;
    const std::u32string chars = ruby ? ruby->GetUTF32() : std::u32string();
    if (std::none_of(chars.begin(), chars.end(), [](char32_t c) { return c > 0x20 && c != U'\u3000'; })) return 0;
    const auto size = styles::TextValue(doc, story, index, kTextAttrRubySizeBoss);
    if (const auto points = size ? size->AsReal() : std::nullopt; points && *points > 0) return *points;
    return MetricsAt(doc, story, index).pointSize / 2;
}

namespace {
// Zhuyin's tone marks (the first tone's ˉ is usually left out) and the neutral-tone dot.
bool IsToneMark(char32_t c) { return c == U'\u02CA' || c == U'\u02C7' || c == U'\u02CB' || c == U'\u02C9'; }
constexpr char32_t kNeutralDot = U'\u02D9';
bool IsBopomofo(char32_t c) { return (c >= 0x3105 && c <= 0x312F) || (c >= 0x31A0 && c <= 0x31BF); }
// Down a vertical line a zhuyin tone mark stands beside its syllable, right of the symbols' column: ruby that has
// one takes half a ruby em more room.
constexpr double kToneMarkRoom = 0.5;

bool HasToneMark(const Document& doc, const Record& story, int32 index)
{
    const auto text = styles::TextValue(doc, story, index, kTextAttrRubyStringBoss);
    const auto ruby = text ? text->AsString() : nullptr;
    const std::u32string chars = ruby ? ruby->GetUTF32() : std::u32string();
    return std::any_of(chars.begin(), chars.end(), IsToneMark);
}
}  // namespace

double RubyRoom(const Document& doc, const Record& story, int32 start, int32 span)
{
    // Ruby is drawn from the story's ruby strand: a story without one shows none.
    if (!story.strands.count(kRubyStrandBoss.Get())) return 0;
    double room = 0;
    for (int32 i = start; i < start + span && i < static_cast<int32>(story.text.size()); ++i) {
        const double size = RubySizeAt(doc, story, i);
        if (size <= 0) continue;
        room = std::max(room, story.vertical && HasToneMark(doc, story, i) ? size * (1 + kToneMarkRoom) : size);
    }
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

namespace {

// ---- Ruby ----
// Ruby is set at its own size and never condensed. Ruby no wider than its base is centred over it (ruby over
// several base characters is spread over them). Wider ruby overhangs the base characters beside its base that
// carry no ruby, by half a ruby character at most on each side; what is left over opens up the base: the
// space goes around the base characters (half a share before the first, a share between two, half a share
// after the last), which moves the text after it. The ruby of two bases keeps a quarter of a ruby character
// between them; where it would come closer, the later base moves on.

// The least room between the ruby of two bases, in ems of the larger ruby.
constexpr double kRubyGap = 0.25;

// A stretch of text that one ruby string is set over: the characters with ruby of one group of the ruby
// strand. Its string's parts (spaces separate them; a part of control characters alone marks a character
// without ruby) and their characters' advances at the ruby's size.
// A zhuyin mark down a vertical line: a tone mark beside the syllable's last symbol, the neutral-tone dot above
// its first; `ink` is where the middle of its outline lies above its baseline, in ruby ems.
struct RubyMark {
    enum Kind { kNone, kTone, kDot } kind = kNone;
    double ink = 0;
};

struct RubyRun {
    int32 start = 0, end = 0;
    double size = 0;
    bool mono = false;  // one part per base character, each set over its own
    std::vector<std::u32string> parts;
    std::vector<std::vector<double>> advances;
    std::vector<std::vector<SetCharacter>> set;  // the parts' characters as set in the font
    std::vector<std::vector<RubyMark>> marks;    // the parts' zhuyin marks down a vertical line
    SetCharacter space;  // the space set between parts of group ruby
};

// One ruby over glyphs [first, last] of a line, with its text on the line.
struct RubyUnit {
    std::size_t first = 0, last = 0;
    const RubyRun* run = nullptr;
    std::u32string text;
    std::vector<double> advances;
    std::vector<SetCharacter> set;
    std::vector<RubyMark> marks;
    double width = 0;
};

// Where ruby characters go over a place of `length` from `from` along the line: the room left over goes to
// the places where ruby may open up (between its parts, which spaces separate, and beside a wide character
// such as bopomofo, never inside a word of letters), a share at each and half a share before the first and
// after the last; ruby without such a place is centred; ruby as long as its place or longer is set solid from
// `from`. Calls `place`(index in the ruby, where its box begins) for each character but spaces; for a zhuyin
// tone mark beside a vertical line, which takes no room, where the box of the symbol before it is centred.
template <class Place>
void SpreadRuby(const RubyUnit& unit, bool vertical, double from, double length, Place place)
{
    const std::u32string& ruby = unit.text;
    auto space = [](char32_t c) { return c == U' ' || c == U'\u3000'; };
    int openings = 0;
    std::vector<bool> opensBefore(ruby.size(), false);
    for (std::size_t i = 1; i < ruby.size(); ++i) {
        // The neutral-tone dot keeps to its syllable: no opening after it.
        if (space(ruby[i]) || unit.marks[i].kind == RubyMark::kTone || ruby[i - 1] == kNeutralDot) continue;
        const char32_t before = ruby[i - 1];
        // Down a vertical line ruby set upright opens up between its characters; turned ruby (pinyin) as across.
        const bool upright = vertical && !(unit.set[i].turned && unit.set[i - 1].turned);
        opensBefore[i] = upright || space(before) || IsWideCharacter(before) || IsWideCharacter(ruby[i]);
        if (opensBefore[i]) ++openings;
    }
    const double spare = std::max(0.0, length - unit.width);
    const double gap = openings > 0 ? spare / (openings + 1) : 0.0;
    double at = from + (openings > 0 ? gap / 2 : spare / 2);
    double middle = at;  // the middle of the last character's box
    for (std::size_t i = 0; i < ruby.size(); ++i) {
        if (unit.marks[i].kind == RubyMark::kTone) {
            place(i, middle);
            continue;
        }
        if (opensBefore[i]) at += gap;
        if (!space(ruby[i])) place(i, at);
        middle = at + unit.advances[i] / 2;
        at += unit.advances[i];
    }
}

// Lays out the ruby of a line: the glyphs' places along the line (opened up where ruby needs it), the ruby's
// characters, and where the line's text ends.
struct LaidRuby {
    std::vector<double> x;
    double end = 0;
    K2Vector<ComposedRuby> ruby;
};

LaidRuby LayOutRuby(const std::vector<double>& advances, const std::vector<int32>& indices, const std::vector<int>& unitOf,
                    const std::vector<RubyUnit>& units, bool vertical)
{
    const std::size_t n = advances.size();
    LaidRuby out;
    out.x.assign(n, 0.0);
    double pen = 0;
    double reach = 0, reachSize = 0;  // where the ruby set last ends, and its size (0: none yet)
    for (std::size_t k = 0; k < n;) {
        if (unitOf[k] < 0) {
            out.x[k] = pen;
            pen += advances[k];
            ++k;
            continue;
        }
        const RubyUnit& unit = units[static_cast<std::size_t>(unitOf[k])];
        const double size = unit.run->size;
        const std::size_t count = unit.last - unit.first + 1;
        double base = 0;
        for (std::size_t g = unit.first; g <= unit.last; ++g) base += advances[g];
        // Overhang only over a neighbour on the line that carries no ruby, half a ruby character at most.
        auto room = [&](bool exists, std::size_t g) { return exists && unitOf[g] < 0 ? std::min(size / 2, advances[g]) : 0.0; };
        const bool afterRuby = reachSize > 0;
        const double lowest = afterRuby ? reach + kRubyGap * std::max(size, reachSize) : -1e300;
        double b0 = pen;
        const double roomLeft = std::min(room(unit.first > 0, unit.first - 1), std::max(0.0, b0 - lowest));
        const double roomRight = room(unit.last + 1 < n, unit.last + 1);
        double left = 0, right = 0, opening = 0;
        const double excess = unit.width - base;
        if (excess > 0) {
            left = std::min(roomLeft, excess / 2);
            right = std::min(roomRight, excess / 2);
            double rest = excess - left - right;
            const double moreLeft = std::min(roomLeft - left, rest);
            left += moreLeft;
            rest -= moreLeft;
            const double moreRight = std::min(roomRight - right, rest);
            right += moreRight;
            rest -= moreRight;
            opening = std::max(0.0, rest);
        }
        const double wide = base + opening;
        std::vector<ComposedRuby> set;
        double start = 1e300;  // where the ruby's first box begins (a zhuyin mark's x is its baseline, inside its box)
        auto place = [&](std::size_t i, double at) {
            start = std::min(start, at);
            const SetCharacter& c = unit.set[i];
            // A zhuyin mark takes no room: its x is its baseline, so that its outline's middle lies on the middle of
            // the symbol it stands beside (a tone mark) or of its own place (the neutral-tone dot).
            const RubyMark& mark = unit.marks[i];
            if (mark.kind != RubyMark::kNone) {
                const double middle = mark.kind == RubyMark::kTone ? at : at + unit.advances[i] / 2;
                set.push_back({indices[unit.first], unit.text[i], middle + mark.ink * size, 0.0, size, c.glyph, kFalse,
                               c.glyph ? size / 2 + c.centre : 0.0, 0.0});
                return;
            }
            // Turned ruby lies with its baseline across the middle of the ruby's room; upright ruby stands in its em box.
            set.push_back({indices[unit.first], unit.text[i], at, unit.advances[i], size, c.glyph, c.turned ? kTrue : kFalse,
                           c.glyph || c.turned || c.down > 0 ? size / 2 + c.centre : 0.0, c.down > 0 ? unit.advances[i] - c.down : 0.0});
        };
        if (excess > 0) SpreadRuby(unit, vertical, b0 - left, unit.width, place);
        else SpreadRuby(unit, vertical, b0, wide, place);
        // Clear of the ruby before: the base moves on, its ruby with it.
        if (afterRuby && !set.empty() && start < lowest) {
            const double shift = lowest - start;
            b0 += shift;
            for (ComposedRuby& r : set) r.x += shift;
        }
        const double share = opening / static_cast<double>(count);
        double at = b0 + share / 2;
        for (std::size_t g = unit.first; g <= unit.last; ++g) {
            out.x[g] = at;
            at += advances[g] + share;
        }
        pen = b0 + wide;
        if (!set.empty()) {
            reach = 0;
            for (const ComposedRuby& r : set) reach = std::max(reach, (r.x + r.advance).Value());
            reachSize = size;
        }
        out.ruby.insert(out.ruby.end(), set.begin(), set.end());
        k = unit.last + 1;
    }
    out.end = pen;
    return out;
}

// The characters that one ruby string is set over, around the character at `index` (which has ruby): those
// of its group in the ruby strand that have ruby.
std::pair<int32, int32> RubyRunAround(const Document& doc, const Record& story, int32 index)
{
    const RunList& strand = story.strands.at(kRubyStrandBoss.Get());
    const uint64 group = RubyGroupAt(strand, index);
    const auto total = static_cast<int32>(story.text.size());
    auto alike = [&](int32 i) { return RubyGroupAt(strand, i) == group && RubySizeAt(doc, story, i) > 0; };
    int32 start = index, end = index + 1;
    while (start > 0 && alike(start - 1)) --start;
    while (end < total && alike(end)) ++end;
    return {start, end};
}

// Sets the ruby of the lines broken from a story, one line after another: finds the ruby runs of its characters
// and lays out the glyphs of a line with their ruby.
class RubySetter {
public:
    RubySetter(const Document& doc, const Record& story) : fDoc(doc), fStory(story)
    {
        const auto strand = story.strands.find(kRubyStrandBoss.Get());
        fStrand = strand == story.strands.end() ? nullptr : &strand->second;
    }
    bool Active() const { return fStrand != nullptr; }

    // Starts the line that begins at `lineStart`.
    void StartLine(int32 lineStart)
    {
        fLineStart = lineStart;
        fKnown.clear();
        fRuns.clear();
        fIn.Clear();
    }

    // Where the line's text ends when the glyphs so far are followed by the character at `index` (whose own
    // start along the line, without ruby, is `natural`).
    double EndWith(const K2Vector<ComposedGlyph>& glyphs, int32 index, double advance, double natural)
    {
        Input& in = Follow(glyphs);
        in.Add(advance, index, RunOf(index));
        if (in.withRuby == 0) return natural + advance;
        return LayOut(in).end;
    }

    // Places the line's glyphs along it with their ruby; returns the ruby.
    K2Vector<ComposedRuby> Set(K2Vector<ComposedGlyph>& glyphs)
    {
        fIn.Clear();
        Input& in = Follow(glyphs);
        if (in.withRuby == 0) return {};
        LaidRuby laid = LayOut(in);
        for (std::size_t g = 0; g < laid.x.size(); ++g) glyphs[g].x = laid.x[g];
        return std::move(laid.ruby);
    }

private:
    // The glyphs of the line as ruby sees them, kept from one character of the line to the next.
    struct Input {
        std::vector<double> advances;
        std::vector<int32> indices;
        std::vector<const RubyRun*> runs;
        std::size_t withRuby = 0;  // the runs that are not null

        std::size_t Size() const { return advances.size(); }
        void Add(double advance, int32 index, const RubyRun* run)
        {
            advances.push_back(advance);
            indices.push_back(index);
            runs.push_back(run);
            if (run) ++withRuby;
        }
        void Clear()
        {
            advances.clear();
            indices.clear();
            runs.clear();
            withRuby = 0;
        }
    };

    // The input of the line's glyphs: those added since it was last followed are added to it (the line's glyphs
    // only grow while it is broken), and a character tried after them and not taken is dropped.
    Input& Follow(const K2Vector<ComposedGlyph>& glyphs)
    {
        if (fIn.Size() > glyphs.size()) {
            const std::size_t n = glyphs.size();
            for (std::size_t g = n; g < fIn.Size(); ++g) {
                if (fIn.runs[g]) --fIn.withRuby;
            }
            fIn.advances.resize(n);
            fIn.indices.resize(n);
            fIn.runs.resize(n);
        }
        for (std::size_t g = fIn.Size(); g < glyphs.size(); ++g) fIn.Add(glyphs[g].advance.Value(), glyphs[g].textIndex, RunOf(glyphs[g].textIndex));
        return fIn;
    }

    LaidRuby LayOut(const Input& in) const
    {
        std::vector<RubyUnit> units;
        std::vector<int> unitOf(in.advances.size(), -1);
        const int32 lineEnd = in.indices.back() + 1;
        for (std::size_t k = 0; k < in.runs.size();) {
            const RubyRun* run = in.runs[k];
            if (!run) {
                ++k;
                continue;
            }
            std::size_t last = k;
            while (last + 1 < in.runs.size() && in.runs[last + 1] == run) ++last;
            if (run->mono) {
                for (std::size_t g = k; g <= last; ++g) {
                    const auto part = static_cast<std::size_t>(in.indices[g] - run->start);
                    if (run->parts[part].empty()) continue;
                    unitOf[g] = static_cast<int>(units.size());
                    units.push_back(Unit(g, g, run, {part}));
                }
            } else {
                // The line's share of the run's parts, in proportion to its characters on the line.
                const std::size_t count = run->parts.size();
                const auto baseCount = static_cast<std::size_t>(run->end - run->start);
                const auto k0 = static_cast<std::size_t>(in.indices[k] - run->start);
                const auto k1 = static_cast<std::size_t>(in.indices[last] + 1 - run->start);
                const bool whole = in.indices[k] <= run->start && run->end <= lineEnd;
                const std::size_t first = whole ? 0 : count * k0 / baseCount;
                const std::size_t end = whole ? count : count * k1 / baseCount;
                std::vector<std::size_t> parts;
                for (std::size_t p = first; p < end; ++p) {
                    if (!run->parts[p].empty()) parts.push_back(p);
                }
                if (!parts.empty()) {
                    for (std::size_t g = k; g <= last; ++g) unitOf[g] = static_cast<int>(units.size());
                    units.push_back(Unit(k, last, run, parts));
                }
            }
            k = last + 1;
        }
        return LayOutRuby(in.advances, in.indices, unitOf, units, fStory.vertical);
    }

    static RubyUnit Unit(std::size_t first, std::size_t last, const RubyRun* run, const std::vector<std::size_t>& parts)
    {
        RubyUnit unit{first, last, run, {}, {}, {}, {}, 0};
        for (std::size_t p : parts) {
            if (!unit.text.empty()) {
                unit.text.push_back(U' ');
                unit.advances.push_back(run->space.advance);
                unit.set.push_back(run->space);
                unit.marks.emplace_back();
            }
            unit.text += run->parts[p];
            unit.advances.insert(unit.advances.end(), run->advances[p].begin(), run->advances[p].end());
            unit.set.insert(unit.set.end(), run->set[p].begin(), run->set[p].end());
            unit.marks.insert(unit.marks.end(), run->marks[p].begin(), run->marks[p].end());
        }
        for (double a : unit.advances) unit.width += a;
        return unit;
    }

    // The ruby run holding the character at `index`; null for a character without ruby.
    const RubyRun* RunOf(int32 index)
    {
        if (!fStrand) return nullptr;
        const auto offset = static_cast<std::size_t>(index - fLineStart);
        if (offset < fKnown.size() && fKnown[offset].first) return fKnown[offset].second;
        if (offset >= fKnown.size()) fKnown.resize(offset + 1, {false, nullptr});
        const RubyRun* run = nullptr;
        if (!fRuns.empty() && index >= fRuns.back()->start && index < fRuns.back()->end) {
            run = fRuns.back().get();
        } else if (RubySizeAt(fDoc, fStory, index) > 0) {
            run = MakeRun(index);
        }
        fKnown[offset] = {true, run};
        return run;
    }

    const RubyRun* MakeRun(int32 index)
    {
        auto run = std::make_unique<RubyRun>();
        std::tie(run->start, run->end) = RubyRunAround(fDoc, fStory, index);
        run->size = RubySizeAt(fDoc, fStory, run->start);
        const auto value = styles::TextValue(fDoc, fStory, run->start, kTextAttrRubyStringBoss);
        const auto decoded = value ? value->AsString() : nullptr;
        run->parts.emplace_back();
        for (char32_t c : decoded ? decoded->GetUTF32() : std::u32string()) {
            if (c == U' ' || c == U'\u3000') run->parts.emplace_back();
            else if (c >= 0x20) run->parts.back().push_back(c);
        }
        if (run->parts.size() > 1 && run->parts.back().empty()) run->parts.pop_back();  // a closing space
        const auto type = styles::TextValue(fDoc, fStory, run->start, kTextAttrRubyTypeBoss);
        const int16 typeValue = type ? type->AsInt16().value_or(0) : -1;
        run->mono = typeValue != 0 && static_cast<int32>(run->parts.size()) == run->end - run->start;
        // Ruby characters are set in the base text's font at the ruby's size (down a vertical line zhuyin upright,
        // pinyin turned); where the font lacks one, in the face it is drawn with; where no face has it, across a
        // line with the composer's advance, down a vertical line upright in a full em of the ruby.
        const IPMUnknown* font = fFonts.At(run->start).font.get();
        auto setOf = [&](std::u32string_view text) {
            std::vector<SetCharacter> set = SetWithFont(font, TextMetrics{run->size, 1.0}, text, fStory.vertical);
            for (SetCharacter& c : set) {
                if (fStory.vertical && !c.glyph && !c.turned && c.down <= 0) c.advance = run->size;
            }
            return set;
        };
        run->space = setOf(U" ").front();
        for (std::u32string& part : run->parts) {
            run->marks.emplace_back(part.size());
            if (fStory.vertical && std::any_of(part.begin(), part.end(), IsBopomofo)) {
                run->set.push_back(SetZhuyin(font, run->size, part, run->marks.back()));
            } else {
                run->set.push_back(setOf(part));
            }
            std::vector<double> a;
            for (const SetCharacter& c : run->set.back()) a.push_back(c.advance);
            run->advances.push_back(std::move(a));
        }
        fRuns.push_back(std::move(run));
        return fRuns.back().get();
    }

    // A syllable of zhuyin down a vertical line, as Chinese practice sets it: its symbols upright down the ruby's
    // column, each a ruby em (where the font lacks one, a full em of the ruby) as the font's vertical forms give
    // it; a tone mark upright at the right of the column beside the last symbol, taking no room; the neutral-tone
    // dot upright above the first symbol (moved there wherever the syllable has it), in half a ruby em.
    static std::vector<SetCharacter> SetZhuyin(const IPMUnknown* font, double size, std::u32string& part, std::vector<RubyMark>& marks)
    {
        if (const auto dot = part.find(kNeutralDot); dot != std::u32string::npos && dot > 0) {
            part.erase(dot, 1);
            part.insert(part.begin(), kNeutralDot);
        }
        std::vector<SetCharacter> set = SetWithFont(font, TextMetrics{size, 1.0}, part, true);
        for (std::size_t i = 0; i < part.size(); ++i) {
            SetCharacter& c = set[i];
            const bool tone = IsToneMark(part[i]), dot = part[i] == kNeutralDot;
            if (!tone && !dot) {
                if (!c.glyph && c.down <= 0) c.advance = size;
                continue;
            }
            // A mark stands upright in its glyph across the line.
            const SetCharacter across = SetWithFont(font, TextMetrics{size, 1.0}, part.substr(i, 1), false).front();
            const auto [bottom, top] = fonts::GlyphInkHeightOf(font, across.glyph);
            marks[i] = {tone ? RubyMark::kTone : RubyMark::kDot, across.glyph ? (bottom + top) / 2 : 0.25};
            // Across: a tone mark's left side on the column's right side, the dot in the column's middle.
            c = {across.glyph, dot ? size / 2 : 0.0, false, tone ? size / 2 : -across.advance / 2};
        }
        return set;
    }

    const Document& fDoc;
    const Record& fStory;
    int32 fLineStart = 0;
    const RunList* fStrand = nullptr;
    TextFonts fFonts{fDoc, fStory, TextFonts::Keep::PerFont};
    std::vector<std::unique_ptr<RubyRun>> fRuns;
    std::vector<std::pair<bool, const RubyRun*>> fKnown;  // per character from the line's start: looked up, its run
    Input fIn;
};

}  // namespace

struct LineBreaker::State {
    State(const Document& d, const Record& s) : doc(d), story(s), breaks(s.text), metrics(d, s), setter(d, s), ruby(d, s) {}

    const Document& doc;
    const Record& story;
    LineBreaks breaks;
    styles::MetricsCursor metrics;
    LineSetter setter;
    RubySetter ruby;
    K2Vector<ComposedGlyph> glyphs;  // the line being broken
};

namespace {
// The character at `index` as set, placed at `x` with `advance` (at the end of a line's glyphs). Written in place:
// a glyph made aside and copied in is read back before its fields are all stored.
inline void SetGlyph(ComposedGlyph& g, int32 index, double x, double advance, const SetCharacter& set)
{
    g.textIndex = index;
    g.glyph = set.glyph;
    g.turned = set.turned ? kTrue : kFalse;
    g.x = x;
    g.advance = advance;
    // Where its drawing origin lies from the centre of the line's em column (made absolute below).
    g.across = set.centre;
    g.joined = set.joined ? kTrue : kFalse;
    g.rule = set.rule ? kTrue : kFalse;
    g.standIn = set.standIn;
    g.standInGlyph = set.standInGlyph;
    // As set, how far below where its place begins its baseline lies (made relative below).
    g.rise = set.down;
}
inline void AddGlyph(K2Vector<ComposedGlyph>& glyphs, int32 index, double x, double advance, const SetCharacter& set)
{
    SetGlyph(glyphs.emplace_back(), index, x, advance, set);
}
}  // namespace

LineBreaker::LineBreaker(const Document& doc, const Record& story) : fState(std::make_unique<State>(doc, story)) {}
LineBreaker::~LineBreaker() = default;

BrokenLine LineBreaker::Break(int32 start, int32 end, double width, const std::u32string* pageNumber)
{
    State& s = *fState;
    const Document& doc = s.doc;
    const Record& story = s.story;
    LineBreaks* const breaks = &s.breaks;
    styles::MetricsCursor& metrics = s.metrics;
    LineSetter& setter = s.setter;
    RubySetter& ruby = s.ruby;
    if (ruby.Active()) ruby.StartLine(start);
    K2Vector<ComposedGlyph>& glyphs = s.glyphs;
    glyphs.clear();
    BrokenLine line;
    const StoryText& text = story.text;
    double x = 0;
    int32 i = start;
    int32 lastBreak = -1;
    int32 anchorOrdinal = -1;  // the anchor entry of the next U+FFFC, counted when the first one is met
    const bool withRuby = ruby.Active();
    const double limit = width + 1e-9;
    while (i < end) {
        // The characters that take no more than their own place (no return, break, marker nor ruby) while they
        // fit: most of a text, placed with no more work than that.
        // They are read as far as the text's leaf, the stretch set and the breaks found reach at once.
        while (!withRuby && i + 1 < end) {
            const std::u32string_view chars = text.From(static_cast<std::size_t>(i));
            if (chars[0] < 0x20 || chars[0] == kAnchorMarker) break;
            const std::span<const SetCharacter> set = setter.From(i);
            const std::span<const char> breakAfter = breaks->From(i + 1, end);
            // Placed into the room kept for lines: where it is full, the next character is placed below as one more.
            const std::size_t n = std::min({chars.size(), set.size(), breakAfter.size(), glyphs.capacity() - glyphs.size()});
            const std::size_t placed = glyphs.size();
            glyphs.resize(placed + n);
            ComposedGlyph* const into = glyphs.data() + placed;
            std::size_t k = 0;
            for (; k < n; ++k) {
                const char32_t c = chars[k];
                const double advance = set[k].advance;
                if (c < 0x20 || c == kAnchorMarker || (x + advance > limit && (k > 0 || i > start))) break;
                SetGlyph(into[k], i + static_cast<int32>(k), x, advance, set[k]);
                x += advance;
                if (breakAfter[k]) lastBreak = i + static_cast<int32>(k) + 1;
            }
            glyphs.resize(placed + k);
            i += static_cast<int32>(k);
            if (k < n || n == 0) break;
        }
        const char32_t c = text[static_cast<std::size_t>(i)];
        if (c == U'\r' || c == U'\n') {
            glyphs.push_back({i, 0, kFalse, x, 0.0, 0.0, kFalse, kFalse, 0, 0, 0.0});
            ++i;
            break;
        }
        const SetCharacter& set = setter.At(i);
        double advance = set.advance;
        if (c == kAnchorMarker) {
            if (anchorOrdinal < 0) anchorOrdinal = MarkerCount(text, 0, i, kAnchorMarker);
            const auto n = static_cast<std::size_t>(anchorOrdinal++);
            if (n < story.anchors.size() && IsInlineObject(doc, story.anchors[n])) advance = InlineAdvance(doc, story.anchors[n], story.vertical);
        } else if (c == kPageNumberMarker && pageNumber) {
            // As wide as the number it shows.
            advance = 0;
            for (const SetCharacter& digit : setter.SetAt(i, *pageNumber)) advance += digit.advance;
        }
        const auto add = [&] { AddGlyph(glyphs, i, x, advance, set); };
        const double reach = withRuby ? ruby.EndWith(glyphs, i, advance, x) : x + advance;
        if (reach > limit && i > start) {
            if (IsSpace(c)) {
                // A space that overflows hangs at the line's end, and so does a return or break right after it:
                // it ends this line, not a line of its own.
                add();
                ++i;
                if (i < end && (text[static_cast<std::size_t>(i)] == U'\r' || text[static_cast<std::size_t>(i)] == U'\n')) {
                    glyphs.push_back({i, 0, kFalse, x, 0.0, 0.0, kFalse, kFalse, 0, 0, 0.0});
                    ++i;
                }
            } else if (lastBreak > start) {
                while (!glyphs.empty() && glyphs.back().textIndex >= lastBreak) glyphs.pop_back();
                i = lastBreak;
            }
            break;
        }
        add();
        x += advance;
        ++i;
        if (i < end && breaks->Before(i, end)) lastBreak = i;
    }
    line.span = i - start;
    if (withRuby) line.ruby = ruby.Set(glyphs);
    // Width: what draws, without trailing spaces and the closing return or break.
    double w = 0;
    for (auto it = glyphs.rbegin(); it != glyphs.rend(); ++it) {
        const char32_t c = text[static_cast<std::size_t>(it->textIndex)];
        if (IsSpace(c) || c == U'\r' || c == U'\n') continue;
        w = (it->x + it->advance).Value();
        break;
    }
    // The largest point size of the line's characters (one glyph each), run by run of their attributes.
    double size = 0;
    for (int32 k = start; k < i;) {
        size = std::max(size, metrics.At(k).pointSize);
        k = std::max(metrics.RunsEnd(), k + 1);
    }
    line.width = w;
    line.pointSize = size > 0 ? size : metrics.At(start).pointSize;
    // A vertical line's glyphs across its em column: from its centre, as set, to from its left side; a character
    // without a glyph stands at the left side. An upright glyph's baseline: from where its place begins, as set, to
    // above the origin plus x. (Across a line, characters are set with neither.)
    if (story.vertical) {
        for (ComposedGlyph& g : glyphs) {
            const bool faced = g.glyph || g.standIn || g.turned || g.rise > 0.0;  // set from a face
            g.across = faced ? line.pointSize / 2 + g.across.Value() : 0.0;
            g.rise = g.rise > 0.0 ? line.pointSize - g.rise : 0.0;
        }
    }
    line.glyphs.assign(glyphs.begin(), glyphs.end());
    return line;
}

namespace {

static_assert(kPageMarker == char32_t(kPageNumberMarker));

bool PageNumbersIn(const Record& story) { return story.text.Counts().pages > 0; }

// One frame of the story that lines and table parts fill: its text container, bounds, columns and their width
// (a vertical story's frames have one column as long as the frame is high).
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

// How tall a cell `width` wide must be for its text: its lines and the insets above and below them.
double CellContentHeight(const Document& doc, const Record& story, int32 start, int32 length, double width)
{
    double h = 2 * kCellInset;
    for (const ComposedLine& line : SetCellText(doc, story, start, start + length, 0, 0, std::max(0.0, width - 2 * kCellInset))) {
        h += line.height.Value();
    }
    return h;
}

// A table's rows as the composer sets them: each as tall as its minimum height or its tallest one-row cell's
// text with the insets; the header and footer rows together; the width of all columns.
struct TableMeasure {
    std::vector<double> heights;
    double head = 0, foot = 0, width = 0;
    int32 bodyEnd = 0;
};

TableMeasure MeasureTable(const Document& doc, const Record& story, UID table)
{
    const TableData& d = doc.Get(table)->Extra().table;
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
        const TableData& d = t->Extra().table;
        const auto spans = doc.CellSpans(part.table);
        // How far the row's top (in a vertical story: its right side) lies from the part's.
        double along = 0;
        for (const auto& [row, height] : part.rows) {
            for (std::size_t i = 0; i < d.cells.size() && i < spans.size(); ++i) {
                if (d.cells[i].row != row || !laid.insert({part.table, i}).second) continue;
                const auto [left, width] = CellColumns(d, d.cells[i]);
                const int32 start = spans[i].first, end = spans[i].first + spans[i].second;
                // The cell's box (its depth does not matter to its text).
                const PMRect box = story.vertical ? PMRect(part.bounds.Right().Value() - along - height, part.bounds.Top().Value() + left,
                                                           part.bounds.Right().Value() - along, part.bounds.Top().Value() + left + width)
                                                  : PMRect(part.bounds.Left().Value() + left, part.bounds.Top().Value() + along,
                                                           part.bounds.Left().Value() + left + width, part.bounds.Top().Value() + along + height);
                const std::u32string page = PageNumbersIn(story) ? PageNumberAt(doc, part.frame, box.LeftTop()) : std::u32string();
                for (ComposedLine& line : SetCellBoxText(doc, story, start, end, box, story.vertical, PageNumbersIn(story) ? &page : nullptr)) {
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

// The table anchors of the main thread, met in text order: the next one at or after a position.
class TableAnchors {
public:
    TableAnchors(const StoryText& text, int32 mainLength) : fText(text), fMainLength(mainLength) {}
    // The end of the text run from `pos` up to the next table anchor (the main thread's end without one).
    int32 RunEnd(int32 pos)
    {
        if (pos > fNext) {
            const auto anchor = fText.find(char32_t(kTextChar_Table), static_cast<std::size_t>(pos));
            fNext = anchor == StoryText::npos ? fMainLength : std::min<int32>(fMainLength, static_cast<int32>(anchor));
        }
        return fNext;
    }

private:
    const StoryText& fText;
    int32 fMainLength;
    int32 fNext = -1;
};

// Where the text goes on after the table anchored at `anchor`: the story's final return right after a table
// ends the story there and is set with the table's last part, taking no line of its own.
int32 PastTable(const StoryText& text, int32 anchor, int32 mainLength)
{
    const int32 next = anchor + 1;
    return next == mainLength - 1 && text[static_cast<std::size_t>(next)] == U'\r' ? mainLength : next;
}

// What a recomposition may take from the story's previous composition: its lines before `resume` (placed as
// they were), and, once a line past the change starts `delta` characters after a line of the old
// composition in the same place, that line and all after it shifted by `delta`.
struct Reuse {
    ComposedStory* old = nullptr;
    std::optional<std::size_t> resume;  // none: from the start
    std::size_t search = 0;             // old lines before this one are not taken again
    int32 delta = 0;
    int32 changeEnd = 0;  // from here on the text and its attributes are the old ones shifted by `delta`
};

// The main thread set into the story's frames: lines and table parts fill the columns of the frames in thread
// order, top to bottom; a vertical story's lines fill its frames from the right edge leftwards.
class Flow {
public:
    Flow(const Document& doc, const Record& story, ComposedStory& out)
        : fDoc(doc), fStory(story), fText(story.text), fOut(out), fC(out.composition), fVertical(story.vertical)
    {
        for (UID mc : story.frames) {
            const Record* frame = doc.Get(mc);
            if (!frame) continue;
            const PMRect b = doc.InnerBounds(frame->parent);
            if (fVertical) {
                fSlots.push_back({mc, b, 1, b.Height().Value(), 0});
            } else {
                const int32 n = std::max<int32>(1, frame->columns);
                fSlots.push_back({mc, b, n, (b.Width().Value() - (n - 1) * frame->gutter) / n, frame->gutter});
            }
        }
    }

    void Run(Reuse reuse)
    {
        const int32 mainLength = fDoc.MainLength(fStory);
        std::vector<int32>& frameStart = fOut.frameStarts;
        frameStart.assign(fSlots.size(), -1);
        FlowPoint at;
        at.along = fSlots.empty() ? 0 : Start(0);
        int32 pos = 0;
        if (reuse.old && reuse.resume) {
            Composition& was = reuse.old->composition;
            at = reuse.old->points[*reuse.resume];
            pos = was.lines[*reuse.resume].textStart;
            reuse.search = *reuse.resume;
            const auto kept = static_cast<std::ptrdiff_t>(*reuse.resume);
            fC.lines.assign(std::make_move_iterator(was.lines.begin()), std::make_move_iterator(was.lines.begin() + kept));
            fOut.points.assign(reuse.old->points.begin(), reuse.old->points.begin() + kept);
            fC.tableParts.assign(was.tableParts.begin(), was.tableParts.begin() + static_cast<std::ptrdiff_t>(at.parts));
            for (std::size_t k = 0; k <= at.frame && k < frameStart.size(); ++k) frameStart[k] = reuse.old->frameStarts[k];
        }
        TableAnchors tables(fText, mainLength);
        FindReferences(mainLength);
        while (at.frame < fSlots.size() && pos < mainLength) {
            if (frameStart[at.frame] < 0) frameStart[at.frame] = pos;
            if (fText[static_cast<std::size_t>(pos)] == char32_t(kTextChar_Table)) {
                if (!SetTable(at, pos)) break;
                pos = PastTable(fText, pos, mainLength);
                ++at.tables;
                continue;
            }
            if (reuse.old && pos >= reuse.changeEnd && TakeRest(reuse, at, pos)) break;
            const Slot& slot = fSlots[at.frame];
            BrokenLine bl = fLines.Break(pos, tables.RunEnd(pos), slot.columnWidth, PageNumber(at));
            const double room = RubyRoom(fDoc, fStory, pos, bl.span);
            const double h = LeadingOf(bl.pointSize) + room;
            const double notes = NotesDepth(pos, pos + bl.span, fVertical ? slot.bounds.Height().Value() : slot.columnWidth);
            const double depth = h + at.notes + notes;
            const bool fits = fVertical ? !(at.along - depth < slot.bounds.Left().Value() - 1e-6)
                                        : !(at.along + depth > slot.bounds.Bottom().Value() + 1e-6);
            if (!fits || bl.span <= 0) {
                if (!Advance(at)) break;
                continue;
            }
            at.parts = fC.tableParts.size();
            if (fC.lines.size() == fC.lines.capacity()) RoomForLines(at, pos, mainLength);
            fOut.points.push_back(at);
            ComposedLine& line = fC.lines.emplace_back();
            line.frame = slot.mc;
            line.column = at.column;
            line.textStart = pos;
            line.span = bl.span;
            if (fVertical) {
                line.origin = PMPoint(at.along - room - bl.pointSize, slot.bounds.Top().Value() + bl.pointSize);
                line.columnWidth = slot.bounds.Height();
                line.vertical = kTrue;
            } else {
                line.origin = PMPoint(ColumnLeft(at), at.along + room + bl.pointSize);
                line.columnWidth = slot.columnWidth;
            }
            line.width = bl.width;
            line.height = h;
            line.pointSize = bl.pointSize;
            line.glyphs = std::move(bl.glyphs);
            line.ruby = std::move(bl.ruby);
            pos += bl.span;
            at.along += fVertical ? -h : h;
            at.notes += notes;
        }
        SetNotes();
        std::vector<UID> containers;
        for (const Slot& slot : fSlots) containers.push_back(slot.mc);
        FinishComposition(fDoc, fStory, containers, frameStart, pos, fC);
    }

private:
    // Room for the lines to come when the list of lines is full: as many as the lines so far tell the rest of the
    // text takes, and no more than the frames hold at the rate the frames so far were filled, so that a long
    // story's lists grow once or twice instead of doubling all the way.
    void RoomForLines(const FlowPoint& at, int32 pos, int32 mainLength)
    {
        const std::size_t lines = fC.lines.size();
        // A short story's lists grow as lists do.
        if (lines < 64 || fOut.points.size() != lines || pos <= fC.lines.front().textStart) return;
        const std::size_t firstFrame = fOut.points.front().frame;
        const double perLine = double(pos - fC.lines.front().textStart) / double(lines);
        const double byText = double(lines) + double(mainLength - pos) / perLine;
        const double byFrames = double(lines) / double(at.frame - firstFrame + 1) * double(fSlots.size() - firstFrame);
        const auto room = std::max(lines + lines / 2, static_cast<std::size_t>(std::min(byText, byFrames) * 1.02) + 16);
        fC.lines.reserve(room);
        fOut.points.reserve(room);
    }

    // What a page-number marker shows on a line set at `at` (null when the text has no marker).
    const std::u32string* PageNumber(const FlowPoint& at)
    {
        if (!fPageNumbers) return nullptr;
        const Slot& slot = fSlots[at.frame];
        fPage = PageNumberAt(fDoc, slot.mc, fVertical ? PMPoint(at.along, slot.bounds.Top()) : PMPoint(ColumnLeft(at), at.along));
        return &fPage;
    }
    // Where lines start in a frame: its top (a vertical story: its right edge).
    double Start(std::size_t frame) const
    {
        return fVertical ? fSlots[frame].bounds.Right().Value() : fSlots[frame].bounds.Top().Value();
    }
    double ColumnLeft(const FlowPoint& at) const
    {
        const Slot& slot = fSlots[at.frame];
        return slot.bounds.Left().Value() + at.column * (slot.columnWidth + slot.gutter);
    }
    // On to the next column or frame; false when there is none.
    bool Advance(FlowPoint& at) const
    {
        if (++at.column >= fSlots[at.frame].columns) {
            at.column = 0;
            if (++at.frame >= fSlots.size()) return false;
        }
        at.along = Start(at.frame);
        at.notes = 0;
        return true;
    }

    // The footnote references of the main thread: where each stands and its footnote's thread.
    struct Reference {
        int32 at;
        int32 start, end;
    };
    void FindReferences(int32 mainLength)
    {
        if (fStory.notes.empty()) return;
        std::size_t k = 0;
        for (int32 i = 0; i < mainLength; ++i) {
            if (fText[static_cast<std::size_t>(i)] != kFootnoteMarker) continue;
            const UID note = k < fStory.notes.size() ? fStory.notes[k] : kInvalidUID;
            ++k;
            int32 start = 0, end = 0;
            if (note.IsValid() && fDoc.FootnoteThread(note, &start, &end) && end > start) fRefs.push_back({i, start, end});
        }
    }
    // The references in [start, end).
    std::pair<std::vector<Reference>::const_iterator, std::vector<Reference>::const_iterator> ReferencesIn(int32 start, int32 end) const
    {
        auto first = std::lower_bound(fRefs.begin(), fRefs.end(), start, [](const Reference& r, int32 i) { return r.at < i; });
        auto last = std::lower_bound(first, fRefs.end(), end, [](const Reference& r, int32 i) { return r.at < i; });
        return {first, last};
    }
    double NoteDepth(const Reference& r, double width) const
    {
        double depth = 0;
        for (const ComposedLine& line : SetCellText(fDoc, fStory, r.start, r.end, 0, 0, width)) depth += line.height.Value();
        return depth;
    }
    // What the footnotes of the references in [start, end) take at the foot of a column `width` wide.
    double NotesDepth(int32 start, int32 end, double width) const
    {
        double depth = 0;
        for (auto [it, last] = ReferencesIn(start, end); it != last; ++it) depth += NoteDepth(*it, width);
        return depth;
    }
    // Sets the notes of each column's references at the column's foot, from the notes' top down.
    void SetNotes()
    {
        if (fRefs.empty()) return;
        struct Column {
            std::size_t line;  // the first line of the column
            std::vector<Reference> refs;
        };
        std::vector<Column> columns;
        for (std::size_t i = 0; i < fC.lines.size(); ++i) {
            const ComposedLine& line = fC.lines[i];
            const auto [first, last] = ReferencesIn(line.textStart, line.textStart + line.span);
            if (first == last) continue;
            const bool same = !columns.empty() && fC.lines[columns.back().line].frame == line.frame &&
                              fC.lines[columns.back().line].column == line.column;
            if (!same) columns.push_back({i, {}});
            columns.back().refs.insert(columns.back().refs.end(), first, last);
        }
        for (const Column& col : columns) {
            const ComposedLine& line = fC.lines[col.line];
            const auto slot = std::find_if(fSlots.begin(), fSlots.end(), [&](const Slot& s) { return s.mc == line.frame; });
            if (slot == fSlots.end()) continue;
            const double length = fVertical ? slot->bounds.Height().Value() : line.columnWidth.Value();
            double total = 0;
            for (const Reference& r : col.refs) total += NoteDepth(r, length);
            // Horizontal: the notes' top above the column's bottom; vertical: their right side right of the frame's left.
            double along = fVertical ? slot->bounds.Left().Value() + total : slot->bounds.Bottom().Value() - total;
            for (const Reference& r : col.refs) {
                std::vector<ComposedLine> lines = fVertical ? SetVerticalCellText(fDoc, fStory, r.start, r.end, along, slot->bounds.Top().Value(), length)
                                                            : SetCellText(fDoc, fStory, r.start, r.end, line.origin.X().Value(), along, length);
                for (ComposedLine& l : lines) {
                    l.frame = line.frame;
                    l.column = line.column;
                    along += fVertical ? -l.height.Value() : l.height.Value();
                    fC.noteLines.push_back(std::move(l));
                }
            }
        }
    }

    // The table anchored at `pos` in parts across the columns or frames; false when it does not fit (or is gone).
    bool SetTable(FlowPoint& at, int32 pos)
    {
        const auto ordinal = static_cast<std::size_t>(at.tables);
        const UID table = ordinal < fStory.tables.size() ? fStory.tables[ordinal] : kInvalidUID;
        const Record* t = fDoc.Get(table);
        if (!t) return false;
        const TableMeasure m = MeasureTable(fDoc, fStory, table);
        std::vector<int32>& frameStart = fOut.frameStarts;
        bool first = true;
        return SplitTable(
            t->Extra().table, m,
            [&] {
                const PMRect& b = fSlots[at.frame].bounds;
                return (fVertical ? at.along - b.Left().Value() : b.Bottom().Value() - at.along) - at.notes;
            },
            [&] { return Advance(at); },
            [&](PartRows rows, double depth) {
                if (frameStart[at.frame] < 0) frameStart[at.frame] = first ? pos : pos + 1;
                first = false;
                const Slot& slot = fSlots[at.frame];
                if (fVertical) {
                    const double top = slot.bounds.Top().Value();
                    fC.tableParts.push_back({table, slot.mc, 0, PMRect(at.along - depth, top, at.along, top + m.width), std::move(rows)});
                    at.along -= depth;
                } else {
                    const double left = ColumnLeft(at);
                    fC.tableParts.push_back({table, slot.mc, at.column, PMRect(left, at.along, left + m.width, at.along + depth), std::move(rows)});
                    at.along += depth;
                }
            });
    }

    // When the old composition has a line at `pos` (in its own indices) placed where the flow stands now, the
    // rest of the flow is the old one shifted: its lines, table parts and frame starts are taken and `pos`
    // becomes the end of the flow.
    bool TakeRest(Reuse& reuse, const FlowPoint& at, int32& pos)
    {
        ComposedStory& old = *reuse.old;
        std::vector<ComposedLine>& lines = old.composition.lines;
        const int32 oldPos = pos - reuse.delta;
        const auto it = std::lower_bound(lines.begin() + static_cast<std::ptrdiff_t>(reuse.search), lines.end(), oldPos,
                                         [](const ComposedLine& l, int32 i) { return l.textStart < i; });
        reuse.search = static_cast<std::size_t>(it - lines.begin());  // later searches start here
        if (it == lines.end() || it->textStart != oldPos) return false;
        const FlowPoint& was = old.points[reuse.search];
        if (was.frame != at.frame || was.column != at.column || was.along != at.along || was.notes != at.notes || was.tables != at.tables) {
            return false;
        }
        const std::size_t oldParts = was.parts, newParts = fC.tableParts.size();
        for (std::size_t k = reuse.search; k < lines.size(); ++k) {
            ComposedLine& line = lines[k];
            if (reuse.delta != 0) {
                line.textStart += reuse.delta;
                for (int32 g = 0; g < line.glyphs.Length(); ++g) line.glyphs[g].textIndex += reuse.delta;
                for (int32 r = 0; r < line.ruby.Length(); ++r) line.ruby[r].textIndex += reuse.delta;
            }
            fC.lines.push_back(std::move(line));
            FlowPoint p = old.points[k];
            p.parts = p.parts - oldParts + newParts;
            fOut.points.push_back(p);
        }
        const auto& parts = old.composition.tableParts;
        fC.tableParts.insert(fC.tableParts.end(), parts.begin() + static_cast<std::ptrdiff_t>(oldParts), parts.end());
        std::vector<int32>& frameStart = fOut.frameStarts;
        for (std::size_t k = at.frame + 1; k < frameStart.size(); ++k) {
            const int32 start = old.frameStarts[k];
            frameStart[k] = start < 0 ? -1 : start + reuse.delta;
        }
        pos = old.composition.composedSpan + reuse.delta;
        return true;
    }

    const Document& fDoc;
    const Record& fStory;
    const StoryText& fText;
    ComposedStory& fOut;
    Composition& fC;
    bool fVertical;
    bool fPageNumbers = PageNumbersIn(fStory);
    std::u32string fPage;
    std::vector<Slot> fSlots;
    std::vector<Reference> fRefs;
    LineBreaker fLines{fDoc, fStory};
};

// ---- What a composition was made from ----

std::shared_ptr<const Record> RecordPointer(const Document& doc, UID uid)
{
    const auto& records = doc.CurrentState().records;
    const auto i = static_cast<std::size_t>(uid.Get());
    return i < records.size() ? records[i] : nullptr;
}

std::vector<UID> RootStyles(const Document& doc)
{
    return {styles::RootStyle(doc, kParagraphStyle), styles::RootStyle(doc, kCharacterStyle)};
}

// The records the composer reads besides the story: the frames with their items, the anchored objects with
// what they hold, the tables, and the styles of the text with the styles they are based on.
std::vector<std::pair<UID, std::shared_ptr<const Record>>> InputsOf(const Document& doc, const Record& story,
                                                                    const std::vector<UID>& rootStyles)
{
    std::vector<UID> uids;
    std::function<void(UID)> tree = [&](UID uid) {
        uids.push_back(uid);
        if (const Record* r = doc.Get(uid)) {
            for (UID child : r->children) tree(child);
        }
    };
    for (UID mc : story.frames) {
        uids.push_back(mc);
        if (const Record* frame = doc.Get(mc)) tree(frame->parent);
    }
    for (UID item : story.anchors) {
        if (item.IsValid()) tree(item);
    }
    uids.insert(uids.end(), story.tables.begin(), story.tables.end());
    // A page-number marker is as wide as its page's number: the numbering style and the pages count.
    if (PageNumbersIn(story)) {
        uids.push_back(doc.GetRootUID());
        for (UID spread : doc.Root().Extra().spreads) uids.push_back(spread);
    }
    std::set<UID> used(rootStyles.begin(), rootStyles.end());
    for (ClassID strand : {kParaAttrStrandBoss, kCharAttrStrandBoss}) {
        auto it = story.strands.find(strand.Get());
        if (it == story.strands.end()) continue;
        UID last;
        for (const Run& run : it->second) {
            if (run.style != last) used.insert(run.style);
            last = run.style;
        }
    }
    std::set<UID> seen;
    for (UID style : used) {
        // A style and the styles it is based on, up to the first that is not a style (or met before).
        for (const Record* r = doc.Get(style); style.IsValid() && seen.insert(style).second; r = doc.Get(style)) {
            uids.push_back(style);
            if (!r || r->kind != Kind::Style) break;
            style = r->Extra().basedOn;
        }
    }
    std::sort(uids.begin(), uids.end());
    uids.erase(std::unique(uids.begin(), uids.end()), uids.end());
    std::vector<std::pair<UID, std::shared_ptr<const Record>>> inputs;
    inputs.reserve(uids.size());
    for (UID uid : uids) inputs.emplace_back(uid, RecordPointer(doc, uid));
    return inputs;
}

// Whether every record the composition read is the one it read. The records changed since it was last checked
// are looked up among its inputs (sorted by UID): O(changes log inputs) instead of O(inputs) when fewer records
// changed than it read.
bool InputsUnchanged(const Document& doc, const ComposedStory& composed)
{
    if (RootStyles(doc) != composed.rootStyles) return false;
    const auto& inputs = composed.inputs;
    const auto same = [&](const std::pair<UID, std::shared_ptr<const Record>>& input) { return doc.Get(input.first) == input.second.get(); };
    const std::optional<std::span<const UID>> changed = doc.RecordChangesSince(composed.changeMark);
    if (!changed || changed->size() >= inputs.size()) return std::all_of(inputs.begin(), inputs.end(), same);
    return std::all_of(changed->begin(), changed->end(), [&](UID uid) {
        const auto it = std::lower_bound(inputs.begin(), inputs.end(), uid, [](const auto& input, UID u) { return input.first < u; });
        return it == inputs.end() || it->first != uid || same(*it);
    });
}

// ---- What an edit changed ----

bool SameAttributes(const Run& a, const Run& b) { return a.style == b.style && a.overrides == b.overrides; }

// How many characters from the start (with `Reverse`, from the end) two run lists give the same attributes.
template <class Iterator>
int32 AgreeingLength(Iterator a, Iterator aEnd, Iterator b, Iterator bEnd)
{
    int32 agreed = 0;  // characters behind both cursors
    int32 aLeft = 0, bLeft = 0;  // what is left of the runs under the cursors
    Run aRun{}, bRun{};  // the runs under the cursors (the run lists' iterators go forward only)
    while (true) {
        while (aLeft == 0 && a != aEnd) {
            aRun = *a++;
            aLeft = aRun.length;
        }
        while (bLeft == 0 && b != bEnd) {
            bRun = *b++;
            bLeft = bRun.length;
        }
        if (aLeft <= 0 || bLeft <= 0 || !SameAttributes(aRun, bRun)) return agreed;
        const int32 step = std::min(aLeft, bLeft);
        agreed += step;
        aLeft -= step;
        bLeft -= step;
    }
}

// Where the story changed since it was composed: text, attributes and anchored objects agree before `start`
// and, shifted by `delta`, from `end` on (indices of the text now).
struct StoryChange {
    int32 start = 0, end = 0, delta = 0;
};

// Narrows a change so that the marker entries (anchored objects) outside it agree too.
void NarrowToMarkers(const MarkerList& was, const MarkerList& now, const StoryText& text, char32_t marker, int32& prefix,
                     int32& suffix)
{
    if (was == now) return;
    const auto size = static_cast<int32>(text.size());
    const auto front = static_cast<int32>(MarkerList::CommonPrefix(was, now));
    if (front < MarkerCount(text, 0, prefix, marker)) prefix = MarkerIndex(text, static_cast<std::size_t>(front), marker);
    const auto back = static_cast<int32>(MarkerList::CommonSuffix(was, now));
    if (back < MarkerCount(text, size - suffix, size, marker)) {
        const int32 at = MarkerIndex(text, now.size() - 1 - static_cast<std::size_t>(back), marker);
        suffix = size - at - 1;
    }
}

// Run list elements read backwards by index, from element `i` down.
class RunsBackward {
public:
    RunsBackward(const RunList& runs, std::size_t i) : fRuns(&runs), fIndex(i) {}
    const Run& operator*() const { return (*fRuns)[fIndex - 1]; }
    RunsBackward& operator++()
    {
        --fIndex;
        return *this;
    }
    RunsBackward operator++(int)
    {
        RunsBackward old = *this;
        --fIndex;
        return old;
    }
    friend bool operator==(const RunsBackward& a, const RunsBackward& b) { return a.fIndex == b.fIndex; }

private:
    const RunList* fRuns;
    std::size_t fIndex;
};

// The change from `was` to `now`, or nothing when it reaches what only a composition from scratch redoes
// (frames, threads, tables or the cells' text). Parts of the text and runs the two share are passed over.
std::optional<StoryChange> ChangeBetween(const Document& doc, const Record& was, const Record& now)
{
    if (was.vertical != now.vertical || was.frames != now.frames || was.threads != now.threads || was.tables != now.tables) {
        return std::nullopt;
    }
    const StoryText& a = was.text;
    const StoryText& b = now.text;
    const auto common = static_cast<int32>(std::min(a.size(), b.size()));
    auto prefix = static_cast<int32>(StoryText::CommonPrefix(a, b));
    auto suffix = std::min(static_cast<int32>(StoryText::CommonSuffix(a, b)), common - prefix);
    // The index's page references ride on the text as a strand the composer never reads: marking or unmarking
    // them changes no line.
    const auto laid = [](const auto& strand) { return strand.first != kIndexReferenceStrandBoss.Get(); };
    auto ia = was.strands.begin(), ib = now.strands.begin();
    for (;; ++ia, ++ib) {
        ia = std::find_if(ia, was.strands.end(), laid);
        ib = std::find_if(ib, now.strands.end(), laid);
        if (ia == was.strands.end() || ib == now.strands.end()) {
            if (ia != was.strands.end() || ib != now.strands.end()) return std::nullopt;
            break;
        }
        if (ia->first != ib->first) return std::nullopt;
        const RunList& ra = ia->second;
        const RunList& rb = ib->second;
        if (ra == rb) continue;  // shared: nothing changed in this strand
        // The runs both lists hold alike, then how far the attributes agree on from there.
        const std::size_t front = RunList::CommonPrefix(ra, rb);
        const auto frontLength = static_cast<int32>(ra.Prefix(front).length);
        prefix = std::min(prefix, frontLength + AgreeingLength(RunList::const_iterator(&ra, front), ra.end(),
                                                               RunList::const_iterator(&rb, front), rb.end()));
        const std::size_t back = RunList::CommonSuffix(ra, rb);
        const auto backLength = static_cast<int32>(ra.Measure().length - ra.Prefix(ra.size() - back).length);
        suffix = std::min(suffix, backLength + AgreeingLength(RunsBackward(ra, ra.size() - back), RunsBackward(ra, 0),
                                                              RunsBackward(rb, rb.size() - back), RunsBackward(rb, 0)));
    }
    suffix = std::max(0, std::min(suffix, common - prefix));
    NarrowToMarkers(was.anchors, now.anchors, b, kAnchorMarker, prefix, suffix);
    StoryChange change{prefix, static_cast<int32>(b.size()) - suffix, static_cast<int32>(b.size()) - static_cast<int32>(a.size())};
    // The cells' text lies after the main thread: a change there changes the tables' rows.
    if (!now.tables.empty() && change.end > doc.MainLength(now)) return std::nullopt;
    return change;
}

// Composes the story (null: not a story) into `out`, reusing what it can of `reuse.old`.
void SetStory(const Document& doc, const Record* story, ComposedStory& out, Reuse reuse)
{
    if (!story) return;
    Flow(doc, *story, out).Run(reuse);
}

// Recomposes the story after a change: the lines before the paragraph where it starts stay, and the flow
// goes on from there until it meets the old lines again past the change. False when it cannot.
bool Recompose(const Document& doc, const Record& story, ComposedStory& old, ComposedStory& out)
{
    if (!old.story || old.story->kind != Kind::Story) return false;
    std::optional<StoryChange> change = ChangeBetween(doc, *old.story, story);
    if (!change) return false;
    const StoryText& text = story.text;
    // Ruby is set over its whole run: a change inside a run changes the lines of all of it.
    if (story.strands.count(kRubyStrandBoss.Get()) && change->start < static_cast<int32>(text.size())) {
        const int32 first = change->start, last = std::min(change->end, static_cast<int32>(text.size()) - 1);
        for (const int32 at : {first - 1, first, last - 1, last}) {
            if (at < 0 || RubySizeAt(doc, story, at) <= 0) continue;
            const auto [start, end] = RubyRunAround(doc, story, at);
            change->start = std::min(change->start, start);
            change->end = std::max(change->end, end);
        }
        if (!story.tables.empty() && change->end > doc.MainLength(story)) return false;
    }
    if (change->delta == 0 && change->start >= static_cast<int32>(text.size())) {
        out.composition = std::move(old.composition);  // nothing the composer reads changed
        out.points = std::move(old.points);
        out.frameStarts = std::move(old.frameStarts);
        out.inputs = std::move(old.inputs);
        return true;
    }
    int32 paragraph = std::min(change->start, doc.MainLength(story));
    const std::size_t lastReturn = text.FindBefore(U'\r', static_cast<std::size_t>(paragraph));
    paragraph = lastReturn == StoryText::npos ? 0 : static_cast<int32>(lastReturn) + 1;
    const std::vector<ComposedLine>& lines = old.composition.lines;
    const auto after = std::upper_bound(lines.begin(), lines.end(), paragraph,
                                        [](int32 i, const ComposedLine& l) { return i < l.textStart; });
    Reuse reuse{&old, std::nullopt, 0, change->delta, change->end};
    // From the line before the last one that starts at the paragraph or before it (none: from the start): where
    // that last line was placed depends on its own height, which the change may have changed (a line that went
    // on to the next frame may fit now).
    if (after - lines.begin() >= 2) reuse.resume = static_cast<std::size_t>(after - lines.begin()) - 2;
    SetStory(doc, &story, out, reuse);
    return true;
}

}  // namespace

std::vector<ComposedLine> SetCellText(const Document& doc, const Record& story, int32 start, int32 end, double left,
                                      double top, double width, const std::u32string* pageNumber)
{
    std::vector<ComposedLine> lines;
    LineBreaker breaker(doc, story);
    int32 pos = start;
    while (pos < end) {
        BrokenLine bl = breaker.Break(pos, end, width, pageNumber);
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
        line.ruby = std::move(bl.ruby);
        top += line.height.Value();
        pos += bl.span;
        lines.push_back(std::move(line));
    }
    return lines;
}

std::vector<ComposedLine> SetVerticalCellText(const Document& doc, const Record& story, int32 start, int32 end, double right,
                                              double top, double height, const std::u32string* pageNumber)
{
    std::vector<ComposedLine> lines = SetCellText(doc, story, start, end, 0, 0, height, pageNumber);
    for (ComposedLine& line : lines) {
        // Set across, the line's top lay `before` below the cell's top: turned, its right side lies that far
        // left of the cell's right side.
        const double before = (line.origin.Y() - line.pointSize).Value();
        line.origin = PMPoint(right - before - line.pointSize.Value(), top + line.pointSize.Value());
        line.vertical = kTrue;
    }
    return lines;
}

std::vector<ComposedLine> SetCellBoxText(const Document& doc, const Record& story, int32 start, int32 end, const PMRect& box,
                                         bool vertical, const std::u32string* pageNumber)
{
    if (vertical) {
        return SetVerticalCellText(doc, story, start, end, box.Right().Value() - kCellInset, box.Top().Value() + kCellInset,
                                   std::max(0.0, box.Height().Value() - 2 * kCellInset), pageNumber);
    }
    return SetCellText(doc, story, start, end, box.Left().Value() + kCellInset, box.Top().Value() + kCellInset,
                       std::max(0.0, box.Width().Value() - 2 * kCellInset), pageNumber);
}

const Composition& Document::Compose(UID storyUID) const
{
    ComposedStory& cached = fCompositions[storyUID];
    const uint64 installedFonts = fonts::InstalledFontsChange();
    if (cached.generation == fGeneration && cached.fonts == installedFonts) return cached.composition;
    const std::shared_ptr<const Record> now = RecordPointer(*this, storyUID);
    const Record* story = now && now->kind == Kind::Story ? now.get() : nullptr;
    const bool inputsKept = cached.generation != 0 && cached.fonts == installedFonts && InputsUnchanged(*this, cached);
    if (!inputsKept || now != cached.story) {
        ComposedStory next;
        if (!inputsKept || !story || !Recompose(*this, *story, cached, next)) SetStory(*this, story, next, {});
        next.story = now;
        next.fonts = installedFonts;
        next.rootStyles = RootStyles(*this);
        // Inputs kept by a recomposition that found nothing it reads changed stay as they are.
        if (story && next.inputs.empty()) next.inputs = InputsOf(*this, *story, next.rootStyles);
        cached = std::move(next);
    }
    cached.generation = fGeneration;
    cached.changeMark = RecordChangeMark();
    return cached.composition;
}

Composition Document::ComposeAfresh(UID storyUID) const
{
    ComposedStory fresh;
    const Record* story = Get(storyUID);
    SetStory(*this, story && story->kind == Kind::Story ? story : nullptr, fresh, {});
    return std::move(fresh.composition);
}

}  // namespace host::doc
