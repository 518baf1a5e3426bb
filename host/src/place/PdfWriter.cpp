#include "place/PdfWriter.h"

#include <cairo-ft.h>
#include <cairo-pdf.h>
#include <cairo.h>
#include <ft2build.h>
#include FT_FREETYPE_H

#include <algorithm>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <iterator>
#include <map>
#include <memory>
#include <mutex>

#include "document/HostCommands.h"
#include "document/PageNumbers.h"
#include "document/TextDrawing.h"
#include "fonts/GlyphLookup.h"
#include "host/base/WideString.h"
#include "host/document/IAdornments.h"
#include "host/document/RecordingGraphicsPort.h"
#include "host/place/Place.h"
#include "host/styles/StyleIDs.h"
#include "styles/AttrValue.h"
#include "styles/StyleModel.h"

namespace host::doc {
namespace {

struct Colour {
    double r = 0, g = 0, b = 0;
    friend bool operator==(const Colour&, const Colour&) = default;
};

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
        if (fFallback) cairo_font_face_destroy(fFallback);
    }

    // The face of an installed font; null when the host has no file for it or the file cannot be opened.
    cairo_font_face_t* Of(const IPMUnknown* font)
    {
        const std::string key = fonts::FontKeyOf(font);
        if (key.empty()) return nullptr;
        if (auto known = fFaces.find(key); known != fFaces.end()) return known->second;
        cairo_font_face_t* made = Open(font);
        fFaces.emplace(key, made);
        return made;
    }

    // The face of text no installed font can show: the system's sans-serif face.
    cairo_font_face_t* Fallback()
    {
        if (!fFallback) fFallback = cairo_toy_font_face_create("sans-serif", CAIRO_FONT_SLANT_NORMAL, CAIRO_FONT_WEIGHT_NORMAL);
        return fFallback;
    }

private:
    static cairo_font_face_t* Open(const IPMUnknown* font)
    {
        std::filesystem::path file;
        int index = 0;
        if (!fonts::FontFileOf(font, &file, &index)) return nullptr;
        FT_Face face = nullptr;
        {
            const std::lock_guard<std::mutex> lock(FaceLock());
            if (!FaceLibrary() || FT_New_Face(FaceLibrary(), file.c_str(), index, &face) != 0) return nullptr;
        }
        cairo_font_face_t* made = cairo_ft_font_face_create_for_ft_face(face, FT_LOAD_NO_HINTING);
        if (cairo_font_face_status(made) != CAIRO_STATUS_SUCCESS ||
            cairo_font_face_set_user_data(made, &kFaceKey, face, CloseFace) != CAIRO_STATUS_SUCCESS) {
            cairo_font_face_destroy(made);
            CloseFace(face);
            return nullptr;
        }
        return made;
    }

    std::map<std::string, cairo_font_face_t*> fFaces;
    cairo_font_face_t* fFallback = nullptr;
};

// Glyphs of one face, size and colour shown together, each with the text it stands for (clusters of one glyph),
// so that the file maps every glyph back to its characters.
class GlyphRun {
public:
    explicit GlyphRun(cairo_t* cr) : fCairo(cr) {}
    GlyphRun(const GlyphRun&) = delete;
    GlyphRun& operator=(const GlyphRun&) = delete;
    ~GlyphRun() { Flush(); }

    // A glyph at (x, y) of user space; `text` is what it shows (empty for a glyph that stands for no character).
    void Add(cairo_font_face_t* face, const cairo_matrix_t& fontMatrix, const Colour& colour, unsigned long glyph, double x, double y,
             const std::string& text)
    {
        if (face != fFace || !SameMatrix(fontMatrix) || !(colour == fColour)) Flush();
        fFace = face;
        fMatrix = fontMatrix;
        fColour = colour;
        fGlyphs.push_back({glyph, x, y});
        fText += text;
        fClusters.push_back({static_cast<int>(text.size()), 1});
    }

    void Flush()
    {
        if (fGlyphs.empty()) return;
        cairo_set_font_face(fCairo, fFace);
        cairo_set_font_matrix(fCairo, &fMatrix);
        cairo_set_source_rgb(fCairo, fColour.r, fColour.g, fColour.b);
        // A glyph that stands for no character cannot make a cluster of its own: such runs go without text.
        const bool mapped = std::all_of(fClusters.begin(), fClusters.end(), [](const cairo_text_cluster_t& c) { return c.num_bytes > 0; });
        if (mapped) {
            cairo_show_text_glyphs(fCairo, fText.c_str(), static_cast<int>(fText.size()), fGlyphs.data(), static_cast<int>(fGlyphs.size()),
                                   fClusters.data(), static_cast<int>(fClusters.size()), cairo_text_cluster_flags_t(0));
        } else {
            cairo_show_glyphs(fCairo, fGlyphs.data(), static_cast<int>(fGlyphs.size()));
        }
        fGlyphs.clear();
        fText.clear();
        fClusters.clear();
    }

private:
    bool SameMatrix(const cairo_matrix_t& m) const
    {
        return m.xx == fMatrix.xx && m.yx == fMatrix.yx && m.xy == fMatrix.xy && m.yy == fMatrix.yy;
    }

    cairo_t* fCairo;
    cairo_font_face_t* fFace = nullptr;
    cairo_matrix_t fMatrix{};
    Colour fColour;
    std::vector<cairo_glyph_t> fGlyphs;
    std::string fText;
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

// The bytes of a graphic item, embedded or read from its link; empty when neither is there.
std::vector<uint8> GraphicBytesOf(const Record& r)
{
    if (!r.Extra().data.empty() || r.Extra().link.empty()) return r.Extra().data;
    std::ifstream in(r.Extra().link, std::ios::binary);
    return std::vector<uint8>((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
}

// ---- Pages ----

class PageDrawer {
public:
    PageDrawer(const Document& doc, cairo_t* cr) : fDoc(doc), fCairo(cr) {}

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
    // says (an inline object is drawn where its character is composed).
    void Item(UID uid, const PMMatrix* parentToPasteboard = nullptr)
    {
        const Record* r = fDoc.Get(uid);
        if (!r || r->cls == kMultiColumnItemBoss || r->cls == kGuideItemBoss) return;
        const PMMatrix m = parentToPasteboard ? r->matrix.Concat(*parentToPasteboard) : fDoc.InnerToPasteboard(uid);
        const PMMatrix* moved = parentToPasteboard ? &m : nullptr;
        if (r->cls != kGroupItemBoss && !r->paths.empty()) Shape(*r, m);
        if (r->cls == kImageItemBoss) Picture(*r, m);
        Adornments(uid, moved);
        for (UID c : r->children) {
            const Record* child = fDoc.Get(c);
            if (child && child->cls == kMultiColumnItemBoss) Text(c, m);
            else Item(c, moved);
        }
    }

    void AddPaths(const std::vector<Path>& paths, const PMMatrix& m)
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

    // The item's paths filled and stroked in its colours (the stroke weight is not scaled with the item).
    void Shape(const Record& r, const PMMatrix& m)
    {
        const auto fill = ParseHexColour(r.fill);
        const auto stroke = r.strokeWeight > 0 ? ParseHexColour(r.stroke) : std::nullopt;
        if (!fill && !stroke) return;
        AddPaths(r.paths, m);
        if (fill) {
            cairo_set_source_rgb(fCairo, fill->r, fill->g, fill->b);
            cairo_set_fill_rule(fCairo, CAIRO_FILL_RULE_WINDING);
            if (stroke) cairo_fill_preserve(fCairo);
            else cairo_fill(fCairo);
        }
        if (stroke) {
            cairo_set_source_rgb(fCairo, stroke->r, stroke->g, stroke->b);
            cairo_set_line_width(fCairo, r.strokeWeight);
            cairo_stroke(fCairo);
        }
    }

    // A placed picture stretched over its item's box (the bounds of its first path in inner coordinates).
    void Picture(const Record& r, const PMMatrix& m)
    {
        if (r.paths.empty() || r.paths[0].points.empty()) return;
        cairo_surface_t* image = PictureSurface(GraphicBytesOf(r));
        if (!image) return;
        const PMPathPoint& first = r.paths[0].points[0];
        double left = first.anchor.X().Value(), top = first.anchor.Y().Value(), right = left, bottom = top;
        for (const PMPathPoint& p : r.paths[0].points) {
            left = std::min(left, p.anchor.X().Value());
            right = std::max(right, p.anchor.X().Value());
            top = std::min(top, p.anchor.Y().Value());
            bottom = std::max(bottom, p.anchor.Y().Value());
        }
        const int width = cairo_image_surface_get_width(image), height = cairo_image_surface_get_height(image);
        if (width > 0 && height > 0 && right > left && bottom > top) {
            cairo_save(fCairo);
            const cairo_matrix_t toPasteboard = CairoMatrix(m);
            cairo_transform(fCairo, &toPasteboard);
            cairo_translate(fCairo, left, top);
            cairo_scale(fCairo, (right - left) / width, (bottom - top) / height);
            cairo_set_source_surface(fCairo, image, 0, 0);
            cairo_rectangle(fCairo, 0, 0, width, height);
            cairo_fill(fCairo);
            cairo_restore(fCairo);
        }
        cairo_surface_destroy(image);
    }

    // What the item's page-item adornments paint, after the item and before its children; for an item drawn
    // elsewhere (`moved`, its inner-to-pasteboard matrix there) the drawing moves with it.
    void Adornments(UID uid, const PMMatrix* moved)
    {
        RecordingGraphicsPort port;
        DrawItemAdornments(fDoc, uid, &port);
        if (port.Ops().empty()) return;
        const PMMatrix placed = fDoc.InnerToPasteboard(uid);
        cairo_save(fCairo);
        if (moved && !(*moved == placed) && placed.IsInvertible()) {
            const cairo_matrix_t shift = CairoMatrix(placed.Inverse().Concat(*moved));
            cairo_transform(fCairo, &shift);
        }
        Replay(port, PMMatrix());
        cairo_restore(fCairo);
    }

    // The calls a recording port kept, drawn in the current user space; `glyphTurn` turns glyphs about their
    // origin after their font matrix (the glyph space of a vertical line).
    void Replay(const RecordingGraphicsPort& port, const PMMatrix& glyphTurn)
    {
        struct State {
            double r = 0, g = 0, b = 0, tint = 1;
            const RecordedDrawOp* font = nullptr;
        };
        std::vector<State> saved;
        State state;
        // The colour on white paper: a tint mixes it with white.
        auto paint = [&] {
            const double t = std::clamp(state.tint, 0.0, 1.0);
            return Colour{1 - t * (1 - state.r), 1 - t * (1 - state.g), 1 - t * (1 - state.b)};
        };
        auto source = [&] {
            const Colour c = paint();
            cairo_set_source_rgb(fCairo, c.r, c.g, c.b);
        };
        GlyphRun run(fCairo);
        for (const RecordedDrawOp& op : port.Ops()) {
            const double* v = op.values;
            if (op.kind != RecordedDrawOp::kShow) run.Flush();
            switch (op.kind) {
            case RecordedDrawOp::kSave: saved.push_back(state); break;
            case RecordedDrawOp::kRestore:
                if (!saved.empty()) {
                    state = saved.back();
                    saved.pop_back();
                }
                break;
            case RecordedDrawOp::kRGBColor: state.r = v[0], state.g = v[1], state.b = v[2]; break;
            case RecordedDrawOp::kTint: state.tint = v[0]; break;
            case RecordedDrawOp::kFont: state.font = &op; break;
            case RecordedDrawOp::kRectFill:
                source();
                cairo_new_path(fCairo);
                cairo_rectangle(fCairo, v[0], v[1], v[2], v[3]);
                cairo_fill(fCairo);
                break;
            case RecordedDrawOp::kShow: {
                const IPMUnknown* font = state.font ? state.font->font.get() : nullptr;
                cairo_font_face_t* face = font ? fFonts.Of(font) : nullptr;
                if (!face) break;
                const PMMatrix m = state.font->matrix.Concat(glyphTurn);
                const cairo_matrix_t fontMatrix = CairoMatrix(PMMatrix(m.A(), m.B(), m.C(), m.D(), 0, 0));
                // The first glyph's origin at the point shown, each next one's where the one before ends.
                double x = v[0], y = v[1];
                for (uint16 g : op.glyphs) {
                    const char32_t c = fonts::CharacterOfGlyph(font, g);
                    std::string text;
                    if (c >= 0x20) unicode::AppendUTF8(text, c);
                    run.Add(face, fontMatrix, paint(), g, x, y, text);
                    const double advance = fonts::GlyphAdvanceOf(font, g);
                    x += advance * m.A().Value();
                    y += advance * m.B().Value();
                }
                break;
            }
            case RecordedDrawOp::kNewPath: cairo_new_path(fCairo); break;
            case RecordedDrawOp::kMoveTo: cairo_move_to(fCairo, v[0], v[1]); break;
            case RecordedDrawOp::kCurveTo: cairo_curve_to(fCairo, v[0], v[1], v[2], v[3], v[4], v[5]); break;
            case RecordedDrawOp::kClosePath: cairo_close_path(fCairo); break;
            case RecordedDrawOp::kFill:
                source();
                cairo_fill(fCairo);
                break;
            }
        }
    }

    // The fill colour of text: its fill swatch's, black when it names none; nullopt when the swatch fills nothing.
    std::optional<Colour> TextColour(const Record& story, int32 index) const
    {
        const auto values = styles::TextValues(fDoc, story, index);
        const auto swatch = values.find(kGraphicAttrFillSwatchBoss.Get());
        const auto uid = swatch == values.end() ? std::nullopt : styles::DecodeUID(swatch->second);
        if (!uid || !fDoc.Get(*uid)) return Colour{};
        if (styles::SwatchHex(fDoc, *uid) == "none") return std::nullopt;
        Colour c;
        styles::SwatchRGB(fDoc, *uid, &c.r, &c.g, &c.b);
        c.r = std::clamp(c.r, 0.0, 1.0), c.g = std::clamp(c.g, 0.0, 1.0), c.b = std::clamp(c.b, 0.0, 1.0);
        return c;
    }

    // One character of a line at `at` (frame coordinates): in the font its attributes name, else in the host's
    // default font, else in the system's; nothing for a character none of them has.
    void Character(GlyphRun& run, char32_t c, const TextFont& font, const Colour& colour, PMPoint at)
    {
        const cairo_matrix_t fontMatrix = CairoMatrix(PMMatrix(font.matrix.A(), font.matrix.B(), font.matrix.C(), font.matrix.D(), 0, 0));
        std::string text;
        unicode::AppendUTF8(text, c);
        auto tryFont = [&](const IPMUnknown* f) {
            const uint16 glyph = f ? fonts::GlyphOfCharacter(f, c) : 0;
            cairo_font_face_t* face = glyph ? fFonts.Of(f) : nullptr;
            if (!face) return false;
            run.Add(face, fontMatrix, colour, glyph, at.X().Value(), at.Y().Value(), text);
            return true;
        };
        if (tryFont(font.font.get())) return;
        if (!fDefaultFont) fDefaultFont.reset(fonts::QueryDefaultInstalledFont());
        if (tryFont(fDefaultFont.get())) return;
        cairo_font_face_t* fallback = fFonts.Fallback();
        cairo_matrix_t identity;
        cairo_matrix_init_identity(&identity);
        cairo_font_options_t* options = cairo_font_options_create();
        cairo_scaled_font_t* scaled = cairo_scaled_font_create(fallback, &fontMatrix, &identity, options);
        cairo_font_options_destroy(options);
        cairo_glyph_t* glyphs = nullptr;
        int count = 0;
        if (cairo_scaled_font_text_to_glyphs(scaled, 0, 0, text.c_str(), static_cast<int>(text.size()), &glyphs, &count, nullptr, nullptr,
                                             nullptr) == CAIRO_STATUS_SUCCESS &&
            count == 1 && glyphs[0].index != 0) {
            run.Add(fallback, fontMatrix, colour, glyphs[0].index, at.X().Value(), at.Y().Value(), text);
        }
        cairo_glyph_free(glyphs);
        cairo_scaled_font_destroy(scaled);
    }

    // The composed text of a frame, with the drawing of its text adornments behind and over each line; `m`
    // places the frame's coordinates on the pasteboard. Inline objects follow the frame's text.
    void Text(UID mc, const PMMatrix& m)
    {
        const Record* frame = fDoc.Get(mc);
        const Record* story = frame ? fDoc.Get(frame->story) : nullptr;
        if (!story) return;
        TextFonts fonts(fDoc, *story);
        struct Placed {
            UID object;
            PMMatrix toPasteboard;
        };
        std::vector<Placed> inlines;
        const Composition& c = fDoc.Compose(frame->story);
        cairo_save(fCairo);
        const cairo_matrix_t toPasteboard = CairoMatrix(m);
        cairo_transform(fCairo, &toPasteboard);
        PMMatrix turn;
        turn.Rotate(90);
        for (const std::vector<ComposedLine>* list : {&c.lines, &c.noteLines}) {
            for (const ComposedLine& line : *list) {
                if (line.frame != mc) continue;
                RecordingGraphicsPort behind, over;
                DrawLineAdornments(fDoc, frame->story, line, &behind, false);
                DrawLineAdornments(fDoc, frame->story, line, &over, true);
                Replay(behind, line.vertical ? turn : PMMatrix());
                {
                    GlyphRun run(fCairo);
                    auto show = [&](char32_t ch, int32 index, PMPoint at) {
                        const auto colour = TextColour(*story, index);
                        if (colour) Character(run, ch, fonts.At(index), *colour, at);
                    };
                    for (const ComposedGlyph& g : line.glyphs) {
                        const char32_t ch = story->text[static_cast<std::size_t>(g.textIndex)];
                        const PMPoint at = GlyphOrigin(line, g);
                        if (ch == kPageNumberMarker) {
                            const std::string number = PageNumberText(fDoc, PageOfTextIndex(fDoc, frame->story, g.textIndex));
                            for (char32_t n : unicode::DecodeUTF8(number)) show(n, g.textIndex, at);
                            continue;
                        }
                        if (const UID object = InlineObjectAt(fDoc, *story, g.textIndex); object.IsValid()) {
                            inlines.push_back({object, InlinePlacement(fDoc, object, line, g).Concat(m)});
                            continue;
                        }
                        if (ch < 0x20 || ch == kTextChar_ObjectReplacementCharacter) continue;
                        show(ch, g.textIndex, at);
                    }
                }
                Replay(over, line.vertical ? turn : PMMatrix());
            }
        }
        cairo_restore(fCairo);
        for (const Placed& p : inlines) {
            for (UID child : fDoc.Get(p.object)->children) Item(child, &p.toPasteboard);
        }
    }

    const Document& fDoc;
    cairo_t* fCairo;
    CairoFonts fFonts;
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
    cairo_pdf_surface_restrict_to_version(surface, CAIRO_PDF_VERSION_1_4);
    // No creation date: the same document gives the same file.
    cairo_pdf_surface_set_metadata(surface, CAIRO_PDF_METADATA_CREATE_DATE, "");
    cairo_t* cr = cairo_create(surface);
    {
        PageDrawer drawer(doc, cr);
        for (UID spread : doc.Root().Extra().spreads) {
            for (UID page : doc.Get(spread)->Extra().pages) {
                const PMRect pb = doc.PasteboardBounds(page);
                cairo_pdf_surface_set_size(surface, pb.Width().Value(), pb.Height().Value());
                cairo_save(cr);
                cairo_translate(cr, -pb.Left().Value(), -pb.Top().Value());
                cairo_rectangle(cr, pb.Left().Value(), pb.Top().Value(), pb.Width().Value(), pb.Height().Value());
                cairo_clip(cr);
                drawer.Spread(spread);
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
