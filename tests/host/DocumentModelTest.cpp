// Spreads, pages, layers, page-item geometry and the text model's structure.
#include <functional>
#include <set>

#include "DocumentFixture.h"
#include "document/Document.h"
#include "document/PageNumbers.h"
#include "host/core/InterfacePtr.h"
#include "host/document/IDocument.h"
#include "host/document/IGeometry.h"
#include "host/document/IHierarchy.h"
#include "host/document/ISpread.h"
#include "host/document/ITextFrame.h"
#include "host/document/ITextModel.h"

namespace {

using DocumentModelTest = DocumentFixture;

TEST_F(DocumentModelTest, SpreadsStackDownThePasteboardWithTheirPagesSideBySide)
{
    InterfacePtr<ISpreadList> spreads(db, db->GetRootUID(), UseDefaultIID());
    ASSERT_EQ(spreads->GetSpreadCount(), 2);
    InterfacePtr<ISpread> second(spreads->GetNthSpreadRef(1), UseDefaultIID());
    ASSERT_EQ(second->GetNumPages(), 2);
    InterfacePtr<IGeometry> page(db, second->GetNthPageUID(1), UseDefaultIID());
    EXPECT_EQ(page->GetPathBoundingBox(page->GetInnerToPasteboardMatrix()), PMRect(300, 436, 600, 836));
    EXPECT_EQ(second->GetPagesBounds(), PMRect(0, 0, 600, 400));
    EXPECT_EQ(spreads->GetNthSpreadUID(2), kInvalidUID);
}

TEST_F(DocumentModelTest, ItemsLieInTheSpreadLayerOfTheirLayer)
{
    const UID art = docs.AddLayer("Art");
    const UID item = docs.AddRectangle(2, PMRect(0, 0, 10, 10), "Art");
    InterfacePtr<IHierarchy> h(Ref(item), UseDefaultIID());
    EXPECT_EQ(h->GetLayerUID(), art);
    InterfacePtr<ISpreadLayer> layer(db, h->GetSpreadLayerUID(), UseDefaultIID());
    ASSERT_NE(layer, nullptr);
    EXPECT_EQ(layer->GetDocLayerUID(), art);
    InterfacePtr<ISpreadList> spreads(db, db->GetRootUID(), UseDefaultIID());
    EXPECT_EQ(h->GetSpreadUID(), spreads->GetNthSpreadUID(1));
}

TEST_F(DocumentModelTest, TheNewestItemIsTheLastMadeOnASpreadLayerNotAPartOfIt)
{
    EXPECT_EQ(docs.NewestItem(), kInvalidUID);
    const UID a = docs.AddRectangle(1, PMRect(0, 0, 10, 10));
    const UID b = docs.AddRectangle(1, PMRect(20, 0, 30, 10));
    EXPECT_EQ(docs.NewestItem(), b);
    const UID frame = docs.AddTextFrame(1, PMRect(0, 20, 100, 60), "text");  // its text container is made with it
    EXPECT_EQ(docs.NewestItem(), frame);
    const UID group = docs.Group({a, b});  // the grouped items move into the group
    EXPECT_EQ(docs.NewestItem(), group);
}

TEST_F(DocumentModelTest, BoundsFollowPathsCurvesAndMatricesInEverySpace)
{
    // An ellipse's bounds are its box, not its control points' hull.
    const UID oval = docs.AddEllipse(2, PMRect(10, 20, 110, 80));
    InterfacePtr<IGeometry> g(Ref(oval), UseDefaultIID());
    const PMRect inner = g->GetPathBoundingBox();
    EXPECT_NEAR(inner.Left().Value(), 10, 1e-9);
    EXPECT_NEAR(inner.Top().Value(), 20, 1e-9);
    EXPECT_NEAR(inner.Right().Value(), 110, 1e-9);
    EXPECT_NEAR(inner.Bottom().Value(), 80, 1e-9);
    const PMRect pasteboard = g->GetPathBoundingBox(g->GetInnerToPasteboardMatrix());
    EXPECT_NEAR(pasteboard.Top().Value(), 456, 1e-9);
    EXPECT_EQ(g->GetPathBoundingBox(g->GetInnerToSpreadMatrix()), inner);
}

TEST_F(DocumentModelTest, ItemsOnPageListAnItemOnEveryPageItMeets)
{
    const UID across = docs.AddRectangle(2, PMRect(250, 10, 350, 50));  // over both pages of spread 2
    const UID left = docs.AddRectangle(2, PMRect(10, 10, 50, 50));
    InterfacePtr<ISpreadList> spreads(db, db->GetRootUID(), UseDefaultIID());
    InterfacePtr<ISpread> spread(spreads->GetNthSpreadRef(1), UseDefaultIID());
    UIDList first(db), second(db);
    spread->GetItemsOnPage(0, &first, kFalse, kTrue, kTrue);
    spread->GetItemsOnPage(1, &second, kFalse, kTrue, kTrue);
    EXPECT_EQ(first.UIDs(), (K2Vector<UID>{across, left}));
    EXPECT_EQ(second.UIDs(), (K2Vector<UID>{across}));
}

TEST_F(DocumentModelTest, StoryEndsWithItsReturnAndInsertedTextTakesTheAttributesBeforeIt)
{
    const UID frame = docs.AddTextFrame(1, PMRect(0, 0, 100, 100), "ab\rcd");
    InterfacePtr<ITextModel> text(Ref(docs.StoryOf(frame)), UseDefaultIID());
    ASSERT_EQ(text->TotalLength(), 6);
    EXPECT_EQ(text->GetChar(5), UTF32TextChar(U'\r'));
    const UID emphasis = styles.Create(kCharacterStyle, "Emphasis");
    const UID heading = styles.Create(kParagraphStyle, "Heading");
    ASSERT_EQ(text->ApplyStyle(0, 1, emphasis, kCharAttrStrandBoss, kTrue, kTrue), kSuccess);
    const WideString x("x");
    ASSERT_EQ(text->Insert(1, &x), kSuccess);  // after the styled "a": styled
    ASSERT_EQ(text->Insert(0, &x), kSuccess);  // at 0: like the character at it
    EXPECT_EQ(text->GetStyleAt(0, kCharAttrStrandBoss), emphasis);
    EXPECT_EQ(text->GetStyleAt(2, kCharAttrStrandBoss), emphasis);
    EXPECT_EQ(text->GetStyleAt(3, kCharAttrStrandBoss), kInvalidUID);
    // A paragraph style covers whole paragraphs.
    ASSERT_EQ(text->ApplyStyle(1, 1, heading, kParaAttrStrandBoss, kTrue, kTrue), kSuccess);
    EXPECT_EQ(text->GetStyleAt(4, kParaAttrStrandBoss), heading);
    EXPECT_EQ(text->GetStyleAt(5, kParaAttrStrandBoss), kInvalidUID);

    InterfacePtr<ITextParagraphs> paragraphs(text.get(), UseDefaultIID());
    int32 length = 0;
    EXPECT_EQ(paragraphs->GetParagraphStart(6, &length), 5);
    EXPECT_EQ(length, 3);  // "cd" and the final return
    EXPECT_EQ(paragraphs->GetParagraphStart(99, &length), -1);
    int32 start = -1, end = -1;
    ASSERT_TRUE(text->GetStoryThreadRange(3, &start, &end));
    EXPECT_EQ(start, 0);
    EXPECT_EQ(end, 8);
}

TEST_F(DocumentModelTest, TextFrameKnowsItsStoryAndThreadNeighbours)
{
    const UID a = docs.AddTextFrame(1, PMRect(0, 0, 100, 100), "one");
    const UID b = docs.AddTextFrame(2, PMRect(0, 0, 100, 100), "two");
    docs.Link(a, b);
    InterfacePtr<IGraphicFrameData> frameA(Ref(a), UseDefaultIID());
    InterfacePtr<IGraphicFrameData> frameB(Ref(b), UseDefaultIID());
    InterfacePtr<ITextFrameColumn> first(frameA->QueryTextFrame());
    InterfacePtr<ITextFrameColumn> second(frameB->QueryTextFrame());
    EXPECT_EQ(first->GetTextModelUID(), second->GetTextModelUID());
    EXPECT_EQ(first->GetNextFrameUID(), frameB->GetTextContentUID());
    EXPECT_EQ(second->GetPreviousFrameUID(), frameA->GetTextContentUID());
    EXPECT_TRUE(second->IsLastFrame());
    EXPECT_EQ(second->GetGraphicFrameUID(), b);
    EXPECT_EQ(docs.Text(first->GetTextModelUID()), "one\rtwo\r");
    InterfacePtr<IStoryList> stories(db, db->GetRootUID(), UseDefaultIID());
    EXPECT_EQ(stories->GetAllTextModelCount(), 1) << "the appended story is gone";
}

TEST_F(DocumentModelTest, RecordChangesNameEachRecordChangedSinceAMark)
{
    host::doc::Document& doc = *host::doc::AsDocument(db);
    const UID a = doc.Root().Extra().spreads[0], b = doc.Root().Extra().spreads[1];
    const auto since = [&](uint64 mark) {
        const auto changed = doc.RecordChangesSince(mark);
        EXPECT_TRUE(changed) << mark;
        return changed ? std::set<UID>(changed->begin(), changed->end()) : std::set<UID>{};
    };
    const uint64 start = doc.RecordChangeMark();
    doc.Edit(a);
    doc.Edit(b);
    const uint64 between = doc.RecordChangeMark();
    doc.Edit(b);
    EXPECT_EQ(since(start), (std::set<UID>{a, b}));
    EXPECT_EQ(since(between), std::set<UID>{b}) << "the record changed last, changed again";
    EXPECT_EQ(since(doc.RecordChangeMark()), std::set<UID>{});
    // Putting a state back (undo, redo) names the records that differ from it.
    const host::doc::State before = doc.Snapshot();
    doc.Edit(a).name = "changed";
    const uint64 changed = doc.RecordChangeMark();
    doc.Restore(before);
    EXPECT_EQ(since(changed), std::set<UID>{a});
    // A mark older than the changes kept reads as "anything may have changed"; a recent one still reads.
    for (int i = 0; i < 70000; ++i) doc.Edit(i % 2 ? a : b);
    EXPECT_FALSE(doc.RecordChangesSince(start));
    const uint64 recent = doc.RecordChangeMark();
    doc.Edit(a);
    EXPECT_EQ(since(recent), std::set<UID>{a});
}

// A state put back that differs in more records than a change log holds names each of them to the compositions'
// record changes, in order, and gives the change log up; in fewer, both name them.
TEST_F(DocumentModelTest, PuttingBackAStateOfManyChangedRecordsNamesEachOfThem)
{
    host::doc::Document& doc = *host::doc::AsDocument(db);
    const UID spread = doc.Root().Extra().spreads[0], other = doc.Root().Extra().spreads[1];
    for (const std::size_t count : {std::size_t(1500), std::size_t(70000)}) {
        SCOPED_TRACE(count);
        // Changes logged before, so that the record changes reach their bound part way through.
        for (int i = 0; i < 64000; ++i) doc.Edit(i % 2 ? spread : other);
        const host::doc::State before = doc.Snapshot();
        std::vector<UID> made;
        for (std::size_t i = 0; i < count; ++i) made.push_back(doc.NewRecord(host::doc::Kind::PageItem, kSplineItemBoss));
        const uint64 mark = doc.RecordChangeMark();
        doc.ClearChangeLog();
        doc.Restore(before);
        const auto since = doc.RecordChangesSince(mark);
        if (count < 32768) {
            ASSERT_TRUE(since);
            EXPECT_EQ(std::vector<UID>(since->begin(), since->end()), made);
            EXPECT_EQ(doc.Touched(), std::optional<std::vector<UID>>(made));
        } else {
            EXPECT_FALSE(since) << "the changes before the last kept are dropped";
            EXPECT_FALSE(doc.Touched()) << "a log past its limit gives way to anything may have changed";
        }
        const uint64 recent = doc.RecordChangeMark();
        doc.Edit(spread);
        ASSERT_TRUE(doc.RecordChangesSince(recent));
        EXPECT_EQ(std::vector<UID>(doc.RecordChangesSince(recent)->begin(), doc.RecordChangesSince(recent)->end()), std::vector<UID>{spread});
    }
}

// Whether a command changed anything is told record by record: every field a document file holds counts, and
// a copy edited and edited back (new nodes, the same content) is the same.
TEST_F(DocumentModelTest, SameContentTellsEveryStoredFieldApart)
{
    using namespace host::doc;
    const UID frame = docs.AddTextFrame(1, PMRect(0, 0, 200, 200), std::string(5000, 'a'));
    const Document& doc = *AsDocument(db);
    const Record& story = *doc.Get(docs.StoryOf(frame));
    ASSERT_GE(story.Lists().strands.size(), 2u);
    const std::pair<const char*, std::function<void(Record&)>> changes[] = {
        {"class", [](Record& r) { r.cls = ClassID(r.cls.Get() + 1); }},
        {"kind", [](Record& r) { r.kind = Kind::PageItem; }},
        {"locked", [](Record& r) { r.locked = true; }},
        {"visible", [](Record& r) { r.visible = false; }},
        {"vertical", [](Record& r) { r.vertical = true; }},
        {"parent", [](Record& r) { r.parent = UID(999); }},
        {"object style", [](Record& r) { r.objectStyle = UID(999); }},
        {"children", [](Record& r) { r.children.push_back(UID(999)); }},
        {"name", [](Record& r) { r.name = "named"; }},
        {"matrix", [](Record& r) { r.EditGeometry().matrix = PMMatrix(1, 0, 0, 1, 5, 0); }},
        {"paths", [](Record& r) { r.EditGeometry().paths.push_back(Path{}); }},
        {"bounds", [](Record& r) { r.EditGeometry().bounds = PMRect(0, 0, 1, 1); }},
        {"fill", [](Record& r) { r.EditGeometry().fill = "Black"; }},
        {"stroke", [](Record& r) { r.EditGeometry().stroke = "Black"; }},
        {"stroke weight", [](Record& r) { r.EditGeometry().strokeWeight = 1; }},
        {"story", [](Record& r) { r.story = UID(999); }},
        {"columns", [](Record& r) { r.columns = 2; }},
        {"gutter", [](Record& r) { r.gutter = 6; }},
        {"one character", [](Record& r) { r.EditLists().text.replace(4000, 1, U"b"); }},
        {"threads", [](Record& r) { r.EditLists().threads.push_back(Thread{UID(999), 1}); }},
        {"the style of one character", [](Record& r) { RunsApply(r.EditLists().strands.begin()->second, 3000, 1, UID(999), false); }},
        {"a strand's class", [](Record& r) {
             RunList runs = r.Lists().strands.begin()->second;
             r.EditLists().strands.erase(r.EditLists().strands.begin());
             r.EditLists().strands.emplace(999, runs);
         }},
        {"frames", [](Record& r) { r.EditLists().frames.push_back(UID(999)); }},
        {"tables", [](Record& r) { r.EditLists().tables.push_back(UID(999)); }},
        {"notes", [](Record& r) { r.EditLists().notes.push_back(UID(999)); }},
        {"anchors", [](Record& r) { r.EditLists().anchors.push_back(UID(999)); }},
        {"a field of another kind", [](Record& r) { r.EditExtra().pageNumbering = "key"; }},
        {"a topic's field", [](Record& r) { r.EditTopic().sortText = "key"; }},
        {"a page entry's field", [](Record& r) { r.EditPageEntry().pageNumbers = "3"; }},
        {"a table", [](Record& r) { r.EditExtra().table.rowHeights.push_back(10); }},
        {"an adornment", [](Record& r) { r.EditData().adornments.emplace_back(0x7F0101, 1); }},
        {"keyed data", [](Record& r) { r.EditData().keyed[77] = {5}; }},
        {"plug-in state", [](Record& r) { r.EditData().persist[0x7F0102] = {1}; }},
    };
    for (const auto& [name, change] : changes) {
        SCOPED_TRACE(name);
        Record copy = story;
        EXPECT_TRUE(SameContent(copy, story));
        change(copy);
        EXPECT_FALSE(SameContent(copy, story));
        EXPECT_FALSE(SameContent(story, copy));
    }
    // Edited and edited back: the same content in nodes of their own.
    Record back = story;
    back.EditLists().text.replace(4000, 1, U"b");
    back.EditLists().text.replace(4000, 1, U"a");
    RunsApply(back.EditLists().strands.begin()->second, 3000, 10, UID(999), false);
    RunsApply(back.EditLists().strands.begin()->second, 3000, 10, RunsStyleAt(story.Lists().strands.begin()->second, 3000), false);
    back.EditData().keyed[77] = {5};
    back.EditData().keyed.erase(77);
    // A colour named again from a text of its own is the same colour; another is not.
    back.EditGeometry().fill = "#FF0000";
    back.EditGeometry().fill = std::string("none");
    EXPECT_FALSE(back.Lists().text.SharesWith(story.Lists().text));
    EXPECT_TRUE(SameContent(back, story));
    Record red = story, red2 = story;
    red.EditGeometry().fill = std::string("#FF") + "0000";
    red2.EditGeometry().fill = "#FF0000";
    EXPECT_TRUE(SameContent(red, red2));
    EXPECT_EQ(red.Geometry().fill.Text(), "#FF0000");
    EXPECT_FALSE(red.Geometry().fill == "#FF0001");
}

TEST_F(DocumentModelTest, PageOrdinalsFollowSpreadsAndPagesAddedAndPutBack)
{
    host::doc::Document& doc = *host::doc::AsDocument(db);
    // Every page of the spreads asked for, against the pages counted in order; anything else is 0.
    const auto expectOrdinals = [&](const char* when) {
        SCOPED_TRACE(when);
        int32 n = 0;
        for (UID spread : doc.Root().Extra().spreads) {
            for (UID page : doc.Get(spread)->Extra().pages) EXPECT_EQ(host::doc::PageOrdinal(doc, page), ++n);
        }
        EXPECT_EQ(n, host::doc::PageCount(doc));
        EXPECT_EQ(host::doc::PageOrdinal(doc, doc.GetRootUID()), 0);
    };
    expectOrdinals("at first");
    const host::doc::State before = doc.Snapshot();
    doc.AddSpread(2, 0);
    expectOrdinals("a spread in front of the others");
    doc.AddPage(doc.Root().Extra().spreads[1]);
    expectOrdinals("a page added to the middle spread");
    doc.Restore(before);
    expectOrdinals("the state before put back");
}

}  // namespace
