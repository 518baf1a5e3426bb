/*
 * Keeps the calls made on a graphics port as a list of operations, to be given back later as lines
 * of text, as calls on a painter, or as SVG. The port's drawing methods compute no colour or glyph
 * position: each call appends one operation, and their order in the list is what gives them
 * meaning. Play walks that list with a graphics state of its own and hands the painter finished
 * colours and glyph matrices. ToSvg is Play with a painter that writes elements. Where it is given
 * an SvgGlyphs, glyph outlines are gathered there once each and the elements refer to them by id,
 * so Defs must go into the same SVG.
 */
#include "host/document/RecordingGraphicsPort.h"

#include <algorithm>

#include "Svg.h"
#include "fonts/GlyphLookup.h"
#include "host/base/WideString.h"

namespace {

std::string Num(double v) { return host::doc::SvgNumber(v); }
std::string Escape(const std::string& text) { return host::doc::SvgEscape(text); }

std::string Hex(double r, double g, double b) { return host::doc::SvgColour(r, g, b); }

}  // namespace

// Nullopt when the font has no face, the same answer as for a glyph without an outline, so that a
// caller needs one fallback for both.
std::optional<std::string> SvgGlyphs::Use(const IPMUnknown* font, uint16 glyph)
{
    const host::fonts::FontFace* face = host::fonts::FaceOfFont(font);
    return face ? Use(*face, glyph) : std::nullopt;
}

// The answer has three forms: an id to refer to, an empty string for a glyph whose outline is
// blank (a space, say), and nullopt when no outline can be had. Callers must tell the last two
// apart, since a blank glyph needs no fallback.
std::optional<std::string> SvgGlyphs::Use(const host::fonts::FontFace& face, uint16 glyph)
{
    const std::string key = host::fonts::FontKeyOf(face) + ":" + std::to_string(glyph);
    if (auto known = fIds.find(key); known != fIds.end()) return known->second;
    std::optional<std::string> id;
    if (const auto path = host::fonts::GlyphPath(face, glyph)) {
        id.emplace();
        if (!path->empty()) {
            // Numbered by the entries of the map, which count blank and failed glyphs too, so
            // numbers can skip: if the first glyph asked for is blank, the next one with an
            // outline is glyph-2. The id is made before its own entry goes in. Another SvgGlyphs
            // numbers by its own map and can give the same id to a different glyph.
            id = "glyph-" + std::to_string(fIds.size() + 1);
            fPaths += "    <path id=\"" + *id + "\" d=\"" + *path + "\"/>\n";
        }
    }
    // Blank and failed glyphs are kept as well, so their outline is not looked up again.
    fIds.emplace(key, id);
    return id;
}

// Empty when no outline was gathered, so that no empty defs element is written. It holds only the
// glyphs used so far and is therefore to be asked for after the drawing has been turned into SVG.
std::string SvgGlyphs::Defs(const std::string& indent) const
{
    return fPaths.empty() ? std::string() : indent + "<defs>\n" + fPaths + indent + "</defs>\n";
}

// Replaces the turn set before instead of adding to it. The turn is not recorded as an operation:
// Play reads it when it runs, so it applies to every show in the list, those recorded earlier
// included.
void RecordingGraphicsPort::SetGlyphTurn(double degrees)
{
    fGlyphTurn = PMMatrix();
    fGlyphTurn.Rotate(degrees);
}

IPMUnknown* RecordingGraphicsPort::QueryInterface(PMIID iid) const
{
    return iid == IID_IGRAPHICSPORT || iid == IID_IUNKNOWN ? const_cast<RecordingGraphicsPort*>(this) : nullptr;
}

// Fills the operation's values from the first on, without checking their number against the
// array's size. The longest list passed here is the six of curveto.
void RecordingGraphicsPort::Add(RecordedDrawOp::Kind kind, std::initializer_list<double> values)
{
    RecordedDrawOp op;
    op.kind = kind;
    std::size_t i = 0;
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
void RecordingGraphicsPort::rectfill(PMReal x, PMReal y, PMReal w, PMReal h) { rectfill(PMRect(x, y, x + w, y + h)); }
void RecordingGraphicsPort::settint(PMReal tint, bool16 flag) { Add(RecordedDrawOp::kTint, {tint.Value(), double(flag)}); }

// The operation holds the font through an interface pointer, as it is read only when the list is
// described or played. A null font is recorded too: Describe writes it as "-", and Play passes
// null on to the painter.
void RecordingGraphicsPort::selectfont(IPMUnknown* font, const PMMatrix& matrix)
{
    RecordedDrawOp op;
    op.kind = RecordedDrawOp::kFont;
    op.matrix = matrix;
    if (font) op.font = InterfacePtr<IPMUnknown>(font, IID_IUNKNOWN);
    fOps.push_back(std::move(op));
}

// The glyphs are copied, so the caller's array need not outlive the call. A null array or a count
// of zero or less still records the operation, with no glyphs.
void RecordingGraphicsPort::show(PMReal x, PMReal y, int32 count, const uint16* glyphs, const float& scale)
{
    RecordedDrawOp op;
    op.kind = RecordedDrawOp::kShow;
    op.values[0] = x.Value();
    op.values[1] = y.Value();
    op.values[2] = scale;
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

// Lists the operations as they were recorded, with no state applied: a colour appears untinted and
// the tint on a line of its own, and the glyph turn does not show.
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
            // The translation of the matrix is left out; Play does not use it either, as each show
            // gives its own origin.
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

// Save, restore, colour, tint and font change only the state here and do not reach the painter.
// The current path is the painter's own, so a restore does not bring back an earlier path.
void RecordingGraphicsPort::Play(RecordedPainter& painter) const
{
    struct State {
        double r = 0, g = 0, b = 0, tint = 1;
        // Points into the recorded list, so the list must not change while it plays, not even
        // through the painter.
        const RecordedDrawOp* font = nullptr;
    };
    std::vector<State> saved;
    State state;
    // Mixes the colour with white by the tint: 1 gives the full colour, 0 white. A red of 0.2 at a
    // tint of 0.5 becomes 1 - 0.5 * 0.8 = 0.6. The clamp keeps tints outside 0 to 1 from leaving
    // that range.
    auto paint = [&] {
        const double t = std::clamp(state.tint, 0.0, 1.0);
        return RecordedPainter::Colour{1 - t * (1 - state.r), 1 - t * (1 - state.g), 1 - t * (1 - state.b)};
    };
    for (const RecordedDrawOp& op : fOps) {
        const double* v = op.values;
        switch (op.kind) {
        case RecordedDrawOp::kSave: saved.push_back(state); break;
        case RecordedDrawOp::kRestore:
            // A restore without a save before it leaves the state as it is.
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
        case RecordedDrawOp::kRectFill: painter.RectFill(v[0], v[1], v[2], v[3], paint()); break;
        case RecordedDrawOp::kShow: {
            // Without a selectfont in force there is no matrix to place glyphs by, so nothing is
            // drawn.
            if (!state.font) break;
            const IPMUnknown* font = state.font->font.get();
            // The turn comes after the font's matrix, so it turns the glyphs and also the
            // direction in which the pen moves below.
            const PMMatrix m = state.font->matrix.Concat(fGlyphTurn);
            double x = v[0], y = v[1];
            for (uint16 g : op.glyphs) {
                painter.Glyph(font, g, PMMatrix(m.A(), m.B(), m.C(), m.D(), x, y), paint());
                // The advance is for a font size of one unit, and the matrix's first row turns it
                // into a step. With A 12 and B 0, an advance of 0.5 moves x from 10 to 16; after a
                // quarter turn A is about 0 and the step goes along y. With a null font the
                // advance is 0 and the glyphs share one place.
                const double advance = font ? host::fonts::GlyphAdvanceOf(font, g) : 0.0;
                x += advance * m.A().Value();
                y += advance * m.B().Value();
            }
            break;
        }
        case RecordedDrawOp::kNewPath: painter.NewPath(); break;
        case RecordedDrawOp::kMoveTo: painter.MoveTo(v[0], v[1]); break;
        case RecordedDrawOp::kCurveTo: painter.CurveTo(v[0], v[1], v[2], v[3], v[4], v[5]); break;
        case RecordedDrawOp::kClosePath: painter.ClosePath(); break;
        case RecordedDrawOp::kFill: painter.Fill(paint()); break;
        }
    }
}

namespace {

// The recorded drawing as SVG elements.
class SvgPainter final : public RecordedPainter {
public:
    SvgPainter(const std::string& indent, SvgGlyphs* glyphs) : fIndent(indent), fGlyphs(glyphs) {}
    std::string Take() { return std::move(fOut); }

    void RectFill(double x, double y, double width, double height, const Colour& c) override
    {
        fOut += fIndent + "<rect x=\"" + Num(x) + "\" y=\"" + Num(y) + "\" width=\"" + Num(width) + "\" height=\"" + Num(height) +
                "\" fill=\"" + Hex(c.r, c.g, c.b) + "\"/>\n";
    }
    void NewPath() override { fPath.clear(); }
    // Later subpaths are appended to the same data, so one fill covers them together, as a shape
    // with holes needs.
    void MoveTo(double x, double y) override { fPath += (fPath.empty() ? "M" : " M") + Num(x) + " " + Num(y); }
    void CurveTo(double x1, double y1, double x2, double y2, double x3, double y3) override
    {
        fPath += " C" + Num(x1) + " " + Num(y1) + " " + Num(x2) + " " + Num(y2) + " " + Num(x3) + " " + Num(y3);
    }
    void ClosePath() override { fPath += " Z"; }
    void Fill(const Colour& c) override
    {
        if (!fPath.empty()) fOut += fIndent + "<path d=\"" + fPath + "\" fill=\"" + Hex(c.r, c.g, c.b) + "\"/>\n";
    }
    void Glyph(const IPMUnknown* font, uint16 g, const PMMatrix& m, const Colour& c) override
    {
        const std::string family = font ? host::fonts::FamilyNameOf(font) : std::string();
        const std::string paint = Hex(c.r, c.g, c.b);
        const std::string transform = "transform=\"matrix(" + Num(m.A().Value()) + " " + Num(m.B().Value()) + " " + Num(m.C().Value()) +
                                      " " + Num(m.D().Value()) + " " + Num(m.Tx().Value()) + " " + Num(m.Ty().Value()) + ")\"";
        // Tries the gathered outline first, then falls back to a box or to text. Without an
        // SvgGlyphs the fallback is taken for every glyph.
        if (const auto id = fGlyphs ? fGlyphs->Use(font, g) : std::nullopt) {
            // A blank glyph is done with here. Going on would write it as text or, when no
            // character maps to it, as a visible box.
            if (!id->empty()) {
                fOut += fIndent + "<use data-glyph=\"" + std::to_string(g) + "\" data-font-family=\"" + Escape(family) + "\" xlink:href=\"#" +
                        *id + "\" " + transform + " fill=\"" + paint + "\"/>\n";
            }
            return;
        }
        const char32_t ch = font ? host::fonts::CharacterOfGlyph(font, g) : 0;
        // Also true for a null font, whose character is taken as 0.
        if (ch < 0x20) {
            // A glyph no character maps to (a stroke of a stroke font, say) cannot be written as text: its em box
            // stands in for it, half covered in the colour, from the baseline one em up.
            fOut += fIndent + "<rect data-glyph=\"" + std::to_string(g) + "\" data-font-family=\"" + Escape(family) +
                    "\" x=\"0\" y=\"-1\" width=\"1\" height=\"1\" " + transform + " fill=\"" + paint + "\" fill-opacity=\"0.5\" stroke=\"" +
                    paint + "\" stroke-width=\"0.05\"/>\n";
            return;
        }
        std::string text;
        host::unicode::AppendUTF8(text, ch);
        // The font size is 1 because the matrix already carries the real size.
        fOut += fIndent + "<text data-glyph=\"" + std::to_string(g) + "\" font-family=\"" + Escape(family) + "\" font-size=\"1\" " +
                transform + " fill=\"" + paint + "\">" + Escape(text) + "</text>\n";
    }

private:
    // A reference, not a copy: the string given to the constructor must outlive the painter.
    const std::string& fIndent;
    SvgGlyphs* fGlyphs;
    std::string fOut, fPath;
};

}  // namespace

// With `glyphs` null the result stands by itself, its glyphs written as text or boxes. Otherwise
// its use elements resolve only where the Defs of that same object are written too.
std::string RecordingGraphicsPort::ToSvg(const std::string& indent, SvgGlyphs* glyphs) const
{
    SvgPainter painter(indent, glyphs);
    Play(painter);
    return painter.Take();
}
