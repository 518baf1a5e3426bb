// Placing files into frames (linked graphics), graphics stored in the document, file addresses, and the
// PDF export provider.
#include <algorithm>
#include <cctype>
#include <charconv>
#include <cmath>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <optional>
#include <sstream>

#include "base/SafeWrite.h"
#include "document/DocImpl.h"
#include "document/DocumentsArea.h"
#include "document/HostCommands.h"
#include "document/PageNumbers.h"
#include "document/TextDrawing.h"
#include "fonts/GlyphLookup.h"
#include "host/base/WideString.h"
#include "host/core/CreateObject.h"
#include "host/document/IDocument.h"
#include "host/document/IStoredData.h"
#include "host/document/Utils.h"
#include "host/place/Place.h"
#include "host/plugin/IK2ServiceProvider.h"
#include "host/styles/StyleIDs.h"
#include "host/ui/CAlert.h"
#include "place/PdfPaths.h"
#include "styles/AttrValue.h"
#include "styles/StyleModel.h"

namespace host::doc {
namespace {

std::string PdfNumber(double v)
{
    std::ostringstream out;
    out.setf(std::ios::fixed);
    out.precision(2);
    out << (std::abs(v) < 0.005 ? 0.0 : v);
    return out.str();
}

}  // namespace

std::optional<std::string> PdfPathOf(const std::string& d, const PMMatrix& toPage)
{
    std::string out;
    const char* at = d.c_str();
    const char* end = at + d.size();
    char command = 0;
    PMPoint current, start;
    bool open = false;  // a subpath is begun: lines and curves may follow
    auto number = [&](double& v) {
        while (at < end && (*at == ' ' || *at == ',')) ++at;
        const auto [stop, error] = std::from_chars(at, end, v);
        if (error != std::errc() || !std::isfinite(v)) return false;
        at = stop;
        return true;
    };
    auto point = [&](PMPoint& p) {
        double px = 0, py = 0;
        if (!number(px) || !number(py)) return false;
        p = PMPoint(px, py);
        return true;
    };
    auto put = [&](const PMPoint& p) {
        const PMPoint q = toPage.Transform(p);
        out += PdfNumber(q.X().Value()) + ' ' + PdfNumber(q.Y().Value()) + ' ';
    };
    while (true) {
        while (at < end && (*at == ' ' || *at == ',')) ++at;
        if (at == end) break;
        if (std::isalpha(static_cast<unsigned char>(*at))) command = *at++;
        PMPoint a, b, c;
        if (command != 'M' && !open) return std::nullopt;
        switch (command) {
        case 'M':
            if (!point(a)) return std::nullopt;
            put(a);
            out += "m\n";
            current = start = a;
            open = true;
            command = 'L';  // further pairs are lines
            break;
        case 'L':
            if (!point(a)) return std::nullopt;
            put(a);
            out += "l\n";
            current = a;
            break;
        case 'Q':
            if (!point(a) || !point(b)) return std::nullopt;
            // The cubic with the quadratic's ends and its control points two thirds of the way to the control.
            put(PMPoint(current.X() + (a.X() - current.X()) * 2 / 3, current.Y() + (a.Y() - current.Y()) * 2 / 3));
            put(PMPoint(b.X() + (a.X() - b.X()) * 2 / 3, b.Y() + (a.Y() - b.Y()) * 2 / 3));
            put(b);
            out += "c\n";
            current = b;
            break;
        case 'C':
            if (!point(a) || !point(b) || !point(c)) return std::nullopt;
            put(a);
            put(b);
            put(c);
            out += "c\n";
            current = c;
            break;
        case 'Z':
        case 'z':
            out += "h\n";
            open = false;
            command = 0;
            break;
        default: return std::nullopt;
        }
    }
    return out;
}

namespace {

// ---- Graphics stored in the document ----

class EmbeddedDataImpl final : public DocImpl<IEmbeddedData> {
public:
    using DocImpl::DocImpl;
    UID GetDataUID() const override { return Rec() && !Rec()->Extra().data.empty() ? Self() : kInvalidUID; }
};
HOST_IMPLEMENTATION(EmbeddedDataImpl, kEmbeddedDataImpl);

class StoredDataImpl final : public DocImpl<IStoredData> {
public:
    using DocImpl::DocImpl;
    int32 GetSize() const override { return Rec() ? static_cast<int32>(Rec()->Extra().data.size()) : 0; }
    ErrorCode WriteData(IPMStream* stream) const override
    {
        const Record* r = Rec();
        if (!r || r->Extra().data.empty() || !stream || !stream->IsWriting()) return kFailure;
        std::vector<uint8> bytes = r->Extra().data;
        const std::size_t written = stream->XferByte(bytes.data(), bytes.size());
        return written == bytes.size() && stream->GetStreamState() == kStreamStateGood ? kSuccess : kFailure;
    }
};
HOST_IMPLEMENTATION(StoredDataImpl, kStoredDataImpl);

// ---- Reading file kinds and sizes ----

struct FileKind {
    ClassID cls = kInvalidClass;
    double width = 100;  // points (one pixel is one point)
    double height = 100;
};

bool StartsWith(const std::vector<uint8>& b, std::initializer_list<uint8> head)
{
    return b.size() >= head.size() && std::equal(head.begin(), head.end(), b.begin());
}

uint32 BigEndian(const std::vector<uint8>& b, std::size_t at, int bytes)
{
    uint32 v = 0;
    for (int i = 0; i < bytes; ++i) v = (v << 8) | b[at + static_cast<std::size_t>(i)];
    return v;
}

uint32 LittleEndian(const std::vector<uint8>& b, std::size_t at, int bytes)
{
    uint32 v = 0;
    for (int i = bytes - 1; i >= 0; --i) v = (v << 8) | b[at + static_cast<std::size_t>(i)];
    return v;
}

void JpegSize(const std::vector<uint8>& b, FileKind& k)
{
    std::size_t i = 2;
    while (i + 9 < b.size()) {
        if (b[i] != 0xFF) return;
        const uint8 marker = b[i + 1];
        const std::size_t length = BigEndian(b, i + 2, 2);
        if (marker >= 0xC0 && marker <= 0xCF && marker != 0xC4 && marker != 0xC8 && marker != 0xCC) {
            k.height = BigEndian(b, i + 5, 2);
            k.width = BigEndian(b, i + 7, 2);
            return;
        }
        i += 2 + length;
    }
}

void PdfSize(const std::vector<uint8>& b, FileKind& k)
{
    const std::string text(b.begin(), b.end());
    const auto at = text.find("/MediaBox");
    if (at == std::string::npos) return;
    std::istringstream in(text.substr(text.find('[', at) + 1, 80));
    double x0 = 0, y0 = 0, x1 = 0, y1 = 0;
    if (in >> x0 >> y0 >> x1 >> y1 && x1 > x0 && y1 > y0) {
        k.width = x1 - x0;
        k.height = y1 - y0;
    }
}

FileKind Sniff(const std::vector<uint8>& b)
{
    FileKind k;
    if (StartsWith(b, {0x89, 'P', 'N', 'G', 0x0D, 0x0A, 0x1A, 0x0A})) {
        k.cls = kImageItemBoss;
        if (b.size() >= 24) {
            k.width = BigEndian(b, 16, 4);
            k.height = BigEndian(b, 20, 4);
        }
    } else if (StartsWith(b, {0xFF, 0xD8})) {
        k.cls = kImageItemBoss;
        JpegSize(b, k);
    } else if (StartsWith(b, {'G', 'I', 'F', '8'})) {
        k.cls = kImageItemBoss;
        if (b.size() >= 10) {
            k.width = LittleEndian(b, 6, 2);
            k.height = LittleEndian(b, 8, 2);
        }
    } else if (StartsWith(b, {'B', 'M'})) {
        k.cls = kImageItemBoss;
        if (b.size() >= 26) {
            k.width = LittleEndian(b, 18, 4);
            k.height = LittleEndian(b, 22, 4);
        }
    } else if (StartsWith(b, {'I', 'I', 0x2A, 0x00}) || StartsWith(b, {'M', 'M', 0x00, 0x2A}) ||
               StartsWith(b, {'R', 'I', 'F', 'F'})) {
        k.cls = kImageItemBoss;
    } else if (StartsWith(b, {'%', 'P', 'D', 'F'})) {
        k.cls = kPDFItemBoss;
        PdfSize(b, k);
    } else if (StartsWith(b, {'%', '!', 'P', 'S'}) || StartsWith(b, {0xC5, 0xD0, 0xD3, 0xC6})) {
        k.cls = kEPSItemBoss;
    } else if (StartsWith(b, {0xD7, 0xCD, 0xC6, 0x9A}) || StartsWith(b, {0x01, 0x00, 0x09, 0x00})) {
        k.cls = kWMFItemBoss;
    }
    if (!(k.width > 0) || !(k.height > 0)) k.width = k.height = 100;
    return k;
}

// ---- URIs ----

constexpr const char* kFileScheme = "file://";

class URIUtilsImpl final : public CPMUnknown<IURIUtils> {
public:
    using CPMUnknown::CPMUnknown;
    bool16 IDFileToURI(const IDFile& file, URI& uri) const override
    {
        if (file.IsEmpty()) return kFalse;
        std::error_code ec;
        const auto absolute = std::filesystem::absolute(file.GetPath(), ec);
        if (ec) return kFalse;
        uri = URI(kFileScheme + absolute.lexically_normal().string());
        return kTrue;
    }
    bool16 URIToIDFile(const URI& uri, IDFile& file) const override
    {
        const std::string& text = uri.GetURI();
        if (text.rfind(kFileScheme, 0) != 0 || text.size() == std::strlen(kFileScheme)) return kFalse;
        file = IDFile(text.substr(std::strlen(kFileScheme)));
        return kTrue;
    }
};
HOST_IMPLEMENTATION(URIUtilsImpl, kURIUtilsImpl);

// ---- Place ----

class PlaceDataImpl final : public CPMUnknown<IPlaceData> {
public:
    using CPMUnknown::CPMUnknown;
    void Set(const UIDRef& parent, const K2Vector<PMPoint>& points, int32, int32) override
    {
        fParent = parent;
        fPoints = points;
    }
    UIDRef GetParent() const override { return fParent; }
    K2Vector<PMPoint> GetPoints() const override { return fPoints; }

private:
    UIDRef fParent;
    K2Vector<PMPoint> fPoints;
};
HOST_IMPLEMENTATION(PlaceDataImpl, kPlaceDataImpl);

class ImportResourceCmdDataImpl final : public CPMUnknown<IImportResourceCmdData> {
public:
    using CPMUnknown::CPMUnknown;
    void Set(IDataBase* db, const URI& uri, int32, int32, int32, int32, int32) override
    {
        fDataBase = db;
        fURI = uri;
    }
    IDataBase* GetDataBase() const override { return fDataBase; }
    URI GetURI() const override { return fURI; }

private:
    IDataBase* fDataBase = nullptr;
    URI fURI;
};
HOST_IMPLEMENTATION(ImportResourceCmdDataImpl, kImportResourceCmdDataImpl);

class ImportAndPlaceCmd final : public CCommand {
public:
    explicit ImportAndPlaceCmd(IPMUnknown* boss) : CCommand(boss) { fName = "Place"; }

protected:
    ErrorCode Do() override
    {
        InterfacePtr<IPlaceData> place(this, UseDefaultIID());
        InterfacePtr<IImportResourceCmdData> import(this, UseDefaultIID());
        if (!place || !import) return kInvalidParameterError;
        Document* doc = AsDocument(place->GetParent().GetDataBase());
        if (!doc || !DocumentsArea::Get().IsOpen(doc) || import->GetDataBase() != doc) return kInvalidParameterError;
        const UID parent = place->GetParent().GetUID();
        const Record* p = doc->Get(parent);
        if (!p || p->kind != Kind::PageItem || p->cls == kMultiColumnItemBoss || p->cls == kGroupItemBoss) {
            return kInvalidParameterError;
        }
        IDFile file;
        Utils<IURIUtils> uris;
        if (!uris || !uris->URIToIDFile(import->GetURI(), file)) return kInvalidParameterError;
        std::ifstream in(file.GetPath(), std::ios::binary);
        if (!in) return kFailure;
        const std::vector<uint8> bytes((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
        const FileKind kind = Sniff(bytes);
        if (kind.cls == kInvalidClass) return kFailure;
        const K2Vector<PMPoint> points = place->GetPoints();
        const PMPoint topLeft = points.empty() ? doc->PasteboardBounds(parent).LeftTop() : points[0];
        const PMPoint inParent = doc->InnerToPasteboard(parent).Inverse().Transform(topLeft);
        Path rect;
        rect.points = {PMPathPoint(PMPoint(0, 0)), PMPathPoint(PMPoint(kind.width, 0)), PMPathPoint(PMPoint(kind.width, kind.height)),
                       PMPathPoint(PMPoint(0, kind.height))};
        const UID item = doc->NewItem(kind.cls, parent, {rect}, PMMatrix(1, 0, 0, 1, inParent.X(), inParent.Y()));
        doc->Edit(item).EditExtra().link = file.GetPath().string();
        fItems = UIDList(UIDRef(doc, parent));
        return kSuccess;
    }
};
HOST_IMPLEMENTATION(ImportAndPlaceCmd, kImportAndPlaceCmdImpl);

// ---- PDF export ----

std::string Num(double v) { return PdfNumber(v); }

// The code of a character in the standard font's WinAnsiEncoding; -1 for a character it does not have.
int WinAnsiCode(char32_t c)
{
    if ((c >= 0x20 && c < 0x7F) || (c >= 0xA0 && c <= 0xFF)) return static_cast<int>(c);
    static constexpr char32_t kHigh[32] = {0x20AC, 0,      0x201A, 0x0192, 0x201E, 0x2026, 0x2020, 0x2021, 0x02C6, 0x2030, 0x0160,
                                           0x2039, 0x0152, 0,      0x017D, 0,      0,      0x2018, 0x2019, 0x201C, 0x201D, 0x2022,
                                           0x2013, 0x2014, 0x02DC, 0x2122, 0x0161, 0x203A, 0x0153, 0,      0x017E, 0x0178};
    for (int i = 0; i < 32; ++i) {
        if (kHigh[i] && kHigh[i] == c) return 0x80 + i;
    }
    return -1;
}

// Characters set in the standard font at (x, y) of the page. What the font lacks shows as '?', and then the run
// carries its real characters as the text that readers extract, search and speak.
std::string PdfTextRun(const std::u32string& text, double size, const std::string& x, const std::string& y)
{
    std::string shown;
    std::u16string actual;
    bool stoodIn = false;
    for (char32_t c : text) {
        int code = WinAnsiCode(c);
        if (code < 0) {
            code = '?';
            stoodIn = true;
        }
        if (code == '(' || code == ')' || code == '\\') shown.push_back('\\');
        if (code < 0x80) {
            shown.push_back(static_cast<char>(code));
        } else {
            char octal[8];
            std::snprintf(octal, sizeof octal, "\\%03o", static_cast<unsigned>(code));
            shown += octal;
        }
        unicode::AppendUTF16(actual, c);
    }
    const std::string run = "BT /F1 " + Num(size) + " Tf " + x + ' ' + y + " Td (" + shown + ") Tj ET\n";
    if (!stoodIn) return run;
    std::string hex = "FEFF";
    for (char16_t unit : actual) {
        char four[8];
        std::snprintf(four, sizeof four, "%04X", static_cast<unsigned>(unit));
        hex += four;
    }
    return "/Span << /ActualText <" + hex + "> >> BDC\n" + run + "EMC\n";
}

// The fill colour of text: its fill swatch's, black when it names none; nullopt when the swatch fills nothing.
std::optional<std::string> PdfTextColour(const Document& doc, const Record& story, int32 index)
{
    const auto values = styles::TextValues(doc, story, index);
    const auto swatch = values.find(kGraphicAttrFillSwatchBoss.Get());
    const auto uid = swatch == values.end() ? std::nullopt : styles::DecodeUID(swatch->second);
    if (!uid || !doc.Get(*uid)) return "0 0 0 rg\n";
    if (styles::SwatchHex(doc, *uid) == "none") return std::nullopt;
    double r = 0, g = 0, b = 0;
    styles::SwatchRGB(doc, *uid, &r, &g, &b);
    auto channel = [](double v) { return Num(std::clamp(v, 0.0, 1.0)); };
    return channel(r) + ' ' + channel(g) + ' ' + channel(b) + " rg\n";
}

void CollectTree(const Document& doc, UID item, std::vector<UID>& out)
{
    out.push_back(item);
    for (UID c : doc.Get(item)->children) CollectTree(doc, c, out);
}

// The drawing of one page: item outlines stroked; frame text as the outlines of its glyphs in its colour where
// the host has the font the text names, the rest set in the standard font.
std::string PageContent(const Document& doc, UID spread, UID page)
{
    const PMRect pb = doc.PasteboardBounds(page);
    const double top = pb.Top().Value(), left = pb.Left().Value(), height = pb.Height().Value();
    auto x = [&](PMReal v) { return Num(v.Value() - left); };
    auto y = [&](PMReal v) { return Num(height - (v.Value() - top)); };
    const PMMatrix toPage(1, 0, 0, -1, -left, height + top);
    std::ostringstream out;
    out << "0.5 w\n";
    std::string fill = "0 0 0 rg\n";  // the fill colour in force
    std::vector<UID> items;
    for (UID sl : doc.Get(spread)->children) {
        for (UID item : doc.Get(sl)->children) CollectTree(doc, item, items);
    }
    for (UID item : items) {
        const Record* r = doc.Get(item);
        const PMRect b = doc.PasteboardBounds(item);
        if (b.Right() < pb.Left() || b.Left() > pb.Right() || b.Bottom() < pb.Top() || b.Top() > pb.Bottom()) continue;
        const PMMatrix m = doc.InnerToPasteboard(item);
        for (const Path& path : r->paths) {
            for (std::size_t i = 0; i < path.points.size(); ++i) {
                const PMPoint a = m.Transform(path.points[i].anchor);
                out << x(a.X()) << ' ' << y(a.Y()) << (i == 0 ? " m\n" : " l\n");
            }
            out << (path.closed ? "s\n" : "S\n");
        }
        if (r->cls != kMultiColumnItemBoss || !doc.Get(r->story)) continue;
        const Record* story = doc.Get(r->story);
        const PMMatrix frame = doc.InnerToPasteboard(r->parent);
        TextFonts fonts(doc, *story);
        auto colour = [&](int32 index) {
            const auto c = PdfTextColour(doc, *story, index);
            if (c && *c != fill) out << (fill = *c);
            return c.has_value();
        };
        for (const ComposedLine& line : doc.Compose(r->story).lines) {
            if (line.frame != item) continue;
            // Characters without an outline are set as runs of text, each from its first character's origin; a
            // vertical line sets each on its own.
            std::u32string run;
            PMPoint runAt;
            int32 runIndex = 0;
            auto flush = [&] {
                if (!run.empty() && colour(runIndex)) {
                    const PMPoint o = frame.Transform(runAt);
                    out << PdfTextRun(run, line.pointSize.Value(), x(o.X()), y(o.Y()));
                }
                run.clear();
            };
            auto show = [&](char32_t c, int32 index, PMPoint at) {
                const TextFont& font = fonts.At(index);
                const uint16 glyph = font.font ? fonts::GlyphOfCharacter(font.font.get(), c) : 0;
                const auto outline = glyph ? fonts::GlyphPathOf(font.font.get(), glyph) : std::nullopt;
                const PMMatrix placed(font.matrix.A(), font.matrix.B(), font.matrix.C(), font.matrix.D(), at.X(), at.Y());
                const auto path = outline ? PdfPathOf(*outline, placed.Concat(frame).Concat(toPage)) : std::nullopt;
                if (path) {
                    flush();
                    if (!path->empty() && colour(index)) out << *path << "f\n";
                    return;
                }
                if (line.vertical) flush();
                if (run.empty()) {
                    runAt = at;
                    runIndex = index;
                }
                run.push_back(c);
            };
            for (const ComposedGlyph& g : line.glyphs) {
                const char32_t ch = story->text[static_cast<std::size_t>(g.textIndex)];
                const PMPoint at = GlyphOrigin(line, g);
                if (ch == kPageNumberMarker) {
                    for (char32_t n : unicode::DecodeUTF8(PageNumberText(doc, PageOfTextIndex(doc, r->story, g.textIndex)))) {
                        show(n, g.textIndex, at);
                    }
                    continue;
                }
                if (ch < 0x20 || ch == kTextChar_ObjectReplacementCharacter) continue;
                show(ch, g.textIndex, at);
            }
            flush();
        }
    }
    return out.str();
}

std::string WritePdf(const Document& doc)
{
    std::vector<std::string> objects;  // object n + 1
    objects.push_back("<< /Type /Catalog /Version /1.5 /Pages 2 0 R >>");  // 1.5: text marked with its actual text
    objects.push_back("");  // the page tree, filled in below
    objects.push_back("<< /Type /Font /Subtype /Type1 /BaseFont /Helvetica /Encoding /WinAnsiEncoding >>");
    std::vector<int> kids;
    for (UID spread : doc.Root().Extra().spreads) {
        for (UID page : doc.Get(spread)->Extra().pages) {
            const PMRect pb = doc.PasteboardBounds(page);
            const std::string content = PageContent(doc, spread, page);
            objects.push_back("<< /Length " + std::to_string(content.size()) + " >>\nstream\n" + content + "endstream");
            const int contentObject = static_cast<int>(objects.size());
            objects.push_back("<< /Type /Page /Parent 2 0 R /MediaBox [0 0 " + Num(pb.Width().Value()) + ' ' + Num(pb.Height().Value()) +
                              "] /Resources << /Font << /F1 3 0 R >> >> /Contents " + std::to_string(contentObject) + " 0 R >>");
            kids.push_back(static_cast<int>(objects.size()));
        }
    }
    std::string kidList;
    for (int k : kids) {
        if (!kidList.empty()) kidList.push_back(' ');
        kidList.append(std::to_string(k)).append(" 0 R");
    }
    objects[1] = "<< /Type /Pages /Kids [" + kidList + "] /Count " + std::to_string(kids.size()) + " >>";
    std::string pdf = "%PDF-1.4\n";
    std::vector<std::size_t> offsets;
    for (std::size_t i = 0; i < objects.size(); ++i) {
        offsets.push_back(pdf.size());
        pdf += std::to_string(i + 1) + " 0 obj\n" + objects[i] + "\nendobj\n";
    }
    const std::size_t xref = pdf.size();
    pdf += "xref\n0 " + std::to_string(objects.size() + 1) + "\n0000000000 65535 f \n";
    for (std::size_t off : offsets) {
        char line[24];
        std::snprintf(line, sizeof line, "%010zu 00000 n \n", off);
        pdf += line;
    }
    pdf += "trailer\n<< /Size " + std::to_string(objects.size() + 1) + " /Root 1 0 R >>\nstartxref\n" + std::to_string(xref) + "\n%%EOF\n";
    return pdf;
}

constexpr const char* kPDFFormatName = "Adobe PDF";

class PDFExportProviderImpl final : public CPMUnknown<IExportProvider> {
public:
    using CPMUnknown::CPMUnknown;
    bool16 CanExportThisFormat(IDocument* document, IPMUnknown*, const PMString& format) override
    {
        return document && format == PMString(kPDFFormatName);
    }
    void ExportToFile(const IDFile& file, IDocument* document, IPMUnknown* selection, const PMString& format, int32) override
    {
        if (!CanExportThisFormat(document, selection, format) || file.IsEmpty()) return;
        const Document* doc = AsDocument(document->GetDocDataBase());
        if (!doc) return;
        if (WriteWhole(file.GetPath(), WritePdf(*doc))) return;
        PMString failed("The PDF file could not be written: " + file.GetPath().string());
        failed.SetTranslatable(kFalse);
        CAlert::WarningAlert(failed);
    }

private:
    // Puts the bytes in the target's place only when all went well, so that a failed write leaves a file that
    // was there as it was.
    static bool WriteWhole(const std::filesystem::path& target, const std::string& bytes)
    {
        try {
            host::files::WriteFileSafely(target, bytes);
            return true;
        } catch (const host::files::WriteError&) {
            return false;
        }
    }
};
HOST_IMPLEMENTATION(PDFExportProviderImpl, kPDFExportProviderImpl);

class PDFExportServiceImpl final : public CServiceProvider {
public:
    using CServiceProvider::CServiceProvider;
    void GetName(PMString* name) override
    {
        if (name) *name = PMString(kPDFFormatName);
    }
    ServiceID GetServiceID() override { return kExportProviderService; }
};
HOST_IMPLEMENTATION(PDFExportServiceImpl, kPDFExportServiceImpl);

const bool gPlaceClasses = [] {
    AddHostClass({kGraphicItemBoss, kPageItemBoss, "kGraphicItemBoss",
                  {{IID_IPATHGEOMETRY, kPathGeometryImpl}, {IID_IEMBEDDEDDATA, kEmbeddedDataImpl}, {IID_ISTOREDDATA, kStoredDataImpl}}});
    AddHostClass({kImageItemBoss, kGraphicItemBoss, "kImageItem", {}});
    AddHostClass({kPDFItemBoss, kGraphicItemBoss, "kPDFItem", {}});
    AddHostClass({kEPSItemBoss, kGraphicItemBoss, "kEPSItem", {}});
    AddHostClass({kWMFItemBoss, kGraphicItemBoss, "kWMFItem", {}});
    AddHostClass({kImportAndPlaceCmdBoss, kInvalidClass, "kImportAndPlaceCmdBoss",
                  {{IID_ICOMMAND, kImportAndPlaceCmdImpl}, {IID_IPLACEDATA, kPlaceDataImpl},
                   {IID_IIMPORTRESOURCECMDDATA, kImportResourceCmdDataImpl}}});
    AddHostClass({kPDFExportProviderBoss, kInvalidClass, "kPDFExportProviderBoss",
                  {{IID_IK2SERVICEPROVIDER, kPDFExportServiceImpl}, {IID_IEXPORTPROVIDER, kPDFExportProviderImpl}}});
    AddHostAddIn({kUtilsBoss, {{IID_IURIUTILS, kURIUtilsImpl}}});
    return true;
}();

}  // namespace

GraphicKind SniffGraphic(const std::vector<uint8>& bytes)
{
    const FileKind k = Sniff(bytes);
    return {k.cls, k.width, k.height};
}

}  // namespace host::doc

IPMStream* StreamUtil::CreateDBStreamRead(IDataBase* db, UID uid)
{
    const host::doc::Document* doc = host::doc::AsDocument(db);
    const host::doc::Record* r = doc ? doc->Get(uid) : nullptr;
    if (!r || r->Extra().data.empty()) return nullptr;
    return CreatePointerStreamRead(r->Extra().data.data(), r->Extra().data.size());
}
