#include "Svg.h"

#include "PageDrawing.h"
#include "RecordingGraphicsPort.h"

#include <algorithm>
#include <charconv>
#include <cmath>
#include <cstdint>
#include <deque>
#include <map>
#include <optional>
#include <vector>

#include "fonts/GlyphLookup.h"
#include "fonts/SystemFonts.h"
#include "host/base/WideString.h"

namespace host::doc {

namespace {

// SvgNumber, appended to `out`: the number with three decimals as printf's "%.3f" writes it (to_chars gives the
// same digits without the locale and the formatting of a string), trailing zeros dropped.
void AppendSvgNumber(std::string& out, double v)
{
    if (std::fabs(v) < 5e-7) v = 0;
    char buffer[400];  // a double's every digit: 309 before the point at most
    const auto [end, error] = std::to_chars(buffer, buffer + sizeof buffer, v, std::chars_format::fixed, 3);
    if (error != std::errc()) return;
    const char* first = buffer;
    const char* last = end;
    if (std::find(first, last, '.') != last) {
        while (last > first && last[-1] == '0') --last;
        if (last > first && last[-1] == '.') --last;
    }
    out.append(first, last);
}

}  // namespace

std::string SvgNumber(double v)
{
    std::string s;
    AppendSvgNumber(s, v);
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

std::string SvgColour(double r, double g, double b)
{
    static constexpr char kHex[] = "0123456789ABCDEF";
    std::string out(7, '#');
    std::size_t at = 1;
    for (const double v : {r, g, b}) {
        const unsigned channel = std::min(static_cast<unsigned>(std::lround(std::clamp(v, 0.0, 1.0) * 255.0)), 255u);
        out[at++] = kHex[channel >> 4];
        out[at++] = kHex[channel & 0xF];
    }
    return out;
}

namespace {

std::string Num(double v) { return SvgNumber(v); }
std::string Escape(const std::string& text) { return SvgEscape(text); }
std::string Pt(const PMPoint& p) { return Num(p.X().Value()) + " " + Num(p.Y().Value()); }
std::string Transform(const PMMatrix& m)
{
    return "matrix(" + Num(m.A().Value()) + " " + Num(m.B().Value()) + " " + Num(m.C().Value()) + " " + Num(m.D().Value()) + " " +
           Num(m.Tx().Value()) + " " + Num(m.Ty().Value()) + ")";
}

std::string PathData(const PathList& paths, const PMMatrix& m)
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

// The drawing of the spreads as SVG elements: glyphs as uses of their outlines defined once, text the host has
// no outline for as text elements in the family its attributes name.
class SvgCanvas final : public PageCanvas {
public:
    explicit SvgCanvas(const Document& doc) : fDoc(doc) {}

    bool DrawsGuides() const override { return true; }

    void Begin(const std::string& tag, const PMMatrix* transform, bool dropEmpty, const std::string& trailing) override
    {
        const std::size_t open = fOut.size();
        fOut += Indent() + "<g";
        if (!tag.empty()) fOut += " " + tag;
        if (transform) fOut += " transform=\"" + Transform(*transform) + "\"";
        if (!trailing.empty()) fOut += " " + trailing;
        fOut += ">\n";
        fGroups.push_back({open, fOut.size(), dropEmpty});
        ++fDepth;
    }

    void End() override
    {
        --fDepth;
        const Group g = fGroups.back();
        fGroups.pop_back();
        if (g.dropEmpty && fOut.size() == g.content) fOut.resize(g.open);
        else fOut += Indent() + "</g>\n";
    }

    void Shape(const std::string& tag, const PathList& paths, const PMMatrix& m, const std::string& fill, const std::string& stroke,
               double weight) override
    {
        fOut += Indent() + "<path " + tag + " d=\"" + PathData(paths, m) + "\" fill=\"" + Escape(fill) + "\" stroke=\"" + Escape(stroke) + "\"";
        if (stroke != "none") fOut += " stroke-width=\"" + Num(weight) + "\"";
        fOut += "/>\n";
    }

    void Rule(const std::string& tag, const PMRect& box, const std::string& stroke, double weight) override
    {
        fOut += Indent() + "<rect " + (tag.empty() ? std::string() : tag + " ") + "x=\"" + Num(box.Left().Value()) + "\" y=\"" +
                Num(box.Top().Value()) + "\" width=\"" + Num(box.Width().Value()) + "\" height=\"" + Num(box.Height().Value()) +
                "\" fill=\"none\" stroke=\"" + Escape(stroke) + "\" stroke-width=\"" + Num(weight) + "\"/>\n";
    }

    // A placed picture over its item's box, so that the page shows it: kinds a viewer cannot show are left out.
    void Picture(const std::vector<uint8>& bytes, const PMMatrix& m, const PMRect& box) override
    {
        const std::string uri = PictureDataUri(bytes);
        if (uri.empty()) return;
        fOut += Indent() + "<image transform=\"" + Transform(m) + "\" x=\"" + Num(box.Left().Value()) + "\" y=\"" + Num(box.Top().Value()) +
                "\" width=\"" + Num(box.Width().Value()) + "\" height=\"" + Num(box.Height().Value()) +
                "\" preserveAspectRatio=\"none\" href=\"" + uri + "\"/>\n";
    }

    void Recorded(const RecordingGraphicsPort& port) override { fOut += port.ToSvg(Indent(), &fGlyphs); }

    // The characters of a line: as glyph outlines where the host has the font their attributes name, the others
    // as text in the family their attributes name: those at the line's size and unscaled on a horizontal line in
    // one text element per family and colour (each character at its x), any other (on a vertical line each
    // character, to stand down the column; another size, a horizontal or vertical scale, a skew) in one of its own
    // under its glyph matrix. Each is filled in its text's colour.
    void Line(const std::vector<DrawnCharacter>& shown, const ComposedLine& line) override
    {
        const std::string indent = Indent();
        std::string text, positions, fill;
        const std::string* family = nullptr;
        const double size = line.pointSize.Value();
        auto flush = [&] {
            if (text.empty()) return;
            fOut += indent + "<text x=\"" + positions + "\" y=\"" + Num(line.origin.Y().Value()) + "\"" + FamilyAttribute(*family) +
                    " font-size=\"" + Num(size) + "\"" + fill + ">" + Escape(text) + "</text>\n";
            text.clear();
            positions.clear();
        };
        for (const DrawnCharacter& s : shown) {
            const TextFont& font = *s.font;
            const PMMatrix& matrix = s.matrix;
            const std::string& paint = FillOf(s);
            const auto shows = [&s] {
                std::string chars = Character(s.character);
                for (char32_t c : s.joined) chars += Character(c);
                return chars;
            };
            if (const std::optional<PMRect>& r = s.rule) {
                fOut += indent + "<rect data-char=\"" + shows() + "\" x=\"" + Num(r->Left().Value()) + "\" y=\"" + Num(r->Top().Value()) +
                        "\" width=\"" + Num(r->Width().Value()) + "\" height=\"" + Num(r->Height().Value()) + "\"" + paint + "/>\n";
                continue;
            }
            // The face and glyph the composer chose: the font's outline, or a face that stands in for it drawn as its
            // outline where that is no glyph of the character's own (a vertical form, a variation sequence's, a form
            // of the text's language), else as text in that face's family, whose glyph for it is that one.
            const GlyphToDraw drawn = GlyphOf(font.font.get(), s.character, s.glyph, s.standIn, s.standInGlyph);
            std::optional<std::string> id = drawn.font                                                            ? fGlyphs.Use(drawn.font, drawn.glyph)
                                             : drawn.face && fonts::NominalGlyph(*drawn.face, s.character) != drawn.glyph ? fGlyphs.Use(*drawn.face, drawn.glyph)
                                                                                                                          : std::nullopt;
            if (id) {
                if (!id->empty()) {
                    fOut += indent + "<use data-char=\"" + shows() + "\" xlink:href=\"#" + *id + "\" transform=\"" +
                            Transform(matrix) + "\"" + paint + "/>\n";
                }
                continue;
            }
            const bool plain = matrix.A().Value() == size && matrix.D().Value() == size && matrix.B().Value() == 0 && matrix.C().Value() == 0;
            if (line.vertical && plain) {
                fOut += indent + "<text x=\"" + Num(s.at.X().Value()) + "\" y=\"" + Num(s.at.Y().Value()) + "\"" + FamilyAttribute(Families(font, s.character, s.standIn)) +
                        " font-size=\"" + Num(size) + "\"" + paint + ">" + Character(s.character) + "</text>\n";
                continue;
            }
            if (!plain) {
                fOut += indent + "<text" + FamilyAttribute(Families(font, s.character, s.standIn)) + " font-size=\"1\" transform=\"" + Transform(matrix) + "\"" + paint +
                        ">" + Character(s.character) + "</text>\n";
                continue;
            }
            const std::string& families = Families(font, s.character, s.standIn);
            if (!family || families != *family || paint != fill) flush();
            family = &families;
            if (text.empty()) fill = paint;
            host::unicode::AppendUTF8(text, s.character);
            if (!positions.empty()) positions.push_back(' ');
            AppendSvgNumber(positions, s.at.X().Value());
        }
        flush();
    }

    // One ruby character, in the colour of its base: its outline where the base text's font has it, else a text
    // element; at a font size of one unit under its matrix.
    void Ruby(const DrawnCharacter& r) override
    {
        const TextFont& font = *r.font;
        const std::string paint = FillAttribute(r);
        const GlyphToDraw drawn = GlyphOf(font.font.get(), r.character, r.glyph, r.standIn, r.standInGlyph);
        if (const auto id = drawn.font ? fGlyphs.Use(drawn.font, drawn.glyph) : std::nullopt) {
            if (id->empty()) return;
            fOut += Indent() + "<use class=\"ruby\" data-char=\"" + Character(r.character) + "\" xlink:href=\"#" + *id + "\" transform=\"" +
                    Transform(r.matrix) + "\"" + paint + "/>\n";
            return;
        }
        fOut += Indent() + "<text class=\"ruby\"" + FamilyAttribute(Families(font, r.character)) + " font-size=\"1\" transform=\"" + Transform(r.matrix) + "\"" +
                paint + ">" + Character(r.character) + "</text>\n";
    }

    // A list number: on a horizontal line one text element ending where the number ends, down a vertical line one
    // per character.
    void ListNumber(const std::string& text, const std::vector<DrawnCharacter>& chars, const ComposedLine& line) override
    {
        const std::string size = Num(line.pointSize.Value());
        if (!line.vertical) {
            fOut += Indent() + "<text class=\"list-number\" x=\"" + Num(line.origin.X().Value() - line.pointSize.Value() / 2) + "\" y=\"" +
                    Num(line.origin.Y().Value()) + "\" font-size=\"" + size + "\" text-anchor=\"end\">" + Escape(text) + "</text>\n";
            return;
        }
        for (const DrawnCharacter& c : chars) {
            fOut += Indent() + "<text class=\"list-number\" x=\"" + Num(c.at.X().Value()) + "\" y=\"" + Num(c.at.Y().Value()) + "\" font-size=\"" +
                    size + "\">" + Character(c.character) + "</text>\n";
        }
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
        fDepth = 1;
        SpreadDrawer drawer(fDoc, *this);
        for (UID s : root.Extra().spreads) {
            const Record* spread = fDoc.Get(s);
            Begin("data-spread=\"" + std::to_string(s.Get()) + "\"", nullptr, false, {});
            for (UID page : spread->Extra().pages) {
                const PMRect b = fDoc.PasteboardBounds(page);
                fOut += Indent() + "<rect data-page=\"" + std::to_string(page.Get()) + "\" x=\"" + Num(b.Left().Value()) + "\" y=\"" +
                        Num(b.Top().Value()) + "\" width=\"" + Num(b.Width().Value()) + "\" height=\"" + Num(b.Height().Value()) +
                        "\" fill=\"#FFFFFF\" stroke=\"#999999\" stroke-width=\"0.5\"/>\n";
            }
            drawer.Draw(s);
            End();
        }
        // The head goes in front of the elements in the room they already take: the page is held once, not copied
        // into a string of head and elements and again into one with the closing tag.
        fOut.insert(0, "<svg xmlns=\"http://www.w3.org/2000/svg\" xmlns:xlink=\"http://www.w3.org/1999/xlink\" viewBox=\"" + Num(all.Left().Value()) + " " +
                           Num(all.Top().Value()) + " " + Num(all.Width().Value()) + " " + Num(all.Height().Value()) + "\" width=\"" +
                           Num(all.Width().Value()) + "\" height=\"" + Num(all.Height().Value()) + "\">\n  <rect x=\"" + Num(all.Left().Value()) +
                           "\" y=\"" + Num(all.Top().Value()) + "\" width=\"" + Num(all.Width().Value()) + "\" height=\"" +
                           Num(all.Height().Value()) + "\" fill=\"#E8E8E8\"/>\n" + fGlyphs.Defs("  "));
        fOut += "</svg>\n";
        return std::move(fOut);
    }

private:
    struct Group {
        std::size_t open, content;
        bool dropEmpty;
    };

    std::string Indent() const { return std::string(static_cast<std::size_t>(fDepth) * 2, ' '); }

    static std::string Character(char32_t c)
    {
        std::string text;
        host::unicode::AppendUTF8(text, c);
        return Escape(text);
    }

    // The fill of a character in its text's colour: none where its swatch paints nothing, no attribute for black
    // (what SVG fills with when nothing is said).
    static std::string FillAttribute(const DrawnCharacter& c)
    {
        if (!c.colour) return " fill=\"none\"";
        const std::string hex = SvgColour(c.colour->r, c.colour->g, c.colour->b);
        return hex == "#000000" ? std::string() : " fill=\"" + hex + "\"";
    }

    // FillAttribute, kept for the colour asked last: the characters of a line mostly share one.
    const std::string& FillOf(const DrawnCharacter& c)
    {
        const auto same = [](const RecordedPainter::Colour& a, const RecordedPainter::Colour& b) { return a.r == b.r && a.g == b.g && a.b == b.b; };
        if (!fFillKnown || fFillColour.has_value() != c.colour.has_value() || (c.colour && !same(*fFillColour, *c.colour))) {
            fFill = FillAttribute(c);
            fFillColour = c.colour;
            fFillKnown = true;
        }
        return fFill;
    }

    // The families of a character drawn as text: where the composer set it in a face that stood in for the font
    // (`standIn`), that face's family, then the family its attributes name, so that a viewer draws it in the face
    // the other outputs draw it in; else the family its attributes name, then the font a viewer without it draws it
    // in (the host's default font where it has the character, else the system font fontconfig gives for it).
    const std::string& Families(const TextFont& font, char32_t c, uint16 standIn = 0)
    {
        const fonts::FontFace* standInFace = fonts::StandInFace(standIn);
        const std::string& set = standInFace ? standInFace->family : SetFamily(c);
        if (set.empty() || set == font.family) return font.family;
        if (font.family.empty()) return set;
        const auto [both, added] = fBothFamilies.try_emplace({standInFace ? set : font.family, standInFace ? font.family : set});
        if (added) both->second = both->first.first + ", " + both->first.second;
        return both->second;
    }

    // The family of the font a character drawn as text was set in (empty: none), found once per character.
    const std::string& SetFamily(char32_t c)
    {
        if (c <= 0xFFFF && fFamilyOfCharacter.empty()) fFamilyOfCharacter.resize(0x10000);
        // Its place in fFamilyNames, plus one (0: not found yet).
        std::uint16_t& known = c <= 0xFFFF ? fFamilyOfCharacter[c] : fFamilyOfOther[c];
        if (!known) {
            const std::string family = FindSetFamily(c);
            const auto it = std::find(fFamilyNames.begin(), fFamilyNames.end(), family);
            known = static_cast<std::uint16_t>((it == fFamilyNames.end() ? fFamilyNames.size() : std::size_t(it - fFamilyNames.begin())) + 1);
            if (it == fFamilyNames.end()) fFamilyNames.push_back(family);
        }
        return fFamilyNames[known - 1u];
    }
    std::string FindSetFamily(char32_t c)
    {
        if (!fDefaultFont) fDefaultFont.emplace(fonts::QueryDefaultInstalledFont());
        if (fDefaultFont->get() && fonts::GlyphOfCharacter(fDefaultFont->get(), c)) return fonts::FamilyNameOf(fDefaultFont->get());
        const fonts::FontFace* system = fonts::SystemFaceFor(c);
        return system ? system->family : std::string();
    }

    static std::string FamilyAttribute(const std::string& family)
    {
        return family.empty() ? std::string() : " font-family=\"" + Escape(family) + "\"";
    }

    const Document& fDoc;
    std::string fOut;
    std::vector<Group> fGroups;
    int fDepth = 0;
    SvgGlyphs fGlyphs;
    std::optional<InterfacePtr<IPMUnknown>> fDefaultFont;  // looked up when first needed
    bool fFillKnown = false;
    std::optional<RecordedPainter::Colour> fFillColour;  // the colour fFill was made for (none: no colour)
    std::string fFill;
    std::vector<std::uint16_t> fFamilyOfCharacter;  // per character of the Basic Multilingual Plane drawn as text
    std::map<char32_t, std::uint16_t> fFamilyOfOther;  // per other character drawn as text
    std::deque<std::string> fFamilyNames;
    std::map<std::pair<std::string, std::string>, std::string> fBothFamilies;  // the family named, then the one set in
};

}  // namespace

std::string RenderSvg(const Document& doc) { return SvgCanvas(doc).Render(); }

}  // namespace host::doc
