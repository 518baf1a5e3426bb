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
//   ruby        set along the line at its own size and never condensed (see RubySetter.cpp): wider than its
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
#include <cstring>
#include <functional>
#include <iterator>
#include <memory>
#include <optional>
#include <set>
#include <string_view>

#include "text/KeptProperty.h"
#include "document/Document.h"
#include "document/HostCommands.h"
#include "LineBreaks.h"
#include "document/PageNumbers.h"
#include "RubySetter.h"
#include "TableSetting.h"
#include "text/TextFonts.h"
#include "fonts/GlyphLookup.h"
#include "host/document/FootnoteIDs.h"
#include "host/document/ITable.h"
#include "attributes/AttrValue.h"
#include "document/StyleModel.h"

namespace host::doc {

using ruby_setting::RubyRunAround;
using ruby_setting::RubySetter;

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

// The unified ideographs of the Basic Multilingual Plane's main block (most of a Chinese text) are all wide: told
// at once.
bool IsWideCharacter(char32_t c) { return (c >= 0x4E00 && c <= 0x9FFF) || KeptProperty<IsWideByIcu>(c); }

double AdvanceOf(char32_t c, const TextMetrics& m)
{
    if (c == U'\r' || c == U'\n') return 0.0;
    const double em = m.pointSize * m.horizontalScale;
    return IsWideCharacter(c) ? em : em / 2.0;
}

UID InlineObjectAt(const Document& doc, const Record& story, int32 index)
{
    if (index < 0 || index >= static_cast<int32>(story.Lists().text.size()) || story.Lists().text[static_cast<std::size_t>(index)] != kAnchorMarker) {
        return kInvalidUID;
    }
    const auto n = static_cast<std::size_t>(MarkerCount(story.Lists().text, 0, index, kAnchorMarker));
    return n < story.Lists().anchors.size() && IsInlineObject(doc, story.Lists().anchors[n]) ? story.Lists().anchors[n] : kInvalidUID;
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

namespace {
bool IsSpace(char32_t c) { return c == U' ' || c == U'\u3000'; }

// What an inline object takes on its line: its width (a vertical story's: its height).
double InlineAdvance(const Document& doc, UID inlineObject, bool vertical)
{
    const PMRect b = doc.BoundsUnder(inlineObject, PMMatrix());
    return (vertical ? b.Height() : b.Width()).Value();
}
}  // namespace

struct LineBreaker::State {
    State(const Document& d, const Record& s) : doc(d), story(s), breaks(s.Lists().text), metrics(d, s), setter(d, s), ruby(d, s) {}

    const Document& doc;
    const Record& story;
    LineBreaks breaks;
    styles::MetricsCursor metrics;
    LineSetter setter;
    RubySetter ruby;
    GlyphStore glyphs;  // the lines' glyphs, the line being broken at their end
    std::vector<ComposedUpright> uprights;  // a vertical line's, one a glyph while it is broken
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
    g.joined = set.joined ? kTrue : kFalse;
    g.rule = set.rule ? kTrue : kFalse;
    g.standIn = set.standIn;
    g.standInGlyph = set.standInGlyph;
}
// A vertical line's character as set: where its drawing origin lies from the centre of the line's em column, and
// how far below where its place begins its baseline lies (both made what the line keeps once it is set).
inline ComposedUpright UprightAsSet(const SetCharacter& set) { return {set.centre, set.down}; }
// A return or forced line break at `x`: no glyph, no advance.
inline void SetBreak(ComposedGlyph& g, int32 index, double x) { g = {index, 0, kFalse, x, 0.0, kFalse, kFalse, 0, 0}; }
}  // namespace

void GlyphStore::MoveLine(std::size_t more)
{
    const std::size_t need = fSize + more;
    // Twice the block before, no more than the text left asks, and room for the line however long.
    const std::size_t grown = fCapacity == 0 ? kFirstBlock : std::min(kLargestBlock, 2 * fCapacity);
    const std::size_t capacity = std::max(need, std::min(grown, fLeft + 1));
    // The glyphs are written before they are read: the block is not filled first.
    std::shared_ptr<ComposedGlyph> block(static_cast<ComposedGlyph*>(::operator new(capacity * sizeof(ComposedGlyph))),
                                         [](ComposedGlyph* p) { ::operator delete(p); });
    if (fSize > 0) std::memcpy(static_cast<void*>(block.get()), Data(), fSize * sizeof(ComposedGlyph));
    fBlock = std::move(block);
    fCapacity = capacity;
    fUsed = 0;
}

// The places of glyphs `count` uprights take.
constexpr std::size_t UprightPlaces(std::size_t count)
{
    return (count * sizeof(ComposedUpright) + sizeof(ComposedGlyph) - 1) / sizeof(ComposedGlyph);
}
static_assert(alignof(ComposedUpright) <= alignof(ComposedGlyph));

void GlyphStore::SetUprights(std::span<const ComposedUpright> uprights)
{
    const std::size_t places = UprightPlaces(uprights.size());
    if (Room() < places) MoveLine(places);
    std::memcpy(static_cast<void*>(Data() + fSize), uprights.data(), uprights.size() * sizeof(ComposedUpright));
    fUprights = places;
}

ComposedGlyphs GlyphStore::Keep()
{
    if (fSize == 0) return {};
    const auto* uprights = fUprights ? reinterpret_cast<const ComposedUpright*>(Data() + fSize) : nullptr;
    ComposedGlyphs kept(std::shared_ptr<ComposedGlyph>(fBlock, Data()), static_cast<int32>(fSize), uprights);
    fUsed += fSize + fUprights;
    fSize = 0;
    fUprights = 0;
    return kept;
}

ComposedGlyphs GlyphStore::KeepShifted(const ComposedGlyphs& glyphs, int32 delta)
{
    const std::size_t n = glyphs.size();
    const std::size_t places = n + (glyphs.fUpright ? UprightPlaces(n) : 0);
    fSize = 0;
    fUprights = 0;
    if (Room() < places) MoveLine(places);
    ComposedGlyph* into = Data();
    std::memcpy(static_cast<void*>(into), glyphs.data(), n * sizeof(ComposedGlyph));
    for (std::size_t k = 0; k < n; ++k) into[k].textIndex += delta;
    fSize = n;
    if (glyphs.fUpright) SetUprights({glyphs.fUpright, n});
    return Keep();
}

bool GlyphStore::HeldOnlyBy(std::span<const ComposedLine> lines, std::initializer_list<std::span<const ComposedLine>> holders)
{
    // The blocks of `lines` (a few: lines follow each other through them), each with the lines that hold it.
    struct Block {
        const ComposedGlyphs* glyphs;
        long lines;
    };
    std::vector<Block> blocks;
    const auto find = [&](const ComposedGlyphs& g, std::size_t& last) -> Block* {
        if (last < blocks.size() && SameBlock(*blocks[last].glyphs, g)) return &blocks[last];
        for (std::size_t b = 0; b < blocks.size(); ++b) {
            if (SameBlock(*blocks[b].glyphs, g)) return &blocks[last = b];
        }
        return nullptr;
    };
    std::size_t last = 0;
    for (const ComposedLine& line : lines) {
        if (!line.glyphs.empty() && !find(line.glyphs, last)) blocks.push_back({&line.glyphs, 0});
    }
    for (const std::span<const ComposedLine> holder : holders) {
        for (const ComposedLine& line : holder) {
            if (line.glyphs.empty()) continue;
            if (Block* b = find(line.glyphs, last)) ++b->lines;
        }
    }
    return std::all_of(blocks.begin(), blocks.end(), [](const Block& b) { return Holders(*b.glyphs) == b.lines; });
}

LineBreaker::LineBreaker(const Document& doc, const Record& story) : fState(std::make_unique<State>(doc, story)) {}
LineBreaker::~LineBreaker() = default;

ComposedGlyphs LineBreaker::Keep() { return fState->glyphs.Keep(); }
GlyphStore& LineBreaker::Glyphs() { return fState->glyphs; }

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
    GlyphStore& glyphs = s.glyphs;
    glyphs.Open(static_cast<std::size_t>(std::max(0, end - start)));
    const bool vertical = story.vertical;
    std::vector<ComposedUpright>& uprights = s.uprights;
    uprights.clear();
    BrokenLine line;
    const StoryText& text = story.Lists().text;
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
            const std::size_t n = std::min({chars.size(), set.size(), breakAfter.size(), glyphs.Room()});
            ComposedGlyph* const into = glyphs.Data() + glyphs.Size();
            std::size_t k = 0;
            for (; k < n; ++k) {
                const char32_t c = chars[k];
                const double advance = set[k].advance;
                if (c < 0x20 || c == kAnchorMarker || (x + advance > limit && (k > 0 || i > start))) break;
                SetGlyph(into[k], i + static_cast<int32>(k), x, advance, set[k]);
                x += advance;
                if (breakAfter[k]) lastBreak = i + static_cast<int32>(k) + 1;
            }
            glyphs.Extend(k);
            if (vertical) {
                for (std::size_t j = 0; j < k; ++j) uprights.push_back(UprightAsSet(set[j]));
            }
            i += static_cast<int32>(k);
            if (k < n || n == 0) break;
        }
        const char32_t c = text[static_cast<std::size_t>(i)];
        if (c == U'\r' || c == U'\n') {
            SetBreak(glyphs.Add(), i, x);
            if (vertical) uprights.emplace_back();
            ++i;
            break;
        }
        const SetCharacter& set = setter.At(i);
        double advance = set.advance;
        if (c == kAnchorMarker) {
            if (anchorOrdinal < 0) anchorOrdinal = MarkerCount(text, 0, i, kAnchorMarker);
            const auto n = static_cast<std::size_t>(anchorOrdinal++);
            if (n < story.Lists().anchors.size() && IsInlineObject(doc, story.Lists().anchors[n])) advance = InlineAdvance(doc, story.Lists().anchors[n], story.vertical);
        } else if (c == kPageNumberMarker && pageNumber) {
            // As wide as the number it shows.
            advance = 0;
            for (const SetCharacter& digit : setter.SetAt(i, *pageNumber)) advance += digit.advance;
        }
        const auto add = [&] {
            SetGlyph(glyphs.Add(), i, x, advance, set);
            if (vertical) uprights.push_back(UprightAsSet(set));
        };
        const double reach = withRuby ? ruby.EndWith(glyphs.Line(), i, advance, x) : x + advance;
        if (reach > limit && i > start) {
            if (IsSpace(c)) {
                // A space that overflows hangs at the line's end, and so does a return or break right after it:
                // it ends this line, not a line of its own.
                add();
                ++i;
                if (i < end && (text[static_cast<std::size_t>(i)] == U'\r' || text[static_cast<std::size_t>(i)] == U'\n')) {
                    SetBreak(glyphs.Add(), i, x);
                    if (vertical) uprights.emplace_back();
                    ++i;
                }
            } else if (lastBreak > start) {
                std::size_t n = glyphs.Size();
                while (n > 0 && glyphs.Data()[n - 1].textIndex >= lastBreak) --n;
                glyphs.Shrink(n);
                if (vertical) uprights.resize(n);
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
    const std::span<ComposedGlyph> laid = glyphs.Line();
    if (withRuby) line.ruby = ruby.Set(laid);
    // Width: what draws, without trailing spaces and the closing return or break.
    double w = 0;
    for (auto it = laid.rbegin(); it != laid.rend(); ++it) {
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
    if (vertical) {
        for (std::size_t k = 0; k < laid.size(); ++k) {
            const ComposedGlyph& g = laid[k];
            ComposedUpright& u = uprights[k];
            const bool faced = g.glyph || g.standIn || g.turned || u.rise > 0.0;  // set from a face
            u.across = faced ? line.pointSize / 2 + u.across.Value() : 0.0;
            u.rise = u.rise > 0.0 ? line.pointSize - u.rise : 0.0;
        }
        glyphs.SetUprights(uprights);
    }
    line.glyphs = glyphs.Line();
    return line;
}

namespace {

static_assert(kPageMarker == char32_t(kPageNumberMarker));

// One frame of the story that lines and table parts fill: its text container, bounds, columns and their width
// (a vertical story's frames have one column as long as the frame is high).
struct Slot {
    UID mc;
    PMRect bounds;
    int32 columns = 1;
    double columnWidth = 0;
    double gutter = 0;
};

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
        : fDoc(doc), fStory(story), fText(story.Lists().text), fOut(out), fC(out.composition), fVertical(story.vertical)
    {
        for (UID mc : story.Lists().frames) {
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
            line.glyphs = fLines.Keep();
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
        if (fStory.Lists().notes.empty()) return;
        std::size_t k = 0;
        for (int32 i = 0; i < mainLength; ++i) {
            if (fText[static_cast<std::size_t>(i)] != kFootnoteMarker) continue;
            const UID note = k < fStory.Lists().notes.size() ? fStory.Lists().notes[k] : kInvalidUID;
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
        const UID table = ordinal < fStory.Lists().tables.size() ? fStory.Lists().tables[ordinal] : kInvalidUID;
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
        // The lines taken are shifted in place, unless a line copied out of a composition still shares their
        // glyphs: then they take shifted copies, and what the copy holds stays as it was.
        const std::span<const ComposedLine> taken(lines.begin() + static_cast<std::ptrdiff_t>(reuse.search), lines.end());
        const bool inPlace = reuse.delta == 0 || GlyphStore::HeldOnlyBy(taken, {fC.lines, lines});
        for (std::size_t k = reuse.search; k < lines.size(); ++k) {
            ComposedLine& line = lines[k];
            if (reuse.delta != 0) {
                line.textStart += reuse.delta;
                if (inPlace) GlyphStore::Shift(line.glyphs, reuse.delta);
                else line.glyphs = fLines.Glyphs().KeepShifted(line.glyphs, reuse.delta);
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
    for (UID mc : story.Lists().frames) {
        uids.push_back(mc);
        if (const Record* frame = doc.Get(mc)) tree(frame->parent);
    }
    for (UID item : story.Lists().anchors) {
        if (item.IsValid()) tree(item);
    }
    uids.insert(uids.end(), story.Lists().tables.begin(), story.Lists().tables.end());
    // A page-number marker is as wide as its page's number: the numbering style and the pages count.
    if (PageNumbersIn(story)) {
        uids.push_back(doc.GetRootUID());
        for (UID spread : doc.Root().Extra().spreads) uids.push_back(spread);
    }
    std::set<UID> used(rootStyles.begin(), rootStyles.end());
    for (ClassID strand : {kParaAttrStrandBoss, kCharAttrStrandBoss}) {
        auto it = story.Lists().strands.find(strand.Get());
        if (it == story.Lists().strands.end()) continue;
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
    if (was.vertical != now.vertical || was.Lists().frames != now.Lists().frames || was.Lists().threads != now.Lists().threads || was.Lists().tables != now.Lists().tables) {
        return std::nullopt;
    }
    const StoryText& a = was.Lists().text;
    const StoryText& b = now.Lists().text;
    const auto common = static_cast<int32>(std::min(a.size(), b.size()));
    auto prefix = static_cast<int32>(StoryText::CommonPrefix(a, b));
    auto suffix = std::min(static_cast<int32>(StoryText::CommonSuffix(a, b)), common - prefix);
    // The index's page references ride on the text as a strand the composer never reads: marking or unmarking
    // them changes no line.
    const auto laid = [](const auto& strand) { return strand.first != kIndexReferenceStrandBoss.Get(); };
    auto ia = was.Lists().strands.begin(), ib = now.Lists().strands.begin();
    for (;; ++ia, ++ib) {
        ia = std::find_if(ia, was.Lists().strands.end(), laid);
        ib = std::find_if(ib, now.Lists().strands.end(), laid);
        if (ia == was.Lists().strands.end() || ib == now.Lists().strands.end()) {
            if (ia != was.Lists().strands.end() || ib != now.Lists().strands.end()) return std::nullopt;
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
    NarrowToMarkers(was.Lists().anchors, now.Lists().anchors, b, kAnchorMarker, prefix, suffix);
    StoryChange change{prefix, static_cast<int32>(b.size()) - suffix, static_cast<int32>(b.size()) - static_cast<int32>(a.size())};
    // The cells' text lies after the main thread: a change there changes the tables' rows.
    if (!now.Lists().tables.empty() && change.end > doc.MainLength(now)) return std::nullopt;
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
    const StoryText& text = story.Lists().text;
    // Ruby is set over its whole run: a change inside a run changes the lines of all of it.
    if (story.Lists().strands.count(kRubyStrandBoss.Get()) && change->start < static_cast<int32>(text.size())) {
        const int32 first = change->start, last = std::min(change->end, static_cast<int32>(text.size()) - 1);
        for (const int32 at : {first - 1, first, last - 1, last}) {
            if (at < 0 || RubySizeAt(doc, story, at) <= 0) continue;
            const auto [start, end] = RubyRunAround(doc, story, at);
            change->start = std::min(change->start, start);
            change->end = std::max(change->end, end);
        }
        if (!story.Lists().tables.empty() && change->end > doc.MainLength(story)) return false;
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
        line.glyphs = breaker.Keep();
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
