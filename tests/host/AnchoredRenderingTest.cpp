// Items anchored in text in the SVG rendering: drawn where the composer sets their U+FFFC (sitting on the
// baseline and taking their width on the line), with their paths, fill, stroke and their own text; not drawn
// when their character is overset.
#include <cstdlib>
#include <regex>

#include "DocumentFixture.h"
#include "Tables.h"
#include "host/core/InterfacePtr.h"
#include "host/document/ICommand.h"
#include "host/document/ICommandData.h"
#include "host/document/IGeometry.h"
#include "host/document/IHierarchy.h"
#include "host/document/ITextModel.h"
#include "host/document/IVerticalStory.h"
#include "host/document/Utils.h"

namespace {

const std::string kObject = "\xEF\xBF\xBC";  // U+FFFC

// The start tag of the element carrying `attribute` (e.g. data-uid="12"); empty when there is none.
std::string Tag(const std::string& svg, const std::string& attribute)
{
    const auto at = svg.find(attribute);
    if (at == std::string::npos) return {};
    const auto open = svg.rfind('<', at);
    return svg.substr(open, svg.find('>', at) - open + 1);
}

std::string Attribute(const std::string& tag, const std::string& name)
{
    const auto at = tag.find(" " + name + "=\"");
    if (at == std::string::npos) return {};
    const auto from = at + name.size() + 3;
    return tag.substr(from, tag.find('"', from) - from);
}

std::vector<double> Numbers(const std::string& text)
{
    static const std::regex number(R"(-?\d+(\.\d+)?)");
    std::vector<double> out;
    for (auto it = std::sregex_iterator(text.begin(), text.end(), number); it != std::sregex_iterator(); ++it) {
        out.push_back(std::strtod(it->str().c_str(), nullptr));
    }
    return out;
}

// The bounding box of a drawn path's points.
PMRect PathBox(const std::string& svg, UID item)
{
    const std::vector<double> v = Numbers(Attribute(Tag(svg, "data-uid=\"" + std::to_string(item.Get()) + "\""), "d"));
    if (v.size() < 2) return {};
    PMRect box(v[0], v[1], v[0], v[1]);
    for (std::size_t i = 0; i + 1 < v.size(); i += 2) box = box.Union(PMRect(v[i], v[i + 1], v[i], v[i + 1]));
    return box;
}

// The matrix of the first glyph outline drawn for `character` from `from` on; empty when there is none.
std::vector<double> OutlineMatrix(const std::string& svg, const std::string& character, std::size_t from = 0)
{
    const auto at = svg.find("<use data-char=\"" + character + "\"", from);
    if (at == std::string::npos) return {};
    return Numbers(Attribute(svg.substr(at, svg.find('>', at) - at + 1), "transform"));
}

void ExpectBox(const PMRect& actual, double left, double top, double right, double bottom)
{
    EXPECT_NEAR(actual.Left().Value(), left, 1e-3);
    EXPECT_NEAR(actual.Top().Value(), top, 1e-3);
    EXPECT_NEAR(actual.Right().Value(), right, 1e-3);
    EXPECT_NEAR(actual.Bottom().Value(), bottom, 1e-3);
}

class AnchoredRenderingTest : public DocumentFixture {
protected:
    // A new front document like the fixture's, for the next case of a table.
    void NextCase()
    {
        db = docs.New("Case", 300, 400);
        docs.AddSpread(1);
    }
    PMRect Bounds(UID item) const
    {
        InterfacePtr<IGeometry> g(Ref(item), UseDefaultIID());
        return g->GetPathBoundingBox(g->GetInnerToPasteboardMatrix());
    }
    UID TextContainer(UID frame) const
    {
        InterfacePtr<IHierarchy> h(Ref(frame), UseDefaultIID());
        return h->GetChildUID(0);
    }
    // Anchors `item` on the U+FFFC at `at` of the story; returns its inline object.
    UID Anchor(UID story, int32 at, UID item)
    {
        return docs.Anchor(story, at, item);
    }
    // A 20 × 10 red box with a blue stroke, away from the text.
    UID Box()
    {
        const UID box = docs.AddRectangle(1, PMRect(150, 300, 170, 310));
        docs.SetFill(box, "#FF0000");
        docs.SetStroke(box, "#0000FF", 2);
        return box;
    }
};

TEST_F(AnchoredRenderingTest, AnInlineItemSitsOnItsCharacterAndTakesItsWidthOnTheLine)
{
    InstallFixedFont();
    struct Case {
        bool vertical;
        // Where the box goes, from the frame's bounds; how far the character after it is from the first one.
        PMRect (*box)(const PMRect& frame);
        double nextCharacter;
    };
    const Case cases[] = {
        // "ab" take 2 × 6 pt; the box sits on the baseline, one em below the line's top.
        {false, [](const PMRect& f) { return PMRect(f.Left() + 12, f.Top() + 2, f.Left() + 32, f.Top() + 12); }, 32},
        // The first line runs down the right side; the box's top is where its place on the line begins.
        {true, [](const PMRect& f) { return PMRect(f.Right() - 12, f.Top() + 12, f.Right() + 8, f.Top() + 22); }, 22},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.vertical ? "vertical" : "horizontal");
        const UID frame = docs.AddTextFrame(1, PMRect(10, 10, 200, 100), "ab" + kObject + "cd");
        const UID story = docs.StoryOf(frame);
        if (c.vertical) {
            InterfacePtr<IVerticalStory> vertical(Ref(story), UseDefaultIID());
            ASSERT_EQ(vertical->SetVertical(kTrue), kSuccess);
        }
        const UID box = Box();
        const UID object = Anchor(story, 2, box);
        const std::string svg = docs.RenderSvg();

        ASSERT_NE(svg.find("<g data-inline=\"" + std::to_string(object.Get()) + "\">"), std::string::npos) << svg;
        const PMRect want = c.box(Bounds(frame));
        ExpectBox(PathBox(svg, box), want.Left().Value(), want.Top().Value(), want.Right().Value(), want.Bottom().Value());
        const std::string path = Tag(svg, "data-uid=\"" + std::to_string(box.Get()) + "\"");
        EXPECT_EQ(Attribute(path, "fill"), "#FF0000");
        EXPECT_EQ(Attribute(path, "stroke"), "#0000FF");
        EXPECT_EQ(Attribute(path, "stroke-width"), "2");

        // The line's text leaves the box its room and does not show the U+FFFC.
        std::vector<double> at;
        for (const char* shown : {"a", "b", "c", "d"}) {
            const std::vector<double> m = OutlineMatrix(svg, shown);
            ASSERT_EQ(m.size(), 6u) << svg;
            at.push_back(c.vertical ? m[5] : m[4]);
        }
        EXPECT_NEAR(at[2] - at[0], c.nextCharacter, 1e-3);
        EXPECT_EQ(svg.find(kObject), std::string::npos);
        NextCase();
    }
}

TEST_F(AnchoredRenderingTest, AnAnchoredTextFrameIsDrawnWithItsOwnText)
{
    InstallFixedFont();
    const UID frame = docs.AddTextFrame(1, PMRect(10, 10, 200, 100), "ab" + kObject + "cd");
    const UID note = docs.AddTextFrame(1, PMRect(100, 200, 160, 220), "note");
    docs.SetStroke(note, "#000000", 1);
    const UID object = Anchor(docs.StoryOf(frame), 2, note);
    const std::string svg = docs.RenderSvg();

    // 60 × 20, its bottom on the first baseline (12 pt below the top), 12 pt in.
    const PMRect f = Bounds(frame);
    const double left = f.Left().Value() + 12, top = f.Top().Value() + 12 - 20;
    ExpectBox(PathBox(svg, note), left, top, left + 60, top + 20);
    // Its text is drawn in the group of its own frame, inside the inline object's group, at its first baseline.
    const auto group = svg.find("<g data-inline=\"" + std::to_string(object.Get()) + "\">");
    ASSERT_NE(group, std::string::npos) << svg;
    const std::string textGroup = Tag(svg.substr(group), "data-frame=\"" + std::to_string(TextContainer(note).Get()) + "\"");
    ASSERT_FALSE(textGroup.empty()) << svg;
    const std::vector<double> m = Numbers(Attribute(textGroup, "transform"));
    ASSERT_EQ(m.size(), 6u);
    const std::vector<double> n = OutlineMatrix(svg, "n", group);
    ASSERT_EQ(n.size(), 6u) << svg;
    const double x = n[4], y = n[5];
    EXPECT_NEAR(m[0] * x + m[2] * y + m[4], left, 1e-3);
    EXPECT_NEAR(m[1] * x + m[3] * y + m[5], top + 12, 1e-3);
}

TEST_F(AnchoredRenderingTest, AnItemWhoseCharacterIsOversetIsNotDrawn)
{
    // "ab" and the 20 pt box do not fit in 30 pt: the box starts the second line, which a 15 pt frame lacks.
    struct Case {
        double height;
        bool drawn;
    };
    for (const Case c : {Case{15, false}, Case{40, true}}) {
        SCOPED_TRACE(c.height);
        const UID frame = docs.AddTextFrame(1, PMRect(10, 10, 40, 10 + c.height), "ab" + kObject + "cd");
        const UID box = Box();
        const UID object = Anchor(docs.StoryOf(frame), 2, box);
        const std::string svg = docs.RenderSvg();
        EXPECT_NE(svg.find(">ab</text>"), std::string::npos) << svg;
        EXPECT_EQ(svg.find("data-inline=\"" + std::to_string(object.Get()) + "\"") != std::string::npos, c.drawn) << svg;
        EXPECT_EQ(svg.find("data-uid=\"" + std::to_string(box.Get()) + "\"") != std::string::npos, c.drawn) << svg;
        if (c.drawn) {
            const PMRect f = Bounds(frame);
            const double baseline = f.Top().Value() + 14.4 + 12;
            ExpectBox(PathBox(svg, box), f.Left().Value(), baseline - 10, f.Left().Value() + 20, baseline);
        }
        NextCase();
    }
}

TEST_F(AnchoredRenderingTest, AnItemAnchoredInATableCellIsDrawnOnTheCellsLine)
{
    host::driver::Tables tables{driver};
    const UID frame = docs.AddTextFrame(1, PMRect(10, 10, 200, 100), "");
    const UID story = docs.StoryOf(frame);
    const UID table = tables.InsertGrid(story, 0, {"x"});
    const int32 at = tables.CellTextStart(table, 0, 0);
    InterfacePtr<ITextModel> text(Ref(story), UseDefaultIID());
    const WideString anchor(kObject.c_str());
    ASSERT_EQ(text->Insert(at, &anchor), kSuccess);
    const UID box = Box();
    Anchor(story, at, box);
    const std::string svg = docs.RenderSvg();

    // On the cell's first baseline, inside the cell's insets of 4 pt.
    const PMRect f = Bounds(frame);
    ExpectBox(PathBox(svg, box), f.Left().Value() + 4, f.Top().Value() + 4 + 2, f.Left().Value() + 4 + 20, f.Top().Value() + 4 + 12);
    EXPECT_NE(svg.find(">x</text>"), std::string::npos) << svg;
    EXPECT_EQ(svg.find(kObject), std::string::npos);
}

}  // namespace
