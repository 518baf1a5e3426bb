/*
 * Turns graphics port calls into a list that can be replayed after drawing is done. Each drawing
 * call appends a RecordedDrawOp to fOps and paints nothing. Describe prints that list as plain
 * lines, while ToSvg runs it through a small graphics state and writes SVG elements. ToSvg can
 * share glyph outlines through an SvgGlyphs, which collects one path per font and glyph, so its
 * Defs is complete only after the ToSvg calls that use it.
 */
#include "host/document/RecordingGraphicsPort.h"

#include <algorithm>
#include <cmath>
#include <cstdio>

#include "Svg.h"
#include "fonts/GlyphLookup.h"
#include "host/base/WideString.h"

namespace {

std::string Num(double v) { return host::doc::SvgNumber(v); }
std::string Escape(const std::string& text) { return host::doc::SvgEscape(text); }

std::string Hex(double r, double g, double b)
{
    // Clamping keeps a channel within two hex digits, so the text fits the buffer: a hash, six
    // digits and the terminator. 0.5 gives 127.5, rounds to 128 and prints as 80.
    auto channel = [](double v) { return static_cast<int>(std::lround(std::clamp(v, 0.0, 1.0) * 255.0)); };
    char buffer[8];
    std::snprintf(buffer, sizeof buffer, "#%02X%02X%02X", channel(r), channel(g), channel(b));
    return buffer;
}

}  // namespace

// Has three outcomes, which ToSvg tells apart: an id to refer to, an empty string for a glyph
// whose outline is empty (nothing to draw), and nullopt when the font has no key or the glyph no
// path, so that the caller must draw it another way.
std::optional<std::string> SvgGlyphs::Use(const IPMUnknown* font, uint16 glyph)
{
    const std::string fontKey = host::fonts::FontKeyOf(font);
    if (fontKey.empty()) return std::nullopt;
    // Keyed by the font's key and not its pointer, so two font objects with the same key share one
    // outline.
    const std::string key = fontKey + ":" + std::to_string(glyph);
    if (auto known = fIds.find(key); known != fIds.end()) return known->second;
    std::optional<std::string> id;
    if (const auto path = host::fonts::GlyphPathOf(font, glyph)) {
        id.emplace();
        if (!path->empty()) {
            // Numbered by the glyphs looked up so far, blank and failed ones included, so ids are
            // unique but may skip: after one drawn glyph and one blank one, the next is glyph-3.
            // This relies on each miss adding one entry to fIds below.
            id = "glyph-" + std::to_string(fIds.size() + 1);
            fPaths += "    <path id=\"" + *id + "\" d=\"" + *path + "\"/>\n";
        }
    }
    // A failed lookup is remembered too, so the font is not asked again for the same glyph.
    fIds.emplace(key, id);
    return id;
}

std::string SvgGlyphs::Defs(const std::string& indent) const
{
    return fPaths.empty() ? std::string() : indent + "<defs>\n" + fPaths + indent + "</defs>\n";
}

void RecordingGraphicsPort::SetGlyphTurn(double degrees)
{
    // Starting from a new matrix makes the turn replace the last one instead of adding to it.
    // ToSvg reads it at replay, so it also turns glyphs recorded earlier; Describe prints the
    // matrices without it.
    fGlyphTurn = PMMatrix();
    fGlyphTurn.Rotate(degrees);
}

IPMUnknown* RecordingGraphicsPort::QueryInterface(PMIID iid) const
{
    return iid == IID_IGRAPHICSPORT || iid == IID_IUNKNOWN ? const_cast<RecordingGraphicsPort*>(this) : nullptr;
}

void RecordingGraphicsPort::Add(RecordedDrawOp::Kind kind, std::initializer_list<double> values)
{
    RecordedDrawOp op;
    op.kind = kind;
    std::size_t i = 0;
    // Nothing checks the count here, so a caller must not pass more values than op.values holds;
    // the longest list in use is the six of curveto.
    for (double v : values) op.values[i++] = v;
    fOps.push_back(std::move(op));
}

void RecordingGraphicsPort::gsave() { Add(RecordedDrawOp::kSave, {}); }
void RecordingGraphicsPort::grestore() { Add(RecordedDrawOp::kRestore, {}); }
void RecordingGraphicsPort::setrgbcolor(PMReal r, PMReal g, PMReal b) { Add(RecordedDrawOp::kRGBColor, {r.Value(), g.Value(), b.Value()}); }
void RecordingGraphicsPort::rectfill(const PMRect& r)
{
    Add(RecordedDrawOp::kRectFill, {r.Left().Value(), r.Top().Value(), r.Width().Value(), r.Height().Value()});
}
// PMRect takes edges, not sizes: x 10 and width 5 become left 10 and right 15, and the overload
// above records the width as 5 again.
void RecordingGraphicsPort::rectfill(PMReal x, PMReal y, PMReal w, PMReal h) { rectfill(PMRect(x, y, x + w, y + h)); }
void RecordingGraphicsPort::settint(PMReal tint, bool16 flag) { Add(RecordedDrawOp::kTint, {tint.Value(), double(flag)}); }

void RecordingGraphicsPort::selectfont(IPMUnknown* font, const PMMatrix& matrix)
{
    RecordedDrawOp op;
    op.kind = RecordedDrawOp::kFont;
    op.matrix = matrix;
    // The op keeps its own hold on the font, because its name, advances and outlines are asked for
    // only at replay. A null font is still recorded, with its matrix.
    if (font) op.font = InterfacePtr<IPMUnknown>(font, IID_IUNKNOWN);
    fOps.push_back(std::move(op));
}

void RecordingGraphicsPort::show(PMReal x, PMReal y, int32 count, const uint16* glyphs, const float& scale)
{
    RecordedDrawOp op;
    op.kind = RecordedDrawOp::kShow;
    op.values[0] = x.Value();
    op.values[1] = y.Value();
    op.values[2] = scale;
    // The glyphs are copied, so the caller's array need not outlive the call. A null array or a
    // count of zero or less records a show without glyphs.
    if (glyphs && count > 0) op.glyphs.assign(glyphs, glyphs + count);
    fOps.push_back(std::move(op));
}

void RecordingGraphicsPort::newpath() { Add(RecordedDrawOp::kNewPath, {}); }
void RecordingGraphicsPort::moveto(PMReal x, PMReal y) { Add(RecordedDrawOp::kMoveTo, {x.Value(), y.Value()}); }
void RecordingGraphicsPort::curveto(PMReal x1, PMReal y1, PMReal x2, PMReal y2, PMReal x3, PMReal y3)
{
    Add(RecordedDrawOp::kCurveTo, {x1.Value(), y1.Value(), x2.Value(), y2.Value(), x3.Value(), y3.Value()});
}
void RecordingGraphicsPort::closepath() { Add(RecordedDrawOp::kClosePath, {}); }
void RecordingGraphicsPort::fill() { Add(RecordedDrawOp::kFill, {}); }

std::vector<std::string> RecordingGraphicsPort::Describe() const
{
    std::vector<std::string> lines;
    for (const RecordedDrawOp& op : fOps) {
        const double* v = op.values;
        switch (op.kind) {
        case RecordedDrawOp::kSave: lines.push_back("gsave"); break;
        case RecordedDrawOp::kRestore: lines.push_back("grestore"); break;
        case RecordedDrawOp::kRGBColor: lines.push_back("setrgbcolor " + Num(v[0]) + " " + Num(v[1]) + " " + Num(v[2])); break;
        case RecordedDrawOp::kRectFill:
            lines.push_back("rectfill " + Num(v[0]) + " " + Num(v[1]) + " " + Num(v[2]) + " " + Num(v[3]));
            break;
        case RecordedDrawOp::kTint: lines.push_back("settint " + Num(v[0])); break;
        case RecordedDrawOp::kFont: {
            const std::string family = op.font ? host::fonts::FamilyNameOf(op.font.get()) : std::string();
            const PMMatrix& m = op.matrix;
            // A dash stands in for a missing font or family name, so the matrix numbers still
            // follow a name field.
            lines.push_back("selectfont " + (family.empty() ? std::string("-") : family) + " " + Num(m.A().Value()) + " " +
                            Num(m.B().Value()) + " " + Num(m.C().Value()) + " " + Num(m.D().Value()));
            break;
        }
        case RecordedDrawOp::kShow: {
            std::string line = "show " + Num(v[0]) + " " + Num(v[1]) + " glyph";
            for (uint16 g : op.glyphs) line += " " + std::to_string(g);
            lines.push_back(line);
            break;
        }
        case RecordedDrawOp::kNewPath: lines.push_back("newpath"); break;
        case RecordedDrawOp::kMoveTo: lines.push_back("moveto " + Num(v[0]) + " " + Num(v[1])); break;
        case RecordedDrawOp::kCurveTo:
            lines.push_back("curveto " + Num(v[0]) + " " + Num(v[1]) + " " + Num(v[2]) + " " + Num(v[3]) + " " + Num(v[4]) + " " +
                            Num(v[5]));
            break;
        case RecordedDrawOp::kClosePath: lines.push_back("closepath"); break;
        case RecordedDrawOp::kFill: lines.push_back("fill"); break;
        }
    }
    return lines;
}

std::string RecordingGraphicsPort::ToSvg(const std::string& indent, SvgGlyphs* glyphs) const
{
    struct State {
        double r = 0, g = 0, b = 0, tint = 1;
        // Points into fOps, which stays unchanged during the replay, so saving and restoring a
        // state copies no font or matrix.
        const RecordedDrawOp* font = nullptr;
    };
    std::vector<State> saved;
    State state;
    // The path lies outside State, so gsave and grestore leave it alone.
    std::string path, out;
    // The colour on white paper: a tint mixes it with white.
    auto paint = [&] {
        const double t = std::clamp(state.tint, 0.0, 1.0);
        // Black at tint 0.5 gives 1 - 0.5 * (1 - 0) = 0.5 per channel, so #808080; tint 1 leaves
        // the colour as set and tint 0 gives white.
        return Hex(1 - t * (1 - state.r), 1 - t * (1 - state.g), 1 - t * (1 - state.b));
    };
    for (const RecordedDrawOp& op : fOps) {
        const double* v = op.values;
        switch (op.kind) {
        case RecordedDrawOp::kSave: saved.push_back(state); break;
        case RecordedDrawOp::kRestore:
            // A grestore without a matching gsave leaves the state as it is.
            if (!saved.empty()) {
                state = saved.back();
                saved.pop_back();
            }
            break;
        case RecordedDrawOp::kRGBColor:
            state.r = v[0];
            state.g = v[1];
            state.b = v[2];
            break;
        case RecordedDrawOp::kTint: state.tint = v[0]; break;
        case RecordedDrawOp::kFont: state.font = &op; break;
        case RecordedDrawOp::kRectFill:
            out += indent + "<rect x=\"" + Num(v[0]) + "\" y=\"" + Num(v[1]) + "\" width=\"" + Num(v[2]) + "\" height=\"" +
                   Num(v[3]) + "\" fill=\"" + paint() + "\"/>\n";
            break;
        case RecordedDrawOp::kShow: {
            // Without a selectfont there is no matrix to place glyphs with, so nothing is written.
            // A font selected as null goes on, and its glyphs become boxes.
            if (!state.font) break;
            const IPMUnknown* font = state.font->font.get();
            const std::string family = font ? host::fonts::FamilyNameOf(font) : std::string();
            const PMMatrix m = state.font->matrix.Concat(fGlyphTurn);
            // The glyphs at a font size of one unit, scaled by the font matrix: the first's origin at the point
            // shown, each next one's where the one before ends (its advance along the matrix's x direction).
            double x = v[0], y = v[1];
            std::string transform;
            for (uint16 g : op.glyphs) {
                // Built before x and y move on, so it holds this glyph's own origin. The matrix's
                // translation is not used: the position comes from the show.
                transform = "transform=\"matrix(" + Num(m.A().Value()) + " " + Num(m.B().Value()) + " " + Num(m.C().Value()) + " " +
                            Num(m.D().Value()) + " " + Num(x) + " " + Num(y) + ")\"";
                const double advance = font ? host::fonts::GlyphAdvanceOf(font, g) : 0.0;
                // With A 12, B 0 and an advance of 0.5, a glyph at x 100 puts the next at 106.
                // Moving here, ahead of the branches below, lets blank glyphs take up their space
                // too.
                x += advance * m.A().Value();
                y += advance * m.B().Value();
                if (const auto id = glyphs ? glyphs->Use(font, g) : std::nullopt) {
                    if (!id->empty()) {
                        out += indent + "<use data-glyph=\"" + std::to_string(g) + "\" data-font-family=\"" + Escape(family) +
                               "\" xlink:href=\"#" + *id + "\" " + transform + " fill=\"" + paint() + "\"/>\n";
                    }
                    continue;
                }
                const char32_t c = font ? host::fonts::CharacterOfGlyph(font, g) : 0;
                // This takes in 0, for no character, and the control characters, most of which XML
                // cannot hold.
                if (c < 0x20) {
                    // A glyph no character maps to (a stroke of a stroke font, say) cannot be written as text: its
                    // em box stands in for it, half covered in the colour, from the baseline one em up.
                    out += indent + "<rect data-glyph=\"" + std::to_string(g) + "\" data-font-family=\"" + Escape(family) +
                           "\" x=\"0\" y=\"-1\" width=\"1\" height=\"1\" " + transform + " fill=\"" + paint() +
                           "\" fill-opacity=\"0.5\" stroke=\"" + paint() + "\" stroke-width=\"0.05\"/>\n";
                    continue;
                }
                std::string text;
                host::unicode::AppendUTF8(text, c);
                out += indent + "<text data-glyph=\"" + std::to_string(g) + "\" font-family=\"" + Escape(family) +
                       "\" font-size=\"1\" " + transform + " fill=\"" + paint() + "\">" + Escape(text) + "</text>\n";
            }
            break;
        }
        case RecordedDrawOp::kNewPath: path.clear(); break;
        // A space goes before every M but the first, so that a later subpath joins the same path
        // data, as in "M0 0 C1 0 2 1 2 2 Z M5 5".
        case RecordedDrawOp::kMoveTo: path += (path.empty() ? "M" : " M") + Num(v[0]) + " " + Num(v[1]); break;
        case RecordedDrawOp::kCurveTo:
            path += " C" + Num(v[0]) + " " + Num(v[1]) + " " + Num(v[2]) + " " + Num(v[3]) + " " + Num(v[4]) + " " + Num(v[5]);
            break;
        case RecordedDrawOp::kClosePath: path += " Z"; break;
        case RecordedDrawOp::kFill:
            if (!path.empty()) out += indent + "<path d=\"" + path + "\" fill=\"" + paint() + "\"/>\n";
            break;
        }
    }
    return out;
}
