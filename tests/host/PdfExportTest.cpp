// The PDF export provider, read back with the PDF tools a user has: the file is sound (qpdf), the text comes
// back out of it (pdftotext), fonts are embedded subsets with a Unicode map (pdffonts), and pages show their
// colours and pictures (pixels of pdftoppm's rendering).
#include <cairo.h>
#include <fcntl.h>
#include <fontconfig/fontconfig.h>
#include <ft2build.h>
#include <sys/stat.h>
#include <unistd.h>
#include FT_FREETYPE_H

#include <algorithm>
#include <array>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <functional>
#include <future>
#include <memory>
#include <regex>
#include <sstream>

#include "DocumentFixture.h"
#include "Fonts.h"
#include "Footnotes.h"
#include "Graphics.h"
#include "Tables.h"
#include "document/Document.h"
#include "host/base/WideString.h"
#include "host/core/ISession.h"
#include "host/core/InterfacePtr.h"
#include "host/document/IDocument.h"
#include "host/document/IVerticalStory.h"
#include "host/place/Place.h"
#include "host/plugin/IK2ServiceProvider.h"
#include "host/ui/SelectableDialog.h"
#include "output/PageDrawing.h"

namespace {

namespace fs = std::filesystem;

// What the command writes to its standard output, and its exit status.
std::pair<std::string, int> RunCommand(const std::string& command)
{
    std::string out;
    FILE* pipe = popen(command.c_str(), "r");
    if (!pipe) return {out, -1};
    std::array<char, 4096> buffer;
    while (std::size_t n = std::fread(buffer.data(), 1, buffer.size(), pipe)) out.append(buffer.data(), n);
    return {out, pclose(pipe)};
}

std::string Quoted(const fs::path& p) { return "'" + p.string() + "'"; }

struct Pixel {
    int r = 0, g = 0, b = 0;
};

// A page rendered at one pixel per point (binary PPM).
class Rendering {
public:
    Rendering(const fs::path& pdf, int page)
    {
        const auto [ppm, status] = RunCommand("pdftoppm -r 72 -f " + std::to_string(page) + " -l " + std::to_string(page) + " " + Quoted(pdf));
        if (status != 0) return;
        std::istringstream in(ppm);
        std::string magic;
        int max = 0;
        in >> magic >> fWidth >> fHeight >> max;
        in.get();
        if (magic != "P6" || max != 255) fWidth = fHeight = 0;
        fBytes.assign(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
    }
    bool Valid() const { return fWidth > 0 && fBytes.size() >= static_cast<std::size_t>(fWidth * fHeight * 3); }
    Pixel At(int x, int y) const
    {
        const std::size_t at = (static_cast<std::size_t>(y) * fWidth + x) * 3;
        return {static_cast<unsigned char>(fBytes[at]), static_cast<unsigned char>(fBytes[at + 1]), static_cast<unsigned char>(fBytes[at + 2])};
    }
    int Width() const { return fWidth; }
    int Height() const { return fHeight; }
    // The centre of the ink (red below 128) in the `size` x `size` square from (left, top), and how many pixels it has.
    struct Centre {
        double x = 0, y = 0;
        int pixels = 0;
    };
    Centre InkCentre(int left, int top, int size) const
    {
        Centre c;
        for (int py = top; py < top + size; ++py) {
            for (int px = left; px < left + size; ++px) {
                if (At(px, py).r >= 128) continue;
                c.x += px, c.y += py, ++c.pixels;
            }
        }
        if (c.pixels > 0) c.x /= c.pixels, c.y /= c.pixels;
        return c;
    }

private:
    int fWidth = 0, fHeight = 0;
    std::string fBytes;
};

// The ink of a PNG (pixels whose every channel is below 128, over white), read with cairo: `width` × `height` pixels
// from (left, top) on; none where the file cannot be read.
class Ink {
public:
    Ink(const fs::path& png, int left, int top, int width, int height) : fWidth(width), fHeight(height)
    {
        cairo_surface_t* image = cairo_image_surface_create_from_png(png.c_str());
        if (cairo_surface_status(image) == CAIRO_STATUS_SUCCESS && cairo_image_surface_get_format(image) != CAIRO_FORMAT_INVALID) {
            const int w = cairo_image_surface_get_width(image), h = cairo_image_surface_get_height(image);
            const int stride = cairo_image_surface_get_stride(image);
            const unsigned char* data = cairo_image_surface_get_data(image);
            const bool alpha = cairo_image_surface_get_format(image) == CAIRO_FORMAT_ARGB32;
            fDark.assign(static_cast<std::size_t>(width * height), 0);
            for (int y = 0; y < height; ++y) {
                for (int x = 0; x < width; ++x) {
                    const int px = left + x, py = top + y;
                    if (px < 0 || py < 0 || px >= w || py >= h) continue;
                    const auto v = *reinterpret_cast<const uint32*>(data + static_cast<std::ptrdiff_t>(py) * stride + px * 4);
                    const int a = alpha ? static_cast<int>(v >> 24) : 255;
                    // Premultiplied channels over white.
                    const auto over = [a](int c) { return c + (255 - a); };
                    const bool dark = over((v >> 16) & 0xFF) < 128 && over((v >> 8) & 0xFF) < 128 && over(v & 0xFF) < 128;
                    fDark[static_cast<std::size_t>(y * width + x)] = dark;
                }
            }
        }
        cairo_surface_destroy(image);
    }
    bool Valid() const { return !fDark.empty(); }
    bool At(int x, int y) const { return x >= 0 && y >= 0 && x < fWidth && y < fHeight && fDark[static_cast<std::size_t>(y * fWidth + x)]; }
    int Count() const { return static_cast<int>(std::count(fDark.begin(), fDark.end(), 1)); }
    // Ink pixels of this with no ink of `other` at them or a pixel beside them: where the two draw differently,
    // past the edges their rasterisers smooth each their own way.
    int Beyond(const Ink& other) const
    {
        int n = 0;
        for (int y = 0; y < fHeight; ++y) {
            for (int x = 0; x < fWidth; ++x) {
                if (At(x, y) && !other.At(x, y) && !other.At(x - 1, y) && !other.At(x + 1, y) && !other.At(x, y - 1) && !other.At(x, y + 1)) ++n;
            }
        }
        return n;
    }

private:
    int fWidth, fHeight;
    std::vector<char> fDark;
};

void ExpectColour(const Pixel& p, int r, int g, int b, const std::string& what)
{
    EXPECT_NEAR(p.r, r, 8) << what;
    EXPECT_NEAR(p.g, g, 8) << what;
    EXPECT_NEAR(p.b, b, 8) << what;
}

// A PNG of the given size in one colour, made with cairo.
std::vector<uint8> SolidPng(int width, int height, double r, double g, double b)
{
    cairo_surface_t* surface = cairo_image_surface_create(CAIRO_FORMAT_RGB24, width, height);
    cairo_t* cr = cairo_create(surface);
    cairo_set_source_rgb(cr, r, g, b);
    cairo_paint(cr);
    cairo_destroy(cr);
    std::vector<uint8> bytes;
    cairo_surface_write_to_png_stream(
        surface,
        [](void* closure, const unsigned char* data, unsigned int length) {
            auto* out = static_cast<std::vector<uint8>*>(closure);
            out->insert(out->end(), data, data + length);
            return CAIRO_STATUS_SUCCESS;
        },
        &bytes);
    cairo_surface_destroy(surface);
    return bytes;
}

// A baseline JPEG of one grey pixel (128): one block whose coefficients are all zero, with one-code Huffman
// tables (the DC difference 0, then the end of the block).
std::vector<uint8> GreyJpeg()
{
    std::vector<uint8> b{0xFF, 0xD8, 0xFF, 0xDB, 0x00, 0x43, 0x00};
    b.insert(b.end(), 64, 0x01);
    const std::vector<uint8> rest{
        0xFF, 0xC0, 0x00, 0x0B, 0x08, 0x00, 0x01, 0x00, 0x01, 0x01, 0x01, 0x11, 0x00,               // 1 × 1, one component
        0xFF, 0xC4, 0x00, 0x14, 0x00, 0x01, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0x00,     // DC table
        0xFF, 0xC4, 0x00, 0x14, 0x10, 0x01, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0x00,     // AC table
        0xFF, 0xDA, 0x00, 0x08, 0x01, 0x01, 0x00, 0x00, 0x3F, 0x00, 0x3F, 0xFF, 0xD9};
    b.insert(b.end(), rest.begin(), rest.end());
    return b;
}

class PdfExportTest : public DocumentFixture {
protected:
    // The document exported by the registered PDF provider.
    fs::path Export(const std::string& name)
    {
        InterfacePtr<IK2ServiceRegistry> registry(GetExecutionContextSession(), UseDefaultIID());
        InterfacePtr<IK2ServiceProvider> provider(registry->QueryNthServiceProvider(kExportProviderService, 0));
        InterfacePtr<IExportProvider> exporter(provider.get(), UseDefaultIID());
        InterfacePtr<IDocument> document(db, db->GetRootUID(), UseDefaultIID());
        const fs::path file = fs::path(GALLEY_TEST_OUTPUT_DIR) / "pdf-export" / name;
        fs::create_directories(file.parent_path());
        fs::remove(file);
        exporter->ExportToFile(IDFile(file), document.get(), nullptr, PMString("Adobe PDF"), 2);
        return file;
    }
    static std::string Bytes(const fs::path& file)
    {
        std::ifstream in(file, std::ios::binary);
        return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
    }
    static std::string PageText(const fs::path& pdf, int page)
    {
        return RunCommand("pdftotext -enc UTF-8 -f " + std::to_string(page) + " -l " + std::to_string(page) + " " + Quoted(pdf) + " -").first;
    }
    // The first page's text after exporting a frame of text across and a column of text down, in the fonts of the
    // folder.
    std::string ExportAcrossAndDown(const char* fontFolder, const std::string& across, const std::string& down, const std::string& name)
    {
        host::driver::SetFontFolder(driver, fontFolder);
        docs.AddTextFrame(1, PMRect(10, 10, 290, 100), across);
        const UID column = docs.StoryOf(docs.AddTextFrame(1, PMRect(200, 120, 260, 390), down));
        InterfacePtr<IVerticalStory> vertical(Ref(column), UseDefaultIID());
        EXPECT_EQ(vertical->SetVertical(kTrue), kSuccess);
        return PageText(Export(name), 1);
    }
};

TEST_F(PdfExportTest, EveryPageIsWrittenWithItsTextSearchableInEmbeddedFontSubsets)
{
    host::driver::SetFontFolder(driver, GALLEY_SOURCE_DIR "/tests/fixtures/fonts");
    const std::string serif = std::to_string(host::driver::AddDocumentFontFamily(driver, "Galley Serif").Get());
    // The fixture font has A, 一 and 二 only: the rest of the line comes from a font that has it.
    const UID named = docs.StoryOf(docs.AddTextFrame(1, PMRect(10, 10, 290, 100), "A一二 Axe"));
    styles.SetLocal(named, 0, 7, "font-family", serif);
    docs.AddTextFrame(3, PMRect(10, 10, 290, 100), "Hello (PDF)");
    const UID missing = docs.StoryOf(docs.AddTextFrame(3, PMRect(10, 200, 290, 300), "é一(€)"));
    styles.SetLocal(missing, 0, 5, "font-family", std::to_string(host::driver::AddDocumentFontFamily(driver, "No Such Family").Get()));
    // Characters no installed font has come from a system font that has them (the CJK font CI installs).
    docs.AddTextFrame(3, PMRect(10, 320, 290, 390), "汉字排版");
    const fs::path pdf = Export("text.pdf");

    const auto [check, checked] = RunCommand("qpdf --check " + Quoted(pdf) + " 2>&1");
    EXPECT_EQ(checked, 0) << check;
    const std::string info = RunCommand("pdfinfo " + Quoted(pdf)).first;
    EXPECT_TRUE(std::regex_search(info, std::regex(R"(\nPages: +3\n)"))) << info;
    EXPECT_TRUE(std::regex_search(info, std::regex(R"(\nPage size: +300 x 400 pts)"))) << info;

    // Each page's text comes back in reading order, and only on its page. Characters set in a font other than
    // the one the composer measured them in stand apart from each other as the page shows them: spaces
    // between them are not compared.
    EXPECT_NE(PageText(pdf, 1).find("A一二 Axe"), std::string::npos) << PageText(pdf, 1);
    EXPECT_EQ(PageText(pdf, 2).find_first_not_of(" \n\f"), std::string::npos) << PageText(pdf, 2);
    std::string third = PageText(pdf, 3);
    third.erase(std::remove(third.begin(), third.end(), ' '), third.end());
    EXPECT_NE(third.find("Hello(PDF)\n"), std::string::npos) << third;
    EXPECT_LT(third.find("Hello(PDF)\n"), third.find("é一(€)\n")) << third;
    EXPECT_NE(third.find("é一(€)\n"), std::string::npos) << third;
    EXPECT_NE(third.find("汉字排版"), std::string::npos) << third;

    // Every font declared is embedded, a subset, and maps its glyphs to Unicode; the fixture font is among them.
    const std::string fonts = RunCommand("pdffonts " + Quoted(pdf)).first;
    std::istringstream lines(fonts);
    std::string line;
    int declared = 0;
    bool fixture = false;
    for (int n = 0; std::getline(lines, line); ++n) {
        if (n < 2) continue;  // the header and its rule
        ++declared;
        fixture |= line.find("GalleySerif-Regular") != std::string::npos;
        EXPECT_EQ(line.find('+'), 6u) << "a subset: " << line;
        EXPECT_NE(line.find(" yes yes yes "), std::string::npos) << "embedded, subset, Unicode map: " << line;
    }
    EXPECT_GE(declared, 2) << fonts;
    EXPECT_TRUE(fixture) << fonts;
    EXPECT_EQ(fonts.find("Helvetica"), std::string::npos) << fonts;

    // The same document gives the same file: nothing of the time of the export goes into it.
    std::ifstream in(pdf, std::ios::binary);
    const std::string bytes((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    std::ifstream again(Export("text-again.pdf"), std::ios::binary);
    EXPECT_TRUE(bytes == std::string((std::istreambuf_iterator<char>(again)), std::istreambuf_iterator<char>()));
}

TEST_F(PdfExportTest, FillsStrokesSwatchTintsAndPicturesShowAsOnThePage)
{
    host::driver::SetFontFolder(driver, GALLEY_SOURCE_DIR "/tests/fixtures/fonts");
    const UID seal = docs.AddRectangle(1, PMRect(100, 100, 160, 160));
    docs.SetFill(seal, "#C0392B");
    const UID outline = docs.AddRectangle(1, PMRect(20, 200, 120, 260));
    docs.SetStroke(outline, "#999999", 6);
    // A wide glyph of the fixture font (一 is a bar across the em, 0.35 to 0.45 of it above the baseline) in a
    // tint of blue.
    const std::string serif = std::to_string(host::driver::AddDocumentFontFamily(driver, "Galley Serif").Get());
    const UID text = docs.StoryOf(docs.AddTextFrame(1, PMRect(10, 10, 290, 100), "一"));
    styles.SetLocal(text, 0, 1, "font-family", serif);
    styles.SetLocal(text, 0, 1, "point-size", "40");
    const UID blue = styles.CreateSwatch("Blue", "rgb", {0, 0, 1});
    styles.SetLocal(text, 0, 1, "fill-swatch", std::to_string(styles.CreateTint(blue, 50).Get()));
    const UID frame = docs.AddRectangle(3, PMRect(50, 50, 90, 70));
    host::driver::Graphics(driver).Embed(frame, SolidPng(40, 20, 0, 0.5, 0));
    const UID photo = docs.AddRectangle(2, PMRect(50, 50, 90, 70));
    host::driver::Graphics(driver).Embed(photo, GreyJpeg());
    const fs::path pdf = Export("colours.pdf");
    EXPECT_EQ(RunCommand("qpdf --check " + Quoted(pdf) + " > /dev/null 2>&1").second, 0);

    const Rendering first(pdf, 1);
    ASSERT_TRUE(first.Valid());
    ASSERT_EQ(first.Width(), 300);
    ExpectColour(first.At(130, 130), 0xC0, 0x39, 0x2B, "the seal is filled");
    ExpectColour(first.At(70, 200), 0x99, 0x99, 0x99, "the stroke is grey");
    ExpectColour(first.At(70, 230), 255, 255, 255, "inside the stroke nothing is filled");
    // The frame's text sits on its first baseline, one em below the frame's top: 一 spans the em from 2 to 38.
    const int bar = 10 + 40 - static_cast<int>(0.4 * 40);
    ExpectColour(first.At(30, bar), 128, 128, 255, "the text is in its swatch's colour: half blue on white");
    ExpectColour(first.At(30, bar - 10), 255, 255, 255, "above the bar");

    const Rendering second(pdf, 2);
    ASSERT_TRUE(second.Valid());
    ExpectColour(second.At(50, 50), 128, 128, 128, "a JPEG is placed as it is");
    ExpectColour(second.At(53, 53), 255, 255, 255, "at its size of one point");

    const Rendering third(pdf, 3);
    ASSERT_TRUE(third.Valid());
    ExpectColour(third.At(70, 60), 0, 128, 0, "the picture shows in its frame");
    ExpectColour(third.At(70, 80), 255, 255, 255, "and not below it");
}


// What the page shows of text beyond its lines: ruby over its base, a table's rules and the text of its cells,
// a footnote's number at its note, a list's number. Read back as text and as pixels.
TEST_F(PdfExportTest, RubyTablesFootnotesAndListNumbersAreExported)
{
    host::driver::SetFontFolder(driver, GALLEY_SOURCE_DIR "/tests/fixtures/fonts");
    const std::string serif = std::to_string(host::driver::AddDocumentFontFamily(driver, "Galley Serif").Get());
    const UID frame = docs.AddTextFrame(1, PMRect(40, 40, 260, 380), "一二\rList\r");
    const UID story = docs.StoryOf(frame);
    AddRubyStrand(story);
    styles.SetLocal(story, 0, 2, "font-family", serif);
    styles.SetLocal(story, 0, 2, "ruby", "1");
    styles.SetLocal(story, 0, 2, "ruby-string", "ruby");
    styles.SetLocal(story, 3, 8, "numbering", "1, 2, 3, 4", true);
    host::driver::Tables tables(driver);
    const UID table = tables.Insert(story, 8, 1, 2, 60);
    tables.SetCellText(table, 0, 0, "Cell");
    tables.SetCellText(table, 0, 1, "一");
    // The second cell's text in red at 24 points, in the fixture font (一: a bar across the em).
    const auto spans = host::doc::AsDocument(db)->CellSpans(table);
    ASSERT_EQ(spans.size(), 2u);
    const int32 bar = spans[1].first;
    styles.SetLocal(story, bar, bar + 1, "font-family", serif);
    styles.SetLocal(story, bar, bar + 1, "point-size", "24");
    styles.SetLocal(story, bar, bar + 1, "fill-swatch", std::to_string(styles.CreateSwatch("Red", "rgb", {1, 0, 0}).Get()));
    host::driver::Footnotes(driver).Add(story, 7, "Note");
    const fs::path pdf = Export("ruby-table-note.pdf");
    const auto [check, checked] = RunCommand("qpdf --check " + Quoted(pdf) + " 2>&1");
    EXPECT_EQ(checked, 0) << check;

    // Ruby comes out as a line of its own above its base; the list's number before its paragraph; the
    // footnote's number before its note; the cells' text after the text before the table.
    std::string text = PageText(pdf, 1);
    text.erase(std::remove(text.begin(), text.end(), ' '), text.end());
    for (const char* shown : {"ruby\n", "一二", "1.List", "Cell", "1Note"}) EXPECT_NE(text.find(shown), std::string::npos) << shown << " in\n" << text;
    EXPECT_LT(text.find("ruby"), text.find("一二")) << text;
    EXPECT_LT(text.find("List"), text.find("Cell")) << text;

    // The table's rules are black, the red cell text shows in its cell and nothing else is painted there.
    const host::doc::Document& doc = *host::doc::AsDocument(db);
    const auto& parts = doc.Compose(story).tableParts;
    ASSERT_EQ(parts.size(), 1u);
    const UID firstPage = doc.Get(doc.Root().Extra().spreads.at(0))->Extra().pages.at(0);
    const PMRect pageBounds = doc.PasteboardBounds(firstPage);
    const PMMatrix toPage = doc.InnerToPasteboard(frame).Concat(PMMatrix(1, 0, 0, 1, -pageBounds.Left(), -pageBounds.Top()));
    const PMRect box = parts[0].bounds;
    const PMPoint topLeft = toPage.Transform(box.LeftTop()), bottomRight = toPage.Transform(box.RightBottom());
    const Rendering page(pdf, 1);
    ASSERT_TRUE(page.Valid());
    auto darkest = [&](int x0, int x1, int y) {
        int least = 255 * 3;
        for (int x = x0; x <= x1; ++x) least = std::min(least, page.At(x, y).r + page.At(x, y).g + page.At(x, y).b);
        return least;
    };
    const int middle = static_cast<int>((topLeft.Y().Value() + bottomRight.Y().Value()) / 2);
    const int left = static_cast<int>(std::lround(topLeft.X().Value()));
    EXPECT_LT(darkest(left - 1, left + 1, middle), 3 * 64) << "the table's left rule at x " << left;
    EXPECT_GT(darkest(left + 3, left + 3, middle), 3 * 240) << "white inside the rule";
    int red = 0, other = 0;
    for (int y = static_cast<int>(topLeft.Y().Value()) + 2; y < static_cast<int>(bottomRight.Y().Value()) - 2; ++y) {
        for (int x = left + 62; x < left + 118; ++x) {
            const Pixel p = page.At(x, y);
            if (p.r > 200 && p.g < 80 && p.b < 80) ++red;
            else if (p.r < 200) ++other;
        }
    }
    EXPECT_GT(red, 20) << "the red cell text";
    EXPECT_EQ(other, 0) << "nothing but red ink and paper in the second cell";
}

TEST_F(PdfExportTest, FiguresSetInTheirFontsWidthsComeBackAsOneWord)
{
    // Figures and punctuation of their own widths stand tight: the text reads back without gaps between them,
    // two dashes set as one rule as both, the vertical forms and turned Latin of a vertical line as the characters
    // they show.
    const std::string text = ExportAcrossAndDown(GALLEY_SOURCE_DIR "/tests/fixtures/text-font", "AV 1,843.5%\r中——中", "中，AV", "figures.pdf");
    EXPECT_NE(text.find("AV 1,843.5%"), std::string::npos) << text;
    EXPECT_NE(text.find("中——中"), std::string::npos) << "one glyph for two dashes stands for both: " << text;
    EXPECT_NE(text.find("，"), std::string::npos) << text;
}

TEST_F(PdfExportTest, DashesDrawnAsOneRuleReadBackAsTheirCharacters)
{
    // The fixture fonts have no em dash: two dashes are drawn as one filled rule, across and down, and still
    // read back as the dashes they are.
    const std::string text = ExportAcrossAndDown(GALLEY_SOURCE_DIR "/tests/fixtures/fonts", "一——一", "二——二", "dashes.pdf");
    EXPECT_NE(text.find("一——一"), std::string::npos) << text;
    std::size_t dashes = 0;
    for (std::size_t at = text.find("—"); at != std::string::npos; at = text.find("—", at + 1)) ++dashes;
    EXPECT_EQ(dashes, 4u) << "the vertical dashes too: " << text;
}

// The advance at 12 points of the character in the system face fontconfig gives for it.
double SystemAdvance(char32_t c)
{
    FcPattern* pattern = FcPatternCreate();
    FcCharSet* wanted = FcCharSetCreate();
    FcCharSetAddChar(wanted, c);
    FcPatternAddCharSet(pattern, FC_CHARSET, wanted);
    FcConfigSubstitute(nullptr, pattern, FcMatchPattern);
    FcDefaultSubstitute(pattern);
    FcResult result = FcResultNoMatch;
    FcPattern* match = FcFontMatch(nullptr, pattern, &result);
    FcChar8* file = nullptr;
    int index = 0;
    double advance = 0;
    FT_Library library = nullptr;
    FT_Face face = nullptr;
    if (match && FcPatternGetString(match, FC_FILE, 0, &file) == FcResultMatch && FT_Init_FreeType(&library) == 0) {
        FcPatternGetInteger(match, FC_INDEX, 0, &index);
        if (FT_New_Face(library, reinterpret_cast<const char*>(file), index, &face) == 0) {
            if (FT_Load_Char(face, c, FT_LOAD_NO_SCALE) == 0) advance = 12.0 * static_cast<double>(face->glyph->metrics.horiAdvance) / face->units_per_EM;
            FT_Done_Face(face);
        }
        FT_Done_FreeType(library);
    }
    if (match) FcPatternDestroy(match);
    FcPatternDestroy(pattern);
    FcCharSetDestroy(wanted);
    return advance;
}

TEST_F(PdfExportTest, TextNoInstalledFontHasIsSetInTheSystemFaceItIsDrawnWith)
{
    // Letters no installed font has are drawn from the system font fontconfig picks for them, and the composer sets
    // them with that face's advances, so that the words read back whole: beside the text font (whose Latin letters
    // are A V g h n z) and with no font folder at all.
    double top = 10;
    for (const char* folder : {GALLEY_SOURCE_DIR "/tests/fixtures/text-font", ""}) {
        SCOPED_TRACE(*folder ? "the text font" : "no font folder");
        host::driver::SetFontFolder(driver, folder);
        const UID story = docs.StoryOf(docs.AddTextFrame(1, PMRect(10, top, 290, top + 80), "first version\rWater & Leaf, Vol. 7"));
        top += 100;
        const std::string text = PageText(Export("fallback.pdf"), 1);
        EXPECT_NE(text.find("first version"), std::string::npos) << text;
        EXPECT_NE(text.find("Water & Leaf, Vol. 7"), std::string::npos) << text;

        InterfacePtr<IComposedLines> lines(db, story, UseDefaultIID());
        ASSERT_EQ(lines->GetLineCount(), 2);
        const ComposedLine line = lines->GetLine(0);
        EXPECT_EQ(line.glyphs[0].glyph, 0) << "drawn as the character, in the system face";
        const double f = SystemAdvance(U'f');
        ASSERT_GT(f, 0) << "a system font with f";
        EXPECT_NEAR(line.glyphs[0].advance.Value(), f, 1e-6);
        EXPECT_NE(line.glyphs[0].advance.Value(), 6.0) << "not half an em";
        const ComposedLine water = lines->GetLine(1);
        EXPECT_NEAR(water.glyphs[19].advance.Value(), SystemAdvance(U'7'), 1e-6);
    }
    // The page names the system face for text drawn as characters, at the places the composer set them.
    const std::string svg = docs.RenderSvg();
    std::smatch words;
    ASSERT_TRUE(std::regex_search(svg, words, std::regex(R"re(<text x="([-\d. ]+)" y="[-\d.]+" font-family="([^"]+)" font-size="12">first version</text>)re")))
        << svg;
    EXPECT_NE(words[2].str().find("DejaVu"), std::string::npos) << words[2];
}

TEST_F(PdfExportTest, WithNoFontFolderAVerticalLineSetsItsCharactersInTheSystemFaces)
{
    // Latin lies turned with the advances of the system face it is drawn in; an ideograph stands upright in the
    // em of the system's CJK face, in the middle of the column.
    const UID story = docs.StoryOf(docs.AddTextFrame(1, PMRect(100, 20, 140, 200), "中ab"));
    InterfacePtr<IVerticalStory> vertical(Ref(story), UseDefaultIID());
    ASSERT_EQ(vertical->SetVertical(kTrue), kSuccess);
    InterfacePtr<IComposedLines> lines(db, story, UseDefaultIID());
    ASSERT_EQ(lines->GetLineCount(), 1);
    const ComposedLine line = lines->GetLine(0);
    EXPECT_FALSE(line.glyphs[0].turned);
    EXPECT_NEAR(line.glyphs[0].advance.Value(), 12, 1e-9);
    EXPECT_NEAR(line.glyphs.Across(0).Value(), 0, 1e-6) << "an em wide, across the whole column";
    EXPECT_NEAR(line.glyphs.Rise(0).Value(), 0.12 * 12, 1e-6) << "its em box 0.88 em above its baseline";
    for (int32 k : {1, 2}) {
        EXPECT_TRUE(line.glyphs[k].turned) << k;
        EXPECT_EQ(line.glyphs[k].glyph, 0) << "drawn as the character, in the system face";
    }
    EXPECT_NEAR(line.glyphs[2].advance.Value(), SystemAdvance(U'b'), 1e-6);
    EXPECT_NE(line.glyphs[2].advance.Value(), 6.0) << "not half an em";
}

TEST_F(PdfExportTest, WithNoFontFolderVerticalPunctuationIsDrawnInItsVerticalFormsAtTheTopRightOfItsEmBox)
{
    // A comma and a full stop down a column at 40 points are drawn from the system face's vertical forms: their ink
    // lies in the upper right quarter of their em boxes (the forms across lie at the lower left), and the text reads
    // back whole.
    const UID story = docs.StoryOf(docs.AddTextFrame(1, PMRect(100, 20, 160, 300), "\u4E2D\uFF0C\u6587\u3002"));
    styles.SetLocal(story, 0, 4, "point-size", "40");
    InterfacePtr<IVerticalStory> vertical(Ref(story), UseDefaultIID());
    ASSERT_EQ(vertical->SetVertical(kTrue), kSuccess);
    InterfacePtr<IComposedLines> lines(db, story, UseDefaultIID());
    ASSERT_EQ(lines->GetLineCount(), 1);
    const ComposedLine line = lines->GetLine(0);
    const fs::path pdf = Export("vertical-punctuation.pdf");
    EXPECT_NE(PageText(pdf, 1).find("\u4E2D"), std::string::npos);
    const Rendering page(pdf, 1);
    ASSERT_TRUE(page.Valid());
    for (int k : {1, 3}) {
        SCOPED_TRACE(k);
        const double left = line.origin.X().Value(), top = (line.origin.Y() + line.glyphs[k].x).Value() - 40;
        const auto [x, y, dark] = page.InkCentre(static_cast<int>(left), static_cast<int>(top), 40);
        ASSERT_GT(dark, 10);
        EXPECT_GT(x - left, 24) << "right of the middle";
        EXPECT_LT(y - top, 16) << "above the middle";
    }
}

TEST_F(PdfExportTest, ASvgPageAndItsPdfDrawTheSameGlyphs)
{
    // Chinese down a column and across a line, in a font folder that lacks some of its characters (the faces that
    // stand in for it draw those, and the punctuation beside them) and with none, in Simplified and Traditional
    // Chinese: the SVG page (rendered by rsvg-convert) and the PDF (by pdftoppm) at two pixels a point draw ink in the
    // same places, but for the edges of their glyphs.
    struct Case {
        const char* name;
        bool folder;
        bool vertical;
        const char* language;
        const char* text;
    };
    const char* const punctuation = "\u4EBA\u8AAA\uFF1A\u300C\u597D\u8336\u300D\uFF0C\u201C\u51CD\u9802\u201D\u2026\u2026\u5B8C\u3002";
    const char* const traditional = "\u4EBA\uFF0C\u8AAA\uFF1A\u300D\uFF0C\u4EBA\u3002\u4E2D\u3001";
    for (const Case& c : {Case{"down, a folder lacking characters", true, true, "", punctuation},
                          Case{"down, a folder lacking characters, Traditional", true, true, "zh-Hant", traditional},
                          Case{"down, no font folder, Traditional", false, true, "zh-Hant", traditional},
                          Case{"across, a folder lacking characters, Traditional", true, false, "zh-Hant", traditional}}) {
        SCOPED_TRACE(c.name);
        host::driver::SetFontFolder(driver, c.folder ? GALLEY_SOURCE_DIR "/tests/fixtures/punct-font" : "");
        docs.Close();
        db = docs.New("Marks", 200, 300);
        docs.AddSpread(1);
        const int32 length = static_cast<int32>(WideString(c.text).CharCount());
        const UID story = docs.StoryOf(c.vertical ? docs.AddTextFrame(1, PMRect(60, 20, 120, 280), c.text) : docs.AddTextFrame(1, PMRect(10, 20, 190, 80), c.text));
        styles.SetLocal(story, 0, length, "point-size", "20");
        if (*c.language) styles.SetLocal(story, 0, length, "language", c.language);
        if (c.vertical) {
            InterfacePtr<IVerticalStory> vertical(Ref(story), UseDefaultIID());
            ASSERT_EQ(vertical->SetVertical(kTrue), kSuccess);
        }
        const fs::path pdf = Export("same-glyphs.pdf");
        const fs::path svg = pdf.parent_path() / "same-glyphs.svg";
        const std::string page = docs.RenderSvg();
        std::ofstream(svg) << page;
        std::smatch box, sheet;
        ASSERT_TRUE(std::regex_search(page, box, std::regex(R"re(viewBox="([-\d.]+) ([-\d.]+))re")));
        ASSERT_TRUE(std::regex_search(page, sheet, std::regex(R"re(<rect data-page="\d+" x="([-\d.]+)" y="([-\d.]+)")re")));
        ASSERT_EQ(RunCommand("rsvg-convert -z 2 -o " + Quoted(svg.string() + ".png") + " " + Quoted(svg)).second, 0);
        ASSERT_EQ(RunCommand("pdftoppm -r 144 -f 1 -l 1 -singlefile -png " + Quoted(pdf) + " " + Quoted(pdf.string())).second, 0);
        const int left = static_cast<int>(std::lround((std::stod(sheet[1]) - std::stod(box[1])) * 2));
        const int top = static_cast<int>(std::lround((std::stod(sheet[2]) - std::stod(box[2])) * 2));
        const Ink drawn(svg.string() + ".png", left, top, 400, 600), printed(pdf.string() + ".png", 0, 0, 400, 600);
        ASSERT_TRUE(drawn.Valid() && printed.Valid());
        EXPECT_GT(printed.Count(), 400) << "the text is drawn";
        EXPECT_LE(drawn.Beyond(printed) + printed.Beyond(drawn), printed.Count() / 100);
    }
}

TEST_F(PdfExportTest, TraditionalChineseDownAColumnDrawsItsMarksInTheMiddleOfTheirEmBoxes)
{
    // ，and 。 down a column at 40 points with no font folder, in the Traditional system face: their ink lies in the
    // middle of their em boxes, as across (Simplified Chinese draws them at the upper right).
    const UID story = docs.StoryOf(docs.AddTextFrame(1, PMRect(100, 20, 160, 300), "\u4E2D\uFF0C\u6587\u3002"));
    styles.SetLocal(story, 0, 4, "point-size", "40");
    styles.SetLocal(story, 0, 4, "language", "zh-Hant");
    InterfacePtr<IVerticalStory> vertical(Ref(story), UseDefaultIID());
    ASSERT_EQ(vertical->SetVertical(kTrue), kSuccess);
    InterfacePtr<IComposedLines> lines(db, story, UseDefaultIID());
    ASSERT_EQ(lines->GetLineCount(), 1);
    const ComposedLine line = lines->GetLine(0);
    const Rendering page(Export("traditional-marks.pdf"), 1);
    ASSERT_TRUE(page.Valid());
    for (int k : {1, 3}) {
        SCOPED_TRACE(k);
        const double left = line.origin.X().Value(), top = (line.origin.Y() + line.glyphs[k].x).Value() - 40;
        const auto [x, y, dark] = page.InkCentre(static_cast<int>(left), static_cast<int>(top), 40);
        ASSERT_GT(dark, 10);
        EXPECT_NEAR(x - left, 20, 8) << "across the middle";
        EXPECT_NEAR(y - top, 20, 8) << "down the middle";
    }
}

TEST_F(PdfExportTest, AVariationSequenceReadsBackAsWrittenWithOrWithoutAFontFolder)
{
    // 礼 U+FE00 is drawn with the face's glyph for the sequence, which its character map gives U+FA18 too: the file's
    // text is still the characters written.
    for (const char* folder : {"", GALLEY_SOURCE_DIR "/tests/fixtures/punct-font"}) {
        SCOPED_TRACE(*folder ? "a font folder" : "no font folder");
        host::driver::SetFontFolder(driver, folder);
        docs.AddTextFrame(1, PMRect(10, 10, 290, 100), "\u793C\uFE00\u793C");
        const std::string text = PageText(Export("variation.pdf"), 1);
        EXPECT_NE(text.find("\u793C\uFE00\u793C"), std::string::npos) << text;
        EXPECT_EQ(text.find("\uFA18"), std::string::npos) << text;
    }
}

TEST_F(PdfExportTest, AnUprightColumnOfFiveEmsStandsInsideItsFrameFiveEmsHigh)
{
    // Five ideographs at 16 points down a frame 80 points high, in "Galley Fixed", whose ideographs reach 0.81 em
    // above the baseline and 0.07 em below it: each stands in its em box (0.88 em above the baseline), so that the
    // last one's ink ends 0.8 points above the frame's bottom, where its em box's bottom lies 0.12 em below it.
    InstallFixedFont();
    const UID story = docs.StoryOf(docs.AddTextFrame(1, PMRect(100, 20, 120, 100), "中中中中中"));
    styles.SetLocal(story, 0, 6, "point-size", "16");
    InterfacePtr<IVerticalStory> vertical(Ref(story), UseDefaultIID());
    ASSERT_EQ(vertical->SetVertical(kTrue), kSuccess);
    const Rendering page(Export("column.pdf"), 1);
    ASSERT_TRUE(page.Valid());
    const auto inked = [&](int y) {
        int dark = 0;
        for (int x = 106; x < 118; ++x) dark += page.At(x, y).r < 128;  // the em column: 104 to 120
        return dark;
    };
    EXPECT_GT(inked(98), 6) << "the last glyph's ink down to 99.2";
    EXPECT_EQ(inked(100), 0) << "nothing below the frame";
    EXPECT_EQ(inked(101), 0) << "nothing below the frame";
    EXPECT_GT(inked(22), 6) << "the first glyph's ink from 21.1";
}

TEST_F(PdfExportTest, AFontChangedWhileTheProgramRunsIsStillSetDrawnAndExportedFromTheBytesItWasReadAs)
{
    const fs::path folder = fs::path(GALLEY_TEST_OUTPUT_DIR) / "pdf-export" / "changed-font";
    fs::remove_all(folder);
    fs::create_directories(folder);
    const fs::path font = folder / "GalleyText-Regular.ttf";
    fs::copy_file(GALLEY_SOURCE_DIR "/tests/fixtures/text-font/GalleyText-Regular.ttf", font);
    host::driver::SetFontFolder(driver, folder);
    // At 10 points in the fixture font: A kerned before V 5.7, V 6.5, 1 4.2, figures 5.6, comma and full stop 3,
    // % 9 (a font that cannot be read would set them as half an em each, 5).
    const auto widthOf = [&](UID story) {
        InterfacePtr<IComposedLines> lines(db, story, UseDefaultIID());
        return lines && lines->GetLineCount() == 1 ? lines->GetLine(0).width.Value() : -1.0;
    };
    const auto frame = [&](const std::string& text, double top) {
        const UID story = docs.StoryOf(docs.AddTextFrame(1, PMRect(10, top, 290, top + 40), text));
        styles.SetLocal(story, 0, static_cast<int32>(text.size()), "point-size", "10");
        return story;
    };
    // Set (and shaped) before the file changes; its outlines are first asked for after.
    ASSERT_NEAR(widthOf(frame("AV1,843.5%", 10)), 53.8, 1e-9);

    struct Change {
        const char* what;
        std::function<void()> make;
        const char* text;  // never set before: shaped after the change
    };
    const std::vector<Change> changes = {
        {"cut to 0 bytes in place", [&] { fs::resize_file(font, 0); }, "1,843.5%AV"},
        {"replaced by a named pipe", [&] { fs::remove(font); ASSERT_EQ(::mkfifo(font.c_str(), 0600), 0); }, "%AV1,843.5"},
        {"replaced by a link to /dev/zero", [&] { fs::remove(font); fs::create_symlink("/dev/zero", font); }, "5%AV1,843."},
    };
    double top = 60;
    for (const Change& change : changes) {
        SCOPED_TRACE(change.what);
        change.make();
        EXPECT_NEAR(widthOf(frame(change.text, top)), 53.8, 1e-9);
        top += 50;
        // Drawn as the font's outlines, none as text in a fallback font.
        const std::string svg = docs.RenderSvg();
        EXPECT_NE(svg.find("<use data-char=\"%\""), std::string::npos);
        EXPECT_EQ(svg.find("<text"), std::string::npos);
        // Exported with the font embedded, its text searchable.
        const fs::path pdf = Export("changed-font.pdf");
        EXPECT_NE(PageText(pdf, 1).find(change.text), std::string::npos) << PageText(pdf, 1);
        const std::string fonts = RunCommand("pdffonts " + Quoted(pdf)).first;
        EXPECT_NE(fonts.find("GalleyText-Regular"), std::string::npos) << fonts;
    }
}

// A fontconfig configuration file `conf` whose fonts are those of `folder` (its cache beside them).
fs::path FontConfigurationOf(const fs::path& folder, const fs::path& conf)
{
    std::ofstream(conf) << "<?xml version=\"1.0\"?>\n<fontconfig><dir>" << folder.string() << "</dir><cachedir>"
                        << (folder.parent_path() / "cache").string() << "</cachedir></fontconfig>\n";
    return conf;
}

// The system fonts become a copy of `font` alone, in a scratch folder `name` made afresh; returns the copy.
fs::path SystemFontsOfOnly(host::driver::Driver& driver, const char* name, const fs::path& font)
{
    const fs::path scratch = fs::path(GALLEY_TEST_OUTPUT_DIR) / "pdf-export" / name;
    fs::remove_all(scratch);
    fs::create_directories(scratch / "fonts");
    const fs::path copy = scratch / "fonts" / font.filename();
    fs::copy_file(font, copy);
    host::driver::SetSystemFontConfiguration(driver, FontConfigurationOf(scratch / "fonts", scratch / "fonts.conf"));
    return copy;
}

// Gives the system fonts their own configuration again when it goes.
struct SystemFontsAgain {
    host::driver::Driver& driver;
    ~SystemFontsAgain() { host::driver::SetSystemFontConfiguration(driver, {}); }
};

TEST_F(PdfExportTest, ASystemFaceIsDrawnFromTheBytesTheComposerReadNeverFromItsFileAgain)
{
    // The system fonts are those of a scratch folder: one font, which has the ideographs 𠀀 𠀁 𠀂 (0.7, 0.8 and 0.9
    // em wide) that no installed font has. They lie beyond the Basic Multilingual Plane, where no face chosen for a
    // character before this configuration is remembered.
    const fs::path fallback = SystemFontsOfOnly(driver, "system-fonts", GALLEY_SOURCE_DIR "/tests/fixtures/system-font/GalleyExtra-Regular.ttf");
    const SystemFontsAgain again{driver};

    host::driver::SetFontFolder(driver, GALLEY_SOURCE_DIR "/tests/fixtures/fonts");
    const UID story = docs.StoryOf(docs.AddTextFrame(1, PMRect(10, 10, 290, 100), "一𠀀𠀁𠀂二"));
    InterfacePtr<IComposedLines> lines(db, story, UseDefaultIID());
    ASSERT_EQ(lines->GetLineCount(), 1);
    // Set with the system face's advances at 12 points (the fixed metrics would give each an em).
    const double width = lines->GetLine(0).width.Value();
    EXPECT_NEAR(width, 12 + 12 * (0.7 + 0.8 + 0.9) + 12, 1e-9);
    const fs::path first = Export("system-face.pdf");
    EXPECT_NE(PageText(first, 1).find("一𠀀𠀁𠀂二"), std::string::npos) << PageText(first, 1);
    EXPECT_NE(RunCommand("pdffonts " + Quoted(first)).first.find("GalleyExtra-Regular"), std::string::npos);
    const std::string drawn = Bytes(first);

    struct Change {
        const char* what;
        std::function<void()> make;
    };
    const std::vector<Change> changes = {
        {"replaced by a font without those ideographs", [&] {
             fs::remove(fallback);
             fs::copy_file(GALLEY_SOURCE_DIR "/tests/fixtures/fonts/GalleyCafe-Regular.ttf", fallback);
         }},
        {"replaced by a named pipe", [&] { fs::remove(fallback); ASSERT_EQ(::mkfifo(fallback.c_str(), 0600), 0); }},
    };
    for (const Change& change : changes) {
        SCOPED_TRACE(change.what);
        change.make();
        // Exported as before, byte for byte; an export that waits on the pipe is let go by a writer after a while.
        auto exported = std::async(std::launch::async, [&] { return Export("system-face-changed.pdf"); });
        if (exported.wait_for(std::chrono::seconds(20)) != std::future_status::ready) {
            ADD_FAILURE() << "the export opened the font file again and waits on it";
            const int writer = ::open(fallback.c_str(), O_RDWR | O_NONBLOCK);
            exported.wait();
            if (writer >= 0) ::close(writer);
        }
        EXPECT_TRUE(Bytes(exported.get()) == drawn);
        EXPECT_EQ(lines->GetLine(0).width.Value(), width);
    }
}

TEST_F(PdfExportTest, TextIsSetAgainInTheSystemFacesOfEachNewConfiguration)
{
    // '%' is in no installed font: it is set in the system face chosen for it, 0.9 em wide in the text font's
    // folder, half an em in the fixed font's. Each configuration sets it its own way, as often as it comes back.
    const fs::path scratch = fs::path(GALLEY_TEST_OUTPUT_DIR) / "pdf-export" / "system-fonts-again";
    fs::remove_all(scratch);
    const auto configuration = [&](const char* name, const fs::path& font) {
        fs::create_directories(scratch / name);
        fs::copy_file(font, scratch / name / font.filename());
        return FontConfigurationOf(scratch / name, scratch / (std::string(name) + ".conf"));
    };
    const fs::path text = configuration("text", GALLEY_SOURCE_DIR "/tests/fixtures/text-font/GalleyText-Regular.ttf");
    const fs::path fixed = configuration("fixed", GALLEY_SOURCE_DIR "/tests/fixtures/fixed-font/GalleyFixed-Regular.ttf");
    const SystemFontsAgain again{driver};

    host::driver::SetFontFolder(driver, GALLEY_SOURCE_DIR "/tests/fixtures/fonts");
    const UID story = docs.StoryOf(docs.AddTextFrame(1, PMRect(10, 10, 290, 100), "一%二"));
    InterfacePtr<IComposedLines> lines(db, story, UseDefaultIID());
    const std::vector<std::pair<fs::path, double>> steps = {{text, 10.8}, {fixed, 6}, {text, 10.8}, {fixed, 6}};
    for (const auto& [conf, advance] : steps) {
        SCOPED_TRACE(conf.filename().string());
        host::driver::SetSystemFontConfiguration(driver, conf);
        ASSERT_EQ(lines->GetLineCount(), 1);
        const ComposedLine line = lines->GetLine(0);
        ASSERT_GE(line.glyphs.size(), 3u);
        EXPECT_NEAR(line.glyphs[1].advance.Value(), advance, 1e-9);
        EXPECT_NEAR(line.width.Value(), 12 + advance + 12, 1e-9);
    }
}

TEST_F(PdfExportTest, ASystemFaceChosenFromACollectionIsReadAloneAndDrawnFromThoseBytes)
{
    // The one system font file is a collection whose second font (after a Galley Sans Regular) has the ideographs
    // 𠀀 𠀁 𠀂 (0.7, 0.8 and 0.9 em wide) that no installed font has: that font's tables are read alone, and the
    // page draws it from them.
    SystemFontsOfOnly(driver, "system-collection", GALLEY_SOURCE_DIR "/tests/fixtures/system-font/GalleyExtra.ttc");
    const SystemFontsAgain again{driver};

    host::driver::SetFontFolder(driver, GALLEY_SOURCE_DIR "/tests/fixtures/fonts");
    const UID story = docs.StoryOf(docs.AddTextFrame(1, PMRect(10, 10, 290, 100), "一𠀀𠀁𠀂二"));
    InterfacePtr<IComposedLines> lines(db, story, UseDefaultIID());
    ASSERT_EQ(lines->GetLineCount(), 1);
    EXPECT_NEAR(lines->GetLine(0).width.Value(), 12 + 12 * (0.7 + 0.8 + 0.9) + 12, 1e-9);
    const fs::path pdf = Export("system-collection.pdf");
    EXPECT_NE(PageText(pdf, 1).find("一𠀀𠀁𠀂二"), std::string::npos) << PageText(pdf, 1);
    const std::string fonts = RunCommand("pdffonts " + Quoted(pdf)).first;
    EXPECT_NE(fonts.find("GalleyExtra-Regular"), std::string::npos) << fonts;
    EXPECT_EQ(fonts.find("GalleySans-Regular"), std::string::npos) << fonts;
}

}  // namespace

// What a page canvas is asked to draw, one line of text an operation (each character with its font, place and
// colour).
class DrawingLog final : public host::doc::PageCanvas {
public:
    bool DrawsGuides() const override { return false; }
    void Begin(const std::string& tag, const PMMatrix* transform, bool, const std::string&) override
    {
        fLog.push_back("begin " + tag + (transform ? " " + Text(*transform) : std::string()));
    }
    void End() override { fLog.push_back("end"); }
    void Shape(const std::string& tag, const host::doc::PathList&, const PMMatrix& m, const std::string& fill, const std::string& stroke,
               double) override
    {
        fLog.push_back("shape " + tag + " " + Text(m) + " " + fill + " " + stroke);
    }
    void Rule(const std::string& tag, const PMRect& box, const std::string&, double) override
    {
        fLog.push_back("rule " + tag + " " + std::to_string(box.Left().Value()) + " " + std::to_string(box.Top().Value()));
    }
    void Picture(const std::vector<uint8>&, const PMMatrix& m, const PMRect&) override { fLog.push_back("picture " + Text(m)); }
    void Recorded(const RecordingGraphicsPort& port) override { fLog.push_back("recorded " + std::to_string(port.Ops().size())); }
    void Line(const std::vector<host::doc::DrawnCharacter>& characters, const ComposedLine&) override
    {
        for (const host::doc::DrawnCharacter& c : characters) fLog.push_back("char " + Text(c));
    }
    void Ruby(const host::doc::DrawnCharacter& c) override { fLog.push_back("ruby " + Text(c)); }
    void ListNumber(const std::string& text, const std::vector<host::doc::DrawnCharacter>&, const ComposedLine&) override
    {
        fLog.push_back("list " + text);
    }
    const std::vector<std::string>& Log() const { return fLog; }

private:
    static std::string Text(const PMMatrix& m)
    {
        std::string out;
        for (const PMReal& v : {m.A(), m.B(), m.C(), m.D(), m.Tx(), m.Ty()}) out += std::to_string(v.Value()) + " ";
        return out;
    }
    static std::string Text(const host::doc::DrawnCharacter& c)
    {
        std::string out = std::to_string(uint32(c.character)) + " " + (c.font ? c.font->family : std::string("-")) + " " + Text(c.matrix) +
                          std::to_string(c.glyph);
        if (!c.colour) return out + " none";
        return out + " " + std::to_string(c.colour->r) + "," + std::to_string(c.colour->g) + "," + std::to_string(c.colour->b);
    }
    std::vector<std::string> fLog;
};

// Spreads drawn one after another by one drawer (as the exports draw a book) show what each drawn alone shows:
// two stories threaded over the pages keep their own fonts, colours and footnote numbers from page to page.
TEST_F(PdfExportTest, SpreadsDrawnInTurnShowWhatEachDrawnAloneShows)
{
    host::driver::SetFontFolder(driver, GALLEY_SOURCE_DIR "/tests/fixtures/fonts");
    const std::string serif = std::to_string(host::driver::AddDocumentFontFamily(driver, "Galley Serif").Get());
    const std::string text = "一二三四五六七八九十一二三四五六七八九十一二三四五六七八九十一二三四五六七八九十";
    UID stories[2];
    for (int s = 0; s < 2; ++s) {
        const double top = 20 + 200 * s;
        UID previous;
        for (int32 page = 1; page <= 3; ++page) {
            const UID frame = docs.AddTextFrame(page, PMRect(20, top, 140, top + 60), page == 1 ? text : std::string());
            if (page == 1) stories[s] = docs.StoryOf(frame);
            else docs.Link(previous, frame);
            previous = frame;
        }
    }
    const int32 length = static_cast<int32>(host::unicode::DecodeUTF8(text).size());
    // The first story in the fixture font and red, the second in the default font and blue; each with two notes
    // of its own, one on each of its first two pages.
    styles.SetLocal(stories[0], 0, length, "font-family", serif);
    styles.SetLocal(stories[0], 0, length, "point-size", "20");
    styles.SetLocal(stories[0], 0, length, "fill-swatch", std::to_string(styles.CreateSwatch("Red", "rgb", {1, 0, 0}).Get()));
    styles.SetLocal(stories[1], 0, length, "point-size", "16");
    styles.SetLocal(stories[1], 0, length, "fill-swatch", std::to_string(styles.CreateSwatch("Blue", "rgb", {0, 0, 1}).Get()));
    for (const UID story : stories) {
        host::driver::Footnotes(driver).Add(story, 2, "Note");
        host::driver::Footnotes(driver).Add(story, length - 2, "Later");
    }

    const host::doc::Document& doc = *host::doc::AsDocument(db);
    const std::vector<UID>& spreads = doc.Root().Extra().spreads;
    ASSERT_EQ(spreads.size(), 2u);
    DrawingLog inTurn;
    host::doc::SpreadDrawer drawer(doc, inTurn);
    std::vector<std::string> alone, second;
    // The second spread twice, as an export draws a spread for each of its pages.
    for (const UID spread : {spreads[0], spreads[1], spreads[1]}) {
        DrawingLog log;
        host::doc::DrawSpread(doc, spread, log);
        alone.insert(alone.end(), log.Log().begin(), log.Log().end());
        if (spread == spreads[1]) second = log.Log();
        drawer.Draw(spread);
    }
    EXPECT_EQ(inTurn.Log(), alone);
    // The second spread shows both stories' text, each in its own colour.
    auto inColour = [&](const char* rgb) {
        return std::count_if(second.begin(), second.end(), [&](const std::string& op) { return op.rfind("char ", 0) == 0 && op.find(rgb) != std::string::npos; });
    };
    EXPECT_GT(inColour(" 1.000000,0.000000,0.000000"), 5);
    EXPECT_GT(inColour(" 0.000000,0.000000,1.000000"), 5);
}
