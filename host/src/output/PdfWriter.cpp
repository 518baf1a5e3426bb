#include "PdfWriter.h"

#include <cairo-ft.h>
#include <cairo-pdf.h>
#include <cairo.h>
#include <ft2build.h>
#include FT_FREETYPE_H

#include <algorithm>
#include <cstdlib>
#include <cstring>
#include <map>
#include <memory>
#include <mutex>
#include <string_view>
#include <unordered_map>
#include <vector>

#include "document/HostCommands.h"
#include "PageDrawing.h"
#include "fonts/GlyphLookup.h"
#include "fonts/SystemFonts.h"
#include "host/base/WideString.h"
#include "RecordingGraphicsPort.h"
#include "host/place/Place.h"

namespace host::doc {
namespace {

using Colour = RecordedPainter::Colour;

bool SameColour(const Colour& a, const Colour& b) { return a.r == b.r && a.g == b.g && a.b == b.b; }

// "#RRGGBB" as a colour; nullopt for anything else ("none").
std::optional<Colour> ParseHexColour(const std::string& text)
{
    if (text.size() != 7 || text[0] != '#') return std::nullopt;
    char* end = nullptr;
    const unsigned long v = std::strtoul(text.c_str() + 1, &end, 16);
    if (end != text.c_str() + 7) return std::nullopt;
    return Colour{((v >> 16) & 0xFF) / 255.0, ((v >> 8) & 0xFF) / 255.0, (v & 0xFF) / 255.0};
}

cairo_matrix_t CairoMatrix(const PMMatrix& m)
{
    cairo_matrix_t c;
    cairo_matrix_init(&c, m.A().Value(), m.B().Value(), m.C().Value(), m.D().Value(), m.Tx().Value(), m.Ty().Value());
    return c;
}

// ---- Fonts ----

// The FreeType library of the faces handed to cairo: made once, never closed, since cairo may keep a face
// until it leaves its caches.
std::mutex& FaceLock()
{
    static std::mutex lock;
    return lock;
}

FT_Library FaceLibrary()
{
    static FT_Library library = [] {
        FT_Library made = nullptr;
        return FT_Init_FreeType(&made) == 0 ? made : nullptr;
    }();
    return library;
}

const cairo_user_data_key_t kFaceKey{};

// Closes a FreeType face handed to cairo (which lets go of what it reads).
void CloseFace(void* face)
{
    const std::lock_guard<std::mutex> lock(FaceLock());
    FT_Done_Face(static_cast<FT_Face>(face));
}

// The cairo faces of the installed fonts a drawing uses, one per font file and place in it.
class CairoFonts {
public:
    CairoFonts() = default;
    CairoFonts(const CairoFonts&) = delete;
    CairoFonts& operator=(const CairoFonts&) = delete;
    ~CairoFonts()
    {
        for (auto& [key, face] : fFaces) {
            if (face) cairo_font_face_destroy(face);
        }
        for (auto& [face, cairo] : fSystemFaces) {
            if (cairo) cairo_font_face_destroy(cairo);
        }
    }

    // The face of an installed font; null when the host has no file for it or the file cannot be opened. The
    // font asked for last is held, so that the characters of a run find their face at once.
    cairo_font_face_t* Of(const IPMUnknown* font)
    {
        if (font && font == fLastFont.get()) return fLastFace;
        const std::string key = fonts::FontKeyOf(font);
        if (key.empty()) return nullptr;
        auto known = fFaces.find(key);
        if (known == fFaces.end()) {
            const fonts::FontFace* face = fonts::FaceOfFont(font);
            known = fFaces.emplace(key, face ? Open(*face) : nullptr).first;
        }
        font->AddRef();
        fLastFont.reset(const_cast<IPMUnknown*>(font));
        fLastFace = known->second;
        return fLastFace;
    }

    // The glyph of the character in the installed font whose face `face` is (Of), as its character map gives it;
    // 0 when it has none. Kept per face and character.
    uint16 GlyphOf(cairo_font_face_t* face, const IPMUnknown* font, char32_t c)
    {
        if (face != fGlyphFace) {
            fGlyphFace = face;
            fGlyphs = &fGlyphsOfFace[face];
        }
        const auto [known, made] = fGlyphs->try_emplace(c, 0);
        if (made) known->second = fonts::GlyphOfCharacter(font, c);
        return known->second;
    }

    // A character no installed font has, in the system face fontconfig gives for it (the composer's choice where
    // it made none), and its glyph there; null when no system font has it. Kept per character.
    cairo_font_face_t* SystemFaceOf(char32_t c, uint16* glyph)
    {
        auto [known, made] = fSystemGlyphs.try_emplace(c, nullptr, uint16(0));
        if (made) known->second = SystemGlyph(c);
        *glyph = known->second.second;
        return known->second.first;
    }

    // The cairo face of a face that stands in for a text's font (a system face, the host's default font); null when
    // it cannot be opened. Kept per face.
    cairo_font_face_t* OfFace(const fonts::FontFace* face)
    {
        if (!face) return nullptr;
        auto [open, made] = fSystemFaces.try_emplace(face, nullptr);
        if (made) open->second = Open(*face);
        return open->second;
    }

private:
    std::pair<cairo_font_face_t*, uint16> SystemGlyph(char32_t c)
    {
        const fonts::FontFace* face = fonts::SystemFaceFor(c);
        const uint16 glyph = face ? fonts::NominalGlyph(*face, c) : 0;
        if (!glyph) return {nullptr, 0};
        cairo_font_face_t* open = OfFace(face);
        return {open, open ? glyph : uint16(0)};
    }

    // A cairo face over a FreeType face of the face's bytes, or of its file read as cairo asks (its outlines when
    // a glyph is embedded); the FreeType face holds what it reads, and cairo closes it when it is done with it.
    static cairo_font_face_t* Open(const fonts::FontFace& face)
    {
        FT_Face opened = nullptr;
        {
            const std::lock_guard<std::mutex> lock(FaceLock());
            opened = FaceLibrary() ? fonts::OpenFreeTypeFace(face, FaceLibrary()) : nullptr;
        }
        if (!opened) return nullptr;
        cairo_font_face_t* made = cairo_ft_font_face_create_for_ft_face(opened, FT_LOAD_NO_HINTING);
        if (cairo_font_face_status(made) != CAIRO_STATUS_SUCCESS) {
            cairo_font_face_destroy(made);
            CloseFace(opened);
            return nullptr;
        }
        if (cairo_font_face_set_user_data(made, &kFaceKey, opened, CloseFace) != CAIRO_STATUS_SUCCESS) {
            cairo_font_face_destroy(made);
            CloseFace(opened);
            return nullptr;
        }
        return made;
    }

    std::map<std::string, cairo_font_face_t*> fFaces;
    InterfacePtr<IPMUnknown> fLastFont;
    cairo_font_face_t* fLastFace = nullptr;
    std::unordered_map<const cairo_font_face_t*, std::unordered_map<char32_t, uint16>> fGlyphsOfFace;
    const cairo_font_face_t* fGlyphFace = nullptr;
    std::unordered_map<char32_t, uint16>* fGlyphs = nullptr;
    std::map<const fonts::FontFace*, cairo_font_face_t*> fSystemFaces;
    std::unordered_map<char32_t, std::pair<cairo_font_face_t*, uint16>> fSystemGlyphs;
};

// The opacity of glyphs kept in the file for their text only (under a drawn rule): too faint to see, yet more
// than cairo leaves out as clear (1/256).
constexpr double kUnseen = 1.0 / 128;

// Glyphs of one face, size and colour shown together, each with the text it stands for (clusters of one glyph),
// so that the file maps every glyph back to its characters.
class GlyphRun {
public:
    explicit GlyphRun(cairo_t* cr) : fCairo(cr) {}
    GlyphRun(const GlyphRun&) = delete;
    GlyphRun& operator=(const GlyphRun&) = delete;
    ~GlyphRun() { Flush(); }

    // A glyph placed by `m` (its font size of one unit, at its origin in user space) that shows `first` and then
    // `more` (no character: 0 and none, for a glyph that stands for no character).
    void Add(cairo_font_face_t* face, const PMMatrix& m, const Colour& colour, unsigned long glyph, char32_t first, std::u32string_view more = {})
    {
        if (face != fFace || !SameMatrix(m) || !SameColour(colour, fColour)) Start(face, m, colour);
        fGlyphs.push_back({glyph, m.Tx().Value(), m.Ty().Value()});
        const std::size_t before = fTextLength;
        if (first) Put(first);
        for (char32_t c : more) Put(c);
        fClusters.push_back({static_cast<int>(fTextLength - before), 1});
    }

    // The opacity of the glyphs added from now on.
    void SetAlpha(double alpha)
    {
        if (alpha != fAlpha) Flush();
        fAlpha = alpha;
    }

    void Flush()
    {
        if (fGlyphs.empty()) return;
        cairo_set_font_face(fCairo, fFace);
        cairo_set_font_matrix(fCairo, &fMatrix);
        cairo_set_source_rgba(fCairo, fColour.r, fColour.g, fColour.b, fAlpha);
        // A glyph that stands for no character cannot make a cluster of its own: such runs go without text.
        const bool mapped = std::all_of(fClusters.begin(), fClusters.end(), [](const cairo_text_cluster_t& c) { return c.num_bytes > 0; });
        if (mapped) {
            cairo_show_text_glyphs(fCairo, fText.data(), static_cast<int>(fTextLength), fGlyphs.data(), static_cast<int>(fGlyphs.size()),
                                   fClusters.data(), static_cast<int>(fClusters.size()), cairo_text_cluster_flags_t(0));
        } else {
            cairo_show_glyphs(fCairo, fGlyphs.data(), static_cast<int>(fGlyphs.size()));
        }
        fGlyphs.clear();
        fTextLength = 0;
        fClusters.clear();
    }

private:
    // Shows the glyphs held and starts a run of the face, size and colour.
    void Start(cairo_font_face_t* face, const PMMatrix& m, const Colour& colour)
    {
        Flush();
        fFace = face;
        cairo_matrix_init(&fMatrix, m.A().Value(), m.B().Value(), m.C().Value(), m.D().Value(), 0, 0);
        fColour = colour;
    }

    // Appends a character's UTF-8 to the text.
    void Put(char32_t c)
    {
        if (fText.size() - fTextLength < 4) fText.resize(2 * fText.size() + 64);
        fTextLength += unicode::PutUTF8(c, fText.data() + fTextLength);
    }

    bool SameMatrix(const PMMatrix& m) const
    {
        return m.A().Value() == fMatrix.xx && m.B().Value() == fMatrix.yx && m.C().Value() == fMatrix.xy && m.D().Value() == fMatrix.yy;
    }

    cairo_t* fCairo;
    cairo_font_face_t* fFace = nullptr;
    cairo_matrix_t fMatrix{};
    Colour fColour;
    double fAlpha = 1;
    std::vector<cairo_glyph_t> fGlyphs;
    std::string fText;            // the glyphs' text in its first fTextLength bytes (room kept between runs)
    std::size_t fTextLength = 0;
    std::vector<cairo_text_cluster_t> fClusters;
};

// ---- Pictures ----

struct ByteCursor {
    const std::vector<uint8>* bytes;
    std::size_t at = 0;
};

cairo_status_t ReadBytes(void* closure, unsigned char* data, unsigned int length)
{
    auto* cursor = static_cast<ByteCursor*>(closure);
    if (cursor->bytes->size() - cursor->at < length) return CAIRO_STATUS_READ_ERROR;
    std::memcpy(data, cursor->bytes->data() + cursor->at, length);
    cursor->at += length;
    return CAIRO_STATUS_SUCCESS;
}

// A picture cairo can place: a PNG decoded, a JPEG passed through as it is (its size read from its header);
// null for any other kind and for damaged data.
cairo_surface_t* PictureSurface(const std::vector<uint8>& bytes)
{
    if (bytes.size() >= 8 && bytes[0] == 0x89 && bytes[1] == 'P' && bytes[2] == 'N' && bytes[3] == 'G') {
        ByteCursor cursor{&bytes};
        cairo_surface_t* image = cairo_image_surface_create_from_png_stream(ReadBytes, &cursor);
        if (cairo_surface_status(image) == CAIRO_STATUS_SUCCESS) return image;
        cairo_surface_destroy(image);
        return nullptr;
    }
    if (bytes.size() >= 4 && bytes[0] == 0xFF && bytes[1] == 0xD8) {
        const GraphicKind kind = SniffGraphic(bytes);
        cairo_surface_t* image = cairo_image_surface_create(CAIRO_FORMAT_RGB24, static_cast<int>(kind.width), static_cast<int>(kind.height));
        auto* copy = static_cast<unsigned char*>(std::malloc(bytes.size()));
        if (copy) std::memcpy(copy, bytes.data(), bytes.size());
        if (!copy || cairo_surface_status(image) != CAIRO_STATUS_SUCCESS ||
            cairo_surface_set_mime_data(image, CAIRO_MIME_TYPE_JPEG, copy, bytes.size(), std::free, copy) != CAIRO_STATUS_SUCCESS) {
            std::free(copy);
            cairo_surface_destroy(image);
            return nullptr;
        }
        return image;
    }
    return nullptr;
}

// ---- Pages ----

// The drawing of a page through cairo: text in glyph runs that keep the characters each glyph shows.
class CairoCanvas final : public PageCanvas, private RecordedPainter {
public:
    explicit CairoCanvas(cairo_t* cr) : fCairo(cr), fRun(cr) {}

    // Shows the glyphs still held back; before the page ends.
    void Flush() { fRun.Flush(); }

    bool DrawsGuides() const override { return false; }

    void Begin(const std::string&, const PMMatrix* transform, bool, const std::string&) override
    {
        fRun.Flush();
        cairo_save(fCairo);
        if (transform) {
            const cairo_matrix_t m = CairoMatrix(*transform);
            cairo_transform(fCairo, &m);
        }
    }

    void End() override
    {
        fRun.Flush();
        cairo_restore(fCairo);
    }

    // The paths filled and stroked in their colours (the stroke weight is not scaled with the item).
    void Shape(const std::string&, const PathList& paths, const PMMatrix& m, const std::string& fillColour, const std::string& strokeColour,
               double weight) override
    {
        const auto fill = ParseHexColour(fillColour);
        const auto stroke = weight > 0 ? ParseHexColour(strokeColour) : std::nullopt;
        if (!fill && !stroke) return;
        fRun.Flush();
        AddPaths(paths, m);
        if (fill) {
            cairo_set_source_rgb(fCairo, fill->r, fill->g, fill->b);
            cairo_set_fill_rule(fCairo, CAIRO_FILL_RULE_WINDING);
            if (stroke) cairo_fill_preserve(fCairo);
            else cairo_fill(fCairo);
        }
        if (stroke) {
            cairo_set_source_rgb(fCairo, stroke->r, stroke->g, stroke->b);
            cairo_set_line_width(fCairo, weight);
            cairo_stroke(fCairo);
        }
    }

    void Rule(const std::string&, const PMRect& box, const std::string& strokeColour, double weight) override
    {
        const auto stroke = weight > 0 ? ParseHexColour(strokeColour) : std::nullopt;
        if (!stroke) return;
        fRun.Flush();
        cairo_new_path(fCairo);
        cairo_rectangle(fCairo, box.Left().Value(), box.Top().Value(), box.Width().Value(), box.Height().Value());
        cairo_set_source_rgb(fCairo, stroke->r, stroke->g, stroke->b);
        cairo_set_line_width(fCairo, weight);
        cairo_stroke(fCairo);
    }

    // A placed picture stretched over its box.
    void Picture(const std::vector<uint8>& bytes, const PMMatrix& m, const PMRect& box) override
    {
        cairo_surface_t* image = PictureSurface(bytes);
        if (!image) return;
        fRun.Flush();
        const int width = cairo_image_surface_get_width(image), height = cairo_image_surface_get_height(image);
        if (width > 0 && height > 0 && box.Width() > 0.0 && box.Height() > 0.0) {
            cairo_save(fCairo);
            const cairo_matrix_t toPasteboard = CairoMatrix(m);
            cairo_transform(fCairo, &toPasteboard);
            cairo_translate(fCairo, box.Left().Value(), box.Top().Value());
            cairo_scale(fCairo, box.Width().Value() / width, box.Height().Value() / height);
            cairo_set_source_surface(fCairo, image, 0, 0);
            cairo_rectangle(fCairo, 0, 0, width, height);
            cairo_fill(fCairo);
            cairo_restore(fCairo);
        }
        cairo_surface_destroy(image);
    }

    void Recorded(const RecordingGraphicsPort& port) override
    {
        fRun.Flush();
        port.Play(*this);
        fRun.Flush();
    }

    void Line(const std::vector<DrawnCharacter>& characters, const ComposedLine&) override
    {
        for (const DrawnCharacter& c : characters) Character(c);
    }

    void Ruby(const DrawnCharacter& c) override { Character(c); }

    void ListNumber(const std::string&, const std::vector<DrawnCharacter>& characters, const ComposedLine&) override
    {
        for (const DrawnCharacter& c : characters) Character(c);
    }

private:
    // ---- What recording ports kept ----
    void RectFill(double x, double y, double width, double height, const Colour& c) override
    {
        fRun.Flush();
        cairo_set_source_rgb(fCairo, c.r, c.g, c.b);
        cairo_new_path(fCairo);
        cairo_rectangle(fCairo, x, y, width, height);
        cairo_fill(fCairo);
    }
    void NewPath() override
    {
        fRun.Flush();
        cairo_new_path(fCairo);
    }
    void MoveTo(double x, double y) override { cairo_move_to(fCairo, x, y); }
    void CurveTo(double x1, double y1, double x2, double y2, double x3, double y3) override { cairo_curve_to(fCairo, x1, y1, x2, y2, x3, y3); }
    void ClosePath() override { cairo_close_path(fCairo); }
    void Fill(const Colour& c) override
    {
        cairo_set_source_rgb(fCairo, c.r, c.g, c.b);
        cairo_fill(fCairo);
    }
    void Glyph(const IPMUnknown* font, uint16 g, const PMMatrix& m, const Colour& colour) override
    {
        cairo_font_face_t* face = font ? fFonts.Of(font) : nullptr;
        if (!face) return;
        const char32_t c = fonts::CharacterOfGlyph(font, g);
        fRun.Add(face, m, colour, g, c >= 0x20 ? c : 0);
    }

    void AddPaths(const PathList& paths, const PMMatrix& m)
    {
        cairo_new_path(fCairo);
        for (const Path& p : paths) {
            const std::size_t n = p.points.size();
            if (n == 0) continue;
            const PMPoint start = m.Transform(p.points[0].anchor);
            cairo_move_to(fCairo, start.X().Value(), start.Y().Value());
            const std::size_t segments = p.closed ? n : n - 1;
            for (std::size_t i = 0; i < segments; ++i) {
                const PMPathPoint& a = p.points[i];
                const PMPathPoint& b = p.points[(i + 1) % n];
                const PMPoint to = m.Transform(b.anchor);
                if (a.right == a.anchor && b.left == b.anchor) {
                    cairo_line_to(fCairo, to.X().Value(), to.Y().Value());
                    continue;
                }
                const PMPoint c1 = m.Transform(a.right), c2 = m.Transform(b.left);
                cairo_curve_to(fCairo, c1.X().Value(), c1.Y().Value(), c2.X().Value(), c2.Y().Value(), to.X().Value(), to.Y().Value());
            }
            if (p.closed) cairo_close_path(fCairo);
        }
    }

    // One character: in the font its attributes name, else in the host's default font, else in a system font
    // that has it; nothing for a character none of them has, nor for one whose swatch paints nothing.
    void Character(const DrawnCharacter& drawn)
    {
        if (!drawn.colour || drawn.character == kTextChar_ObjectReplacementCharacter) return;
        const PMMatrix& m = drawn.matrix;
        if (const std::optional<PMRect>& r = drawn.rule) {
            // A rule for dashes: filled over its characters' glyphs, each in its own place and all but
            // transparent, which the page does not show and its text reads as the dashes.
            const std::u32string chars = drawn.character + drawn.joined;
            const bool down = r->Height() > r->Width();
            const double step = (down ? r->Height() : r->Width()).Value() / static_cast<double>(chars.size());
            fRun.SetAlpha(kUnseen);
            for (std::size_t k = 0; k < chars.size(); ++k) {
                DrawnCharacter one{chars[k], drawn.font, drawn.at, drawn.scale, drawn.matrix, drawn.colour};
                const double along = step * static_cast<double>(k);
                one.matrix = PMMatrix(m.A(), m.B(), m.C(), m.D(), m.Tx() + (down ? 0 : along), m.Ty() + (down ? along : 0));
                Character(one);
            }
            fRun.SetAlpha(1);
            fRun.Flush();
            cairo_rectangle(fCairo, r->Left().Value(), r->Top().Value(), r->Width().Value(), r->Height().Value());
            cairo_set_source_rgb(fCairo, drawn.colour->r, drawn.colour->g, drawn.colour->b);
            cairo_fill(fCairo);
            return;
        }
        // As the composer set it: its glyph in the font its attributes name, or in the face that stands in for it.
        const GlyphToDraw chosen = GlyphOf(drawn.font ? drawn.font->font.get() : nullptr, drawn.character, drawn.glyph, drawn.standIn, drawn.standInGlyph);
        if (cairo_font_face_t* face = chosen.font ? fFonts.Of(chosen.font) : fFonts.OfFace(chosen.face)) {
            fRun.Add(face, m, *drawn.colour, chosen.glyph, drawn.character, drawn.joined);
            return;
        }
        // Where the composer chose none (no face had the character when it was set): the host's default font, else a
        // system font that has it.
        auto tryFont = [&](const IPMUnknown* f, cairo_font_face_t* face) {
            const uint16 glyph = face ? fFonts.GlyphOf(face, f, drawn.character) : 0;
            if (glyph) fRun.Add(face, m, *drawn.colour, glyph, drawn.character, drawn.joined);
            return glyph != 0;
        };
        if (!fDefaultFont) fDefaultFont.reset(fonts::QueryDefaultInstalledFont());
        if (fDefaultFont && tryFont(fDefaultFont.get(), fFonts.Of(fDefaultFont.get()))) return;
        uint16 glyph = 0;
        if (cairo_font_face_t* system = fFonts.SystemFaceOf(drawn.character, &glyph)) {
            fRun.Add(system, m, *drawn.colour, glyph, drawn.character, drawn.joined);
        }
    }

    cairo_t* fCairo;
    CairoFonts fFonts;
    GlyphRun fRun;
    InterfacePtr<IPMUnknown> fDefaultFont;
};

cairo_status_t AppendBytes(void* closure, const unsigned char* data, unsigned int length)
{
    static_cast<std::string*>(closure)->append(reinterpret_cast<const char*>(data), length);
    return CAIRO_STATUS_SUCCESS;
}

}  // namespace

std::optional<std::string> WritePdf(const Document& doc)
{
    std::string out;
    cairo_surface_t* surface = cairo_pdf_surface_create_for_stream(AppendBytes, &out, 1, 1);
    // PDF 1.5: a glyph whose character the font's own map gives as another (a variation sequence's glyph, which the
    // map gives a compatibility ideograph) keeps its text as the characters it stands for (marked content), where
    // 1.4 would give the map's character.
    cairo_pdf_surface_restrict_to_version(surface, CAIRO_PDF_VERSION_1_5);
    // No creation date: the same document gives the same file.
    cairo_pdf_surface_set_metadata(surface, CAIRO_PDF_METADATA_CREATE_DATE, "");
    cairo_t* cr = cairo_create(surface);
    {
        CairoCanvas canvas(cr);
        SpreadDrawer drawer(doc, canvas);
        for (UID spread : doc.Root().Extra().spreads) {
            for (UID page : doc.Get(spread)->Extra().pages) {
                const PMRect pb = doc.PasteboardBounds(page);
                cairo_pdf_surface_set_size(surface, pb.Width().Value(), pb.Height().Value());
                cairo_save(cr);
                cairo_translate(cr, -pb.Left().Value(), -pb.Top().Value());
                cairo_rectangle(cr, pb.Left().Value(), pb.Top().Value(), pb.Width().Value(), pb.Height().Value());
                cairo_clip(cr);
                drawer.Draw(spread);
                canvas.Flush();
                cairo_restore(cr);
                cairo_show_page(cr);
            }
        }
    }
    const cairo_status_t drawn = cairo_status(cr);
    cairo_destroy(cr);
    cairo_surface_finish(surface);
    const cairo_status_t written = cairo_surface_status(surface);
    cairo_surface_destroy(surface);
    if (drawn != CAIRO_STATUS_SUCCESS || written != CAIRO_STATUS_SUCCESS) return std::nullopt;
    return out;
}

}  // namespace host::doc
