// The adornment attributes as the host composes text with them: each on/off report hands its family's
// adornment and a fresh data object to the run's draw style, each value report copies its value into that
// object; and the test adornment, which fills a page item's outline after the run's text.
#include <cmath>
#include <functional>

#include "AdornmentFixture.h"
#include "host/core/CreateObject.h"
#include "host/core/IGenericData.h"
#include "host/document/ICommand.h"
#include "host/document/IGeometry.h"
#include "host/document/IPathUtils.h"
#include "host/document/Utils.h"
#include "host/styles/IAttrReport.h"
#include "host/styles/ITextAttributes.h"

namespace {

class AdornmentReportsTest : public AdornmentTest {
protected:
    void SetUp() override
    {
        AdornmentTest::SetUp();
        frame = docs.AddTextFrame(1, PMRect(20, 20, 220, 120), "abc");
        story = docs.StoryOf(frame);
    }
    // The data the draw style at index 0 holds for an adornment class, with the key it came with.
    ITextAdornmentData* DataOf(IDrawingStyle* style, ClassID adornment, ClassID* key = nullptr)
    {
        ClassID found;
        ITextAdornmentData* data = nullptr;
        EXPECT_TRUE(style->FindTextAdornment(adornment, &found, &data)) << Hex(adornment);
        if (key) *key = found;
        return data;
    }
    UID frame, story;
};

TEST_F(AdornmentReportsTest, EachValueReachesItsOwnFamilysDataUnchanged)
{
    const UID cyan = styles.FindSwatch("Cyan");
    const UID box = docs.AddRectangle(1, PMRect(10, 10, 60, 40));
    for (ClassID on : {kBGGlyAdornmentBoss, kFTGlyAdornmentBoss, kBGStrokesAdornmentBoss, kFTStrokesAdornmentBoss, kTestGGAdornmentBoss}) {
        SetAttr(story, 0, 3, on, "1");
    }
    SetAttr(story, 0, 3, kBGGlyXscalAttrBoss, "150");
    SetAttr(story, 0, 3, kFTGlyXscalAttrBoss, "80");
    SetAttr(story, 0, 3, kBGGlyString1AttrBoss, "龍字𠀀 and more");
    SetAttr(story, 0, 3, kBGGlyString2AttrBoss, "");
    SetAttr(story, 0, 3, kBGGlyABCAttrBoss, "1");
    SetAttr(story, 0, 3, kBGGlycolorUIDAttrBoss, std::to_string(cyan.Get()));
    SetAttr(story, 0, 3, kFTGlyFontstyle3AttrBoss, "Bold");
    SetAttr(story, 0, 3, kBGStrokesTintAttrBoss, "0.5");
    SetAttr(story, 0, 3, kBGStrokesWSAttrBoss, "永");
    SetAttr(story, 0, 3, kFTStrokesTintAttrBoss, "0.25");
    SetAttr(story, 0, 3, kFTStrokesColorAttrBoss, std::to_string(cyan.Get()));
    SetAttr(story, 0, 3, kTestUIDAttrBoss, std::to_string(box.Get()));

    InterfacePtr<IDrawingStyle> style = StyleAt(story, 1);
    ASSERT_TRUE(style);
    struct Family {
        ClassID adornment, key;
    };
    for (const Family& f : {Family{kBGGlyAdornmentBoss, kBGGlyDataKey}, Family{kFTGlyAdornmentBoss, kFTGlyDataKey},
                            Family{kBGStrokesAdornmentBoss, kBGStrokesDataKey}, Family{kFTStrokesAdornmentBoss, kFTStrokesDataKey},
                            Family{kTestGGAdornmentBoss, kTestGGDataKey}}) {
        ClassID key;
        EXPECT_TRUE(DataOf(style.get(), f.adornment, &key)) << Hex(f.adornment);
        EXPECT_EQ(key, f.key) << Hex(f.adornment);
    }
    ITextAdornmentData* bg = DataOf(style.get(), kBGGlyAdornmentBoss);
    ITextAdornmentData* ft = DataOf(style.get(), kFTGlyAdornmentBoss);
    ASSERT_TRUE(bg && ft);
    ASSERT_NE(bg, ft);
    auto real = [](ITextAdornmentData* data, PMIID iid) { return InterfacePtr<IRealValueData>(data, iid)->Get().Value(); };
    auto text = [](ITextAdornmentData* data, PMIID iid) { return InterfacePtr<IStringValueData>(data, iid)->Get().GetUTF8String(); };
    EXPECT_EQ(real(bg, IID_GLYXSCAL), 150.0);
    EXPECT_EQ(real(ft, IID_GLYXSCAL), 80.0);
    EXPECT_EQ(text(bg, IID_GLYSTRING1), "龍字𠀀 and more");
    EXPECT_EQ(text(bg, IID_GLYSTRING2), "");
    EXPECT_EQ(text(ft, IID_GLYFONTSTYLE3), "Bold");
    EXPECT_EQ(text(bg, IID_GLYFONTSTYLE3), "") << "a foreground value never reaches the background data";
    EXPECT_EQ(InterfacePtr<IBoolValueData>(bg, IID_GLYABC)->Get(), 1);
    EXPECT_EQ(InterfacePtr<IBoolValueData>(ft, IID_GLYABC)->Get(), 0);
    EXPECT_EQ(InterfacePtr<IUIDValueData>(bg, IID_GLYCOLORUID)->GetRef(), UIDRef(db, cyan));
    EXPECT_EQ(real(bg, IID_GLYYSCAL), 0.0) << "a value no attribute sets keeps its initial value";

    ITextAdornmentData* bgStrokes = DataOf(style.get(), kBGStrokesAdornmentBoss);
    ITextAdornmentData* ftStrokes = DataOf(style.get(), kFTStrokesAdornmentBoss);
    EXPECT_EQ(real(bgStrokes, IID_IREALVALUEDATA), 0.5);
    EXPECT_EQ(text(bgStrokes, IID_ISTRINGVALUEDATA), "永");
    EXPECT_EQ(real(ftStrokes, IID_IREALVALUEDATA), 0.25);
    EXPECT_EQ(InterfacePtr<IUIDValueData>(ftStrokes, IID_IUIDDATA)->GetRef(), UIDRef(db, cyan));
    EXPECT_FALSE(InterfacePtr<IUIDValueData>(bgStrokes, IID_IUIDDATA)->GetRef().IsValid());

    ITextAdornmentData* test = DataOf(style.get(), kTestGGAdornmentBoss);
    EXPECT_EQ(InterfacePtr<IUIDValueData>(test, IID_IUIDDATA)->GetRef(), UIDRef(db, box));
    EXPECT_EQ(text(test, IID_ISTRINGVALUEDATA), "");
    EXPECT_EQ(real(test, IID_IREALVALUEDATA), 0.0);
}

TEST_F(AdornmentReportsTest, ANewDocumentCarriesTheAttributesInItsRootStyleWithoutUndoSteps)
{
    EXPECT_EQ(styles.StyleValue(styles.Root(kParagraphStyle), Hex(kBGGlyAdornmentBoss)), "0");
    EXPECT_EQ(styles.StyleValue(styles.Root(kParagraphStyle), Hex(kFTGlyFontstyle3AttrBoss)), "\"\"");
    EXPECT_TRUE(docs.History().empty()) << ::testing::PrintToString(docs.History());
    EXPECT_TRUE(docs.SequenceLog().empty()) << ::testing::PrintToString(docs.SequenceLog());
}

TEST_F(AdornmentReportsTest, AFamilySwitchedOffGetsItsAdornmentWithoutKeyOrDataAndItsValuesGoNowhere)
{
    // The root paragraph style carries every family's on/off attribute switched off, but not the
    // foreground stroke order's.
    SetAttr(story, 0, 3, kBGGlyXscalAttrBoss, "150");
    SetAttr(story, 0, 3, kBGStrokesTintAttrBoss, "0.5");
    SetAttr(story, 0, 3, kFTStrokesTintAttrBoss, "0.5");
    InterfacePtr<IDrawingStyle> style = StyleAt(story, 0);
    for (ClassID off : {kBGGlyAdornmentBoss, kFTGlyAdornmentBoss, kBGStrokesAdornmentBoss, kTestGGAdornmentBoss}) {
        ClassID key{99};
        EXPECT_EQ(DataOf(style.get(), off, &key), nullptr) << Hex(off);
        EXPECT_EQ(key, kInvalidClass) << Hex(off);
    }
    EXPECT_FALSE(style->FindTextAdornment(kFTStrokesAdornmentBoss, nullptr, nullptr));
    EXPECT_EQ(style->GetTextAdornmentCount(), 4);
}

TEST_F(AdornmentReportsTest, EveryCompositionMakesItsOwnDataObject)
{
    SetAttr(story, 0, 3, kBGGlyAdornmentBoss, "1");
    InterfacePtr<IDrawingStyle> first = StyleAt(story, 0);
    InterfacePtr<IDrawingStyle> second = StyleAt(story, 0);
    ITextAdornmentData* a = DataOf(first.get(), kBGGlyAdornmentBoss);
    ITextAdornmentData* b = DataOf(second.get(), kBGGlyAdornmentBoss);
    ASSERT_TRUE(a && b);
    EXPECT_NE(a, b);
    InterfacePtr<IRealValueData>(a, IID_GLYTINT)->Set(40);
    EXPECT_EQ(InterfacePtr<IRealValueData>(b, IID_GLYTINT)->Get(), 0.0);
    EXPECT_EQ(a->CanMergeWith(nullptr), kTrue);
    EXPECT_EQ(a->CanMergeWith(b), kTrue);
}

TEST_F(AdornmentReportsTest, UIDValuesArePairedWithTheDatabaseOfTheComposedText)
{
    const UID cyan = styles.FindSwatch("Cyan");
    SetAttr(story, 0, 3, kBGGlyAdornmentBoss, "1");
    SetAttr(story, 0, 3, kBGGlycolorUIDAttrBoss, std::to_string(cyan.Get()));
    IDataBase* back = db;
    IDataBase* front = docs.New("Front", 300, 400);
    ASSERT_NE(front, back);
    // The text of the document behind is composed with its own swatch, not the front document's.
    InterfacePtr<ITextParagraphs> paragraphs(UIDRef(back, story), UseDefaultIID());
    InterfacePtr<IDrawingStyle> style(static_cast<IDrawingStyle*>(paragraphs->QueryDrawingStyleAt(0)));
    ITextAdornmentData* data = DataOf(style.get(), kBGGlyAdornmentBoss);
    EXPECT_EQ(InterfacePtr<IUIDValueData>(data, IID_GLYCOLORUID)->GetRef(), UIDRef(back, cyan));
    docs.Close();
}

TEST_F(AdornmentReportsTest, OnlyTheGlyphOnOffReportsDescribeThemselves)
{
    struct Case {
        ClassID attribute;
        int16 value;
        const char* appended;
    };
    for (const Case& c : {Case{kBGGlyAdornmentBoss, 1, " + BGGly"}, Case{kBGGlyAdornmentBoss, 0, " - BGGly"},
                          Case{kFTGlyAdornmentBoss, 7, " + FTGly"}, Case{kFTGlyAdornmentBoss, 0, " - FTGly"},
                          Case{kBGStrokesAdornmentBoss, 1, ""}, Case{kTestGGAdornmentBoss, 1, ""}, Case{kBGGlyABCAttrBoss, 1, ""}}) {
        InterfacePtr<IAttrReport> report(static_cast<IAttrReport*>(CreateObject(c.attribute, IID_IATTRREPORT)));
        ASSERT_TRUE(report) << Hex(c.attribute);
        InterfacePtr<IAttrBoolValue>(report.get(), UseDefaultIID())->Set(c.value);
        PMString description("Style");
        report->AppendDescription(description, db);
        EXPECT_EQ(description.GetUTF8String(), std::string("Style") + c.appended) << Hex(c.attribute) << " " << c.value;
        EXPECT_EQ(report->IsStyleAttribute(), c.attribute.Get() >= kBGGlyAdornmentBoss.Get() ? 1 : 0);
    }
}

TEST_F(AdornmentReportsTest, TestAdornmentFillsTheItemsOutlineAfterEveryRunsText)
{
    const UID box = docs.AddRectangle(1, PMRect(10, 10, 60, 40));
    SetAttr(story, 0, 3, kTestGGAdornmentBoss, "1");
    SetAttr(story, 0, 3, kTestUIDAttrBoss, std::to_string(box.Get()));
    InterfacePtr<IPathGeometry> path(Ref(box), UseDefaultIID());
    ASSERT_EQ(path->GetNumPoints(0), 4);
    auto point = [&](int32 n) {
        const PMPoint p = path->GetNthPoint(0, n).anchor;
        return std::to_string(static_cast<int>(p.X().Value())) + " " + std::to_string(static_cast<int>(p.Y().Value()));
    };
    auto curve = [&](int32 from, int32 to) { return "curveto " + point(from) + " " + point(to) + " " + point(to); };
    const std::vector<std::string> fill{"gsave", "setrgbcolor 0 0 0", "newpath", "moveto " + point(0), curve(0, 1),
                                        curve(1, 2), curve(2, 3), curve(3, 0), "closepath", "fill", "grestore"};
    std::vector<std::string> expected{"text 0 3"};
    expected.insert(expected.end(), fill.begin(), fill.end());
    EXPECT_EQ(Draw(frame), expected);
    const std::string svg = docs.RenderSvg();
    EXPECT_NE(svg.find("<path d=\"M" + point(0) + " C"), std::string::npos) << svg;

    // Text switched off draws nothing; a deleted item neither.
    SetAttr(story, 0, 3, kTestGGAdornmentBoss, "0");
    EXPECT_EQ(Draw(frame), std::vector<std::string>{"text 0 3"});
    SetAttr(story, 0, 3, kTestGGAdornmentBoss, "1");
    InterfacePtr<ICommand> remove(CmdUtils::CreateCommand(kDeleteCmdBoss));
    remove->SetItemList(UIDList(Ref(box)));
    ASSERT_EQ(CmdUtils::ProcessCommand(remove.get()), kSuccess);
    EXPECT_EQ(Draw(frame), std::vector<std::string>{"text 0 3"});
}

TEST_F(AdornmentReportsTest, TestAdornmentFillsACompoundPathAsOneShape)
{
    // A closed square and an open, curved second path of the same item: both go into one port path, the open
    // one without a closing curve, and the whole is filled once.
    const UID item = docs.AddRectangle(1, PMRect(10, 10, 60, 40));
    Utils<IPathUtils> paths;
    const PMPoint origin = Bounds(item).LeftTop() - PMPoint(10, 10);
    auto at = [&](double x, double y) { return origin + PMPoint(x, y); };
    const K2Vector<PMPathPoint> open{PMPathPoint(at(80, 10), at(80, 10), at(90, 5)),
                                     PMPathPoint(at(100, 20), at(95, 15), at(105, 25)),
                                     PMPathPoint(at(120, 30), at(115, 30), at(120, 30))};
    ASSERT_EQ(paths->AddPath(Ref(item), open, kFalse), kSuccess);
    SetAttr(story, 0, 3, kTestGGAdornmentBoss, "1");
    SetAttr(story, 0, 3, kTestUIDAttrBoss, std::to_string(item.Get()));

    InterfacePtr<IPathGeometry> path(Ref(item), UseDefaultIID());
    ASSERT_EQ(path->GetNumPaths(), 2);
    // Whole-point coordinates, written as the port's description writes them.
    auto xy = [](const PMPoint& p) {
        return std::to_string(std::lround(p.X().Value())) + " " + std::to_string(std::lround(p.Y().Value()));
    };
    auto curve = [&](int32 n, int32 from, int32 to) {
        return "curveto " + xy(path->GetNthPoint(n, from).right) + " " + xy(path->GetNthPoint(n, to).left) + " " +
               xy(path->GetNthPoint(n, to).anchor);
    };
    const std::vector<std::string> expected{"text 0 3",    "gsave",        "setrgbcolor 0 0 0", "newpath",
                                            "moveto " + xy(path->GetNthPoint(0, 0).anchor),
                                            curve(0, 0, 1), curve(0, 1, 2), curve(0, 2, 3),     curve(0, 3, 0),
                                            "closepath",
                                            "moveto " + xy(path->GetNthPoint(1, 0).anchor),
                                            curve(1, 0, 1), curve(1, 1, 2), "fill",             "grestore"};
    EXPECT_EQ(Draw(frame), expected);
    // The open path's curves run through its own handles, not through its anchors.
    EXPECT_NE(path->GetNthPoint(1, 0).right, path->GetNthPoint(1, 0).anchor);
    EXPECT_NE(path->GetNthPoint(1, 1).left, path->GetNthPoint(1, 1).anchor);
}

}  // namespace
