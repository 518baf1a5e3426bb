// The text-frame tools: clear space, fit width, linking, splitting and breaking, empty and overset frames,
// short-story frames, paragraphs to frames, frames on later spreads.
#include "FrameToolsFixture.h"
#include "Tables.h"
#include "host/core/InterfacePtr.h"
#include "host/document/IDocument.h"
#include "host/document/IGeometry.h"
#include "host/document/IHierarchy.h"
#include "host/document/ITextFrame.h"
#include "host/document/ITextModel.h"
#include "tools/frames/FrameTextActions.h"
#include "tools/frames/ClearSpace.h"
#include "tools/frames/FrameCleanup.h"
#include "tools/frames/FrameLinks.h"
#include "tools/frames/FrameWidth.h"
#include "tools/frames/LaterSpreadFrames.h"
#include "tools/frames/ParagraphFrames.h"
#include "tools/frames/ShortStoryFrames.h"
#include "tools/frames/StorySplitting.h"

namespace d = host::driver;

namespace {

PMRect Bounds(IDataBase* db, UID item)
{
    InterfacePtr<IGeometry> g(db, item, UseDefaultIID());
    return g ? g->GetPathBoundingBox(g->GetInnerToPasteboardMatrix()) : PMRect();
}

// ---- Clear space ----

TEST_F(FrameToolsTest, ClearSpaceTrimsParagraphsAndDropsEmptyOnes)
{
    struct Case {
        const char* text;      // the story, its final return added
        const char* expected;  // the whole story afterwards
    };
    const Case cases[] = {
        {"  Hello world\u3000\t", "Hello world\r"},
        {" \t \rA", "A\r"},
        {"A\r\r\rB", "A\rB\r"},
        {"\u2000x\r\u2001y", "\u2000x\ry\r"},
        {"\nA\nB\n", "A\nB\r"},
        {"A\u00a0\u202f\r\u205f\u200bB\ufeff", "A\rB\r"},
        {"A\u200cB", "A\u200cB\r"},
        {"A\r\r", "A\r"},
        {"in\ufeffside", "in\ufeffside\r"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.text);
        const UID frame = docs.AddTextFrame(1, PMRect(10, 10, 200, 300), c.text);
        InterfacePtr<ITextModel> story(Ref(docs.StoryOf(frame)), UseDefaultIID());
        EXPECT_EQ(Run([&] { return ClearParagraphWhiteSpace(story.get()); }), 0);
        EXPECT_EQ(Text(frame), c.expected);
    }
}

TEST_F(FrameToolsTest, ClearSpaceScopeFollowsTheSelection)
{
    const UID a = docs.AddTextFrame(1, PMRect(10, 10, 200, 100), " one\ufeffx ");
    const UID b = docs.AddTextFrame(1, PMRect(10, 150, 200, 250), " two\ufeffy ");
    // Selected frames: only their stories, and U+FEFF inside a paragraph stays.
    docs.SelectItems({a});
    EXPECT_EQ(Run(&ClearSpaceInSelection), 0);
    EXPECT_EQ(Text(a), "one\ufeffx\r");
    EXPECT_EQ(Text(b), " two\ufeffy \r");
    // A text selection of one character: the whole story.
    docs.SelectText(docs.StoryOf(b), 2, 3);
    EXPECT_EQ(Run(&ClearParagraphSpace), 0);
    EXPECT_EQ(Text(b), "two\ufeffy\r");
    // Nothing selected: every story, and every U+FEFF goes.
    docs.Deselect();
    EXPECT_EQ(Run(&ClearParagraphSpace), 0);
    EXPECT_EQ(Text(a), "onex\r");
    EXPECT_EQ(Text(b), "twoy\r");
}

TEST_F(FrameToolsTest, ClearSpaceGivesTablesParagraphsOfTheirOwn)
{
    const UID a = docs.AddTextFrame(1, PMRect(10, 10, 200, 100), "ab");
    host::driver::Tables tables(driver);
    const UID t = tables.InsertGrid(docs.StoryOf(a), 1, {" x "});
    docs.SelectItems({a});
    EXPECT_EQ(Run(&ClearSpaceInSelection), 0);
    EXPECT_EQ(Text(a).substr(0, 5), "a\r\x16\rb");
    EXPECT_EQ(tables.Grid(t), (std::vector<std::string>{"x"})) << "cell text is cleared too";
}

TEST_F(FrameToolsTest, ClearSpaceFindsFramesInsideGroupsOnce)
{
    const UID a = docs.AddTextFrame(1, PMRect(10, 10, 100, 60), " A");
    const UID b = docs.AddTextFrame(1, PMRect(10, 100, 100, 160), "");
    docs.Link(a, b);
    const UID box = docs.AddRectangle(1, PMRect(150, 10, 200, 60));
    const UID group = docs.Group({a, box});
    UIDList stories(db);
    CollectStoriesOfFrames(UIDList(Ref(group)), stories);
    UIDList both(db);
    both.Append(group);
    both.Append(b);
    UIDList again(db);
    CollectStoriesOfFrames(both, again);
    EXPECT_EQ(stories.UIDs(), K2Vector<UID>{docs.StoryOf(a)});
    EXPECT_EQ(again.UIDs(), K2Vector<UID>{docs.StoryOf(a)});
}

TEST_F(FrameToolsTest, ClearSpaceOnSelectedCellsClearsTheStoryHoldingTheTable)
{
    const UID frame = docs.AddTextFrame(1, PMRect(10, 10, 200, 100), "ab  \r  cd");
    const UID other = docs.AddTextFrame(1, PMRect(10, 150, 200, 250), " other ");
    host::driver::Tables tables(driver);
    const UID t = tables.InsertGrid(docs.StoryOf(frame), 0, {" x | y"});
    docs.SelectCells(t, 0, 1, 1, 2);
    EXPECT_EQ(Run(&ClearSpaceInSelection), 0);
    EXPECT_EQ(Text(frame).substr(0, 8), "\x16\rab\rcd\r") << "the whole story, its table given a paragraph of its own";
    EXPECT_EQ(tables.Grid(t), (std::vector<std::string>{"x|y"}));
    EXPECT_EQ(Text(other), " other \r");

    docs.Close();
    EXPECT_EQ(ClearParagraphSpace(), 1);
}

// ---- Fit width ----

TEST_F(FrameToolsTest, FitWidthNarrowsTheFrameAndKeepsEveryLineBreak)
{
    InstallFixedFont();
    // 6 points a character: "aaaa bbbb cccc" is 84 wide and fills the first line of a 100-wide frame.
    const UID frame = docs.AddTextFrame(1, PMRect(10, 10, 110, 200), "aaaa bbbb cccc dddd eeee\rxx\nyy");
    const UID picture = docs.AddRectangle(1, PMRect(150, 10, 200, 60));
    const std::string text = Text(frame);
    InterfacePtr<IComposedLines> lines(Ref(docs.StoryOf(frame)), UseDefaultIID());
    const K2Vector<int32> ends = CollectFrameLineEnds(Ref(frame));
    EXPECT_EQ(ends, (K2Vector<int32>{15, 25, 28, 31}));

    docs.SelectItems({picture, frame});
    EXPECT_EQ(Run(&FitFramesWidth), 0);
    EXPECT_EQ(Text(frame), text) << "the temporary breaks are gone";
    EXPECT_DOUBLE_EQ(Bounds(db, frame).Width().Value(), 84.0);
    EXPECT_EQ(CollectFrameLineEnds(Ref(frame)), ends) << "every line keeps its break";
    EXPECT_EQ(Bounds(db, picture), PMRect(150, 10, 200, 60));
    EXPECT_NEAR(Bounds(db, frame).Height().Value(), 4 * 14.4, 1e-9);
}

TEST_F(FrameToolsTest, FitWidthFailsWithoutChangeForALockedFrame)
{
    const UID frame = docs.AddTextFrame(1, PMRect(10, 10, 110, 200), "aaaa bbbb cccc dddd");
    docs.SetLocked(frame, true);
    docs.SelectItems({frame});
    ExpectFailsUnchanged(&FitFramesWidth);
}

// ---- Linking ----

TEST_F(FrameToolsTest, LinkThreadsStoriesFromTheTopDown)
{
    const UID lower = docs.AddTextFrame(1, PMRect(10, 200, 100, 300), "lower");
    const UID upper = docs.AddTextFrame(1, PMRect(150, 10, 250, 100), "upper");
    const UID empty = docs.AddTextFrame(1, PMRect(150, 300, 250, 390), "");
    const UID two = docs.AddTextFrame(1, PMRect(10, 320, 100, 390), "two");
    const UID picture = docs.AddRectangle(1, PMRect(10, 10, 50, 50));
    docs.SelectItems({lower, picture, two, empty, upper});
    EXPECT_EQ(Run(&LinkSelectedTextFrames), 0);
    EXPECT_EQ(docs.StoryOf(lower), docs.StoryOf(upper));
    EXPECT_EQ(docs.StoryOf(two), docs.StoryOf(upper));
    // Each story that shows text starts a paragraph of its own; the empty story adds no paragraph.
    EXPECT_EQ(Text(upper), "upper\rlower\rtwo\r");
    InterfacePtr<IFrameList> frames(Ref(docs.StoryOf(upper)), UseDefaultIID());
    EXPECT_EQ(frames->GetFrameCount(), 4);
}

TEST_F(FrameToolsTest, LinkTakesFramesAtOneHeightInSelectionOrder)
{
    const UID right = docs.AddTextFrame(1, PMRect(150, 10, 250, 100), "right");
    const UID left = docs.AddTextFrame(1, PMRect(10, 10, 110, 100), "left");
    docs.SelectItems({right, left});
    EXPECT_EQ(Run(&LinkSelectedTextFrames), 0);
    EXPECT_EQ(Text(left), "right\rleft\r");
    EXPECT_EQ(docs.StoryOf(left), docs.StoryOf(right));
}

TEST_F(FrameToolsTest, LinkFailsWithoutChangeForOneStoryOrNoTextFrame)
{
    const UID a = docs.AddTextFrame(1, PMRect(10, 10, 100, 60), "a");
    const UID b = docs.AddTextFrame(1, PMRect(10, 100, 100, 160), "");
    docs.Link(a, b);
    docs.SelectItems({a, b});
    ExpectFailsUnchanged(&LinkSelectedTextFrames);
    docs.SelectItems({docs.AddRectangle(1, PMRect(200, 10, 250, 60))});
    ExpectFailsUnchanged(&LinkSelectedTextFrames);
}

TEST_F(FrameToolsTest, LinkAllLabelledFramesJoinsThemPageByPageIntoTheFirst)
{
    const UID second = docs.AddTextFrame(2, PMRect(10, 10, 100, 60), "p2");
    const UID lowerFirst = docs.AddTextFrame(1, PMRect(10, 200, 100, 260), "p1 low");
    const UID upperFirst = docs.AddTextFrame(1, PMRect(10, 10, 100, 60), "p1 up");
    const UID other = docs.AddTextFrame(1, PMRect(150, 10, 250, 60), "not named");
    for (UID u : {second, lowerFirst, upperFirst}) docs.SetName(u, "ALL_LINK");
    EXPECT_EQ(Run(&LinkAllLabelledFrames), 0);
    EXPECT_TRUE(Exists(upperFirst));
    EXPECT_FALSE(Exists(lowerFirst));
    EXPECT_FALSE(Exists(second));
    EXPECT_EQ(Text(upperFirst), "p1 up\rp1 low\rp2\r");
    EXPECT_EQ(Text(other), "not named\r");

    docs.SetName(other, "ALL_LINK");
    docs.SetName(upperFirst, "");
    ExpectFailsUnchanged(&LinkAllLabelledFrames);
}

// ---- Splitting and breaking ----

class ThreadedStoryTest : public FrameToolsTest {
protected:
    void SetUp() override
    {
        FrameToolsTest::SetUp();
        // 15 characters a line of a 90-wide frame, 3 lines a 45-high frame: "a".."c" fill the frames in turn.
        first = docs.AddTextFrame(1, PMRect(10, 10, 100, 55), std::string(45, 'a') + std::string(45, 'b') + std::string(10, 'c'));
        second = docs.AddTextFrame(2, PMRect(10, 10, 100, 55), "");
        third = docs.AddTextFrame(3, PMRect(10, 10, 100, 110), "");
        docs.Link(first, second);
        docs.Link(first, third);
    }
    UID first, second, third;
};

TEST_F(ThreadedStoryTest, SplitGivesEveryFrameItsOwnStory)
{
    InstallFixedFont();
    docs.SelectItems({second});
    EXPECT_EQ(Run(&SplitStoryFrames), 0);
    for (UID u : {first, second, third}) EXPECT_FALSE(Exists(u));
    std::vector<std::string> texts;
    InterfacePtr<IStoryList> stories(db, db->GetRootUID(), UseDefaultIID());
    for (int32 i = 0; i < stories->GetAllTextModelCount(); ++i) {
        InterfacePtr<ITextModel> story(stories->GetNthTextModelUID(i), UseDefaultIID());
        texts.push_back(host::unicode::EncodeUTF8(story->GetText(0, story->TotalLength()).GetUTF32()));
    }
    EXPECT_EQ(texts, (std::vector<std::string>{std::string(45, 'a') + "\r", std::string(45, 'b') + "\r",
                                                std::string(10, 'c') + "\r\r\r"}));
}

TEST_F(FrameToolsTest, SplitKeepsTheTextLeftOversetInTheLastCopy)
{
    InstallFixedFont();
    // Two frames of three lines of 15 characters; the second ends inside a paragraph, or at its return.
    const struct {
        const char* name;
        std::string text;
        std::vector<std::string> stories;
    } cases[] = {
        {"inside a paragraph", std::string(45, 'a') + std::string(20, 'b') + "\r" + std::string(30, 'c'),
         {std::string(45, 'a') + "\r", std::string(20, 'b') + "\r" + std::string(30, 'c') + "\r\r"}},
        {"at a return", std::string(45, 'a') + std::string(44, 'b') + "\r" + std::string(20, 'c'),
         {std::string(45, 'a') + "\r", std::string(44, 'b') + "\r" + std::string(20, 'c') + "\r\r"}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        IDataBase* split = docs.New("Split", 300, 400);
        docs.AddSpread(1);
        const UID upper = docs.AddTextFrame(1, PMRect(10, 10, 100, 55), c.text);
        const UID lower = docs.AddTextFrame(1, PMRect(10, 100, 100, 145), "");
        docs.Link(upper, lower);
        docs.SelectItems({upper});
        EXPECT_EQ(Run(&SplitStoryFrames), 0);
        std::vector<std::string> texts;
        InterfacePtr<IStoryList> stories(split, split->GetRootUID(), UseDefaultIID());
        for (int32 i = 0; i < stories->GetAllTextModelCount(); ++i) {
            InterfacePtr<ITextModel> story(stories->GetNthTextModelUID(i), UseDefaultIID());
            texts.push_back(host::unicode::EncodeUTF8(story->GetText(0, story->TotalLength()).GetUTF32()));
            InterfacePtr<IComposedLines> lines(story.get(), UseDefaultIID());
            EXPECT_EQ(lines->IsOverset(), i == 1) << "the last copy is overset as its frame was";
        }
        EXPECT_EQ(texts, c.stories);
        docs.Close();
    }
}

TEST_F(ThreadedStoryTest, CancellingTheSplitUndoesEveryCopy)
{
    docs.SelectItems({first});
    d::CancelProgressAt(driver, 1);
    ExpectFailsUnchanged(&SplitStoryFrames);
}

TEST_F(ThreadedStoryTest, BreakMovesTheRestIntoANewStory)
{
    InstallFixedFont();
    docs.SelectItems({second});
    EXPECT_EQ(Run(&BreakStoryAtFrame), 0);
    EXPECT_EQ(Text(first), std::string(45, 'a') + "\r");
    EXPECT_EQ(docs.StoryOf(second), docs.StoryOf(third));
    EXPECT_EQ(Text(second), std::string(45, 'b') + std::string(10, 'c') + "\r\r\r");

    docs.SelectItems({first});
    ExpectFailsUnchanged(&BreakStoryAtFrame);
    docs.Deselect();
    ExpectFailsUnchanged(&BreakStoryAtFrame);
}

// ---- Empty and overset frames ----

TEST_F(ThreadedStoryTest, RemoveEmptyFramesDeletesTheFramesThatShowNothing)
{
    // Two more frames after the text's end.
    const UID fourth = docs.AddTextFrame(3, PMRect(150, 10, 240, 55), "");
    docs.Link(first, fourth);
    docs.SelectItems({first, fourth});
    ExpectFailsUnchanged([&] {
        docs.SelectItems({first, docs.AddRectangle(1, PMRect(200, 200, 250, 250))});
        return RemoveEmptyFrames();
    });
    docs.SelectItems({first, fourth});
    EXPECT_EQ(Run(&RemoveEmptyFrames), 0);
    EXPECT_TRUE(Exists(third));
    EXPECT_FALSE(Exists(fourth));

    const UID lonely = docs.AddTextFrame(1, PMRect(10, 300, 100, 350), "");
    docs.SelectItems({lonely});
    EXPECT_EQ(Run(&RemoveEmptyFrames), 0);
    EXPECT_FALSE(Exists(lonely)) << "a story of only its return loses every frame";
}

TEST_F(FrameToolsTest, RemoveEmptyFramesTakesTheStoryOfSelectedCells)
{
    const UID shown = docs.AddTextFrame(1, PMRect(10, 10, 200, 100), "x");
    const UID empty = docs.AddTextFrame(2, PMRect(10, 10, 200, 100), "");
    docs.Link(shown, empty);
    host::driver::Tables tables(driver);
    docs.SelectTable(tables.InsertGrid(docs.StoryOf(shown), 0, {"a|b"}));
    EXPECT_EQ(Run(&RemoveEmptyFrames), 0);
    EXPECT_TRUE(Exists(shown));
    EXPECT_FALSE(Exists(empty));
}

TEST_F(FrameToolsTest, FitOversetGrowsTheLastFrameOfEachOversetStory)
{
    InstallFixedFont();
    const UID fits = docs.AddTextFrame(1, PMRect(10, 10, 100, 100), "short");
    const UID over = docs.AddTextFrame(1, PMRect(10, 200, 100, 215), std::string(40, 'x'));
    d::CancelProgressAt(driver, 1, "chuli");
    EXPECT_EQ(Run(&FitOversetFrames), 0) << "its cancel button is never asked";
    EXPECT_EQ(Bounds(db, fits), PMRect(10, 10, 100, 100));
    EXPECT_NEAR(Bounds(db, over).Height().Value(), 3 * 14.4, 1e-9);
    InterfacePtr<IComposedLines> lines(Ref(docs.StoryOf(over)), UseDefaultIID());
    EXPECT_FALSE(lines->IsOverset());

    // A last frame that cannot be fitted (its position is locked) ends the walk with its error.
    const UID stuck = docs.AddTextFrame(1, PMRect(150, 200, 240, 215), std::string(40, 'y'));
    docs.SetLocked(stuck, true);
    ExpectFailsUnchanged(&FitOversetFrames);
}

// ---- Short stories ----

TEST_F(FrameToolsTest, ShortStoryFramesGoUpToTheLimitExceptOnMasters)
{
    const UID three = docs.AddTextFrame(1, PMRect(10, 10, 100, 50), "ab");
    const UID threadEnd = docs.AddTextFrame(2, PMRect(10, 10, 100, 50), "");
    docs.Link(three, threadEnd);  // "ab\r\r": four characters in two frames
    const UID four = docs.AddTextFrame(1, PMRect(10, 100, 100, 150), "abc");
    const UID longer = docs.AddTextFrame(1, PMRect(10, 200, 100, 250), "abcd");
    docs.AddMasterSpread("A-Master", 1);
    EXPECT_EQ(Run([] { return DeleteFramesOfShortStories(-1); }), 0);
    EXPECT_TRUE(Exists(three));

    d::CancelProgressAt(driver, 2, "chuli");
    ExpectFailsUnchanged([] { return DeleteFramesOfShortStories(4); });
    EXPECT_EQ(Run([] { return DeleteFramesOfShortStories(4); }), 0);
    for (UID u : {three, threadEnd, four}) EXPECT_FALSE(Exists(u));
    EXPECT_TRUE(Exists(longer)) << "one character over the limit";
}

// ---- Paragraphs to frames ----

TEST_F(FrameToolsTest, SelectedParagraphsBecomeFramesOfTheirOwn)
{
    docs.SetVisibleArea(PMRect(0, 0, 300, 400));
    const UID frame = docs.AddTextFrame(1, PMRect(10, 10, 200, 300), "first\r\rthird one\rnot selected");
    docs.SelectText(docs.StoryOf(frame), 2, 9);
    const std::string source = Text(frame);
    EXPECT_EQ(Run(&SplitParagraphsToFrames), 0);
    EXPECT_EQ(Text(frame), source);
    const std::string dump = docs.Dump();
    // The new frames are selected, in the order made.
    InterfacePtr<IStoryList> stories(db, db->GetRootUID(), UseDefaultIID());
    ASSERT_EQ(stories->GetAllTextModelCount(), 3);
    InterfacePtr<ITextModel> a(stories->GetNthTextModelUID(1), UseDefaultIID());
    InterfacePtr<ITextModel> b(stories->GetNthTextModelUID(2), UseDefaultIID());
    EXPECT_EQ(a->GetText(0, a->TotalLength()), WideString("first\r"));
    EXPECT_EQ(b->GetText(0, b->TotalLength()), WideString("third one\r"));
    InterfacePtr<IFrameList> fa(a.get(), UseDefaultIID()), fb(b.get(), UseDefaultIID());
    InterfacePtr<ITextFrameColumn> ca(fa->QueryNthFrame(0)), cb(fb->QueryNthFrame(0));
    const PMRect ra = Bounds(db, ca->GetGraphicFrameUID()), rb = Bounds(db, cb->GetGraphicFrameUID());
    // The paragraph between them still counts: the second frame sits 2 points lower and further right.
    EXPECT_DOUBLE_EQ((rb.Left() - ra.Left()).Value(), 2.0);
    EXPECT_DOUBLE_EQ((rb.Top() - ra.Top()).Value(), 2.0);
    EXPECT_NEAR(ra.Height().Value(), 14.4, 1e-9);
    EXPECT_NE(dump.find("\"kind\": \"layout\""), std::string::npos);

    docs.SelectText(docs.StoryOf(frame), 3, 3);
    ExpectFailsUnchanged(&SplitParagraphsToFrames);
}

TEST_F(FrameToolsTest, SelectedCellsBecomeFramesOfTheirOwn)
{
    docs.SetVisibleArea(PMRect(0, 0, 300, 400));
    const UID frame = docs.AddTextFrame(1, PMRect(10, 10, 290, 300), "before");
    host::driver::Tables tables(driver);
    const UID t = tables.InsertGrid(docs.StoryOf(frame), 0, {"one||three", "x|y|z"});
    const std::string source = Text(frame);
    docs.SelectCells(t, 0, 0, 1, 3);
    EXPECT_EQ(Run(&SplitParagraphsToFrames), 0);
    EXPECT_EQ(Text(frame), source);
    InterfacePtr<IStoryList> stories(db, db->GetRootUID(), UseDefaultIID());
    ASSERT_EQ(stories->GetAllTextModelCount(), 3) << "the empty cell gives no frame";
    std::vector<PMRect> bounds;
    for (int32 i = 1; i < 3; ++i) {
        InterfacePtr<ITextModel> made(stories->GetNthTextModelUID(i), UseDefaultIID());
        EXPECT_EQ(made->GetText(0, made->TotalLength()), WideString(i == 1 ? "one\r" : "three\r"));
        InterfacePtr<IFrameList> list(made.get(), UseDefaultIID());
        InterfacePtr<ITextFrameColumn> column(list->QueryNthFrame(0));
        bounds.push_back(Bounds(db, column->GetGraphicFrameUID()));
    }
    // Only frames made move the next one: one point, not two.
    EXPECT_DOUBLE_EQ((bounds[1].Top() - bounds[0].Top()).Value(), 1.0);
    EXPECT_NEAR(bounds[0].Height().Value(), 14.4, 1e-9);
    EXPECT_NE(docs.Dump().find("\"kind\": \"layout\""), std::string::npos) << "the new frames are selected";
}

// ---- Frames on later spreads ----

TEST_F(FrameToolsTest, FramesRepeatOnLaterSpreadsAsOneThread)
{
    docs.AddSpread(1);
    const UID frame = docs.AddTextFrame(1, PMRect(10, 10, 100, 40), std::string(60, 'x'));
    docs.SelectItems({frame});
    EXPECT_EQ(Run(&CreateFramesOnLaterSpreads), 0);
    InterfacePtr<IFrameList> frames(Ref(docs.StoryOf(frame)), UseDefaultIID());
    ASSERT_EQ(frames->GetFrameCount(), 3);
    for (int32 i = 0; i < 3; ++i) {
        InterfacePtr<ITextFrameColumn> column(frames->QueryNthFrame(i));
        InterfacePtr<IHierarchy> holder(db, column->GetGraphicFrameUID(), UseDefaultIID());
        InterfacePtr<ISpreadList> spreads(db, db->GetRootUID(), UseDefaultIID());
        EXPECT_EQ(holder->GetSpreadUID(), spreads->GetNthSpreadUID(i)) << "frame " << i << " on spread " << i;
    }
    for (uint32 n = 1; n < db->GetUIDCount(); ++n) EXPECT_NE(db->GetClass(UID(n)), kGroupItemBoss) << "no group remains";
}

TEST_F(FrameToolsTest, FramesOnTheLastSpreadOrOfTwoStoriesFail)
{
    const UID last = docs.AddTextFrame(3, PMRect(10, 10, 100, 40), "last");
    docs.SelectItems({last});
    ExpectFailsUnchanged(&CreateFramesOnLaterSpreads);
    const UID a = docs.AddTextFrame(1, PMRect(10, 10, 100, 40), "a");
    const UID b = docs.AddTextFrame(1, PMRect(10, 100, 100, 140), "b");
    docs.SelectItems({a, b});
    ExpectFailsUnchanged(&CreateFramesOnLaterSpreads);
}

TEST_F(FrameToolsTest, SplitLockedItemsKeepsTheOrderOfTheOthers)
{
    const UID a = docs.AddRectangle(1, PMRect(10, 10, 20, 20));
    const UID b = docs.AddRectangle(1, PMRect(30, 10, 40, 20));
    const UID c = docs.AddRectangle(1, PMRect(50, 10, 60, 20));
    docs.SetLocked(b, true);
    UIDList items(db);
    for (UID u : {a, b, c}) items.Append(u);
    UIDList others(db);
    EXPECT_EQ(SplitLockedItems(items, &others).UIDs(), K2Vector<UID>{b});
    EXPECT_EQ(others.UIDs(), (K2Vector<UID>{a, c}));
    EXPECT_EQ(Run([&] { return SetItemsLocked(others, 1); }), 0);
    EXPECT_EQ(SplitLockedItems(items, nullptr).Length(), 3);
}

}  // namespace
