// Styles, text attributes and swatches: chains and overrides, the interfaces plug-ins use, plug-in
// attributes, the composer's use of attributes, swatches, object styles, files and rollback.
#include <nlohmann/json.hpp>

#include <filesystem>
#include <fstream>

#include "DocumentFixture.h"
#include "Fonts.h"
#include "document/Document.h"
#include "document/DocumentChecks.h"
#include "document/HostCommands.h"
#include "document/StyleModel.h"
#include "host/core/CreateObject.h"
#include "host/core/InterfacePtr.h"
#include "host/document/ICommand.h"
#include "host/document/IDocument.h"
#include "host/document/ITextModel.h"
#include "host/document/Utils.h"
#include "host/styles/IStyles.h"
#include "host/styles/ISwatches.h"
#include "host/styles/ITextAttributes.h"
#include "host/fonts/IUsedFontList.h"

namespace {

using nlohmann::json;

// The classes are registered by the TestPluginAttributes plug-in, so a test must load it before it
// creates objects of them. Where the driver takes an attribute by name, the tests spell the same
// numbers as text, "0x7F0010" and "0x7F0013"; the two forms have to change together.
constexpr ClassID kTestFlagAttr{0x7F0010};
constexpr ClassID kTestSwatchAttr{0x7F0013};

// The directory is made on demand, and creating one that exists is no error. The path depends on
// the name alone, so a second run writes over the files of the first, and tests that must not
// share a file need different names.
std::filesystem::path TempFile(const std::string& name)
{
    const auto dir = std::filesystem::path(GALLEY_TEST_OUTPUT_DIR) / "host";
    std::filesystem::create_directories(dir);
    return dir / name;
}

// Adds to the document fixture a quick way to make a story, a check for refused changes and access
// to the workspace's interfaces.
class StylesTest : public DocumentFixture {
protected:
    // Makes a text frame holding `text` and returns the UID of its story, not of the frame.
    // `frame` is overwritten by each call, so after two calls it names the second story's frame.
    UID NewStory(const std::string& text)
    {
        frame = docs.AddTextFrame(1, PMRect(0, 0, 200, 300), text);
        return docs.StoryOf(frame);
    }
    // Expects that `change` throws and leaves the document as it was.
    template <class F>
    void ExpectRefused(F&& change, const std::string& mentions)
    {
        // The dump is compared as a whole, so a change that fails halfway and leaves a part behind
        // is caught too, not just one that succeeds.
        const std::string before = docs.Dump();
        try {
            change();
            // A non-fatal failure: the dump is still compared afterwards, which shows whether the
            // accepted change also altered the document.
            ADD_FAILURE() << "not refused";
        } catch (const std::exception& e) {
            EXPECT_NE(std::string(e.what()).find(mentions), std::string::npos) << e.what();
        }
        EXPECT_EQ(docs.Dump(), before);
    }
    // Returns the interface as a bare IPMUnknown. The callers cast it to the type that belongs to
    // `iid` and give it to an InterfacePtr at once; the cast is unchecked, so the two must agree.
    IPMUnknown* Workspace(PMIID iid) const
    {
        InterfacePtr<IDocument> doc(db, db->GetRootUID(), UseDefaultIID());
        return InstantiateInterface(doc->GetDocWorkSpace(), iid);
    }

    // Frame of the story made last. UIDs survive saving and loading, so tests use it to find the
    // story again in a loaded copy.
    UID frame;
};

// Pins the order in which values win: the character style over a paragraph override, that over the
// paragraph style, then the styles it is based on, and the root style's default last. The refusals
// at the end check that a rejected edit changes nothing.
TEST_F(StylesTest, EffectiveValuesFollowStyleChainsAndOverrides)
{
    const UID story = NewStory("ab\rcd");  // paragraphs [0, 3) and [3, 6)
    const UID body = styles.Create(kParagraphStyle, "Body");
    const UID heading = styles.Create(kParagraphStyle, "Heading", "Body");
    const UID emphasis = styles.Create(kCharacterStyle, "Emphasis");
    styles.SetAttribute(body, "point-size", "10");
    styles.SetAttribute(heading, "x-scale", "0.5");
    styles.SetAttribute(emphasis, "point-size", "14");
    // The range [0, 1) is enough for a paragraph style: it takes the whole paragraph, here [0, 3).
    // The last argument says whether local overrides are cleared.
    styles.Apply(story, 0, 1, heading, false);
    styles.Apply(story, 3, 4, body, false);
    // A character style, by contrast, covers exactly the given range, here the "b" alone. Indexes
    // 0 and 2 stay on the root character style.
    styles.Apply(story, 1, 2, emphasis, false);
    styles.SetLocal(story, 4, 4, "point-size", "9", true);  // a paragraph override: all of "cd"
    styles.SetLocal(story, 4, 5, "x-scale", "2");
    styles.SetLocal(story, 0, 0, "skew", "7", true);  // paragraph override of "ab"
    // Set after the style was applied to the text: index 1 must see -3 all the same, so text
    // refers to its style rather than to the values the style had when applied.
    styles.SetAttribute(emphasis, "skew", "-3");

    struct Case {
        int32 index;
        const char* attribute;
        const char* expected;
    };
    // For index 1 the point size could come from Emphasis (14) or from Heading through Body (10),
    // and 14 wins. At index 3 the paragraph override 9 stands before Body's 10, and no character
    // style lies there. String values come back in quotes, numbers bare.
    const Case cases[] = {
        {0, "point-size", "10"},       // Heading inherits it from Body
        {0, "x-scale", "0.5"},         // Heading's own
        {1, "point-size", "14"},       // the character style beats the paragraph's chain
        {1, "x-scale", "0.5"},         // ... and leaves what it does not set
        {3, "point-size", "9"},        // the paragraph override beats Body
        {4, "x-scale", "2"},           // the character override
        {5, "x-scale", "1"},           // the root paragraph style's default
        {0, "skew", "7"},              // the paragraph override beats the paragraph's chain
        {1, "skew", "-3"},             // ... and the character style beats the paragraph override
        {3, "skew", "0"},              // the root paragraph style's default
        {2, "ruby-string", "\"\""},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::to_string(c.index) + " " + c.attribute);
        EXPECT_EQ(styles.Effective(story, c.index, c.attribute), c.expected);
    }
    EXPECT_EQ(styles.StyleAt(story, 1, false), emphasis);
    // Text to which no character style was applied reports the root character style, not an
    // invalid UID.
    EXPECT_EQ(styles.StyleAt(story, 0, false), styles.Root(kCharacterStyle));

    // A change of a style reaches the styles based on it.
    styles.SetAttribute(body, "point-size", "11");
    // Index 0 lies in Heading, which sets no point size of its own, so the 11 can come through the
    // chain alone.
    EXPECT_EQ(styles.Effective(story, 0, "point-size"), "11");

    // Heading is based on Body already. Basing Body on Heading would close a circle, Body to
    // Heading to Body, and a walk up the chain would find no end.
    ExpectRefused([&] { styles.SetBasedOn(body, heading); }, "based on it");
    ExpectRefused([&] { styles.Create(kParagraphStyle, "Body"); }, "already");
    // "Body" exists, but as a paragraph style: the base is looked up among styles of the kind
    // being created.
    ExpectRefused([&] { styles.Create(kCharacterStyle, "X", "Body"); }, "no character style");
    ExpectRefused([&] { styles.SetAttribute(body, "point-size", "0"); }, "point size");
    ExpectRefused([&] { styles.SetAttribute(body, "point-size", "big"); }, "no value");
    ExpectRefused([&] { styles.SetAttribute(body, "font-family", "999"); }, "does not exist");
    // The story holds six characters, its closing paragraph end included, so [0, 9) runs past the
    // text. The range is refused rather than cut to fit.
    ExpectRefused([&] { styles.Apply(story, 0, 9, emphasis, false); }, "cannot be applied");
    ExpectRefused([&] { styles.SetLocal(story, 5, 9, "skew", "3"); }, "outside");
}

// Checks the end index that TextValues reports along with the values. A caller may skip to that
// index without asking again, so it must not lie beyond the first change of either the paragraph
// or the character run.
TEST_F(StylesTest, TheValuesAtAnIndexHoldUntilItsParagraphOrCharacterRunEnds)
{
    // Paragraphs [0, 5) and [5, 9); a character style over [2, 7), an override over [3, 4).
    const UID story = NewStory("abcd\refgh");
    // The style crosses the paragraph end at 5, so its run has to be reported in two pieces, [4,
    // 5) and [5, 7), even though the character attributes are the same on both sides.
    const UID emphasis = styles.Create(kCharacterStyle, "Emphasis");
    styles.SetAttribute(emphasis, "point-size", "14");
    styles.Apply(story, 2, 7, emphasis, false);
    styles.SetLocal(story, 3, 4, "x-scale", "2");
    // An override for the whole second paragraph. It makes the paragraph values differ on the two
    // sides of index 5, so a span that ran across the paragraph end would give wrong values.
    styles.SetLocal(story, 6, 6, "skew", "5", true);
    const host::doc::Document* doc = host::doc::AsDocument(db);
    const host::doc::Record& text = *doc->Get(story);
    const int32 length = static_cast<int32>(text.Lists().text.size());
    // `until` is exclusive: the first index for which the values have to be asked for again.
    struct Case {
        int32 index, until;
    };
    const Case cases[] = {
        {0, 2},                  // the plain character run ends where the style begins
        {2, 3},                  // ... and the style's run where the override begins
        {3, 4},
        {4, 5},                  // the paragraph ends before the character run
        {5, 7},                  // the second paragraph, to the style's end
        {7, length},             // to the end of the text
        {length, length + 1},    // outside the text: the index alone
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.index);
        int32 until = 0;
        const auto values = host::styles::TextValues(*doc, text, c.index, &until);
        EXPECT_EQ(until, c.until);
        // Asking for the end must not alter the values: the call with the out-parameter and the
        // one without it have to agree.
        EXPECT_EQ(values, host::styles::TextValues(*doc, text, c.index));
        // Every index in the reported span must give the values of its first. For {5, 7} that
        // checks index 6; for a span of one character, and for the index outside the text, the
        // loop has nothing to do.
        for (int32 i = c.index + 1; i < until; ++i) EXPECT_EQ(host::styles::TextValues(*doc, text, i), values) << i;
    }
}

// The fonts a document's text uses, as the used-font list gives them: each family with its styles, in the order the
// text first uses them.
using FontList = std::vector<std::pair<UID, std::vector<std::string>>>;

// Turns the interface's numbered access into a plain list that can be compared in one step. A
// document root without the interface gives an empty list.
FontList UsedFonts(IDataBase* db)
{
    InterfacePtr<IUsedFontList> used(db, db->GetRootUID(), IID_IUSEDFONTLIST);
    FontList out;
    if (!used) return out;
    // Refresh comes before the first count is read, since callers have just edited the text.
    used->Refresh();
    for (int32 f = 0; f < used->GetFontFamilyCount(); ++f) {
        out.emplace_back(used->GetNthFontFamilyUID(f), std::vector<std::string>());
        for (int32 s = 0; s < used->GetStyleCount(f); ++s) out.back().second.push_back(used->GetNthStyleName(f, s).GetUTF8String());
    }
    return out;
}

// The same list read character by character: the effective family and style of each.
FontList FontsCharacterByCharacter(const host::doc::Document& doc)
{
    FontList out;
    // The order of the root's story list decides which family comes first, so the stories are
    // walked in that order and not by UID.
    for (UID uid : doc.Root().Extra().stories) {
        const host::doc::Record& story = *doc.Get(uid);
        for (int32 i = 0; i < static_cast<int32>(story.Lists().text.size()); ++i) {
            // Each character is asked for on its own, without the run ends the library can report.
            // That makes this slow list an independent check on one built run by run.
            const auto* family = host::styles::TextValue(doc, story, i, kTextAttrFontFamilyBoss);
            // Text without a valid font family uses no font, whatever font style it carries, so
            // its style is not recorded either.
            if (!family || !family->AsUID() || !family->AsUID()->IsValid()) continue;
            const auto* styleValue = host::styles::TextValue(doc, story, i, kTextAttrFontStyleBoss);
            const auto text = styleValue ? styleValue->AsString() : nullptr;
            // A missing or empty style name counts as "Regular". The comparison with the used-font
            // list works only if both sides follow the same rule.
            const std::string style = text && !text->IsEmpty() ? text->GetUTF8String() : "Regular";
            // A linear search over a vector keeps the order of first use. A map would sort the
            // families by UID and the lists would no longer match.
            auto it = std::find_if(out.begin(), out.end(), [&](const auto& f) { return f.first == *family->AsUID(); });
            if (it == out.end()) {
                out.emplace_back(*family->AsUID(), std::vector<std::string>{style});
            } else if (std::find(it->second.begin(), it->second.end(), style) == it->second.end()) {
                it->second.push_back(style);
            }
        }
    }
    return out;
}

// Starts from small cases that can be checked by hand, then compares the used-font list with the
// slow reading after each of 40 mixed edits. The hand-made cases show that the slow reading's
// rules are the intended ones.
TEST_F(StylesTest, TheUsedFontListNamesWhatEveryCharacterIsSetInRunByRun)
{
    const UID serif = host::driver::AddDocumentFontFamily(driver, "Galley Serif");
    const UID sans = host::driver::AddDocumentFontFamily(driver, "Galley Sans");
    const UID fixed = host::driver::AddDocumentFontFamily(driver, "Galley Fixed");
    // Braces evaluate from left to right, so stories[0] is made first and stands first in the
    // document's list. The expected order of families relies on it.
    const UID stories[] = {NewStory("one two\rthree four five\rsix\rseven eight nine ten"), NewStory("eleven\rtwelve thirteen")};
    EXPECT_EQ(UsedFonts(db), FontList());  // no family set anywhere

    const UID body = styles.Create(kParagraphStyle, "Body");
    const UID strong = styles.Create(kCharacterStyle, "Strong");
    // Code is based on Strong, so text in it gets two attributes from two styles: "Bold"
    // inherited, the family its own.
    const UID code = styles.Create(kCharacterStyle, "Code", "Strong");
    styles.SetAttribute(body, "font-family", std::to_string(serif.Get()));
    styles.SetAttribute(strong, "font-style", "Bold");
    styles.SetAttribute(code, "font-family", std::to_string(fixed.Get()));
    // The second story first takes a family: the list follows the stories' order, not the edits'.
    styles.Apply(stories[1], 0, 1, body, false);
    // Index 20 lies inside "five", in the second paragraph [8, 24). The text becomes bold but has
    // no family yet, so the list still shows only what the second story uses.
    styles.Apply(stories[0], 20, 22, strong, false);
    EXPECT_EQ(UsedFonts(db), (FontList{{serif, {"Regular"}}}));  // "Strong" lies on text without a family
    // The range ends inside the fourth paragraph, which begins at 28, so all four paragraphs of
    // the first story take Body. Now the bold characters have a family too, and "Bold" follows
    // "Regular" because index 0 is met before index 20.
    styles.Apply(stories[0], 0, 30, body, false);
    EXPECT_EQ(UsedFonts(db), (FontList{{serif, {"Regular", "Bold"}}}));

    // Styles, local overrides of characters and paragraphs, and the same values again on runs apart, at
    // pseudo-random places: the list always matches the characters'.
    const std::string familyNames[] = {std::to_string(serif.Get()), std::to_string(sans.Get()), std::to_string(fixed.Get())};
    const char* const styleNames[] = {"Italic", "Bold", "Light", ""};
    // A constant starting value, so a step that fails can be met again by running the test again.
    std::uint32_t seed = 7;
    // A linear congruential generator that relies on unsigned arithmetic wrapping round. The low
    // eight bits are dropped because they repeat after short periods in such a generator. The
    // result lies in [0, n), so n must not be 0.
    auto next = [&](std::uint32_t n) {
        seed = seed * 1103515245u + 12345u;
        return static_cast<int32>((seed >> 8) % n);
    };
    const host::doc::Document& doc = *host::doc::AsDocument(db);
    for (int step = 0; step < 40; ++step) {
        const UID story = stories[next(2)];
        const int32 length = static_cast<int32>(doc.Get(story)->Lists().text.size());
        // `start` is at most length - 2, which leaves room for a range of at least one character.
        const int32 start = next(static_cast<std::uint32_t>(length - 1));
        // The range is one to six characters long and stops before the story's last character.
        // With length 10 and start 8, min(1, 6) is 1, next(1) gives 0 and end is 9. The minimum
        // cannot reach 0, so `next` has no division by zero.
        const int32 end = start + 1 + next(static_cast<std::uint32_t>(std::min(length - 1 - start, 6)));
        switch (next(5)) {
        case 0: styles.Apply(story, start, end, next(2) ? strong : code, next(2) == 0); break;
        case 1: styles.SetLocal(story, start, end, "font-family", familyNames[next(3)]); break;
        case 2: styles.SetLocal(story, start, end, "font-style", styleNames[next(4)]); break;
        case 3: styles.SetLocal(story, start, end, "font-family", familyNames[next(3)], true); break;
        default: styles.ClearLocal(story, start, end, next(2) ? "font-family" : ""); break;
        }
        SCOPED_TRACE(step);
        // Fatal on purpose: later steps build on this state, so the first mismatch is the useful
        // one, and the trace names its step.
        ASSERT_EQ(UsedFonts(db), FontsCharacterByCharacter(doc));
    }
    // Shows that the edits did bring all three families into use. It depends on the sequence of
    // numbers, so changing the seed, the number of steps or the order of the calls can break it.
    EXPECT_EQ(UsedFonts(db).size(), 3u);
}

// The last argument of Apply decides what happens to local overrides. Clearing is bounded in two
// ways: to the range for characters or to the whole paragraphs it touches, and to the strand the
// style belongs to.
TEST_F(StylesTest, ApplyingAStyleKeepsOrClearsLocalOverrides)
{
    const UID story = NewStory("abc\rde");
    const UID emphasis = styles.Create(kCharacterStyle, "Emphasis");
    const UID body = styles.Create(kParagraphStyle, "Body");
    styles.SetLocal(story, 0, 3, "point-size", "20");
    styles.SetLocal(story, 0, 3, "skew", "5");
    // The last argument sends this to the paragraph strand, so it covers all of [0, 4) and not
    // just the "a".
    styles.SetLocal(story, 0, 1, "x-scale", "0.8", true);

    styles.Apply(story, 0, 3, emphasis, false);  // keeping
    EXPECT_EQ(styles.Effective(story, 1, "point-size"), "20");
    styles.Apply(story, 1, 2, emphasis, true);  // clearing, on "b" only
    // Emphasis sets no point size, so with the override gone the value falls through to the root
    // paragraph style's 12. Index 0 lies outside the cleared range and keeps its 20.
    EXPECT_EQ(styles.Effective(story, 1, "point-size"), "12");
    EXPECT_EQ(styles.Effective(story, 1, "skew"), "0");
    EXPECT_EQ(styles.Effective(story, 0, "point-size"), "20");

    styles.ClearLocal(story, 0, 1, "skew");  // one attribute
    EXPECT_EQ(styles.Effective(story, 0, "skew"), "0");
    EXPECT_EQ(styles.Effective(story, 0, "point-size"), "20");

    // Paragraph styles clear the paragraph strand's overrides of the paragraphs they cover.
    styles.Apply(story, 4, 5, body, true);
    EXPECT_EQ(styles.Effective(story, 2, "x-scale"), "0.8");
    // An empty range still names the paragraph it lies in, so the first paragraph takes the style
    // and loses its override. The call before it touched only the second paragraph, starting at 4,
    // which is why 0.8 was still there.
    styles.Apply(story, 2, 2, body, true);
    EXPECT_EQ(styles.Effective(story, 2, "x-scale"), "1");
    EXPECT_EQ(styles.StyleAt(story, 0, true), body);
}

// A strand gives the style at an index and the number of characters from that index to the end of
// its run, which is not the length of the run unless the index is its start.
TEST_F(StylesTest, StrandsReportStyleAndRunLength)
{
    const UID story = NewStory("abcdef");
    const UID emphasis = styles.Create(kCharacterStyle, "Emphasis");
    styles.Apply(story, 1, 3, emphasis, false);
    styles.SetLocal(story, 2, 3, "skew", "4");  // splits the styled run
    InterfacePtr<ITextModel> model(Ref(story), UseDefaultIID());
    InterfacePtr<IAttributeStrand> chars(static_cast<IAttributeStrand*>(model->QueryStrand(kCharAttrStrandBoss, IID_IATTRIBUTESTRAND)));
    ASSERT_NE(chars, nullptr);
    struct Case {
        int32 index;
        UID style;
        int32 count;
    };
    // The text is seven characters with its closing paragraph end, in the runs [0, 1), [1, 2), [2,
    // 3) and [3, 7). Index 3 therefore has 4 characters left and index 6 has 1. Index 7 is past
    // the end and gives an invalid UID and a count of 0.
    const Case cases[] = {{0, styles.Root(kCharacterStyle), 1}, {1, emphasis, 1}, {2, emphasis, 1}, {3, styles.Root(kCharacterStyle), 4}, {6, styles.Root(kCharacterStyle), 1}, {7, kInvalidUID, 0}};
    for (const Case& c : cases) {
        // Starts at a value no case expects, so a call that does not write the count is noticed.
        int32 count = -1;
        EXPECT_EQ(chars->GetStyleUID(c.index, &count), c.style) << c.index;
        EXPECT_EQ(count, c.count) << c.index;
    }
    EXPECT_EQ(chars->GetOverrideClasses(2), K2Vector<ClassID>{kTextAttrSkewBoss});
    InterfacePtr<IAttributeStrand> paras(static_cast<IAttributeStrand*>(model->QueryStrand(kParaAttrStrandBoss, IID_IATTRIBUTESTRAND)));
    int32 count = 0;
    EXPECT_EQ(paras->GetStyleUID(3, &count), styles.Root(kParagraphStyle));
    // Character styles and overrides do not split the paragraph strand: from index 3 its run goes
    // on to the end at 7, which makes 4.
    EXPECT_EQ(count, 4);
    // A class that is no attribute strand of the story gives null, so callers have to test the
    // result.
    EXPECT_EQ(model->QueryStrand(ClassID(520), IID_IATTRIBUTESTRAND), nullptr);
}

// Table styles stand for all kinds here. The tree lists styles and groups side by side in the
// order they were made, and each kind has a tree of its own under its own manager.
TEST_F(StylesTest, HierarchyShowsNestedGroupsInOrder)
{
    const UID a = styles.Create(kTableStyle, "A");
    styles.CreateGroup(kTableStyle, "G");
    const UID b = styles.Create(kTableStyle, "B");
    const UID c = styles.Create(kTableStyle, "C", "", "G");
    InterfacePtr<IStyleGroupManager> tables(static_cast<IStyleGroupManager*>(Workspace(kTableStyleGroupIID)));
    ASSERT_NE(tables, nullptr);
    IStyleGroupHierarchy* root = tables->GetRootHierarchy();
    ASSERT_NE(root, nullptr);
    EXPECT_EQ(root->GetHierarchyType(), IStyleGroupHierarchy::kRootNode);
    // C is not among the four: it was created inside G and appears as a child of the group alone.
    ASSERT_EQ(root->GetChildCount(), 4);  // the root style, A, G, B
    EXPECT_EQ(root->GetChildUID(0), tables->GetRootStyleUID());
    EXPECT_EQ(root->GetChildUID(1), a);
    EXPECT_EQ(root->GetChildUID(3), b);
    InterfacePtr<IStyleGroupHierarchy> group(db, root->GetChildUID(2), UseDefaultIID());
    EXPECT_EQ(group->GetHierarchyType(), IStyleGroupHierarchy::kGroupNode);
    EXPECT_EQ(group->GetName().GetUTF8String(), "G");
    EXPECT_EQ(group->GetChildUID(0), c);
    InterfacePtr<IStyleGroupHierarchy> inGroup(db, c, UseDefaultIID());
    EXPECT_EQ(inGroup->GetHierarchyType(), IStyleGroupHierarchy::kStyleNode);
    // For a style in a group the secondary UID and name are those of the group. For one at the top
    // level, as A below, they are the style's own.
    EXPECT_EQ(inGroup->GetSecondaryUID(), group->GetUID());
    EXPECT_EQ(inGroup->GetSecondaryName().GetUTF8String(), "G");
    InterfacePtr<IStyleGroupHierarchy> top(db, a, UseDefaultIID());
    EXPECT_EQ(top->GetSecondaryUID(), a);
    EXPECT_EQ(top->GetSecondaryName().GetUTF8String(), "A");
    // Nested groups: the path from the outermost group, joined by U+E00B.
    styles.CreateGroup(kTableStyle, "H", "G");
    const UID d = styles.Create(kTableStyle, "D", "", "H");
    InterfacePtr<IStyleGroupHierarchy> nested(db, d, UseDefaultIID());
    // The bytes EE 80 8B are U+E00B in UTF-8. The escape ends before "H" because H is no
    // hexadecimal digit; a group name starting with a digit or with A to F would be swallowed by
    // it, and the literal would have to be split.
    EXPECT_EQ(nested->GetSecondaryName().GetUTF8String(), "G\xEE\x80\x8BH");

    EXPECT_TRUE(tables->IsValidStyle(c));
    // A group lies in the same tree but is not a style, so having a UID found in the hierarchy is
    // not enough to apply it.
    EXPECT_FALSE(tables->IsValidStyle(group->GetUID()));
    EXPECT_EQ(tables->FindByName("C"), c);
    InterfacePtr<IStyleGroupManager> cells(static_cast<IStyleGroupManager*>(Workspace(kCellStyleGroupIID)));
    // C is a valid style, but not of this kind: the answer depends on the manager that is asked.
    // The cell styles' tree holds just its root style.
    EXPECT_FALSE(cells->IsValidStyle(c));
    EXPECT_EQ(cells->GetRootHierarchy()->GetChildCount(), 1);
}

// The list of a style holds what the style itself sets. Values from the styles it is based on have
// to be asked for through the effective value, as the last check does.
TEST_F(StylesTest, StyleAttributeListSeesOnlyTheStylesOwnValues)
{
    const UID body = styles.Create(kParagraphStyle, "Body");
    const UID heading = styles.Create(kParagraphStyle, "Heading", "Body");
    styles.SetAttribute(body, "point-size", "10");
    InterfacePtr<IStyleAttrList> list(db, heading, UseDefaultIID());
    EXPECT_EQ(list->QueryByClassID(kTextAttrPointSizeBoss, IID_IATTRREALVALUE), nullptr);  // inherited: not seen

    // `size` and `attr` are two interfaces of one object: what is set through the first is what
    // the list takes through the second. The later Set(-1) therefore changes the attribute that is
    // applied next.
    InterfacePtr<IAttrRealValue> size(CreateObject2<IAttrRealValue>(kTextAttrPointSizeBoss));
    size->Set(18);
    InterfacePtr<ITextAttribute> attr(size.get(), UseDefaultIID());
    ASSERT_EQ(list->ApplyAttribute(attr.get(), 0), kSuccess);
    InterfacePtr<IAttrRealValue> own(static_cast<IAttrRealValue*>(list->QueryByClassID(kTextAttrPointSizeBoss, IID_IATTRREALVALUE)));
    ASSERT_NE(own, nullptr);
    EXPECT_EQ(own->Get(), 18.0);
    EXPECT_EQ(list->CountAttributes(), 1);
    EXPECT_EQ(list->GetNthAttributeClass(0), kTextAttrPointSizeBoss);

    size->Set(-1);  // not a point size: refused, nothing changes
    // Taken after Set(-1), which touches the loose attribute object but not the document. Applying
    // it is the step that has to be refused.
    const std::string before = docs.Dump();
    EXPECT_NE(list->ApplyAttribute(attr.get(), 0), kSuccess);
    EXPECT_EQ(docs.Dump(), before);

    InterfacePtr<IStyleInfo> info(db, heading, UseDefaultIID());
    EXPECT_EQ(info->GetBasedOn(), body);
    EXPECT_EQ(info->GetStyleKind(), kParagraphStyle);
    Utils<IStyleUtils> utils;
    // Without an attribute list the edit command has nothing to set, yet it must still be made and
    // succeed.
    InterfacePtr<ICommand> edit(utils->CreateEditStyleCmd(info.get(), nullptr, 0));
    ASSERT_NE(edit, nullptr);
    EXPECT_EQ(CmdUtils::ProcessCommand(edit.get()), kSuccess);
    ASSERT_EQ(list->RemoveAttribute(kTextAttrPointSizeBoss), kSuccess);
    // With its own 18 removed, Heading falls back to the 10 of Body: removal uncovers the
    // inherited value and does not leave a default.
    EXPECT_EQ(styles.StyleValue(heading, "point-size"), "10");
}

// Takes plug-in attributes through the same life as the host's own: inherited from the root style,
// applied to a range, saved, loaded, rolled back, refused and cleared.
TEST_F(StylesTest, PluginAttributesAreStoredInheritedSavedAndRolledBack)
{
    // Must come first: the attribute objects created below are of classes the plug-in supplies.
    driver.Load(std::string(GALLEY_TEST_PLUGIN_DIR) + "/TestPluginAttributes.so");
    const UID story = NewStory("abcd");
    const UID cyan = styles.FindSwatch("Cyan");

    // Into the root paragraph style: every character inherits it.
    styles.SetAttribute(styles.Root(kParagraphStyle), "0x7F0012", "label");
    EXPECT_EQ(styles.Effective(story, 2, "0x7F0012"), "\"label\"");

    // Onto text with an attribute list, as a tool does.
    InterfacePtr<IAttrBoolValue> flag(CreateObject2<IAttrBoolValue>(kTestFlagAttr));
    InterfacePtr<IAttrUIDValue> swatch(CreateObject2<IAttrUIDValue>(kTestSwatchAttr));
    ASSERT_NE(flag, nullptr);
    flag->Set(1);
    swatch->Set(cyan);
    // The list goes on referring to the attribute objects it was given. Setting `swatch` later
    // changes what the next command made from this list applies, and the refused case below makes
    // use of that.
    auto list = AttributeBossListPtr(new AttributeBossList);
    ASSERT_TRUE(list->ApplyAttribute(flag.get()));
    ASSERT_TRUE(list->ApplyAttribute(swatch.get()));
    InterfacePtr<ITextModelCmds> cmds(Ref(story), UseDefaultIID());

    const std::string before = docs.Dump();
    IAbortableCmdSeq* seq = CmdUtils::BeginAbortableCmdSeq();
    // The mark is set before the change, so rolling back to it undoes the change itself.
    const SequenceMark mark = CmdUtils::SetSequenceMark(seq);
    InterfacePtr<ICommand> apply(cmds->ApplyCmd(RangeData{1, 3}, list, kCharAttrStrandBoss));
    ASSERT_EQ(CmdUtils::ProcessCommand(apply.get()), kSuccess);
    InterfacePtr<ITextParagraphs> scanner(Ref(story), UseDefaultIID());
    // Asked for index 2, inside the range [1, 3) that was changed. Index 0 lies outside it and
    // must show no flag.
    InterfacePtr<IPMUnknown> attribute(scanner->QueryAttributeAt(2, 3, kTestFlagAttr));
    InterfacePtr<IAttrBoolValue> read(attribute.get(), UseDefaultIID());
    ASSERT_NE(read, nullptr);
    EXPECT_EQ(read->Get(), 1);
    EXPECT_EQ(styles.Effective(story, 0, "0x7F0010"), "");
    EXPECT_EQ(styles.Effective(story, 2, "0x7F0013"), "UID " + std::to_string(cyan.Get()));
    const std::string applied = docs.Dump();
    // The sequence ends here but is rolled back only after the save and load below: the mark stays
    // usable once the sequence has ended.
    CmdUtils::EndCommandSequence(seq);

    // Saved and loaded with the document.
    const auto file = TempFile("plugin-attributes.doc");
    docs.Save(file);
    docs.Load(file);
    // The loaded copy is now the document the driver works on, so its story is looked up again
    // through the frame.
    EXPECT_EQ(styles.Effective(docs.StoryOf(frame), 2, "0x7F0010"), "1");
    EXPECT_EQ(styles.Effective(docs.StoryOf(frame), 2, "0x7F0012"), "\"label\"");
    // Closes the loaded copy, so that the dump and the roll back below concern the first document
    // again.
    docs.Close();

    // Rolled back with the sequence.
    ASSERT_EQ(CmdUtils::RollBackCommandSequence(seq, mark), kSuccess);
    EXPECT_EQ(docs.Dump(), before);

    // A value that names nothing is refused as a whole.
    swatch->Set(UID(99999));
    InterfacePtr<ICommand> bad(cmds->ApplyCmd(0, 2, list, kCharAttrStrandBoss));
    EXPECT_NE(CmdUtils::ProcessCommand(bad.get()), kSuccess);
    EXPECT_EQ(docs.Dump(), before);

    // Clearing takes exactly the listed classes.
    swatch->Set(cyan);
    InterfacePtr<ICommand> again(cmds->ApplyCmd(0, 4, list, kCharAttrStrandBoss));
    ASSERT_EQ(CmdUtils::ProcessCommand(again.get()), kSuccess);
    // A list with the flag alone. It names what to clear, so the swatch attribute on the same
    // characters has to stay.
    auto onlyFlag = AttributeBossListPtr(new AttributeBossList);
    onlyFlag->ApplyAttribute(flag.get());
    InterfacePtr<ICommand> clear(cmds->ClearOverridesCmd(0, 4, onlyFlag, kCharAttrStrandBoss));
    ASSERT_EQ(CmdUtils::ProcessCommand(clear.get()), kSuccess);
    EXPECT_EQ(styles.Effective(story, 1, "0x7F0010"), "");
    EXPECT_NE(styles.Effective(story, 1, "0x7F0013"), "");
}

// Checks that the composer reads effective values: the size from a paragraph style and the scale
// from a local override, in one line with two runs.
TEST_F(StylesTest, ComposerTakesPointSizeAndHorizontalScale)
{
    InstallFixedFont();
    const UID story = NewStory("aaaa");
    const UID big = styles.Create(kParagraphStyle, "Big");
    styles.SetAttribute(big, "point-size", "24");
    styles.Apply(story, 0, 1, big, false);
    // Covers the first two glyphs, so glyph 2 is the first at full width.
    styles.SetLocal(story, 0, 2, "x-scale", "0.5");
    InterfacePtr<IComposedLines> lines(Ref(story), UseDefaultIID());
    ASSERT_EQ(lines->GetLineCount(), 1);
    const ComposedLine line = lines->GetLine(0);
    // The line height is 1.2 times the point size: 24 * 1.2 = 28.8. The horizontal scale has no
    // part in it.
    EXPECT_DOUBLE_EQ(line.height.Value(), 28.8);
    // 24 * 0.5 * 0.5 = 6 for a scaled glyph, and 24 * 0.5 = 12 for one at full width.
    EXPECT_DOUBLE_EQ(line.glyphs[0].advance.Value(), 6.0);   // half an em of 24 pt at 50%
    EXPECT_DOUBLE_EQ(line.glyphs[2].advance.Value(), 12.0);  // at 100%
}

TEST_F(StylesTest, SwatchesTintsAndColourGroups)
{
    InterfacePtr<ISwatchList> list(static_cast<ISwatchList*>(Workspace(IID_ISWATCHLIST)));
    ASSERT_NE(list, nullptr);
    InterfacePtr<ISwatch> none(db, list->GetNoneSwatchUID(), UseDefaultIID());
    InterfacePtr<ISwatch> black(db, list->GetBlackSwatchUID(), UseDefaultIID());
    EXPECT_TRUE(none->IsFixed());
    EXPECT_EQ(none->GetHexColor(), "none");
    EXPECT_EQ(black->GetHexColor(), "#000000");

    const UID group = styles.CreateColorGroup("Brand");
    const UID red = styles.CreateSwatch("Red", "rgb", {1, 0, 0}, "Brand");
    const UID green = styles.CreateSwatch("Green", "cmyk", {1, 0, 1, 0});
    const UID pink = styles.CreateTint(red, 50);
    InterfacePtr<ISwatch> tint(db, pink, UseDefaultIID());
    EXPECT_TRUE(tint->IsTint());
    EXPECT_EQ(tint->GetTintBase(), red);
    EXPECT_EQ(tint->GetColorSpace(), ISwatch::kRGB);
    // A 50% tint lies halfway between the base and white. Red is full already and stays ff; green
    // and blue go from 0 to 0.5, which is 127.5 of 255 and rounds to 128, or 80 in hexadecimal.
    EXPECT_EQ(tint->GetHexColor(), "#ff8080");
    EXPECT_EQ(tint->GetName().GetUTF8String(), "Red 50%");
    InterfacePtr<ISwatch> g(db, green, UseDefaultIID());
    // From CMYK each channel is what its ink and black leave: cyan 1 takes all the red, magenta 0
    // leaves the green and yellow 1 takes the blue.
    EXPECT_EQ(g->GetHexColor(), "#00ff00");
    EXPECT_FALSE(g->IsFixed());

    EXPECT_EQ(list->GetColorGroupCount(), 1);
    InterfacePtr<IColorGroup> brand(db, group, UseDefaultIID());
    EXPECT_EQ(brand->GetNthSwatchUID(0), red);
    EXPECT_EQ(list->FindSwatch("Red"), red);  // swatches of groups are in the list too
    // A new document brings seven swatches. Red, Green and the tint make ten; the colour group is
    // not a swatch and does not count.
    EXPECT_EQ(list->GetNoOfSwatches(), 7 + 3);

    ExpectRefused([&] { styles.CreateSwatch("Red", "rgb", {0, 0, 1}); }, "already");
    ExpectRefused([&] { styles.CreateSwatch("Blue", "rgb", {0, 0}); }, "3 components");
    ExpectRefused([&] { styles.CreateSwatch("Blue", "rgb", {0, 0, 2}); }, "between 0 and 1");
    ExpectRefused([&] { styles.CreateSwatch("Blue", "lab", {0, 0, 1}); }, "cmyk or rgb");
    // A tint needs a colour of its own kind beneath it: `pink` is a tint itself, and None, tried
    // below, has no colour to lighten.
    ExpectRefused([&] { styles.CreateTint(pink, 50); }, "another tint");
    // 100 percent would be the base colour itself and is outside the accepted range.
    ExpectRefused([&] { styles.CreateTint(red, 100); }, "percent");
    ExpectRefused([&] { styles.CreateTint(list->GetNoneSwatchUID(), 50); }, "cannot be tinted");
    ExpectRefused([&] { styles.CreateColorGroup("Brand"); }, "already");
}

// Follows an object style from its attributes to the colours shown in the dump, then checks that a
// style of the wrong kind and a target that is no page item are refused.
TEST_F(StylesTest, ObjectStylesGiveItemsTheirColours)
{
    const UID item = docs.AddRectangle(1, PMRect(0, 0, 10, 10));
    const UID framed = styles.Create(kObjectStyle, "Framed");
    styles.SetAttribute(framed, "fill-swatch", std::to_string(styles.FindSwatch("Cyan").Get()));
    styles.SetAttribute(framed, "stroke-weight", "2");
    InterfacePtr<IObjectStyleRef> ref(Ref(item), UseDefaultIID());
    // An item that was given no style refers to the root object style, never to an invalid UID.
    EXPECT_EQ(ref->GetObjectStyleUID(), styles.Root(kObjectStyle));

    InterfacePtr<IWorkspace> workspace(static_cast<IWorkspace*>(Workspace(IID_IWORKSPACE)));
    InterfacePtr<IObjectStyleInfo> info(db, framed, UseDefaultIID());
    Utils<IObjectStyleUtils> utils;
    ASSERT_EQ(utils->ApplyObjectStyle(UIDList(Ref(item)), workspace.get(), framed, info->GetEnabledCategories(), kFalse), kSuccess);
    EXPECT_EQ(ref->GetObjectStyleUID(), framed);
    const json dump = json::parse(docs.Dump());
    for (const json& o : dump.at("objects")) {
        if (o.at("uid") != item.Get()) continue;
        // The style holds the UID of the swatch; the dump shows the colour it leads to.
        EXPECT_EQ(o.at("fill"), "#00ffff");
        EXPECT_EQ(o.at("strokeWeight"), 2.0);
    }

    const std::string before = docs.Dump();
    // The cell style is created while the arguments are evaluated, so the document does grow by
    // one object although the call is refused.
    EXPECT_NE(utils->ApplyObjectStyle(UIDList(Ref(item)), workspace.get(), styles.Create(kCellStyle, "Cell"), {}, kFalse), kSuccess);
    // Here the style is right and the target wrong: `framed` is a style, not an item on a page.
    EXPECT_NE(utils->ApplyObjectStyle(UIDList(Ref(framed)), workspace.get(), framed, {}, kFalse), kSuccess);
    EXPECT_EQ(json::parse(docs.Dump()).at("objects").size(), json::parse(before).at("objects").size() + 1);  // only the cell style
}

// Deleting an object takes out every attribute that names it (a plug-in's UID attribute in the character and
// paragraph runs of a story and in a style), in the deleting command: the document then passes the loader's
// checks, undo and a roll back to a mark bring the attributes back exactly, redo takes them out again. Each kind of
// deletion, with the runs naming it in the story it lay in where it lies in one.
TEST_F(StylesTest, DeletingAnObjectTakesOutTheAttributesNamingItUndoably)
{
    driver.Load(std::string(GALLEY_TEST_PLUGIN_DIR) + "/TestPluginAttributes.so");
    host::doc::Document& doc = *host::doc::AsDocument(db);
    const UID body = styles.Create(kParagraphStyle, "Body");
    // Runs direct changes of the document model inside a host command, which makes them one step
    // for undo. The assertion leaves just this lambda when it fails and not the test, so the test
    // checks the results itself.
    const auto command = [&](const char* name, const std::function<void()>& change) {
        ASSERT_EQ(host::doc::ProcessHostCommand(kCommandBoss, name, [&](ICommand&) {
                      change();
                      return kSuccess;
                  }),
                  kSuccess);
    };
    struct Case {
        const char* name;
        // The order of the pair matters: what will be deleted comes first, then the story that is
        // given attributes naming it.
        std::function<std::pair<UID, UID>()> make;  // (the object named, the story whose runs name it)
        std::function<void(UID)> remove;
    };
    // The ways of deletion differ. The first two delete a page item, and a story goes with its
    // last frame. The other two delete one character of text, the footnote's reference or the
    // table's place at index 3, and the object goes with it.
    const std::vector<Case> cases = {
        {"a page item", [&] { return std::pair(docs.AddRectangle(1, PMRect(0, 0, 10, 10)), NewStory("abcd")); },
         [&](UID item) { doc.DeleteItem(item); }},
        {"a story, with its last frame",
         [&] {
             const UID story = NewStory("gone");
             const UID holder = NewStory("abcd");
             return std::pair(story, holder);
         },
         [&](UID story) { doc.DeleteItem(doc.Get(story)->Lists().frames[0]); }},
        {"a footnote of the story naming it",
         [&] {
             // The U+0004 at index 3 is the character the footnote hangs on. The escape takes
             // exactly four digits, so the "d" after it is a letter of the text.
             const UID story = NewStory("abc\u0004d");
             UID note;
             EXPECT_EQ(doc.CreateFootnote(story, 3, &note), kSuccess);
             return std::pair(note, story);
         },
         [&](UID note) { EXPECT_EQ(doc.DeleteText(doc.Get(note)->parent, doc.FootnoteReference(note), 1), kSuccess); }},
        {"a table of the story naming it",
         [&] {
             const UID story = NewStory("abcd");
             return std::pair(doc.NewTable(story, 3, 2, 2, 12.0, 40.0, {U"1", U"2", U"3", U"4"}), story);
         },
         [&](UID table) { EXPECT_EQ(doc.DeleteText(doc.Get(table)->story, 3, 1), kSuccess); }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        UID named, story;
        command("Make", [&] { std::tie(named, story) = c.make(); });
        ASSERT_TRUE(named.IsValid());
        const host::styles::AttrValue value = host::styles::AttrValue::Uid(named);
        // Names the object in three places: a character run, a paragraph run and a style. Body is
        // not applied to this story, so what the story shows comes from its runs alone.
        command("Name", [&] {
            EXPECT_TRUE(host::styles::ApplyOverrides(doc, story, 0, 2, kCharAttrStrandBoss, {{kTestSwatchAttr.Get(), value}}).ok());
            EXPECT_TRUE(host::styles::ApplyOverrides(doc, story, 0, 1, kParaAttrStrandBoss, {{kTestSwatchAttr.Get(), value}}).ok());
            EXPECT_TRUE(host::styles::SetStyleAttribute(doc, body, kTestSwatchAttr, value).ok());
        });
        const std::string naming = "UID " + std::to_string(named.Get());
        ASSERT_EQ(styles.Effective(story, 1, "0x7F0013"), naming);
        // Taken after the attributes were set. Undo has to bring back the attributes along with
        // the object to reach this state.
        const std::string before = docs.Dump();

        command("Delete", [&] { c.remove(named); });
        EXPECT_FALSE(db->IsValidUID(named));
        EXPECT_NE(styles.Effective(story, 0, "0x7F0013"), naming);
        EXPECT_NE(styles.Effective(story, 1, "0x7F0013"), naming);
        EXPECT_NE(styles.StyleValue(body, "0x7F0013"), naming);
        EXPECT_NO_THROW(host::doc::CheckDocument(doc));
        // Writes the document out and reads it as a file, so an attribute still naming the deleted
        // object would be met by the loader.
        EXPECT_NO_THROW(host::doc::Document::ReadFile(doc.FileText(), "reloaded"));
        const std::string deleted = docs.Dump();
        ASSERT_TRUE(docs.Undo());
        EXPECT_EQ(docs.Dump(), before);
        ASSERT_TRUE(docs.Redo());
        EXPECT_EQ(docs.Dump(), deleted);
        // The second undo puts the object back, which gives the roll back below the same state to
        // start from.
        ASSERT_TRUE(docs.Undo());

        // Rolled back to a mark: as before.
        IAbortableCmdSeq* seq = CmdUtils::BeginAbortableCmdSeq();
        const SequenceMark mark = CmdUtils::SetSequenceMark(seq);
        command("Delete", [&] { c.remove(named); });
        // The same deletion inside a sequence must have the same result as the one on its own.
        EXPECT_EQ(docs.Dump(), deleted);
        // Here the roll back comes while the sequence is still open; it is ended afterwards.
        EXPECT_EQ(CmdUtils::RollBackCommandSequence(seq, mark), kSuccess);
        CmdUtils::EndCommandSequence(seq);
        EXPECT_EQ(docs.Dump(), before);
        // The cases share Body, so the value is taken out again and the next case starts with a
        // style that names nothing.
        command("Unname", [&] { EXPECT_TRUE(host::styles::RemoveStyleAttribute(doc, body, kTestSwatchAttr).ok()); });
    }
}

// A value no document file can hold, or a UID naming an object of another kind than its class names, is refused
// where it is applied (the document as it was, and still saved), whichever way it comes: a tool's attribute list,
// a style's attribute list, or the document's own change.
TEST_F(StylesTest, ValuesNoFileCanHoldOrNamingTheWrongKindAreRefusedWhereTheyAreApplied)
{
    driver.Load(std::string(GALLEY_TEST_PLUGIN_DIR) + "/TestPluginAttributes.so");
    const UID story = NewStory("abcd");
    host::doc::Document& doc = *host::doc::AsDocument(db);
    InterfacePtr<ITextModelCmds> cmds(Ref(story), UseDefaultIID());
    InterfacePtr<IStyleAttrList> body(db, styles.Create(kParagraphStyle, "Body"), UseDefaultIID());
    ASSERT_TRUE(cmds && body);
    // Gives a class as the messages write it, "0x" and capital hexadecimal digits without padding.
    // Sixteen bytes suffice: at most ten characters and the closing zero.
    const auto classText = [](ClassID cls) {
        char text[16];
        std::snprintf(text, sizeof text, "0x%X", cls.Get());
        return std::string(text);
    };
    // Each way a value is applied; the message of the one that tells it.
    const auto expectRefusedEveryWay = [&](ClassID cls, const host::styles::AttrValue& value, IPMUnknown* object, const std::string& says) {
        const std::string before = docs.Dump();
        auto list = AttributeBossListPtr(new AttributeBossList);
        // The list itself accepts the attribute: it knows no document to check it against. The
        // refusal belongs to the command that applies it.
        ASSERT_TRUE(list->ApplyAttribute(object));
        InterfacePtr<ICommand> apply(cmds->ApplyCmd(0, 2, list, kCharAttrStrandBoss));
        EXPECT_NE(CmdUtils::ProcessCommand(apply.get()), kSuccess) << "an attribute list";
        InterfacePtr<ITextAttribute> attribute(object, UseDefaultIID());
        EXPECT_NE(body->ApplyAttribute(attribute.get(), 0), kSuccess) << "a style's attribute list";
        const host::styles::Status status = host::styles::ApplyOverrides(doc, story, 0, 2, kCharAttrStrandBoss, {{cls.Get(), value}});
        EXPECT_FALSE(status.ok()) << "a change of the document";
        // The space after the number keeps a shorter class from matching the start of a longer
        // one. Only this route returns a message; the other two give an error code.
        EXPECT_NE(status.message.find("attribute " + classText(cls) + " "), std::string::npos) << status.message;
        EXPECT_NE(status.message.find(says), std::string::npos) << status.message;
        // One comparison after all three attempts: none of them may have left anything behind.
        EXPECT_EQ(docs.Dump(), before);
    };

    // Every real attribute class, the host's and a plug-in's alike.
    for (const ClassID cls : {kTextAttrPointSizeBoss, kTextAttrRubySizeBoss, kTextAttrXScaleBoss, kTextAttrYScaleBoss, kTextAttrSkewBoss,
                              kGraphicAttrStrokeWeightBoss, ClassID(0x7F0011)}) {
        for (const double v : {std::numeric_limits<double>::infinity(), -std::numeric_limits<double>::infinity(), std::nan("")}) {
            SCOPED_TRACE(classText(cls) + " " + std::to_string(v));
            InterfacePtr<IAttrRealValue> real(CreateObject2<IAttrRealValue>(cls));
            ASSERT_TRUE(real);
            // Setting the value on a loose attribute object succeeds even for infinity and NaN,
            // since nothing has been applied yet.
            real->Set(PMReal(v));
            expectRefusedEveryWay(cls, host::styles::AttrValue::Real(v), real.get(), "which is no finite number");
        }
    }

    // A swatch attribute names a swatch, a font family attribute a font family: not a page, a story or a style.
    UID page;
    // Looks through the UIDs for the first page. Not every UID below the next free one needs to
    // have a record, hence the test of `r` before its kind is read.
    for (uint32 i = 1; i < doc.NextUID() && !page.IsValid(); ++i) {
        if (const host::doc::Record* r = doc.Get(UID(i)); r && r->kind == host::doc::Kind::Page) page = UID(i);
    }
    const UID cyan = styles.FindSwatch("Cyan");
    const UID family = host::driver::AddDocumentFontFamily(driver, "Galley Fixed");
    struct Case {
        ClassID cls;
        UID named;
        const char* says;
    };
    // The expected text gives the kind found and then the kind wanted, so a case fails if the
    // refusal came for another reason.
    for (const Case& c : {Case{kGraphicAttrFillSwatchBoss, page, "(page), which is no swatch"},
                          Case{kGraphicAttrFillSwatchBoss, story, "(story), which is no swatch"},
                          Case{kGraphicAttrStrokeSwatchBoss, family, "(fontfamily), which is no swatch"},
                          Case{kTextAttrFontFamilyBoss, cyan, "(swatch), which is no fontfamily"}}) {
        SCOPED_TRACE(classText(c.cls) + " naming " + std::to_string(c.named.Get()));
        InterfacePtr<IAttrUIDValue> uid(CreateObject2<IAttrUIDValue>(c.cls));
        ASSERT_TRUE(uid);
        uid->Set(c.named);
        expectRefusedEveryWay(c.cls, host::styles::AttrValue::Uid(c.named), uid.get(), c.says);
        // The same value once more by the attribute's name, as text: the driver's route must be
        // refused with the same message.
        ExpectRefused([&] { styles.SetLocal(story, 0, 1, host::styles::AttributeName(c.cls), std::to_string(c.named.Get())); }, c.says);
    }
    // Of the right kind they are taken; a plug-in's UID attribute may name an object of any kind.
    styles.SetLocal(story, 0, 1, "fill-swatch", std::to_string(cyan.Get()));
    styles.SetLocal(story, 1, 2, "font-family", std::to_string(family.Get()));
    // A plug-in's UID attribute says nothing about the kind it may name, so the page that was
    // refused as a fill swatch is taken here.
    styles.SetLocal(story, 2, 3, "0x7F0013", std::to_string(page.Get()));
    EXPECT_EQ(styles.Effective(story, 2, "0x7F0013"), "UID " + std::to_string(page.Get()));

    // What was refused left nothing the file cannot hold: the document saves and reads back.
    const auto file = TempFile("refused-values.doc");
    docs.Save(file);
    const std::string saved = docs.Dump();
    docs.Load(file);
    EXPECT_EQ(docs.Dump(), saved);
}

// Damages a good file in one place at a time and expects the loader to refuse it with a message
// telling that damage, and without leaving a document open.
TEST_F(StylesTest, DamagedStyleDataIsRefusedWhenLoading)
{
    const UID story = NewStory("ab");
    const UID body = styles.Create(kParagraphStyle, "Body");
    const UID heading = styles.Create(kParagraphStyle, "Heading", "Body");
    const UID emphasis = styles.Create(kCharacterStyle, "Emphasis");
    styles.Apply(story, 0, 1, emphasis, false);
    const auto file = TempFile("styles.doc");
    docs.Save(file);
    std::ifstream in(file);
    const json good = json::parse(in);
    docs.Load(file);
    // The undamaged file must load first, so that a refusal below can be put down to the damage.
    EXPECT_EQ(styles.StyleAt(docs.StoryOf(frame), 0, false), emphasis);

    // The written return type matters: without it the lambda would return a copy of the object,
    // and the damage would never reach the file.
    auto object = [](json& doc, UID uid) -> json& {
        for (json& o : doc.at("document").at("objects")) {
            if (o.at("uid") == uid.Get()) return o;
        }
        throw std::runtime_error("no object");
    };
    char fillSwatch[16];
    std::snprintf(fillSwatch, sizeof fillSwatch, "0x%X", kGraphicAttrFillSwatchBoss.Get());
    // Each entry pairs words from the expected message with the damage. The first makes Body based
    // on Heading, which is based on Body already, so the chain is a circle. The last takes a child
    // out of the list of Body's parent while Body still names that parent.
    const std::vector<std::pair<const char*, std::function<void(json&)>>> damages = {
        {"its based-on chain", [&](json& d) { object(d, body)["basedOn"] = heading.Get(); }},
        {"no style of its kind", [&](json& d) { object(d, heading)["basedOn"] = emphasis.Get(); }},
        {"no value", [&](json& d) { object(d, body)["attributes"] = {{"0xF0720", "big"}}; }},
        {"no text attribute", [&](json& d) { object(d, body)["attributes"] = {{"0xABCDE", "i:1"}}; }},
        // A fill swatch that names a story, in a style and in a run's overrides.
        {"(story), which is no swatch", [&](json& d) { object(d, body)["attributes"] = {{fillSwatch, "u:" + std::to_string(story.Get())}}; }},
        {"(story), which is no swatch",
         [&](json& d) { object(d, story)["strands"]["0x236"][0]["overrides"] = {{fillSwatch, "u:" + std::to_string(story.Get())}}; }},
        {"no paragraph style", [&](json& d) { object(d, story)["strands"]["0x236"][0]["style"] = emphasis.Get(); }},
        {"lists it", [&](json& d) { object(d, object(d, body).at("parent").get<uint32>())["children"].erase(1); }},
    };
    for (const auto& [mentions, damage] : damages) {
        SCOPED_TRACE(mentions);
        // A fresh copy each time, so damages do not add up and the message can be traced to one of
        // them.
        json bad = good;
        damage(bad);
        const auto badFile = TempFile("damaged-styles.doc");
        // The stream is a temporary, closed at the end of this statement, so the file is complete
        // before it is loaded.
        std::ofstream(badFile) << bad.dump();
        const int32 open = docs.OpenCount();
        try {
            docs.Load(badFile);
            ADD_FAILURE() << "loaded";
        } catch (const std::exception& e) {
            EXPECT_NE(std::string(e.what()).find(mentions), std::string::npos) << e.what();
        }
        // A refused file must not leave a half-loaded document among the open ones.
        EXPECT_EQ(docs.OpenCount(), open);
    }
}

// Runs each kind of style change in a sequence of its own and rolls it back to the mark before it.
// The document must match its earlier dump exactly.
TEST_F(StylesTest, EveryChangeRollsBackExactly)
{
    const UID story = NewStory("abc\rdef");
    const UID body = styles.Create(kParagraphStyle, "Body");
    const UID emphasis = styles.Create(kCharacterStyle, "Emphasis");
    const UID item = docs.AddRectangle(1, PMRect(0, 0, 10, 10));
    const UID framed = styles.Create(kObjectStyle, "Framed");
    styles.SetAttribute(framed, "fill-swatch", std::to_string(styles.FindSwatch("Cyan").Get()));
    // Gives "clear overrides" below something to clear; without it that change would change
    // nothing and fail the check for a difference.
    styles.SetLocal(story, 0, 2, "skew", "3");
    // Some entries hold several changes: "based on" moves Body twice and creates a style in
    // between, and the tint needs a new swatch first. One roll back has to undo them together.
    const std::vector<std::pair<const char*, std::function<void()>>> changes = {
        {"new style", [&] { styles.Create(kParagraphStyle, "New", "Body"); }},
        {"new group", [&] { styles.CreateGroup(kCharacterStyle, "Group"); }},
        {"style attribute", [&] { styles.SetAttribute(body, "point-size", "30"); }},
        {"based on", [&] { styles.SetBasedOn(body, styles.Root(kParagraphStyle)); styles.SetBasedOn(body, styles.Create(kParagraphStyle, "Base")); }},
        {"apply paragraph style, clearing", [&] { styles.Apply(story, 0, 1, body, true); }},
        {"apply character style", [&] { styles.Apply(story, 1, 5, emphasis, false); }},
        {"local override", [&] { styles.SetLocal(story, 2, 6, "point-size", "8"); }},
        {"clear overrides", [&] { styles.ClearLocal(story, 0, 7, ""); }},
        {"swatch and tint", [&] { styles.CreateTint(styles.CreateSwatch("Blue", "rgb", {0, 0, 1}), 20); }},
        {"object style", [&] { styles.ApplyObjectStyle({item}, framed); }},
    };
    for (const auto& [name, change] : changes) {
        SCOPED_TRACE(name);
        const std::string before = docs.Dump();
        IAbortableCmdSeq* seq = CmdUtils::BeginAbortableCmdSeq();
        const SequenceMark mark = CmdUtils::SetSequenceMark(seq);
        change();
        // Without this check a change that did nothing would pass the comparison after the roll
        // back.
        EXPECT_NE(docs.Dump(), before) << "the change changed nothing";
        CmdUtils::EndCommandSequence(seq);
        // Fatal, because the next change expects the document as it was at the start.
        ASSERT_EQ(CmdUtils::RollBackCommandSequence(seq, mark), kSuccess);
        EXPECT_EQ(docs.Dump(), before);
    }
}

}  // namespace
