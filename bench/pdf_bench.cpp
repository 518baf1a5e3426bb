// PDF export of a book against cairo called directly drawing the same glyphs.
//
//   BM_PdfExportBesideCairo/PAGES   one document of PAGES A5 pages (a text frame a page, all threaded into one
//                                   story of Chinese text, 12 points in Noto Serif CJK SC of fonts-noto-cjk, about
//                                   1,100 characters a page), exported to PDF in memory by the host's exporter
//                                   (`ours`); beside it in every round, cairo alone (`cairo`): a PDF surface in
//                                   memory, the same pages, the same glyphs at the same places with the same text
//                                   for each (cairo_show_text_glyphs, one call a page), in the same face opened the
//                                   same way (FreeType over the bytes the host read the font file into, no
//                                   hinting). Both open their faces anew in every round.
//
// One unreported round of each first (both sides warm), then the rounds alternate ours / cairo; the counters give
// each side's CPU time (the process's CPU clock) per round, min and median in milliseconds, and the ratio of the
// medians (ours / cairo). The benchmark's own time column is both sides together.
//
//   build/bench/bin/pdf_bench --benchmark_filter='/(20|200|2000)/'
#include <benchmark/benchmark.h>

#include <cairo-ft.h>
#include <cairo-pdf.h>
#include <cairo.h>
#include <ft2build.h>
#include FT_FREETYPE_H

#include <algorithm>
#include <ctime>
#include <filesystem>
#include <memory>
#include <string>
#include <unistd.h>
#include <vector>

#include "Documents.h"
#include "CjkBook.h"
#include "GrowthSeries.h"
#include "Driver.h"
#include "Fonts.h"
#include "Styles.h"
#include "output/PageDrawing.h"
#include "fonts/GlyphLookup.h"
#include "host/base/WideString.h"
#include "output/PdfWriter.h"

namespace {

namespace fs = std::filesystem;

using bench::kPageHeight;
using bench::kPageWidth;

using bench::CpuSeconds;
using bench::Median;

// The glyphs of one page as cairo takes them: each with the text it shows.
struct PageGlyphs {
    std::vector<cairo_glyph_t> glyphs;
    std::string text;
    std::vector<cairo_text_cluster_t> clusters;
};

// What the host's page drawing places on each page, collected once: the peer draws exactly these glyphs.
class GlyphCollector final : public host::doc::PageCanvas {
public:
    GlyphCollector(FT_Face face, double left, double top) : fFace(face), fLeft(left), fTop(top) {}
    bool DrawsGuides() const override { return false; }
    void Begin(const std::string&, const PMMatrix* transform, bool, const std::string&) override
    {
        fTransforms.push_back(transform ? transform->Concat(fTransforms.back()) : fTransforms.back());
    }
    void End() override { fTransforms.pop_back(); }
    void Shape(const std::string&, const host::doc::PathList&, const PMMatrix&, const std::string&, const std::string&, double) override {}
    void Rule(const std::string&, const PMRect&, const std::string&, double) override {}
    void Picture(const std::vector<uint8>&, const PMMatrix&, const PMRect&) override {}
    void Recorded(const RecordingGraphicsPort&) override {}
    void Line(const std::vector<host::doc::DrawnCharacter>& characters, const ComposedLine&) override
    {
        for (const host::doc::DrawnCharacter& c : characters) {
            const PMPoint at = fTransforms.back().Transform(PMPoint(c.matrix.Tx(), c.matrix.Ty()));
            fPage.glyphs.push_back({FT_Get_Char_Index(fFace, c.character), at.X().Value() - fLeft, at.Y().Value() - fTop});
            const std::size_t before = fPage.text.size();
            host::unicode::AppendUTF8(fPage.text, c.character);
            fPage.clusters.push_back({static_cast<int>(fPage.text.size() - before), 1});
        }
    }
    void Ruby(const host::doc::DrawnCharacter&) override {}
    void ListNumber(const std::string&, const std::vector<host::doc::DrawnCharacter>&, const ComposedLine&) override {}

    PageGlyphs Take() { return std::move(fPage); }

private:
    FT_Face fFace;
    double fLeft, fTop;
    std::vector<PMMatrix> fTransforms{PMMatrix()};
    PageGlyphs fPage;
};

// The book's text: every character of U+4E00..U+9FA5 in turn (seven apart), a paragraph every 600 characters.
std::string BookText(int pages)
{
    std::string text;
    for (int i = 0; i < pages * bench::kCharactersPerPage; ++i) {
        if (i % bench::kParagraph == bench::kParagraph - 1) text.push_back('\r');
        else host::unicode::AppendUTF8(text, char32_t(0x4E00 + (i * 7) % (0x9FA5 - 0x4E00 + 1)));
    }
    return text;
}

// The bytes of the font file the document's text is set in (as the host read them) and its place in them, and
// its glyphs page by page.
struct Glyphs {
    std::shared_ptr<const std::string> bytes;
    int index = 0;
    std::vector<PageGlyphs> pages;
    std::size_t count = 0;
};

FT_Error OpenFace(FT_Library library, const Glyphs& g, FT_Face* face)
{
    return FT_New_Memory_Face(library, reinterpret_cast<const FT_Byte*>(g.bytes->data()), static_cast<FT_Long>(g.bytes->size()), g.index,
                              face);
}

Glyphs CollectGlyphs(const host::doc::Document& doc, FT_Library library)
{
    Glyphs out;
    InterfacePtr<IPMUnknown> font(host::fonts::QueryInstalledFont("Noto Serif CJK SC", "Regular"));
    if (!font || !(out.bytes = host::fonts::FontBytesOf(font.get(), &out.index))) return out;
    FT_Face face = nullptr;
    if (OpenFace(library, out, &face) != 0) return out;
    for (UID spread : doc.Root().Extra().spreads) {
        for (UID page : doc.Get(spread)->Extra().pages) {
            const PMRect bounds = doc.PasteboardBounds(page);
            GlyphCollector collector(face, bounds.Left().Value(), bounds.Top().Value());
            host::doc::DrawSpread(doc, spread, collector);
            out.pages.push_back(collector.Take());
            out.count += out.pages.back().glyphs.size();
        }
    }
    FT_Done_Face(face);
    return out;
}

cairo_status_t Append(void* closure, const unsigned char* data, unsigned int length)
{
    static_cast<std::string*>(closure)->append(reinterpret_cast<const char*>(data), length);
    return CAIRO_STATUS_SUCCESS;
}

const cairo_user_data_key_t kFaceKey{};

// The same pages through cairo alone; the size of the file.
std::size_t CairoDirect(const Glyphs& g, FT_Library library)
{
    std::string out;
    FT_Face ft = nullptr;
    if (!g.bytes || OpenFace(library, g, &ft) != 0) return 0;
    cairo_font_face_t* face = cairo_ft_font_face_create_for_ft_face(ft, FT_LOAD_NO_HINTING);
    cairo_font_face_set_user_data(face, &kFaceKey, ft, [](void* f) { FT_Done_Face(static_cast<FT_Face>(f)); });
    cairo_surface_t* surface = cairo_pdf_surface_create_for_stream(Append, &out, kPageWidth, kPageHeight);
    cairo_pdf_surface_restrict_to_version(surface, CAIRO_PDF_VERSION_1_4);
    cairo_t* cr = cairo_create(surface);
    cairo_matrix_t size;
    cairo_matrix_init_scale(&size, 12, 12);
    for (const PageGlyphs& page : g.pages) {
        cairo_pdf_surface_set_size(surface, kPageWidth, kPageHeight);
        cairo_set_font_face(cr, face);
        cairo_set_font_matrix(cr, &size);
        cairo_set_source_rgb(cr, 0, 0, 0);
        cairo_show_text_glyphs(cr, page.text.c_str(), static_cast<int>(page.text.size()), page.glyphs.data(),
                               static_cast<int>(page.glyphs.size()), page.clusters.data(), static_cast<int>(page.clusters.size()),
                               cairo_text_cluster_flags_t(0));
        cairo_show_page(cr);
    }
    cairo_destroy(cr);
    cairo_surface_finish(surface);
    cairo_surface_destroy(surface);
    cairo_font_face_destroy(face);
    return out.size();
}

// The FreeType library of cairo's side: made once and never closed, since cairo may keep a face in its caches
// after the drawing that used it.
FT_Library Library()
{
    static FT_Library library = [] {
        FT_Library made = nullptr;
        return FT_Init_FreeType(&made) == 0 ? made : nullptr;
    }();
    return library;
}

void BM_PdfExportBesideCairo(benchmark::State& state)
{
    const int pages = static_cast<int>(state.range(0));
    const bench::CjkBook book(pages, BookText(pages));
    FT_Library library = Library();
    if (!library) {
        state.SkipWithError("FreeType could not be started");
        return;
    }
    const Glyphs glyphs = CollectGlyphs(*book.doc, library);
    if (glyphs.pages.size() != static_cast<std::size_t>(pages) || glyphs.count == 0) {
        state.SkipWithError("the book's text is not set in Noto Serif CJK SC (fonts-noto-cjk)");
        return;
    }
    // Warm both sides.
    std::size_t oursBytes = host::doc::WritePdf(*book.doc).value_or(std::string()).size();
    std::size_t cairoBytes = CairoDirect(glyphs, library);
    std::vector<double> ours, cairo;
    for (auto _ : state) {
        double start = CpuSeconds();
        oursBytes = host::doc::WritePdf(*book.doc).value_or(std::string()).size();
        ours.push_back(CpuSeconds() - start);
        start = CpuSeconds();
        cairoBytes = CairoDirect(glyphs, library);
        cairo.push_back(CpuSeconds() - start);
    }
    if (oursBytes == 0 || cairoBytes == 0) {
        state.SkipWithError("a PDF was not written");
        return;
    }
    const double oursMedian = Median(ours), cairoMedian = Median(cairo);
    state.counters["glyphs"] = double(glyphs.count);
    state.counters["ours_min_ms"] = *std::min_element(ours.begin(), ours.end()) * 1e3;
    state.counters["ours_median_ms"] = oursMedian * 1e3;
    state.counters["cairo_min_ms"] = *std::min_element(cairo.begin(), cairo.end()) * 1e3;
    state.counters["cairo_median_ms"] = cairoMedian * 1e3;
    state.counters["ratio"] = oursMedian / cairoMedian;
    state.counters["ours_kB"] = double(oursBytes) / 1024;
    state.counters["cairo_kB"] = double(cairoBytes) / 1024;
}
BENCHMARK(BM_PdfExportBesideCairo)->Arg(2)->Arg(20)->Arg(200)->Arg(2000)->Iterations(5)->Unit(benchmark::kMillisecond);

}  // namespace

BENCHMARK_MAIN();
