#include "PageDrawing.h"

#include <algorithm>
#include <fstream>
#include <iterator>
#include <map>
#include <memory>
#include <unordered_map>

#include "document/HostCommands.h"
#include "fonts/GlyphLookup.h"
#include "document/PageNumbers.h"
#include "host/base/WideString.h"
#include "host/document/IAdornments.h"
#include "host/document/IGuideData.h"
#include "host/files/UserFile.h"
#include "host/styles/StyleIDs.h"
#include "attributes/AttrValue.h"
#include "styles/Numbering.h"
#include "document/StyleModel.h"

namespace host::doc {

std::vector<uint8> GraphicBytes(const Record& r)
{
    if (!r.Extra().data.empty() || r.Extra().link.empty()) return r.Extra().data;
    try {
        const std::string bytes = host::files::ReadUserFile(r.Extra().link, host::files::kMaxPlacedFileBytes);
        return std::vector<uint8>(bytes.begin(), bytes.end());
    } catch (const host::files::ReadError&) {
        return {};  // drawn as a picture that is missing
    }
}

namespace {

// A footnote reference's number: its size against the text's, and how far its baseline is raised (in ems).
constexpr double kReferenceScale = 0.6;
constexpr double kReferenceRise = 0.4;

using Colour = RecordedPainter::Colour;

// A glyph at a font size of one unit placed: the glyph matrix (times `scale`), then moved to the origin.
PMMatrix Placed(const PMMatrix& glyph, PMPoint at, double scale = 1.0)
{
    return PMMatrix(glyph.A() * scale, glyph.B() * scale, glyph.C() * scale, glyph.D() * scale, at.X(), at.Y());
}

// A placed glyph turned 90 degrees clockwise about its origin.
PMMatrix Turned(const PMMatrix& m) { return PMMatrix(-m.B(), m.A(), -m.D(), m.C(), m.Tx(), m.Ty()); }

// Where a glyph of a line is drawn from: across a line its origin; down a vertical line `across` right of the
// line's origin, an upright glyph at its origin's height (its baseline in its em box), a turned one where its place
// begins.
PMPoint DrawnOrigin(const ComposedLine& line, const ComposedGlyph& g)
{
    if (!line.vertical) return GlyphOrigin(line, g);
    const PMReal down = g.turned ? line.origin.Y() + g.x - line.pointSize : GlyphOrigin(line, g).Y();
    return PMPoint(line.origin.X() + line.glyphs.Across(g), down);
}

// The rule drawn for dashes the font has no one glyph for, `length` along the line from where the first one's
// place begins: across a line at the height and in the weight of the font's em dash (about a fifteenth of an em
// where it has none, at the middle of its em box), down a vertical line in the middle of the column.
PMRect DashRule(const ComposedLine& line, const ComposedGlyph& g, PMReal length, const IPMUnknown* font, char32_t dash)
{
    const double em = line.pointSize.Value();
    double weight = em / 15;
    double height = 0.38 * em;  // a CJK em box's middle, 0.88 em above its bottom 0.12 em below the baseline
    if (font) {
        const auto [ascender, descender] = fonts::AscenderAndDescenderOf(font);
        if (ascender > descender) height = (ascender + descender) / 2 * em;
        const uint16 glyph = fonts::GlyphOfCharacter(font, dash);
        const auto [below, above] = glyph ? fonts::GlyphInkHeightOf(font, glyph) : std::pair<double, double>();
        if (above > below && above - below < 0.25) weight = (above - below) * em, height = (above + below) / 2 * em;
    }
    if (line.vertical) {
        const PMReal middle = line.origin.X() + em / 2, top = line.origin.Y() + g.x - em;
        return PMRect(middle - weight / 2, top, middle + weight / 2, top + length);
    }
    const PMReal left = line.origin.X() + g.x, middle = line.origin.Y() - height;
    return PMRect(left, middle - weight / 2, left + length, middle + weight / 2);
}

}  // namespace

class SpreadDrawer::Layout {
public:
    Layout(const Document& doc, PageCanvas& canvas) : fDoc(doc), fCanvas(canvas) {}

    void Spread(UID spread)
    {
        for (UID sl : fDoc.Get(spread)->children) {
            const Record* layer = fDoc.Get(sl);
            const Record* docLayer = layer ? fDoc.Get(layer->Extra().docLayer) : nullptr;
            if (!layer || (docLayer && !docLayer->visible)) continue;
            for (UID item : layer->children) Item(item);
        }
    }

private:
    // An item with its children; `parentToPasteboard` places it where its parent is not where the hierarchy
    // says (an anchored item is drawn where its character is composed), else the hierarchy places it.
    void Item(UID uid, const PMMatrix* parentToPasteboard = nullptr)
    {
        const Record* r = fDoc.Get(uid);
        if (!r || r->cls == kMultiColumnItemBoss) return;
        if (r->cls == kGuideItemBoss && !fCanvas.DrawsGuides()) return;
        const PMMatrix m = parentToPasteboard ? r->Geometry().matrix.Concat(*parentToPasteboard) : fDoc.InnerToPasteboard(uid);
        const PMMatrix* moved = parentToPasteboard ? &m : nullptr;
        const std::string tag = "data-uid=\"" + std::to_string(uid.Get()) + "\"";
        if (r->cls == kGroupItemBoss) {
            fCanvas.Begin(tag, nullptr, false);
            Adornments(uid, moved);
            for (UID c : r->children) Item(c, moved);
            fCanvas.End();
            return;
        }
        if (!r->Geometry().paths.empty()) {
            if (r->cls == kGuideItemBoss) fCanvas.Shape(tag, r->Geometry().paths, m, "none", GuideColor(r->Extra().guideColor), 0.5);
            else fCanvas.Shape(tag, r->Geometry().paths, m, r->Geometry().fill, r->Geometry().stroke, r->Geometry().strokeWeight);
        }
        if (r->cls == kImageItemBoss) Picture(*r, m);
        Adornments(uid, moved);
        for (UID c : r->children) {
            const Record* child = fDoc.Get(c);
            if (child && child->cls == kMultiColumnItemBoss) Text(c, m);
            else Item(c, moved);
        }
    }

    // A placed picture over its item's box (the bounds of its first path in inner coordinates).
    void Picture(const Record& r, const PMMatrix& m)
    {
        if (r.Geometry().paths.empty() || r.Geometry().paths[0].points.empty()) return;
        double left = r.Geometry().paths[0].points[0].anchor.X().Value(), top = r.Geometry().paths[0].points[0].anchor.Y().Value();
        double right = left, bottom = top;
        for (const PMPathPoint& p : r.Geometry().paths[0].points) {
            left = std::min(left, p.anchor.X().Value());
            right = std::max(right, p.anchor.X().Value());
            top = std::min(top, p.anchor.Y().Value());
            bottom = std::max(bottom, p.anchor.Y().Value());
        }
        fCanvas.Picture(GraphicBytes(r), m, PMRect(left, top, right, bottom));
    }

    // What the item's page-item adornments paint (pasteboard coordinates), after the item, before its children.
    // Adornments paint where the hierarchy places the item: for an item drawn elsewhere (`moved`, its
    // inner-to-pasteboard matrix there) their drawing moves with it.
    void Adornments(UID uid, const PMMatrix* moved)
    {
        RecordingGraphicsPort port;
        DrawItemAdornments(fDoc, uid, &port);
        if (port.Ops().empty()) return;
        const PMMatrix placed = fDoc.InnerToPasteboard(uid);
        if (!moved || *moved == placed || !placed.IsInvertible()) {
            fCanvas.Recorded(port);
            return;
        }
        const PMMatrix shift = placed.Inverse().Concat(*moved);
        fCanvas.Begin({}, &shift, true);
        fCanvas.Recorded(port);
        fCanvas.End();
    }

    // The inline objects whose characters are composed in a frame, placed (inner-to-pasteboard), to be drawn
    // after the frame's text.
    struct PlacedInline {
        UID object;
        PMMatrix toPasteboard;
    };

    void Inlines(const std::vector<PlacedInline>& placed)
    {
        for (const PlacedInline& p : placed) {
            fCanvas.Begin("data-inline=\"" + std::to_string(p.object.Get()) + "\"", nullptr, false);
            for (UID c : fDoc.Get(p.object)->children) Item(c, &p.toPasteboard);
            fCanvas.End();
        }
    }

    // The fill colour of text: its fill swatch's, black when it names none; nullopt when the swatch fills nothing.
    std::optional<Colour> TextColour(const Record& story, int32 index) const
    {
        const auto values = styles::TextValues(fDoc, story, index);
        const auto swatch = values.find(kGraphicAttrFillSwatchBoss.Get());
        const auto uid = swatch == values.end() ? std::nullopt : swatch->second.AsUID();
        if (!uid || !fDoc.Get(*uid)) return Colour{};
        if (styles::SwatchHex(fDoc, *uid) == "none") return std::nullopt;
        Colour c;
        styles::SwatchRGB(fDoc, *uid, &c.r, &c.g, &c.b);
        c.r = std::clamp(c.r, 0.0, 1.0), c.g = std::clamp(c.g, 0.0, 1.0), c.b = std::clamp(c.b, 0.0, 1.0);
        return c;
    }

    // The colour of the text at `index`, whose attributes gave `font`: found once per font of a frame, since the
    // font stands for one set of attribute values.
    std::optional<Colour> ColourOf(const TextFont& font, const Record& story, int32 index)
    {
        if (&font == fLastColourFont) return fLastColour;
        const auto [known, made] = fColours->try_emplace(&font);
        if (made) known->second = TextColour(story, index);
        fLastColourFont = &font;
        return fLastColour = known->second;
    }

    // The character `c` drawn with the attributes of the text at `index`, as the composer set it, added to `shown`.
    DrawnCharacter& Character(std::vector<DrawnCharacter>& shown, char32_t c, const Record& story, int32 index, TextFonts& fonts, PMPoint at,
                              double scale = 1.0, uint16 glyph = 0, bool turned = false, uint16 standIn = 0, uint16 standInGlyph = 0)
    {
        const TextFont& font = fonts.At(index);
        const PMMatrix placed = Placed(font.matrix, at, scale);
        DrawnCharacter& d = shown.emplace_back(c, &font, at, scale, turned ? Turned(placed) : placed, ColourOf(font, story, index), glyph);
        d.standIn = standIn;
        d.standInGlyph = standInGlyph;
        return d;
    }

    // What a line shows, in `shown` (emptied first, its room kept from line to line): its characters with a
    // page-number marker's number and a footnote's number in their places; the inline objects on it go to
    // `inlines`.
    void ShownOf(const Record& story, const ComposedLine& line, const PMMatrix& m, const std::map<int32, std::string>& numbers, TextFonts& fonts,
                 std::vector<PlacedInline>& inlines, std::vector<DrawnCharacter>& shown)
    {
        const int32 mainLength = fDoc.MainLength(story);
        shown.clear();
        shown.reserve(static_cast<std::size_t>(line.glyphs.Length()));
        for (int32 k = 0; k < line.glyphs.Length(); ++k) {
            const ComposedGlyph& g = line.glyphs[k];
            const char32_t ch = story.Lists().text[static_cast<std::size_t>(g.textIndex)];
            const PMPoint at = GlyphOrigin(line, g);
            auto next = [&](PMPoint p, double advance) { return line.vertical ? PMPoint(p.X(), p.Y() + advance) : PMPoint(p.X() + advance, p.Y()); };
            // A page-number marker shows the number of the page it is composed on, over the room the composer gave it.
            if (ch == kPageNumberMarker) {
                const std::u32string number = PageNumberAt(fDoc, line.frame, line.origin);
                const std::vector<SetCharacter> set =
                    SetWithFont(fonts.At(g.textIndex).font.get(), MetricsAt(fDoc, story, g.textIndex), number, line.vertical);
                PMPoint place = at;
                for (std::size_t k = 0; k < number.size(); ++k) {
                    const SetCharacter& n = set[k];
                    const PMPoint drawn = !line.vertical || !(n.glyph || n.turned || n.down > 0) ? place
                                          : n.turned ? PMPoint(line.origin.X() + line.pointSize / 2 + n.centre, place.Y() - line.pointSize)
                                                     : PMPoint(line.origin.X() + line.pointSize / 2 + n.centre, place.Y() - line.pointSize + n.down);
                    Character(shown, number[k], story, g.textIndex, fonts, drawn, 1.0, n.glyph, n.turned, n.standIn, n.standInGlyph);
                    place = next(place, n.advance);
                }
                continue;
            }
            // A footnote's number: raised and smaller at its reference, as large as the note's text before it.
            if (ch == kFootnoteMarker && numbers.count(g.textIndex)) {
                const bool reference = g.textIndex < mainLength;
                const double size = line.pointSize.Value(), scale = reference ? kReferenceScale : 1.0;
                PMPoint place = reference ? (line.vertical ? PMPoint(at.X() + size * (1 - kReferenceScale), at.Y() - size * (1 - kReferenceScale))
                                                           : PMPoint(at.X(), at.Y() - size * kReferenceRise))
                                          : at;
                // Across a line its figures take their glyphs' advances; down a vertical line they stand upright.
                const std::u32string number = unicode::DecodeUTF8(numbers.at(g.textIndex));
                const TextMetrics metrics{size * scale, 1.0};
                const std::vector<SetCharacter> set =
                    line.vertical ? std::vector<SetCharacter>(number.size()) : SetWithFont(fonts.At(g.textIndex).font.get(), metrics, number, false);
                for (std::size_t k = 0; k < number.size(); ++k) {
                    Character(shown, number[k], story, g.textIndex, fonts, place, scale, set[k].glyph);
                    place = next(place, line.vertical ? AdvanceOf(number[k], metrics) : set[k].advance);
                }
                continue;
            }
            if (ch == U'\r' || ch == U'\n' || ch < 0x20 || g.joined) continue;
            if (const UID object = ch == kAnchorMarker ? InlineObjectAt(fDoc, story, g.textIndex) : kInvalidUID; object.IsValid()) {
                inlines.push_back({object, InlinePlacement(fDoc, object, line, g).Concat(m)});
                continue;
            }
            // A glyph a font sets for several characters (two dashes) shows them all, over all their places.
            const PMPoint drawn = DrawnOrigin(line, g);
            int32 end = k + 1;
            PMReal length;
            for (; end < line.glyphs.Length() && line.glyphs[end].joined; ++end) length += line.glyphs[end].advance;
            DrawnCharacter& d = Character(shown, ch, story, g.textIndex, fonts, drawn, 1.0, g.glyph, !g.rule && g.turned, g.standIn, g.standInGlyph);
            for (int32 j = k + 1; j < end; ++j) d.joined.push_back(story.Lists().text[static_cast<std::size_t>(line.glyphs[j].textIndex)]);
            if (g.rule) d.rule = DashRule(line, g, length + g.advance, fonts.At(g.textIndex).font.get(), ch);
        }
    }

    // The ruby the composer set on a line, in the room it keeps above the line (in a vertical line: to the right
    // of its em column), at the ruby's size: horizontally on the top of the line's em; vertically upright (each
    // character's box from where it begins down the line) or turned, its baseline where the composer put it.
    // Ruby takes the colour of its base.
    void RubyOf(const Record& story, const ComposedLine& line, TextFonts& fonts)
    {
        const double em = line.pointSize.Value();
        for (const ComposedRuby& r : line.ruby) {
            const double size = r.size.Value();
            const double room = line.origin.X().Value() + em;
            PMPoint at((line.origin.X() + r.x).Value(), line.origin.Y().Value() - em);
            if (line.vertical && r.turned) at = PMPoint(room + r.across.Value(), (line.origin.Y() + r.x).Value() - em);
            else if (line.vertical) at = PMPoint(room + r.across.Value(), (line.origin.Y() + r.x + r.advance - r.rise).Value() - em);
            const TextFont& font = fonts.At(r.textIndex);
            const PMMatrix placed(size, 0, 0, size, at.X(), at.Y());
            fCanvas.Ruby({r.character, &font, at, size / em, r.turned ? Turned(placed) : placed, ColourOf(font, story, r.textIndex), r.glyph});
        }
    }

    // The number of a list's paragraph before its first line, in the host's default font: on a horizontal line
    // ending half an em before the line, down a vertical one ending half an em above its first character.
    void ListNumber(const Record& story, const ComposedLine& line)
    {
        const bool paragraphStart = line.textStart == 0 || story.Lists().text[static_cast<std::size_t>(line.textStart - 1)] == U'\r';
        const std::string number = paragraphStart ? styles::ListNumberText(fDoc, story, line.textStart) : std::string();
        if (number.empty()) return;
        const double em = line.pointSize.Value();
        const std::u32string chars = unicode::DecodeUTF8(number + ".");
        double length = 0;
        for (char32_t n : chars) length += AdvanceOf(n, TextMetrics{em, 1.0});
        std::vector<DrawnCharacter> placed;
        double along = line.vertical ? line.origin.Y().Value() - em / 2 - length : line.origin.X().Value() - em / 2 - length;
        for (char32_t n : chars) {
            const PMPoint at = line.vertical ? PMPoint(line.origin.X().Value(), along) : PMPoint(along, line.origin.Y().Value());
            placed.push_back({n, nullptr, at, 1.0, PMMatrix(em, 0, 0, em, at.X(), at.Y()), Colour{}});
            along += AdvanceOf(n, TextMetrics{em, 1.0});
        }
        fCanvas.ListNumber(number + ".", placed, line);
    }

    // The composed text of a frame, with the drawing of its text adornments behind and over each line; `m`
    // places the frame's coordinates on the pasteboard. Inline objects follow the frame's text.
    void Text(UID mc, const PMMatrix& m)
    {
        const Record* frame = fDoc.Get(mc);
        const Record* story = frame ? fDoc.Get(frame->story) : nullptr;
        if (!story) return;
        const Composition& c = fDoc.Compose(frame->story);
        StoryDrawing& kept = StoryOf(frame->story, *story);
        TextFonts& fonts = kept.fonts;
        DrawStyles& drawStyles = kept.styles;
        fColours = &kept.colours;
        fLastColourFont = nullptr;
        const std::map<int32, std::string>& numbers = kept.numbers;
        std::vector<PlacedInline> inlines;
        std::vector<DrawnCharacter>& shown = fShown;
        fCanvas.Begin("data-frame=\"" + std::to_string(mc.Get()) + "\"", &m, true, "xml:space=\"preserve\"");
        const auto [first, last] = MainLinesOf(c, mc);
        for (const std::vector<ComposedLine>* list : {&c.lines, &c.noteLines}) {
            const bool main = list == &c.lines;
            for (std::size_t i = main ? first : 0; i < (main ? last : list->size()); ++i) {
                const ComposedLine& line = (*list)[i];
                if (line.frame != mc) continue;
                // Text adornments draw behind the line's text and over it; in a vertical line their glyphs are
                // turned with the line's glyph space.
                RecordingGraphicsPort behind, over;
                if (line.vertical) {
                    behind.SetGlyphTurn(90);
                    over.SetGlyphTurn(90);
                }
                DrawLineAdornments(fDoc, line, &behind, &over, drawStyles);
                if (!behind.Ops().empty()) fCanvas.Recorded(behind);
                ShownOf(*story, line, m, numbers, fonts, inlines, shown);
                ListNumber(*story, line);
                RubyOf(*story, line, fonts);
                fCanvas.Line(shown, line);
                if (!over.Ops().empty()) fCanvas.Recorded(over);
            }
        }
        Tables(c, *story, mc, m, numbers, inlines, fonts);
        fCanvas.End();
        Inlines(inlines);
    }

    // The main lines that may lie in the frame `mc`, as [first, last) of the composition's lines: those from its
    // text start to its end (the lines are in text order, a frame's lines together); all of them when the
    // composition has no text range for the frame.
    static std::pair<std::size_t, std::size_t> MainLinesOf(const Composition& c, UID mc)
    {
        const auto range = c.frames.find(mc);
        if (range == c.frames.end()) return {0, c.lines.size()};
        const int32 start = range->second.first, end = range->second.first + range->second.second;
        const auto first = std::partition_point(c.lines.begin(), c.lines.end(), [&](const ComposedLine& l) { return l.textStart < start; });
        const auto last = std::partition_point(first, c.lines.end(), [&](const ComposedLine& l) { return l.textStart <= end; });
        return {static_cast<std::size_t>(first - c.lines.begin()), static_cast<std::size_t>(last - c.lines.begin())};
    }

    // The number of each footnote of the story (1, 2, ... in the order of their references), at the text index
    // of its reference and at that of the number character that starts its note.
    std::map<int32, std::string> FootnoteNumbers(UID story) const
    {
        std::map<int32, std::string> numbers;
        int n = 0;
        for (UID note : fDoc.FootnotesOf(story)) {
            const std::string number = std::to_string(++n);
            int32 start = 0, end = 0;
            const int32 reference = fDoc.FootnoteReference(note);
            if (reference >= 0) numbers[reference] = number;
            if (fDoc.FootnoteThread(note, &start, &end) && end > start) numbers[start] = number;
        }
        return numbers;
    }

    // The parts of tables laid out in a frame: the table's box, each cell's box and its text lines.
    void Tables(const Composition& c, const Record& story, UID mc, const PMMatrix& m, const std::map<int32, std::string>& numbers,
                std::vector<PlacedInline>& inlines, TextFonts& fonts)
    {
        std::optional<bool> pageNumbers;  // whether the story holds a page-number marker, once a part is found
        std::vector<DrawnCharacter> shown;
        for (const ComposedTablePart& part : c.tableParts) {
            if (part.frame != mc) continue;
            if (!pageNumbers) pageNumbers = story.Lists().text.find(char32_t(kPageNumberMarker)) != StoryText::npos;
            const Record* t = fDoc.Get(part.table);
            if (!t) continue;
            const TableData& d = t->Extra().table;
            const auto spans = fDoc.CellSpans(part.table);
            fCanvas.Begin("data-table=\"" + std::to_string(part.table.Get()) + "\"", nullptr, false);
            fCanvas.Rule({}, part.bounds, "#000000", 1);
            // How far the row's top (in a vertical story: its right side) lies from the part's.
            double along = 0;
            for (std::size_t k = 0; k < part.rows.size(); ++k) {
                const int32 row = part.rows[k].first;
                for (std::size_t i = 0; i < d.cells.size() && i < spans.size(); ++i) {
                    const TableCell& cell = d.cells[i];
                    if (cell.row != row) continue;
                    // A merged cell reaches over the rows of its span that follow in this part.
                    double h = 0;
                    for (std::size_t j = k; j < part.rows.size() && part.rows[j].first < cell.row + cell.rows; ++j) h += part.rows[j].second;
                    double across = 0;
                    for (int32 col = 0; col < cell.col; ++col) across += d.columnWidths[static_cast<std::size_t>(col)];
                    double w = 0;
                    for (int32 col = cell.col; col < cell.col + cell.cols; ++col) w += d.columnWidths[static_cast<std::size_t>(col)];
                    const int32 start = spans[i].first, end = spans[i].first + spans[i].second;
                    PMRect box;
                    if (story.vertical) {
                        const double right = part.bounds.Right().Value() - along, top = part.bounds.Top().Value() + across;
                        box = PMRect(right - h, top, right, top + w);
                    } else {
                        const double left = part.bounds.Left().Value() + across, top = part.bounds.Top().Value() + along;
                        box = PMRect(left, top, left + w, top + h);
                    }
                    const std::u32string page = *pageNumbers ? PageNumberAt(fDoc, mc, box.LeftTop()) : std::u32string();
                    fCanvas.Rule("data-cell=\"" + std::to_string(cell.row) + "," + std::to_string(cell.col) + "\"", box, "#000000", 0.5);
                    for (ComposedLine& line : SetCellBoxText(fDoc, story, start, end, box, story.vertical, *pageNumbers ? &page : nullptr)) {
                        line.frame = mc;
                        RubyOf(story, line, fonts);
                        ShownOf(story, line, m, numbers, fonts, inlines, shown);
                        fCanvas.Line(shown, line);
                    }
                }
                along += part.rows[k].second;
            }
            fCanvas.End();
        }
    }

    // What the text of a story needs wherever it is drawn, found once for all its frames: its fonts, draw
    // styles, the colours of its fonts and the numbers of its footnotes.
    struct StoryDrawing {
        StoryDrawing(const Document& doc, UID uid, const Record& story, std::map<int32, std::string> notes)
            : fonts(doc, story), styles(doc, uid), numbers(std::move(notes))
        {
        }
        TextFonts fonts;
        DrawStyles styles;
        std::map<int32, std::string> numbers;
        std::unordered_map<const TextFont*, std::optional<Colour>> colours;  // per font of `fonts`
    };

    StoryDrawing& StoryOf(UID uid, const Record& story)
    {
        std::unique_ptr<StoryDrawing>& kept = fStories[uid];
        if (!kept) kept = std::make_unique<StoryDrawing>(fDoc, uid, story, FootnoteNumbers(uid));
        return *kept;
    }

    const Document& fDoc;
    PageCanvas& fCanvas;
    std::map<UID, std::unique_ptr<StoryDrawing>> fStories;
    std::unordered_map<const TextFont*, std::optional<Colour>>* fColours = nullptr;  // those of the story drawn
    const TextFont* fLastColourFont = nullptr;  // the font asked for last, and its colour
    std::optional<Colour> fLastColour;
    std::vector<DrawnCharacter> fShown;  // what a line shows, its room kept from line to line
};

SpreadDrawer::SpreadDrawer(const Document& doc, PageCanvas& canvas) : fLayout(std::make_unique<Layout>(doc, canvas)) {}
SpreadDrawer::~SpreadDrawer() = default;
void SpreadDrawer::Draw(UID spread) { fLayout->Spread(spread); }

void DrawSpread(const Document& doc, UID spread, PageCanvas& canvas) { SpreadDrawer(doc, canvas).Draw(spread); }

}  // namespace host::doc
