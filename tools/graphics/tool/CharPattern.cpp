/*
 * Styles the characters of a text frame according to the shapes lying over them. CreateCharPattern
 * takes the key object of the selection as the text frame and the other selected items as shapes,
 * ordered front to back. Each character is reduced to the centre of its em box in pasteboard
 * coordinates, and the first shape containing that point decides the style, taken from the list
 * row with the shape's position. Styles are applied either at once, character by character, or as
 * collected runs after the last character has been tested.
 */
#include "tools/graphics/tool/CharPattern.h"

#include <algorithm>

#include "common/DocumentHelpers.h"
#include "common/ItemOrdering.h"
#include "common/StringListViews.h"
#include "common/WidgetHelpers.h"
#include "host/base/IPMStream.h"
#include "host/core/InterfacePtr.h"
#include "host/core/K2Memory.h"
#include "host/document/DocumentIDs.h"
#include "host/document/IDataBase.h"
#include "host/document/IGeometry.h"
#include "host/document/IHierarchy.h"
#include "host/document/ISelection.h"
#include "host/document/ITextFrame.h"
#include "host/document/ITextModel.h"
#include "host/document/Utils.h"
#include "host/ui/IControlView.h"
#include "host/ui/IPanelControlData.h"
#include "host/ui/RangeProgressBar.h"
#include "host/ui/WidgetListData.h"
#include "common/ids/GalleywareID.h"
#include "tools/graphics/CharPatternGeometry.h"
#include "tools/graphics/tool/GraphicsHelpers.h"

PMString CharPatternNodeID::GetDescription() const { return ToolboxNodeDescription(); }

NodeType CharPatternNodeID::GetNodeType() const { return kCharPatternNodeIDType; }

int32 CharPatternNodeID::Compare(const NodeIDClass* other) const
{
    // The cast is unchecked, so `other` must be of this class too. Only the row counts: nodes with
    // equal rows compare equal whatever their styles, and row 2 against row 5 gives 1.
    const int32 o = static_cast<const CharPatternNodeID*>(other)->fRow;
    return fRow == o ? 0 : fRow < o ? 1 : -1;
}

void CharPatternNodeID::Read(IPMStream* stream)
{
    // Row first, then style: the same order as in Write, or stored nodes would be read back
    // wrongly.
    stream->XferInt32(fRow);
    stream->XferID(fStyle);
}

void CharPatternNodeID::Write(IPMStream* stream) const
{
    // Copies, because this method is const while the transfer calls take variables they can also
    // fill.
    int32 row = fRow;
    UID style = fStyle;
    stream->XferInt32(row);
    stream->XferID(style);
}

PMRect GlyphBox::ContainingRect() const
{
    // Starting from a real corner keeps the origin out of the result. All four corners are needed,
    // since a rotated frame can put the extremes at any of them.
    PMRect r(corners[0], corners[0]);
    for (const PMPoint& p : corners) r = r.Union(PMRect(p, p));
    return r;
}

// Finds the composed line holding the character, then its glyph in that line, and builds the box
// from the line's origin and point size. Every early return hands back the box as
// default-constructed.
GlyphBox GlyphOutlinePolygon(const ITextModel* story, int32 index)
{
    GlyphBox box;
    InterfacePtr<IComposedLines> lines(story, UseDefaultIID());
    if (!lines) return box;
    const int32 n = lines->FindLine(index);
    if (n < 0) return box;
    const ComposedLine line = lines->GetLine(n);
    const UTF32TextChar c = story->GetChar(index);
    // White space and breaks draw no ink: their box is empty.
    if (c == UTF32TextChar(' ') || c == UTF32TextChar(0x3000) || c == UTF32TextChar('\t') || c == UTF32TextChar(kTextChar_CR) ||
        c == UTF32TextChar(kTextChar_LF)) {
        return box;
    }
    auto glyph = std::find_if(line.glyphs.begin(), line.glyphs.end(), [&](const ComposedGlyph& g) { return g.textIndex == index; });
    if (glyph == line.glyphs.end() || glyph->advance <= 0.0) return box;
    // The frame's spline item: the text container's parent.
    IDataBase* db = ::GetDataBase(story);
    InterfacePtr<IHierarchy> container(db, line.frame, UseDefaultIID());
    InterfacePtr<IGeometry> frame(db, container ? container->GetParentUID() : kInvalidUID, UseDefaultIID());
    if (!frame) return box;
    const PMMatrix toPasteboard = frame->GetInnerToPasteboardMatrix();
    // The em box: 0.8 em above the baseline, 0.2 em below it.
    const PMReal left = line.origin.X() + glyph->x, right = left + glyph->advance;
    // With a baseline at 100 and a point size of 10 the box runs from 92 to 102; y grows
    // downwards.
    const PMReal top = line.origin.Y() - line.pointSize * 0.8, bottom = line.origin.Y() + line.pointSize * 0.2;
    const PMPoint corners[4] = {PMPoint(left, top), PMPoint(right, top), PMPoint(right, bottom), PMPoint(left, bottom)};
    // Each corner is transformed on its own, so the box follows a turned or skewed frame instead
    // of staying upright.
    for (int i = 0; i < 4; ++i) box.corners[i] = toPasteboard.Transform(corners[i]);
    return box;
}

// The item's position among its parent's children, or −1 without a hierarchy or parent, which the
// descending sort in CreateCharPattern puts last. Items with different parents are compared by
// these local positions alone.
int32 ItemChildIndex(const UIDRef& item)
{
    InterfacePtr<IHierarchy> hierarchy(item, UseDefaultIID());
    if (!hierarchy || !hierarchy->GetParentUID().IsValid()) return -1;
    InterfacePtr<IHierarchy> parent(item.GetDataBase(), hierarchy->GetParentUID(), UseDefaultIID());
    return parent ? parent->GetChildIndex(item.GetUID()) : -1;
}

// Returns 0 when the run completes, also for an empty frame, and 1 when the input is unusable, the
// user cancels or a style cannot be applied.
int32 CreateCharPattern(IPanelControlData* panel)
{
    UIDList shapes = GetSelectedPageItems(kSelectedPageItems);
    const UIDRef key = GetSelectedItemsAndKeyObject(nullptr);
    if (!key.IsValid()) return 1;
    // The text frame must not take part as a shape, or it would use up a list row and could claim
    // its own characters.
    if (const int32 at = shapes.Location(key.GetUID()); at >= 0) shapes.Remove(at);
    // Front-most first; items of equal index keep their selection order.
    std::vector<UID> order(shapes.begin(), shapes.end());
    std::stable_sort(order.begin(), order.end(), [&](UID a, UID b) {
        return ItemChildIndex(UIDRef(shapes.GetDataBase(), a)) > ItemChildIndex(UIDRef(shapes.GetDataBase(), b));
    });

    InterfacePtr<IGraphicFrameData> frameData(key, UseDefaultIID());
    InterfacePtr<ITextFrameColumn> frame(frameData ? frameData->QueryTextFrame() : nullptr);
    InterfacePtr<ITextModel> story(frame ? frame->QueryTextModel() : nullptr);
    if (!story) return 1;
    // Only this frame's part of the story is handled: start 120 and span 40 cover characters 120
    // to 159.
    const int32 start = frame->TextStart();
    const int32 span = frame->TextSpan();

    IControlView* listWidget = panel ? panel->FindWidget(kCharPatternListWidgetID, 9999) : nullptr;
    InterfacePtr<IWidgetUIDList> styles(listWidget, UseDefaultIID());
    if (!styles) return 1;

    RangeProgressBar bar("Creat", 0, span, kTrue);
    const bool perCharacter = IsWidgetChecked(panel, kCharPatternPerCharWidgetID) != 0;
    const double density = ToDouble(GetEditBoxValue(panel, kCharPatternDensityWidgetID));
    // Written as a negation so that NaN is refused along with zero and negatives, before the
    // division by density below.
    if (!(density > 0.0)) {
        ShowInformationAlert("Invalid value");
        return 1;
    }

    std::vector<graphics::PolygonList> outlines;
    std::vector<std::vector<double>> areas;
    for (UID shape : order) {
        PMPolygonList polygons;
        ItemPathPolygons(UIDRef(shapes.GetDataBase(), shape), polygons, 1.0 / density);
        graphics::PolygonList outline;
        std::vector<double> shapeAreas;
        for (const PMPointList& p : polygons) {
            outline.push_back(ToPointList(p));
            // Areas stay parallel to the polygons of `outline` and are computed once here, as the
            // containment test needs them again for each character.
            shapeAreas.push_back(graphics::PolygonArea(outline.back()));
        }
        outlines.push_back(std::move(outline));
        areas.push_back(std::move(shapeAreas));
    }
    if (span <= 0) return 0;

    std::vector<graphics::StyleRun> runs;
    for (int32 p = 0; p < span; ++p) {
        const int32 c = start + p;
        bar.SetPosition(p);
        // In run mode nothing has been applied yet, so cancelling leaves the text as it was; in
        // per-character mode the styles already applied are not undone here.
        if (bar.WasCancelled()) return 1;
        const PMPoint centre = GlyphOutlinePolygon(story.get(), c).ContainingRect().GetCenter();
        std::size_t s = 0;
        while (s < outlines.size() && !graphics::PolygonContainsGlyph(outlines[s], areas[s], ToPoint(centre))) ++s;
        // A character outside all shapes keeps its present style.
        if (s == outlines.size()) continue;
        const UIDList& rowStyles = styles->Get();
        // The front-most shape takes row 0. With three shapes and two rows, the third shape yields
        // kInvalidUID instead of reading past the list.
        const UID style = static_cast<int32>(s) < rowStyles.Length() ? rowStyles.At(static_cast<int32>(s)) : kInvalidUID;
        if (!perCharacter) {
            graphics::AddToStyleRuns(runs, c, style.Get());
            continue;
        }
        if (story->ApplyStyle(c, 1, style, kCharAttrStrandBoss, kTrue, kTrue) != kSuccess) {
            ShowNumberAlert(static_cast<int32>(style.Get()));
            return 1;
        }
    }
    for (const graphics::StyleRun& run : runs) {
        // `end` is exclusive: a run from 120 to 125 styles five characters. A failure stops here,
        // with earlier runs already applied.
        if (story->ApplyStyle(run.start, run.end - run.start, UID(run.style), kCharAttrStrandBoss, kTrue, kTrue) != kSuccess) return 1;
    }
    return 0;
}
