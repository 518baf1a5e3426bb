#include "Svg.h"

#include "TextDrawing.h"
#include "host/document/IAdornments.h"
#include "host/document/IGuideData.h"
#include "host/document/RecordingGraphicsPort.h"

#include <cmath>
#include <algorithm>
#include <cstdio>
#include <fstream>
#include <iterator>
#include <map>

#include "PageNumbers.h"
#include "fonts/GlyphLookup.h"
#include "styles/AttrValue.h"
#include "styles/Numbering.h"
#include "styles/StyleModel.h"
#include "HostCommands.h"

namespace host::doc {

std::string SvgNumber(double v)
{
    if (std::fabs(v) < 5e-7) v = 0;
    char buffer[32];
    std::snprintf(buffer, sizeof buffer, "%.3f", v);
    std::string s(buffer);
    while (!s.empty() && s.back() == '0') s.pop_back();
    if (!s.empty() && s.back() == '.') s.pop_back();
    return s;
}

std::string SvgEscape(const std::string& text)
{
    std::string out;
    for (char c : text) {
        switch (c) {
        case '&': out += "&amp;"; break;
        case '<': out += "&lt;"; break;
        case '>': out += "&gt;"; break;
        case '"': out += "&quot;"; break;
        default: out.push_back(c);
        }
    }
    return out;
}

namespace {

// A footnote reference's number: its size against the text's, and how far its baseline is raised (in ems).
constexpr double kReferenceScale = 0.6;
constexpr double kReferenceRise = 0.4;

std::string Num(double v) { return SvgNumber(v); }
std::string Escape(const std::string& text) { return SvgEscape(text); }
std::string Pt(const PMPoint& p) { return Num(p.X().Value()) + " " + Num(p.Y().Value()); }
std::string Transform(const PMMatrix& m)
{
    return "matrix(" + Num(m.A().Value()) + " " + Num(m.B().Value()) + " " + Num(m.C().Value()) + " " + Num(m.D().Value()) + " " +
           Num(m.Tx().Value()) + " " + Num(m.Ty().Value()) + ")";
}

std::string PathData(const std::vector<Path>& paths, const PMMatrix& m)
{
    std::string d;
    for (const Path& p : paths) {
        const std::size_t n = p.points.size();
        if (n == 0) continue;
        d.push_back('M');
        d.append(Pt(m.Transform(p.points[0].anchor)));
        const std::size_t segments = p.closed ? n : n - 1;
        for (std::size_t i = 0; i < segments; ++i) {
            const PMPathPoint& a = p.points[i];
            const PMPathPoint& b = p.points[(i + 1) % n];
            if (a.right == a.anchor && b.left == b.anchor) {
                d.append(" L");
                d.append(Pt(m.Transform(b.anchor)));
            } else {
                d.append(" C");
                d.append(Pt(m.Transform(a.right)));
                d.push_back(' ');
                d.append(Pt(m.Transform(b.left)));
                d.push_back(' ');
                d.append(Pt(m.Transform(b.anchor)));
            }
        }
        if (p.closed) d.append(" Z");
    }
    return d;
}

// The bytes of a graphic item, embedded or read from its link; empty when neither is there.
std::vector<uint8> GraphicBytes(const Record& r)
{
    if (!r.Extra().data.empty() || r.Extra().link.empty()) return r.Extra().data;
    std::ifstream in(r.Extra().link, std::ios::binary);
    return std::vector<uint8>((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
}

// A picture a viewer can show, as a data URI; empty for other kinds of graphic.
std::string PictureDataUri(const std::vector<uint8>& bytes)
{
    auto startsWith = [&](std::initializer_list<uint8> head) { return bytes.size() >= head.size() && std::equal(head.begin(), head.end(), bytes.begin()); };
    const char* type = startsWith({0x89, 'P', 'N', 'G'}) ? "image/png"
                       : startsWith({0xFF, 0xD8})         ? "image/jpeg"
                       : startsWith({'G', 'I', 'F', '8'}) ? "image/gif"
                                                          : nullptr;
    if (!type) return {};
    static const char kDigits[] = "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789+/";
    std::string out = std::string("data:") + type + ";base64,";
    for (std::size_t i = 0; i < bytes.size(); i += 3) {
        const std::size_t n = std::min<std::size_t>(3, bytes.size() - i);
        uint32 v = static_cast<uint32>(bytes[i]) << 16;
        if (n > 1) v |= static_cast<uint32>(bytes[i + 1]) << 8;
        if (n > 2) v |= bytes[i + 2];
        for (std::size_t k = 0; k < 4; ++k) out.push_back(k <= n ? kDigits[(v >> (18 - 6 * k)) & 0x3F] : '=');
    }
    return out;
}

class Writer {
public:
    explicit Writer(const Document& doc) : fDoc(doc) {}

    // An item with its children; `parentToPasteboard` places it where its parent is not where the hierarchy
    // says (an anchored item is drawn where its character is composed), else the hierarchy places it.
    void Item(UID uid, int depth, const PMMatrix* parentToPasteboard = nullptr)
    {
        const Record* r = fDoc.Get(uid);
        if (!r || r->cls == kMultiColumnItemBoss) return;
        const std::string indent(static_cast<std::size_t>(depth) * 2, ' ');
        const PMMatrix m = parentToPasteboard ? r->matrix.Concat(*parentToPasteboard) : fDoc.InnerToPasteboard(uid);
        const PMMatrix* moved = parentToPasteboard ? &m : nullptr;
        if (r->cls == kGroupItemBoss) {
            fOut += indent + "<g data-uid=\"" + std::to_string(uid.Get()) + "\">\n";
            Adornments(uid, moved, indent + "  ");
            for (UID c : r->children) Item(c, depth + 1, moved);
            fOut += indent + "</g>\n";
            return;
        }
        if (!r->paths.empty()) {
            std::string fill = r->fill;
            std::string stroke = r->stroke;
            double weight = r->strokeWeight;
            if (r->cls == kGuideItemBoss) {
                fill = "none";
                stroke = GuideColor(r->Extra().guideColor);
                weight = 0.5;
            }
            fOut += indent + "<path data-uid=\"" + std::to_string(uid.Get()) + "\" d=\"" + PathData(r->paths, m) +
                    "\" fill=\"" + Escape(fill) + "\" stroke=\"" + Escape(stroke) + "\"";
            if (stroke != "none") fOut += " stroke-width=\"" + Num(weight) + "\"";
            fOut += "/>\n";
        }
        if (r->cls == kImageItemBoss) Picture(*r, m, indent);
        Adornments(uid, moved, indent);
        for (UID c : r->children) {
            const Record* child = fDoc.Get(c);
            if (child && child->cls == kMultiColumnItemBoss) Text(c, m, depth);
            else Item(c, depth, moved);
        }
    }

    // A placed picture over its item's box (inner coordinates), so that the page shows it.
    void Picture(const Record& r, const PMMatrix& m, const std::string& indent)
    {
        const std::string uri = PictureDataUri(GraphicBytes(r));
        if (uri.empty() || r.paths.empty() || r.paths[0].points.empty()) return;
        double left = r.paths[0].points[0].anchor.X().Value(), top = r.paths[0].points[0].anchor.Y().Value();
        double right = left, bottom = top;
        for (const PMPathPoint& p : r.paths[0].points) {
            left = std::min(left, p.anchor.X().Value());
            right = std::max(right, p.anchor.X().Value());
            top = std::min(top, p.anchor.Y().Value());
            bottom = std::max(bottom, p.anchor.Y().Value());
        }
        fOut += indent + "<image transform=\"" + Transform(m) + "\" x=\"" + Num(left) + "\" y=\"" + Num(top) + "\" width=\"" +
                Num(right - left) + "\" height=\"" + Num(bottom - top) + "\" preserveAspectRatio=\"none\" href=\"" + uri + "\"/>\n";
    }

    // What the item's page-item adornments paint (pasteboard coordinates), after the item, before its children.
    // Adornments paint where the hierarchy places the item: for an item drawn elsewhere (`moved`, its
    // inner-to-pasteboard matrix there) their drawing moves with it.
    void Adornments(UID uid, const PMMatrix* moved, const std::string& indent)
    {
        RecordingGraphicsPort port;
        DrawItemAdornments(fDoc, uid, &port);
        const PMMatrix placed = fDoc.InnerToPasteboard(uid);
        if (!moved || *moved == placed || !placed.IsInvertible()) {
            fOut += port.ToSvg(indent, &fGlyphs);
            return;
        }
        const std::string drawn = port.ToSvg(indent + "  ", &fGlyphs);
        if (drawn.empty()) return;
        fOut += indent + "<g transform=\"" + Transform(placed.Inverse().Concat(*moved)) + "\">\n" + drawn + indent + "</g>\n";
    }

    // The inline objects whose characters are composed in a frame, placed (inner-to-pasteboard), to be drawn
    // after the frame's text.
    struct PlacedInline {
        UID object;
        PMMatrix toPasteboard;
    };

    // True when the glyph is the character of an inline object: the object is added, placed, to `out`.
    bool PlaceInline(const Record& story, const ComposedLine& line, const ComposedGlyph& g, const PMMatrix& m,
                     std::vector<PlacedInline>& out) const
    {
        const UID object = InlineObjectAt(fDoc, story, g.textIndex);
        if (!object.IsValid()) return false;
        out.push_back({object, InlinePlacement(fDoc, object, line, g).Concat(m)});
        return true;
    }

    void Inlines(const std::vector<PlacedInline>& placed, int depth)
    {
        const std::string indent(static_cast<std::size_t>(depth) * 2, ' ');
        for (const PlacedInline& p : placed) {
            fOut += indent + "<g data-inline=\"" + std::to_string(p.object.Get()) + "\">\n";
            for (UID c : fDoc.Get(p.object)->children) Item(c, depth + 1, &p.toPasteboard);
            fOut += indent + "</g>\n";
        }
    }

    // A character a line shows: the character, the text index whose attributes it takes, its origin, and its
    // size against the text's (a footnote reference's number is smaller).
    struct Shown {
        char32_t c;
        int32 index;
        PMPoint at;
        double scale = 1.0;
    };

    // The characters of a line: as glyph outlines where the host has the font their attributes name, the others
    // as text in the family their attributes name: those at the line's size and unscaled on a horizontal line in
    // one text element per family (each character at its x), any other (on a vertical line each character, to
    // stand down the column; another size, a horizontal or vertical scale, a skew) in one of its own under its
    // glyph matrix.
    std::string Glyphs(const std::vector<Shown>& shown, const ComposedLine& line, TextFonts& fonts, const std::string& indent)
    {
        std::string out, text, positions, family;
        const double size = line.pointSize.Value();
        auto flush = [&] {
            if (text.empty()) return;
            out += indent + "<text x=\"" + positions + "\" y=\"" + Num(line.origin.Y().Value()) + "\"" + FamilyAttribute(family) +
                   " font-size=\"" + Num(size) + "\">" + Escape(text) + "</text>\n";
            text.clear();
            positions.clear();
        };
        for (const Shown& s : shown) {
            const TextFont& font = fonts.At(s.index);
            const PMMatrix matrix = Placed(font.matrix, s.at, s.scale);
            const uint16 glyph = font.font ? fonts::GlyphOfCharacter(font.font.get(), s.c) : 0;
            if (const auto id = glyph ? fGlyphs.Use(font.font.get(), glyph) : std::nullopt) {
                if (!id->empty()) out += indent + "<use data-char=\"" + Character(s.c) + "\" xlink:href=\"#" + *id + "\" transform=\"" + Transform(matrix) + "\"/>\n";
                continue;
            }
            const bool plain = matrix.A().Value() == size && matrix.D().Value() == size && matrix.B().Value() == 0 && matrix.C().Value() == 0;
            if (line.vertical && plain) {
                out += indent + "<text x=\"" + Num(s.at.X().Value()) + "\" y=\"" + Num(s.at.Y().Value()) + "\"" + FamilyAttribute(font.family) +
                       " font-size=\"" + Num(size) + "\">" + Character(s.c) + "</text>\n";
                continue;
            }
            if (!plain) {
                out += indent + "<text" + FamilyAttribute(font.family) + " font-size=\"1\" transform=\"" + Transform(matrix) + "\">" +
                       Character(s.c) + "</text>\n";
                continue;
            }
            if (font.family != family) flush();
            family = font.family;
            host::unicode::AppendUTF8(text, s.c);
            positions += (positions.empty() ? "" : " ") + Num(s.at.X().Value());
        }
        flush();
        return out;
    }

    // What a line shows: its characters with a page-number marker's number and a footnote's number in their
    // places; the inline objects on it go to `inlines`.
    std::vector<Shown> ShownOf(const Record& story, const ComposedLine& line, const PMMatrix& m, const std::map<int32, std::string>& numbers,
                               std::vector<PlacedInline>& inlines)
    {
        const int32 mainLength = fDoc.MainLength(story);
        std::vector<Shown> shown;
        for (const ComposedGlyph& g : line.glyphs) {
            const char32_t ch = story.text[static_cast<std::size_t>(g.textIndex)];
            const PMPoint at = GlyphOrigin(line, g);
            auto next = [&](PMPoint p, double advance) { return line.vertical ? PMPoint(p.X(), p.Y() + advance) : PMPoint(p.X() + advance, p.Y()); };
            // A page-number marker shows the number of the page it is composed on, over the room the composer gave it.
            if (ch == kPageNumberMarker) {
                const TextMetrics metrics = MetricsAt(fDoc, story, g.textIndex);
                PMPoint place = at;
                for (char32_t n : PageNumberAt(fDoc, line.frame, line.origin)) {
                    shown.push_back({n, g.textIndex, place});
                    place = next(place, AdvanceOf(n, metrics));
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
                for (char32_t n : unicode::DecodeUTF8(numbers.at(g.textIndex))) {
                    shown.push_back({n, g.textIndex, place, scale});
                    place = next(place, AdvanceOf(n, TextMetrics{size * scale, 1.0}));
                }
                continue;
            }
            if (ch == U'\r' || ch == U'\n' || ch < 0x20 || PlaceInline(story, line, g, m, inlines)) continue;
            shown.push_back({ch, g.textIndex, at});
        }
        return shown;
    }

    void Text(UID mc, const PMMatrix& m, int depth)
    {
        const Record* frame = fDoc.Get(mc);
        const Record* story = frame ? fDoc.Get(frame->story) : nullptr;
        if (!story) return;
        const std::string indent(static_cast<std::size_t>(depth) * 2, ' ');
        const Composition& c = fDoc.Compose(frame->story);
        TextFonts fonts(fDoc, *story);
        const std::map<int32, std::string> numbers = FootnoteNumbers(frame->story);
        std::vector<PlacedInline> inlines;
        std::string lines;
        for (const std::vector<ComposedLine>* list : {&c.lines, &c.noteLines})
        for (const ComposedLine& line : *list) {
            if (line.frame != mc) continue;
            // Text adornments draw behind the line's text and over it; in a vertical line their glyphs are
            // turned with the line's glyph space.
            RecordingGraphicsPort behind, over;
            if (line.vertical) {
                behind.SetGlyphTurn(90);
                over.SetGlyphTurn(90);
            }
            DrawLineAdornments(fDoc, frame->story, line, &behind, false);
            DrawLineAdornments(fDoc, frame->story, line, &over, true);
            lines += behind.ToSvg(indent + "  ", &fGlyphs);
            const std::vector<Shown> shown = ShownOf(*story, line, m, numbers, inlines);
            const std::string size = Num(line.pointSize.Value());
            const bool paragraphStart = line.textStart == 0 || story->text[static_cast<std::size_t>(line.textStart - 1)] == U'\r';
            const std::string number = paragraphStart ? styles::ListNumberText(fDoc, *story, line.textStart) : std::string();
            if (!number.empty() && !line.vertical) {
                lines += indent + "  <text class=\"list-number\" x=\"" + Num(line.origin.X().Value() - line.pointSize.Value() / 2) +
                         "\" y=\"" + Num(line.origin.Y().Value()) + "\" font-size=\"" + size + "\" text-anchor=\"end\">" +
                         Escape(number + ".") + "</text>\n";
            } else if (!number.empty()) {
                // Down the column, ending half an em above the line's first character.
                const double em = line.pointSize.Value();
                const std::u32string chars = unicode::DecodeUTF8(number + ".");
                double length = 0;
                for (char32_t n : chars) length += AdvanceOf(n, TextMetrics{em, 1.0});
                double top = line.origin.Y().Value() - em - em / 2 - length;
                for (char32_t n : chars) {
                    lines += indent + "  <text class=\"list-number\" x=\"" + Num(line.origin.X().Value()) + "\" y=\"" + Num(top + em) +
                             "\" font-size=\"" + size + "\">" + Character(n) + "</text>\n";
                    top += AdvanceOf(n, TextMetrics{em, 1.0});
                }
            }
            lines += RubyText(line, fonts, indent);
            lines += Glyphs(shown, line, fonts, indent + "  ");
            lines += over.ToSvg(indent + "  ", &fGlyphs);
        }
        lines += Tables(c, *story, mc, m, numbers, inlines, fonts, indent + "  ");
        if (lines.empty()) return;
        fOut += indent + "<g data-frame=\"" + std::to_string(mc.Get()) + "\" transform=\"" + Transform(m) +
                "\" xml:space=\"preserve\">\n" + lines + indent + "</g>\n";
        Inlines(inlines, depth);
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
    std::string Tables(const Composition& c, const Record& story, UID mc, const PMMatrix& m, const std::map<int32, std::string>& numbers,
                       std::vector<PlacedInline>& inlines, TextFonts& fonts, const std::string& indent)
    {
        std::string out;
        const bool pageNumbers = story.text.find(char32_t(kPageNumberMarker)) != StoryText::npos;
        for (const ComposedTablePart& part : c.tableParts) {
            if (part.frame != mc) continue;
            const Record* t = fDoc.Get(part.table);
            if (!t) continue;
            const TableData& d = t->Extra().table;
            const auto spans = fDoc.CellSpans(part.table);
            out += indent + "<g data-table=\"" + std::to_string(part.table.Get()) + "\">\n";
            out += indent + "  <rect x=\"" + Num(part.bounds.Left().Value()) + "\" y=\"" + Num(part.bounds.Top().Value()) +
                   "\" width=\"" + Num(part.bounds.Width().Value()) + "\" height=\"" + Num(part.bounds.Height().Value()) +
                   "\" fill=\"none\" stroke=\"#000000\" stroke-width=\"1\"/>\n";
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
                    const std::u32string page = pageNumbers ? PageNumberAt(fDoc, mc, box.LeftTop()) : std::u32string();
                    out += indent + "  <rect data-cell=\"" + std::to_string(cell.row) + "," + std::to_string(cell.col) + "\" x=\"" +
                           Num(box.Left().Value()) + "\" y=\"" + Num(box.Top().Value()) + "\" width=\"" + Num(box.Width().Value()) +
                           "\" height=\"" + Num(box.Height().Value()) + "\" fill=\"none\" stroke=\"#000000\" stroke-width=\"0.5\"/>\n";
                    for (ComposedLine& line : SetCellBoxText(fDoc, story, start, end, box, story.vertical, pageNumbers ? &page : nullptr)) {
                        line.frame = mc;
                        out += RubyText(line, fonts, indent + "  ");
                        out += Glyphs(ShownOf(story, line, m, numbers, inlines), line, fonts, indent + "  ");
                    }
                }
                along += part.rows[k].second;
            }
            out += indent + "</g>\n";
        }
        return out;
    }

    std::string Render()
    {
        const Record& root = fDoc.Root();
        PMRect all;
        bool any = false;
        for (UID s : root.Extra().spreads) {
            const PMRect b = fDoc.SpreadPasteboardBounds(s);
            all = any ? all.Union(b) : b;
            any = true;
        }
        if (!any) all = PMRect(0, 0, root.Extra().pageSize.Width(), root.Extra().pageSize.Height());
        all.Inset(-kSpreadGap, -kSpreadGap);
        std::string body;
        for (UID s : root.Extra().spreads) {
            const Record* spread = fDoc.Get(s);
            fOut.clear();
            fOut += "  <g data-spread=\"" + std::to_string(s.Get()) + "\">\n";
            for (UID page : spread->Extra().pages) {
                const PMRect b = fDoc.PasteboardBounds(page);
                fOut += "    <rect data-page=\"" + std::to_string(page.Get()) + "\" x=\"" + Num(b.Left().Value()) + "\" y=\"" +
                        Num(b.Top().Value()) + "\" width=\"" + Num(b.Width().Value()) + "\" height=\"" + Num(b.Height().Value()) +
                        "\" fill=\"#FFFFFF\" stroke=\"#999999\" stroke-width=\"0.5\"/>\n";
            }
            for (UID sl : spread->children) {
                const Record* layer = fDoc.Get(sl);
                const Record* docLayer = layer ? fDoc.Get(layer->Extra().docLayer) : nullptr;
                if (!layer || (docLayer && !docLayer->visible)) continue;
                for (UID item : layer->children) Item(item, 2);
            }
            fOut += "  </g>\n";
            body += fOut;
        }
        return "<svg xmlns=\"http://www.w3.org/2000/svg\" xmlns:xlink=\"http://www.w3.org/1999/xlink\" viewBox=\"" + Num(all.Left().Value()) + " " + Num(all.Top().Value()) + " " +
               Num(all.Width().Value()) + " " + Num(all.Height().Value()) + "\" width=\"" + Num(all.Width().Value()) +
               "\" height=\"" + Num(all.Height().Value()) + "\">\n  <rect x=\"" + Num(all.Left().Value()) + "\" y=\"" +
               Num(all.Top().Value()) + "\" width=\"" + Num(all.Width().Value()) + "\" height=\"" + Num(all.Height().Value()) +
               "\" fill=\"#E8E8E8\"/>\n" + fGlyphs.Defs("  ") + body + "</svg>\n";
    }

private:
    // A glyph at a font size of one unit placed: the glyph matrix (times `scale`), then moved to the origin.
    static PMMatrix Placed(const PMMatrix& glyph, PMPoint at, double scale = 1.0)
    {
        return PMMatrix(glyph.A() * scale, glyph.B() * scale, glyph.C() * scale, glyph.D() * scale, at.X(), at.Y());
    }
    static std::string Character(char32_t c)
    {
        std::string text;
        host::unicode::AppendUTF8(text, c);
        return Escape(text);
    }

    static std::string FamilyAttribute(const std::string& family)
    {
        return family.empty() ? std::string() : " font-family=\"" + Escape(family) + "\"";
    }

    // One ruby character: its outline where the base text's font has it, else a text element; at a font size
    // of one unit under `matrix`.
    std::string RubyGlyph(char32_t c, const TextFont& font, const PMMatrix& matrix, const std::string& indent)
    {
        const uint16 glyph = font.font ? fonts::GlyphOfCharacter(font.font.get(), c) : 0;
        if (const auto id = glyph ? fGlyphs.Use(font.font.get(), glyph) : std::nullopt) {
            if (id->empty()) return {};
            return indent + "<use class=\"ruby\" data-char=\"" + Character(c) + "\" xlink:href=\"#" + *id + "\" transform=\"" + Transform(matrix) + "\"/>\n";
        }
        return indent + "<text class=\"ruby\"" + FamilyAttribute(font.family) + " font-size=\"1\" transform=\"" + Transform(matrix) + "\">" +
               Character(c) + "</text>\n";
    }

    // The ruby the composer set on a line, in the room it keeps above the line (in a vertical line: to the right
    // of its em column), at the ruby's size: horizontally on the top of the line's em, vertically upright, each
    // character's em box from where it begins down the line.
    std::string RubyText(const ComposedLine& line, TextFonts& fonts, const std::string& indent)
    {
        std::string out;
        const double em = line.pointSize.Value();
        for (const ComposedRuby& r : line.ruby) {
            const double size = r.size.Value();
            const PMMatrix matrix = line.vertical ? PMMatrix(size, 0, 0, size, line.origin.X().Value() + em,
                                                             (line.origin.Y() + r.x + r.advance).Value() - em)
                                                  : PMMatrix(size, 0, 0, size, (line.origin.X() + r.x).Value(), line.origin.Y().Value() - em);
            out += RubyGlyph(r.character, fonts.At(r.textIndex), matrix, indent + "  ");
        }
        return out;
    }

    const Document& fDoc;
    std::string fOut;
    SvgGlyphs fGlyphs;
};

}  // namespace

std::string RenderSvg(const Document& doc) { return Writer(doc).Render(); }

}  // namespace host::doc
