// The page-item tools: orders of items, single-page spreads, fitting the page to an item, placing files,
// PDF export, export of embedded graphics, anchored copies.
#include <filesystem>
#include <fstream>
#include <random>

#include "FrameToolsFixture.h"
#include "core/Application.h"
#include "Graphics.h"
#include "common/PageItemGeometry.h"
#include "host/base/IPMStream.h"
#include "host/core/InterfacePtr.h"
#include "host/document/IDocument.h"
#include "host/document/IGeometry.h"
#include "host/document/IHierarchy.h"
#include "host/document/ISelection.h"
#include "host/document/ISpread.h"
#include "host/document/ITextModel.h"
#include "host/find/IFindChange.h"
#include "host/place/Place.h"
#include "host/plugin/IK2ServiceProvider.h"
#include "UIDriver.h"
#include "tools/frames/AnchoredObjects.h"
#include "tools/frames/EmbeddedGraphics.h"
#include "common/ItemOrdering.h"
#include "tools/frames/PageFit.h"
#include "tools/frames/PdfExport.h"
#include "common/PlaceFile.h"
#include "tools/frames/SinglePage.h"
#include "tests/support/UndoRedo.h"

namespace d = host::driver;
namespace fs = std::filesystem;

namespace {

const std::vector<uint8> kPng{0x89, 'P', 'N', 'G', 0x0D, 0x0A, 0x1A, 0x0A, 0, 0, 0, 13, 'I', 'H', 'D', 'R', 0, 0, 0, 40, 0, 0, 0, 20, 8, 2, 0, 0, 0};
const std::vector<uint8> kJpeg{0xFF, 0xD8, 0xFF, 0xE0, 0, 16, 'J', 'F', 'I', 'F', 0, 1};
const std::vector<uint8> kPdf{'%', 'P', 'D', 'F', '-', '1', '.', '4', '\n'};

fs::path FreshFolder(const std::string& name)
{
    const fs::path dir = fs::path(GALLEY_TEST_OUTPUT_DIR) / "frame-tools" / name;
    fs::remove_all(dir);
    fs::create_directories(dir);
    return dir;
}

fs::path WriteFile(const fs::path& file, const std::vector<uint8>& bytes)
{
    std::ofstream out(file, std::ios::binary);
    out.write(reinterpret_cast<const char*>(bytes.data()), static_cast<std::streamsize>(bytes.size()));
    return file;
}

std::vector<std::string> FilesIn(const fs::path& dir)
{
    std::vector<std::string> names;
    for (const auto& e : fs::directory_iterator(dir)) names.push_back(e.path().filename().string());
    std::sort(names.begin(), names.end());
    return names;
}

// A second provider of the export service: it accepts every format and writes down what it is given.
inline constexpr ClassID kExportRecorderBoss{kHostPrefix + 0x9F0};
inline constexpr ImplementationID kExportRecorderServiceImpl{kHostPrefix + 0x9F0};
inline constexpr ImplementationID kExportRecorderImpl{kHostPrefix + 0x9F1};

std::vector<std::string>& ExportsSeen()
{
    static std::vector<std::string> seen;
    return seen;
}

std::string Describe(IPMUnknown* selection, const PMString& format)
{
    InterfacePtr<ISelectionManager> manager(selection, UseDefaultIID());
    return "\"" + format.GetUTF8String() + "\"" + (format.GetTranslatable() ? " (translatable)" : "") +
           (manager ? " with a selection" : " without a selection");
}

class ExportRecorder final : public CPMUnknown<IExportProvider> {
public:
    using CPMUnknown::CPMUnknown;
    bool16 CanExportThisFormat(IDocument* document, IPMUnknown* selection, const PMString& format) override
    {
        ExportsSeen().push_back("asked " + Describe(selection, format));
        return document ? kTrue : kFalse;
    }
    void ExportToFile(const IDFile& file, IDocument*, IPMUnknown* selection, const PMString& format, int32 uiFlags) override
    {
        ExportsSeen().push_back("export " + file.GetPath().filename().string() + " " + Describe(selection, format) +
                                ", flags " + std::to_string(uiFlags));
    }
};
HOST_IMPLEMENTATION(ExportRecorder, kExportRecorderImpl);

class ExportRecorderService final : public CServiceProvider {
public:
    using CServiceProvider::CServiceProvider;
    ServiceID GetServiceID() override { return kExportProviderService; }
};
HOST_IMPLEMENTATION(ExportRecorderService, kExportRecorderServiceImpl);

const bool gExportRecorderClass = [] {
    host::AddHostClass({kExportRecorderBoss, kInvalidClass, "kExportRecorderBoss",
                        {{IID_IK2SERVICEPROVIDER, kExportRecorderServiceImpl}, {IID_IEXPORTPROVIDER, kExportRecorderImpl}}});
    return true;
}();

class PageItemToolsTest : public FrameToolsTest {
protected:
    PMRect Bounds(UID item) const { return GetPageItemBounds(Ref(item), kPasteboardSpace); }
    UIDList List(std::initializer_list<UID> uids) const
    {
        UIDList list(db);
        for (UID u : uids) list.Append(u);
        return list;
    }
};

// ---- Orders ----

TEST_F(PageItemToolsTest, PointIndicesAreTheHostsNumbering)
{
    const UID box = docs.AddRectangle(1, PMRect(10, 20, 110, 60));
    struct Case {
        int32 index;
        PMPoint point;
    };
    for (const Case c : {Case{4, {10, 20}}, Case{0, {60, 20}}, Case{5, {110, 20}}, Case{1, {10, 40}}, Case{8, {60, 40}},
                         Case{3, {110, 40}}, Case{7, {10, 60}}, Case{2, {60, 60}}, Case{6, {110, 60}}}) {
        EXPECT_EQ(GetPageItemPoint(Ref(box), static_cast<PMRect::PointIndex>(c.index)), c.point) << c.index;
    }
}

TEST_F(PageItemToolsTest, OrdersByPositionWithinTheToleranceAndByUID)
{
    const UID a = docs.AddRectangle(1, PMRect(10, 50, 20, 60));
    const UID b = docs.AddRectangle(1, PMRect(10.000000005, 10, 20, 20));
    const UID c = docs.AddRectangle(1, PMRect(5, 100, 20, 110));
    UIDList byX = List({a, b, c});
    SortItemsByPosition(byX, kTrue, kFalse);
    EXPECT_EQ(byX.At(0), c);
    EXPECT_EQ(std::set<uint32>({byX.At(1).Get(), byX.At(2).Get()}), std::set<uint32>({a.Get(), b.Get()}));
    UIDList byY = List({a, b, c});
    SortItemsByPosition(byY, kFalse, kTrue);
    EXPECT_EQ(byY.UIDs(), (K2Vector<UID>{c, a, b})) << "descending: the lowest item first";
    UIDList byBottom = List({c, a, b});
    SortItemsByReferencePoint(byBottom, kFalse, PMRect::kBottomCenter, kFalse);
    EXPECT_EQ(byBottom.UIDs(), (K2Vector<UID>{b, a, c}));
    UIDList byUID = List({b, c, a});
    SortItemsByUID(byUID, kTrue);
    EXPECT_EQ(byUID.UIDs(), (K2Vector<UID>{c, b, a}));
    UIDList none(db);
    SortItemsByPosition(none, kTrue, kFalse);
    EXPECT_TRUE(none.IsEmpty());
}

TEST_F(PageItemToolsTest, LinkCandidatesTieInSelectionOrder)
{
    K2Vector<LinkCandidate> candidates{{10.5, 0, {}}, {10.0, 1, {}}, {10.5 + 1e-9, 2, {}}, {10.0, 3, {}}};
    SortLinkCandidates(candidates);
    std::vector<int32> order;
    for (const auto& c : candidates) order.push_back(c.position);
    EXPECT_EQ(order, (std::vector<int32>{1, 3, 0, 2}));
}

TEST_F(PageItemToolsTest, NoOrderPutsAnItemBeforeOneClearlyAboveIt)
{
    // Tops 0.6e-8 apart: each agrees with the next within the tolerance, but 3.0e-8 and 1.8e-8 do not.
    const double step = 0.6e-8;
    const int steps[] = {5, 3, 4, 3};
    K2Vector<LinkCandidate> candidates;
    UIDList items(db);
    for (int32 i = 0; i < 4; ++i) {
        const double top = 10 + steps[i] * step;
        candidates.push_back({top, i, {}});
        items.Append(docs.AddRectangle(1, PMRect(10, top, 20, 20)));
    }
    SortLinkCandidates(candidates);
    std::vector<int32> order;
    for (const auto& c : candidates) order.push_back(c.position);
    EXPECT_EQ(order, (std::vector<int32>{1, 2, 3, 0}));
    const K2Vector<UID> placed = items.UIDs();
    SortItemsByPosition(items, kFalse, kFalse);
    EXPECT_EQ(items.UIDs(), (K2Vector<UID>{placed[1], placed[2], placed[3], placed[0]}));

    // Many keys in runs of near neighbours: sorted, no key comes after one clearly greater.
    std::mt19937 random(7);
    K2Vector<LinkCandidate> many;
    for (int32 i = 0; i < 300; ++i) many.push_back({10 + static_cast<double>(random() % 40) * step, i, {}});
    SortLinkCandidates(many);
    for (std::size_t i = 1; i < many.size(); ++i) {
        for (std::size_t j = 0; j < i; ++j) ASSERT_LE(many[j].key, many[i].key + kPositionTolerance) << j << " before " << i;
    }
}

TEST_F(PageItemToolsTest, KeyObjectComesWithTheLayoutSelectionOnly)
{
    const UID a = docs.AddRectangle(1, PMRect(10, 10, 20, 20));
    const UID b = docs.AddRectangle(1, PMRect(30, 10, 40, 20));
    UIDList items = List({a});
    EXPECT_FALSE(GetSelectedItemsAndKeyObject(&items).GetDataBase());
    EXPECT_EQ(items.UIDs(), K2Vector<UID>{a});
    docs.SelectItems({a, b}, b);
    EXPECT_EQ(GetSelectedItemsAndKeyObject(&items).GetUID(), b);
    EXPECT_EQ(items.UIDs(), (K2Vector<UID>{a, b}));
}

// ---- Single-page spreads ----

TEST_F(PageItemToolsTest, TwoPageSpreadsBecomeSpreadsOfOnePage)
{
    const UID onThird = docs.AddRectangle(3, PMRect(10, 10, 50, 50));
    EXPECT_EQ(Run(&MakeSinglePageSpreads), 0);
    InterfacePtr<ISpreadList> spreads(db, db->GetRootUID(), UseDefaultIID());
    ASSERT_EQ(spreads->GetSpreadCount(), 3);
    for (int32 i = 0; i < 3; ++i) {
        InterfacePtr<ISpread> spread(spreads->GetNthSpreadRef(i), UseDefaultIID());
        EXPECT_EQ(spread->GetNumPages(), 1);
    }
    InterfacePtr<IHierarchy> h(Ref(onThird), UseDefaultIID());
    EXPECT_EQ(h->GetSpreadUID(), spreads->GetNthSpreadUID(2));
    EXPECT_NE(docs.Dump().find("\"shuffle\": false"), std::string::npos);
    const std::string settled = docs.Dump();
    EXPECT_EQ(Run(&MakeSinglePageSpreads), 0);
    EXPECT_EQ(docs.Dump(), settled) << "single-page spreads stay as they are";
}

TEST_F(PageItemToolsTest, ASpreadOfThreePagesStopsSinglePageWithoutChange)
{
    docs.AddSpread(2);
    docs.AddSpread(3);
    ExpectFailsUnchanged(&MakeSinglePageSpreads);
}

// ---- Page fitting ----

TEST_F(PageItemToolsTest, ThePageTakesTheItemsSizeAndItsItemsMoveToItsCorner)
{
    // Page 2 (spread 2, left page) 300 x 400; the item 200 x 100 at (30, 40) on it.
    const UID item = docs.AddRectangle(2, PMRect(30, 40, 230, 140));
    const UID neighbour = docs.AddRectangle(2, PMRect(100, 300, 120, 320));
    const UID onOtherPage = docs.AddRectangle(3, PMRect(10, 10, 20, 20));
    InterfacePtr<ISpreadList> spreads(db, db->GetRootUID(), UseDefaultIID());
    InterfacePtr<ISpread> spread(spreads->GetNthSpreadRef(1), UseDefaultIID());
    auto fromOtherPage = [&] { return Bounds(onOtherPage).LeftTop() - Bounds(spread->GetNthPageUID(1)).LeftTop(); };
    const PMPoint otherBefore = fromOtherPage();
    docs.SelectItems({item});
    EXPECT_EQ(Run(&FitPageToSelectedItem), 0);
    const PMRect page = Bounds(spread->GetNthPageUID(0));
    EXPECT_DOUBLE_EQ(page.Width().Value(), 200.0);
    EXPECT_DOUBLE_EQ(page.Height().Value(), 100.0);
    EXPECT_EQ(Bounds(item), page);
    EXPECT_EQ(Bounds(neighbour).Left() - page.Left(), 70.0);
    EXPECT_EQ(fromOtherPage(), otherBefore) << "the other page's item keeps its place on its page";
}

TEST_F(PageItemToolsTest, AnItemOfThePagesSizeOnlyMoves)
{
    const UID item = docs.AddRectangle(1, PMRect(10, 0, 310, 400));
    const UID other = docs.AddRectangle(1, PMRect(50, 50, 60, 60));
    docs.SelectItems({item});
    EXPECT_EQ(Run(&FitPageToSelectedItem), 0);
    EXPECT_EQ(Bounds(item), PMRect(0, 0, 300, 400));
    EXPECT_EQ(Bounds(other), PMRect(40, 50, 50, 60));
    const std::string fitted = docs.Dump();
    EXPECT_EQ(Run(&FitPageToSelectedItem), 0);
    EXPECT_EQ(docs.Dump(), fitted);
}

TEST_F(PageItemToolsTest, PageFittingFailsWithoutChangeOffThePage)
{
    docs.SelectItems({docs.AddRectangle(1, PMRect(400, 10, 450, 60))});
    ExpectFailsUnchanged(&FitPageToSelectedItem);
    docs.Deselect();
    ExpectFailsUnchanged(&FitPageToSelectedItem);
}

// ---- The item under the selection ----

TEST_F(PageItemToolsTest, TheItemRightUnderTheSelectionTakesItsSize)
{
    // Four items stacked over the centre (100, 80) of the selected one: only the one right below it changes.
    const UID bottom = docs.AddRectangle(1, PMRect(0, 0, 250, 250));
    const UID under = docs.AddRectangle(1, PMRect(20, 30, 150, 130));
    const UID item = docs.AddRectangle(1, PMRect(60, 60, 140, 100));
    const UID above = docs.AddEllipse(1, PMRect(90, 70, 110, 90));
    docs.SelectItems({item});
    EXPECT_EQ(Run(&ResizeUnderlyingItemToSelection), 0);
    EXPECT_EQ(Bounds(under), PMRect(20, 30, 100, 70)) << "its top-left corner stays";
    EXPECT_EQ(Bounds(bottom), PMRect(0, 0, 250, 250));
    EXPECT_EQ(Bounds(item), PMRect(60, 60, 140, 100));
    EXPECT_EQ(Bounds(above), PMRect(90, 70, 110, 90));
    // An item of the same size over it: nothing to do.
    docs.SelectItems({docs.AddRectangle(1, PMRect(25, 35, 105, 75))});
    const std::string sized = docs.Dump();
    EXPECT_EQ(Run(&ResizeUnderlyingItemToSelection), 0);
    EXPECT_EQ(docs.Dump(), sized);
}

TEST_F(PageItemToolsTest, ResizingTheUnderlyingItemFailsWithoutChange)
{
    ExpectFailsUnchanged(&ResizeUnderlyingItemToSelection);  // nothing selected
    const UID alone = docs.AddRectangle(1, PMRect(10, 10, 60, 60));
    docs.AddRectangle(1, PMRect(100, 100, 200, 200));  // beside it, not under its centre
    docs.SelectItems({alone});
    ExpectFailsUnchanged(&ResizeUnderlyingItemToSelection);
    // Only an item above the selected one covers its centre.
    const UID cover = docs.AddRectangle(1, PMRect(0, 0, 100, 100));
    ExpectFailsUnchanged(&ResizeUnderlyingItemToSelection);
    // A locked item under the selected one cannot be resized.
    docs.SetLocked(cover, true);
    docs.SelectItems({docs.AddRectangle(1, PMRect(20, 20, 40, 40))});
    ExpectFailsUnchanged(&ResizeUnderlyingItemToSelection);
}

// ---- Placing ----

TEST_F(PageItemToolsTest, PlacingReplacesTheFramesContentAndFitsIt)
{
    const fs::path dir = FreshFolder("place");
    const fs::path png = WriteFile(dir / "new.png", kPng);
    const UID frame = docs.AddRectangle(1, PMRect(10, 10, 110, 60));
    d::Graphics graphics(driver);
    const UID old = graphics.Embed(frame, kJpeg);
    UIDRef placed;
    EXPECT_EQ(Run([&] { return PlaceFileInFrame(Ref(frame), IDFile(png), &placed, 0); }), 0);
    EXPECT_FALSE(Exists(old));
    EXPECT_EQ(placed.GetUID(), frame);
    const auto inside = graphics.GraphicsIn(frame);
    ASSERT_EQ(inside.size(), 1u);
    EXPECT_EQ(fs::path(graphics.LinkOf(inside[0])).filename(), "new.png");
    EXPECT_EQ(Bounds(inside[0]), Bounds(frame)) << "fit mode 0: the content fills the frame";

    const UID unfitted = docs.AddRectangle(1, PMRect(10, 100, 110, 150));
    EXPECT_EQ(Run([&] { return PlaceFileInFrame(Ref(unfitted), IDFile(png), nullptr, 7); }), 0);
    EXPECT_EQ(Bounds(graphics.GraphicsIn(unfitted).at(0)), PMRect(10, 100, 50, 120));

    const UID group = docs.Group({docs.AddRectangle(1, PMRect(200, 10, 220, 30)), docs.AddRectangle(1, PMRect(200, 40, 220, 60))});
    const std::string before = docs.Dump();
    EXPECT_EQ(Run([&] { return PlaceFileInFrame(Ref(group), IDFile(png), nullptr, 0); }), 0);
    EXPECT_EQ(docs.Dump(), before) << "a group is left alone";
    ExpectFailsUnchanged([&] { return PlaceFileInFrame(Ref(frame), IDFile(WriteFile(dir / "text.txt", {'h', 'i'})), nullptr, 0); });
}

// ---- PDF export ----

TEST_F(PageItemToolsTest, PdfExportWritesTheChosenFileAndProposesTheDocumentsName)
{
    const fs::path dir = FreshFolder("pdf");
    const std::string before = docs.Dump();
    d::QueueChooserAnswer(driver, {dir / "out.pdf"});
    ExportDocumentPdf();
    ASSERT_TRUE(fs::exists(dir / "out.pdf"));
    std::ifstream in(dir / "out.pdf", std::ios::binary);
    std::string head(8, '\0');
    in.read(head.data(), 8);
    EXPECT_EQ(head, "%PDF-1.5");
    EXPECT_EQ(docs.Dump(), before);
    d::QueueChooserCancel(driver);
    ExportDocumentPdf();
    EXPECT_EQ(FilesIn(dir), std::vector<std::string>{"out.pdf"});
    const auto log = d::ChooserLog(driver);
    ASSERT_EQ(log.size(), 2u);
    EXPECT_EQ(log[0].rfind("chooser save \"PDF Export\" [Adobe PDF(Last) (*.pdf)]", 0), 0u) << log[0];
    EXPECT_NE(log[0].find("proposing \"Test\""), std::string::npos) << log[0];
    docs.Close();
    ExportDocumentPdf();
    EXPECT_EQ(d::ChooserLog(driver).size(), 2u) << "without a document nothing is asked";
}

TEST_F(PageItemToolsTest, PdfExportAsksBeforeReplacingAndReportsAWriteThatFails)
{
    const fs::path dir = FreshFolder("pdf-replace");
    WriteFile(dir / "old.pdf", {'o', 'l', 'd'});
    auto content = [&](const fs::path& file) {
        std::ifstream in(file, std::ios::binary);
        return std::string(std::istreambuf_iterator<char>(in), {});
    };
    // The question's default keeps the file.
    d::ClearLogs(driver);
    d::QueueChooserAnswer(driver, {dir / "old.pdf"});
    ExportDocumentPdf();
    EXPECT_EQ(content(dir / "old.pdf"), "old");
    EXPECT_EQ(d::AlertLog(driver),
              std::vector<std::string>{"question: \u201Cold.pdf\u201D already exists. Do you want to replace it? [Yes/No] -> No (default)"});
    EXPECT_NE(d::ChooserLog(driver).back().find("cancelled (not replacing"), std::string::npos) << d::ChooserLog(driver).back();
    // Yes replaces it.
    d::QueueChooserAnswer(driver, {dir / "old.pdf"});
    d::QueueAlertAnswer(driver, 1);
    ExportDocumentPdf();
    EXPECT_EQ(content(dir / "old.pdf").rfind("%PDF-1.5", 0), 0u);

    // A file that cannot be written (its name is too long for the file system) is reported, and nothing is
    // left behind.
    d::ClearLogs(driver);
    d::QueueChooserAnswer(driver, {dir / (std::string(300, 'x') + ".pdf")});
    ExportDocumentPdf();
    ASSERT_EQ(d::AlertLog(driver).size(), 1u);
    EXPECT_EQ(d::AlertLog(driver)[0].rfind("warning: The PDF file could not be written: ", 0), 0u) << d::AlertLog(driver)[0];
    EXPECT_NE(d::AlertLog(driver)[0].find(".pdf (File name too long)"), std::string::npos) << d::AlertLog(driver)[0];
    EXPECT_EQ(FilesIn(dir), std::vector<std::string>{"old.pdf"});
}

TEST_F(PageItemToolsTest, PdfExportHandsTheActiveSelectionToEveryProviderOfTheFormat)
{
    const fs::path dir = FreshFolder("pdf-providers");
    ExportsSeen().clear();
    d::QueueChooserAnswer(driver, {dir / "both.pdf"});
    ExportDocumentPdf();
    EXPECT_EQ(ExportsSeen(), (std::vector<std::string>{"asked \"Adobe PDF\" with a selection",
                                                       "export both.pdf \"Adobe PDF\" with a selection, flags 2"}));
    EXPECT_TRUE(fs::exists(dir / "both.pdf")) << "the host's own provider writes the file as well";
}

// ---- Embedded graphics ----

TEST_F(PageItemToolsTest, EmbeddedGraphicsAreWrittenNumberedAndPlacedBack)
{
    const fs::path dir = FreshFolder("embedded");
    WriteFile(dir / "pic 1", {'x'});
    d::Graphics graphics(driver);
    std::vector<UID> frames;
    for (const auto& bytes : {kJpeg, kPng, kPdf}) {
        frames.push_back(docs.AddRectangle(1, PMRect(10, 10 + 100.0 * static_cast<double>(frames.size()), 110, 60 + 100.0 * static_cast<double>(frames.size()))));
        graphics.Embed(frames.back(), bytes);
    }
    EXPECT_EQ(CollectEmbeddedImages().Length(), 3);
    EXPECT_EQ(Run([&] { return ExportEmbeddedImagesTo(WideString("pic"), IDFile(dir)); }), 0);
    EXPECT_EQ(FilesIn(dir), (std::vector<std::string>{"pic 1", "pic 2.jpg", "pic 3.png", "pic 4.pdf"}));
    for (std::size_t i = 0; i < frames.size(); ++i) {
        const auto inside = graphics.GraphicsIn(frames[i]);
        ASSERT_EQ(inside.size(), 1u);
        EXPECT_EQ(fs::path(graphics.LinkOf(inside[0])).filename(), FilesIn(dir)[i + 1]);
    }
    EXPECT_EQ(CollectEmbeddedImages().Length(), 0);
}

TEST_F(PageItemToolsTest, CancellingTheExportRestoresTheDocumentAndKeepsTheFiles)
{
    const fs::path dir = FreshFolder("cancelled");
    d::Graphics graphics(driver);
    graphics.Embed(docs.AddRectangle(1, PMRect(10, 10, 110, 60)), kPng);
    graphics.Embed(docs.AddRectangle(1, PMRect(10, 100, 110, 160)), kJpeg);
    d::CancelProgressAt(driver, 1, "...");
    ExpectFailsUnchanged([&] { return ExportEmbeddedImagesTo(WideString("x"), IDFile(dir)); });
    EXPECT_EQ(FilesIn(dir), std::vector<std::string>{"x 1.png"});
}

TEST_F(PageItemToolsTest, ExtensionsComeFromTheLeadingBytes)
{
    struct Case {
        std::vector<uint8> bytes;
        const char* extension;
    };
    const Case cases[] = {
        {{'B', 'M', 0, 0, 0, 0, 0, 0}, ".bmp"},
        {{'G', 'I', 'F', '8', '9', 'a', 0, 0}, ".gif"},
        {{'G', 'I', 'F', '8', '8', 'a', 0, 0}, ""},
        {{0x4D, 0x4D, 0x00, 0x2A, 0, 0, 0, 0}, ".tiff"},
        {{'R', 'I', 'F', 'F', 1, 2, 3, 4}, ".webp"},
        {{0xFF, 0xD8, 0, 0, 0, 0, 0, 0}, ".jpg"},
        {{0xFF, 0xD8}, ""},
        {kPng, ".png"},
    };
    for (const Case& c : cases) {
        InterfacePtr<IPMStream> in(StreamUtil::CreatePointerStreamRead(c.bytes.data(), c.bytes.size()));
        EXPECT_EQ(SniffImageExtension(in.get()).GetUTF8String(), c.extension);
    }
    EXPECT_TRUE(HasRefusedNameCharacter(WideString("a:b")));
    EXPECT_TRUE(HasRefusedNameCharacter(WideString(std::u32string(U"a\0b", 3))));
    EXPECT_FALSE(HasRefusedNameCharacter(WideString("图 片.")));
}

// ---- Anchored copies ----

class AnchorTest : public PageItemToolsTest {
protected:
    void SetUp() override
    {
        PageItemToolsTest::SetUp();
        frame = docs.AddTextFrame(1, PMRect(10, 10, 290, 200), "a#b#c#");
        source = docs.AddRectangle(1, PMRect(10, 300, 30, 320));
    }
    std::string Story() const { return Text(frame); }
    UID frame, source;
};

TEST_F(AnchorTest, CopiesAnchorAfterBeforeOrInPlaceOfTheMarker)
{
    struct Case {
        AnchorPlacement placement;
        const char* text;
    };
    for (const Case c : {Case{AnchorPlacement::kAfter, "a#\ufffcb#\ufffcc#\ufffc\r"}, Case{AnchorPlacement::kBefore, "a\ufffc#b\ufffc#c\ufffc#\r"},
                         Case{AnchorPlacement::kReplace, "a\ufffcb\ufffcc\ufffc\r"}}) {
        const std::string before = docs.Dump();
        K2Vector<MarkerHit> hits;
        ASSERT_EQ(FindMarkerRanges(WideString("#"), UIDRef(), UIDRef(), hits), 0);
        ASSERT_EQ(hits.size(), 3u);
        EXPECT_EQ(Run([&] { return AnchorCopiesAtHits(Ref(source), hits, c.placement); }), 0);
        EXPECT_EQ(Story(), c.text);
        int32 anchored = 0;
        for (uint32 n = 1; n < db->GetUIDCount(); ++n) {
            InterfacePtr<IHierarchy> h(Ref(UID(n)), UseDefaultIID());
            if (h && h->GetParentUID() == docs.StoryOf(frame)) ++anchored;
        }
        EXPECT_EQ(anchored, 3);
        EXPECT_TRUE(Exists(source));
        EXPECT_TRUE(UndoesAndRedoesExactly(docs, before));
    }
}

TEST_F(AnchorTest, StyleFiltersKeepOnlyOccurrencesInTheirStyles)
{
    InterfacePtr<ITextModel> story(Ref(docs.StoryOf(frame)), UseDefaultIID());
    const UID marked = styles.Create(kCharacterStyle, "Marked");
    const UID body = styles.Create(kParagraphStyle, "Body");
    ASSERT_EQ(story->ApplyStyle(3, 1, marked, kCharAttrStrandBoss, kFalse, kFalse), kSuccess);
    K2Vector<MarkerHit> hits;
    FindMarkerRanges(WideString("#"), UIDRef(), Ref(marked), hits);
    ASSERT_EQ(hits.size(), 1u);
    EXPECT_EQ(hits[0].start, 3);
    hits.clear();
    FindMarkerRanges(WideString("#"), Ref(body), UIDRef(), hits);
    EXPECT_TRUE(hits.empty());
    d::CancelProgressAt(driver, 0, "Creating");
    FindMarkerRanges(WideString("#"), UIDRef(), UIDRef(), hits);
    ExpectFailsUnchanged([&] { return AnchorCopiesAtHits(Ref(source), hits, AnchorPlacement::kAfter); });
}

TEST_F(AnchorTest, MarkerIsFoundExactlyAndTheFindOptionsAreLeftEmpty)
{
    const UID other = docs.AddTextFrame(1, PMRect(10, 220, 290, 280), "A#\uff03");
    K2Vector<MarkerHit> hits;
    ASSERT_EQ(FindMarkerRanges(WideString("a#"), UIDRef(), UIDRef(), hits), 0);
    ASSERT_EQ(hits.size(), 1u) << "neither the capital nor the full-width sign matches";
    EXPECT_EQ(hits[0].story, docs.StoryOf(frame));
    hits.clear();
    ASSERT_EQ(FindMarkerRanges(WideString("#"), UIDRef(), UIDRef(), hits), 0);
    ASSERT_EQ(hits.size(), 4u);
    EXPECT_EQ(hits[3].story, docs.StoryOf(other));
    EXPECT_EQ(hits[3].start, 1);
    InterfacePtr<IFindChangeOptions> options(driver.Session(), UseDefaultIID());
    EXPECT_TRUE(options->GetFindString(IFindChangeOptions::kTextSearch).empty());
    EXPECT_FALSE(options->GetFindCharacterStyle(IFindChangeOptions::kTextSearch).IsValid());

    hits.clear();
    EXPECT_EQ(FindMarkerRanges(WideString(), UIDRef(), UIDRef(), hits), 1);
    EXPECT_TRUE(hits.empty());
}

TEST_F(AnchorTest, SourceInfoTranslatesTheHostsOwnStyleAndNamesACustomOneAlone)
{
    const std::string size = "\r大小：20.00pt × 20.00pt";
    const std::string advice = "\r    (建议使用自定义对象样式）";
    EXPECT_EQ(AnchorSourceInfoText(Ref(source)).GetUTF8String(), "应用样式：\r    [None]" + advice + size);
    d::SetInterfaceLanguage(driver, "zh");
    EXPECT_EQ(AnchorSourceInfoText(Ref(source)).GetUTF8String(), "应用样式：\r    [无]" + advice + size);
    styles.ApplyObjectStyle({source}, styles.Create(kObjectStyle, "[Framed]"));
    EXPECT_EQ(AnchorSourceInfoText(Ref(source)).GetUTF8String(), "应用样式：\r    [Framed]" + size);
    EXPECT_TRUE(AnchorSourceInfoText(Ref(docs.StoryOf(frame))).empty()) << "a story is no page item";
}

}  // namespace
