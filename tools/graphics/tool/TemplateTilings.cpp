// Template picks, and the tilings that put a copy of the user's artwork on every tile: the container
// tiling (kites and darts) and the rhomb and triangle template tilings.
#include <cmath>

#include "common/DocumentHelpers.h"
#include "common/PageItemCommands.h"
#include "common/PageItemGeometry.h"
#include "common/WidgetHelpers.h"
#include "host/core/InterfacePtr.h"
#include "host/document/IGeometry.h"
#include "host/document/IPathSelection.h"
#include "host/document/Utils.h"
#include "host/ui/RangeProgressBar.h"
#include "common/ids/GalleywareID.h"
#include "tools/graphics/TemplateShapes.h"
#include "tools/graphics/tool/GraphicsHelpers.h"
#include "tools/graphics/tool/MathGlyDialog.h"
#include "tools/penrose/PenroseSelection.h"

using Polygons = K2Vector<K2Vector<PMPoint>>;

// True when the item has a path geometry holding that point. The tests run from left to right, so
// GetNumPoints is asked only about a path that exists; on a path of 4 points, index 3 passes and
// index 4 does not.
bool16 HasPathPoint(const UIDRef& item, int32 path, int32 point)
{
    InterfacePtr<IPathGeometry> geometry(item, UseDefaultIID());
    return geometry && path >= 0 && point >= 0 && geometry->GetNumPaths() > path && geometry->GetNumPoints(path) > point;
}

// The anchor of one path point, in pasteboard coordinates or in the item's own. An item without
// geometry gives the origin, but the indices are not checked here, so callers test them with
// HasPathPoint first.
PMPoint GetItemPathPoint(const UIDRef& item, int32 path, int32 point, bool16 toPasteboard)
{
    if (!item.GetDataBase()) return PMPoint();
    InterfacePtr<IPathGeometry> paths(item, UseDefaultIID());
    InterfacePtr<IGeometry> geometry(item, UseDefaultIID());
    if (!paths || !geometry) return PMPoint();
    const PMPoint anchor = paths->GetNthPoint(path, point).anchor;
    return toPasteboard ? geometry->GetInnerToPasteboardMatrix().Transform(anchor) : anchor;
}

// Appends one entry per selected item to each output list, so index i means the same item in all
// of them. `items` must come in bound to the database to search, and `indices` may be null.
void GetSelectedPathPoints(K2Vector<PMPathPointList>& points, UIDList& items, K2Vector<K2Vector<PathPointIndex>>* indices)
{
    Utils<IPathSelection> selection;
    if (!selection) return;
    UIDList chosen(items.GetDataBase());
    K2Vector<K2Vector<PathPointIndex>> chosenPoints;
    selection->GetSelectedPathPoints(chosen, chosenPoints);
    for (int32 i = 0; i < chosen.Length(); ++i) {
        const UIDRef item = chosen.GetRef(i);
        InterfacePtr<IPathGeometry> paths(item, UseDefaultIID());
        InterfacePtr<IGeometry> geometry(item, UseDefaultIID());
        // Stops at the first item without geometry; the entries appended so far stay, still
        // matching by index.
        if (!paths || !geometry) return;
        const PMMatrix toPasteboard = geometry->GetInnerToPasteboardMatrix();
        PMPathPointList anchors;
        for (const PathPointIndex& p : chosenPoints[static_cast<std::size_t>(i)]) {
            // Only the anchor is kept, without direction handles, and it is converted so that
            // points of different items can be compared.
            anchors.emplace_back(toPasteboard.Transform(paths->GetNthPoint(p.path, p.point).anchor));
        }
        items.Append(item.GetUID());
        points.push_back(std::move(anchors));
        if (indices) indices->push_back(chosenPoints[static_cast<std::size_t>(i)]);
    }
}

// Records the selected path point as one corner, B or C, of a template; `other` is the second
// corner of the same pair. Both draw groups are disabled first, and UpdateDrawGroups is reached
// only by an accepted pick.
void MathGlyDialogObserver::PickPairObject(IPanelControlData* panel, const WidgetID& button, TemplatePick& pick,
                                           const TemplatePick& other, const PMString& readyText, const PMString& notRecordedText)
{
    DisableWidget(panel, kRhombDrawGroupWidgetID);
    DisableWidget(panel, kTriangleDrawGroupWidgetID);
    K2Vector<PMPathPointList> points;
    UIDList items(GetDataBaseOrFront(nullptr));
    K2Vector<K2Vector<PathPointIndex>> indices;
    GetSelectedPathPoints(points, items, &indices);
    // Clearing the item is enough to void a pick, since the validity of `item` is what tells a
    // recorded pick from an empty one.
    auto refuse = [&] {
        pick.item = kInvalidUIDRef;
        SetWidgetText(panel, button, notRecordedText);
    };
    // Exactly one item with exactly one selected point is accepted. The length is tested first, so
    // front() is not reached with an empty list.
    if (items.Length() != 1 || points.front().size() != 1) return refuse();
    const UIDRef item = items.GetRef(0);
    // Both corners must lie on the same item: PicksLost looks for C's indices on B's item, and
    // DrawTemplateTiling copies just that one item for the pair.
    if (other.item.IsValid() && !(other.item == item)) return refuse();
    const PMPoint p = points.front().front().anchor;
    // The distance and the direction from B to C give the template its scale and angle, so the two
    // may not coincide. Picks at (100, 50) and (100, 50) are refused; (100, 50) and (100, 51) are
    // fine, as a difference on one axis is enough.
    if (other.item.IsValid() && std::fabs(ToDouble(p.X() - other.point.X())) < 1e-8 &&
        std::fabs(ToDouble(p.Y() - other.point.Y())) < 1e-8) {
        return refuse();
    }
    pick.point = p;
    // The indices are kept along with the position because they find the same corner again on a
    // copy of the item.
    pick.item = item;
    pick.pathIndex = indices.front().front().path;
    pick.pointIndex = indices.front().front().point;
    SetWidgetText(panel, button, readyText);
    UpdateDrawGroups(panel);
}

// Checks the four picks of one tiling before it is drawn. True means that something was missing,
// that the user has been told and that the picks have been cleared, so the caller just returns.
bool MathGlyDialogObserver::PicksLost(IPanelControlData* panel, TemplatePick* picks, const WidgetID* buttons, const WidgetID& drawGroup)
{
    bool lost = false;
    for (int i = 0; i < 4 && !lost; ++i) {
        if (!IsItemAlive(picks[i].item)) lost = true;
    }
    if (lost) {
        ShowInformationAlert("Objects Lost");
    } else {
        // B of P with P's B and C indices, B of Q with Q's C and B indices.
        const bool pointsThere = HasPathPoint(picks[0].item, picks[0].pathIndex, picks[0].pointIndex) &&
                                 HasPathPoint(picks[0].item, picks[1].pathIndex, picks[1].pointIndex) &&
                                 HasPathPoint(picks[2].item, picks[3].pathIndex, picks[3].pointIndex) &&
                                 HasPathPoint(picks[2].item, picks[2].pathIndex, picks[2].pointIndex);
        if (pointsThere) return false;
        ShowInformationAlert("Points Lost");
    }
    // One lost pick voids all four, and the draw group stays disabled until new picks are made.
    DisableWidget(panel, drawGroup);
    for (int i = 0; i < 4; ++i) {
        picks[i].item = kInvalidUIDRef;
        // The picks run B, C, B, C, so 0 and 2 show "NO B" and 1 and 3 show "NO C"; the button
        // array has to be in that order.
        SetWidgetText(panel, buttons[i], i % 2 == 0 ? "NO B" : "NO C");
    }
    return true;
}

namespace {

// Puts `item` (or a copy of it) on every tile: the last tile takes the item itself.
template <class Place>
int32 CoverTiles(const Polygons& tiles, int32 firstPosition, RangeProgressBar& bar, const UIDRef& item, Place place,
                 const std::function<int32(const UIDRef&, UIDRef*)>& copy)
{
    // With 3 tiles, tiles 0 and 1 get copies and tile 2 gets the item. The item has to go last:
    // copies are taken from it while it still lies at the reference point that `place` works from.
    for (std::size_t i = 0; i < tiles.size(); ++i) {
        bar.SetPosition(firstPosition + static_cast<int32>(i));
        // Cancelling gives the same result as a failure; tiles already placed are not removed
        // here.
        if (bar.WasCancelled()) return 1;
        UIDRef target = item;
        if (i + 1 < tiles.size() && copy(item, &target) != 0) return 1;
        if (place(tiles[i], target) != 0) return 1;
    }
    return 0;
}

// A container's corner points 0, 1 and 3 on its first path, checked before use.
bool ContainerPoints(const UIDRef& container)
{
    // Corners 0 and 3 span the kite's measured side and 0 and 1 the dart's; scaling is done about
    // corner 3, turning and moving about corner 1.
    return HasPathPoint(container, 0, 0) && HasPathPoint(container, 0, 1) && HasPathPoint(container, 0, 3);
}

}  // namespace

// Covers a kite and dart tiling with copies of the two containers. The checks and the generation
// of the tiles come first, so a refusal leaves the document unchanged.
int32 MathGlyDialogObserver::FillPenroseContainers(IPanelControlData* panel)
{
    if (!IsItemAlive(fDartContainer) || !IsItemAlive(fKiteContainer) || !ContainerPoints(fDartContainer) ||
        !ContainerPoints(fKiteContainer)) {
        ShowInformationAlert("Containers Lost");
        return 1;
    }
    const PMReal size = GetEditBoxValue(panel, kContainerSizeWidgetID);
    if (!(size > 1e-8)) {
        ShowInformationAlert("Invalid value");
        return 1;
    }
    const UIDList selected = GetSelectedPageItems(kSelectedPageItems);
    if (selected.IsEmpty()) {
        ShowInformationAlert("Select a PageItem");
        return 1;
    }
    // Only the first selected item decides which spread layer the copies go to.
    const UIDRef parent = GetItemSpreadLayer(selected.GetRef(0));
    Polygons kites, darts;
    penrose::TilingStatus status;
    if (IsWidgetChecked(panel, kContainerOddWidgetID)) GenerateKiteDartTilingOdd(size, &kites, &darts, &status);
    else GenerateKiteDartTilingEven(size, &kites, &darts, &status);
    if (!status.ok()) {
        ShowInformationAlert(status.refusal == penrose::TilingRefusal::TooManyTiles ? "Too many tiles: choose a longer edge or a smaller item"
                                                                                    : "Invalid value");
        return 1;
    }
    // Sides are measured now, in pasteboard coordinates, so a container resized since it was drawn
    // still ends up with the wanted edge. For a size of 50 and a measured side of 200 the factor
    // below is 0.25.
    const double kiteSide = ToDouble(graphics::Distance(ToPoint(GetItemPathPoint(fKiteContainer, 0, 3, kTrue)),
                                                        ToPoint(GetItemPathPoint(fKiteContainer, 0, 0, kTrue))));
    const double dartSide = ToDouble(graphics::Distance(ToPoint(GetItemPathPoint(fDartContainer, 0, 1, kTrue)),
                                                        ToPoint(GetItemPathPoint(fDartContainer, 0, 0, kTrue))));
    // Both sides are divisors in the scaling below, so a collapsed container has to stop here.
    if (!(kiteSide > 1e-8) || !(dartSide > 1e-8)) {
        ShowInformationAlert("Containers Lost");
        return 1;
    }
    UIDRef kite, dart;
    // The tiling uses up these two copies, while the containers themselves stay in place for
    // another run.
    if (CopyPageItemTo(fKiteContainer, parent, &kite) != 0 || CopyPageItemTo(fDartContainer, parent, &dart) != 0) return 1;
    if (ScalePageItemAbout(kite, size / kiteSide, size / kiteSide, GetItemPathPoint(kite, 0, 3, kTrue)) != 0) return 1;
    if (ScalePageItemAbout(dart, size / dartSide, size / dartSide, GetItemPathPoint(dart, 0, 3, kTrue)) != 0) return 1;

    RangeProgressBar bar("Drawing", 0, static_cast<int32>(kites.size() + darts.size()), kTrue);
    const auto copyInPlace = [](const UIDRef& item, UIDRef* copy) { return CopyPageItemInPlace(item, copy); };
    // Read after the scaling, which holds corner 3 and moves corner 1. Each copy made in place has
    // its corner 1 at this same spot, so one reference serves every dart.
    const PMPoint rd = GetItemPathPoint(dart, 0, 1, kTrue);
    auto placeDart = [&](const K2Vector<PMPoint>& tile, const UIDRef& item) {
        const graphics::TilePlacement p = graphics::PlaceDartOnTile(ToPointList(tile));
        // Turning about rd leaves that corner where it is, so the shift is simply target minus rd:
        // from (100, 40) to (130, 90) it is (30, 50).
        if (SetPageItemRotation(item, rd, p.rotation) != 0) return 1;
        return MovePageItemBy(item, p.target.x - ToDouble(rd.X()), p.target.y - ToDouble(rd.Y()), rd);
    };
    if (CoverTiles(darts, 0, bar, dart, placeDart, copyInPlace) != 0) return 1;
    const PMPoint rk = GetItemPathPoint(kite, 0, 1, kTrue);
    auto placeKite = [&](const K2Vector<PMPoint>& tile, const UIDRef& item) {
        const graphics::TilePlacement p = graphics::PlaceKiteOnTile(ToPointList(tile));
        if (SetPageItemRotation(item, rk, p.rotation) != 0) return 1;
        return MovePageItemBy(item, p.target.x - ToDouble(rk.X()), p.target.y - ToDouble(rk.Y()), rk);
    };
    // Progress goes on where the darts ended, as both calls share one bar whose range is the sum
    // of the two counts.
    return CoverTiles(kites, static_cast<int32>(darts.size()), bar, kite, placeKite, copyInPlace);
}

// Draws either template tiling from its four recorded picks; `rhombs` selects the picks, the
// widgets and the generator. Index p then stands for one kind of tile throughout: lists[p],
// kinds[p], copies[p], angles[p] and references[p] belong together.
int32 MathGlyDialogObserver::DrawTemplateTiling(IPanelControlData* panel, bool rhombs)
{
    TemplatePick* picks = rhombs ? fRhombPicks : fTrianglePicks;
    const WidgetID rhombButtons[4] = {kPickB1WidgetID, kPickC1WidgetID, kPickB2WidgetID, kPickC2WidgetID};
    const WidgetID triangleButtons[4] = {kPickB3WidgetID, kPickC3WidgetID, kPickB4WidgetID, kPickC4WidgetID};
    if (PicksLost(panel, picks, rhombs ? rhombButtons : triangleButtons,
                  rhombs ? kRhombDrawGroupWidgetID : kTriangleDrawGroupWidgetID)) {
        return 1;
    }
    const PMReal size = GetEditBoxValue(panel, rhombs ? kRhombSizeWidgetID : kTriangleSizeWidgetID);
    if (!(size > 1e-8)) {
        ShowInformationAlert("Invalid value");
        return 1;
    }
    // `first` means the even variant for rhombs but the odd one for triangles, which is why the
    // two branches below test it the opposite way round.
    const bool first = IsWidgetChecked(panel, rhombs ? kRhombEvenWidgetID : kTriangleOddWidgetID) != 0;
    const UIDList selected = GetSelectedPageItems(kSelectedPageItems);
    if (selected.IsEmpty()) {
        ShowInformationAlert("Select a PageItem");
        return 1;
    }
    Polygons lists[2];
    penrose::TilingStatus status;
    if (rhombs) {
        if (first) GenerateRhombTilingEven(size, &lists[0], &lists[1], &status);
        else GenerateRhombTilingOdd(size, &lists[0], &lists[1], &status);
    } else {
        if (first) GenerateRobinsonTrianglesOdd(size, &lists[0], &lists[1], &status);
        else GenerateRobinsonTrianglesEven(size, &lists[0], &lists[1], &status);
    }
    if (!status.ok()) {
        ShowInformationAlert(status.refusal == penrose::TilingRefusal::TooManyTiles ? "Too many tiles: choose a longer edge or a smaller item"
                                                                                    : "Invalid value");
        return 1;
    }
    const UIDRef parent = GetItemSpreadLayer(selected.GetRef(0));
    const graphics::TemplateList kinds[2] = {rhombs ? graphics::TemplateList::ThinRhomb : graphics::TemplateList::GoldenTriangle,
                                            rhombs ? graphics::TemplateList::ThickRhomb : graphics::TemplateList::GoldenGnomon};
    // Pair p: B is picks[2p], C is picks[2p + 1].
    UIDRef copies[2];
    for (int p = 0; p < 2; ++p) {
        // One copy per pair is enough, because PickPairObject lets B and C be picked only on the
        // same item.
        if (CopyPageItemTo(picks[2 * p].item, parent, &copies[p]) != 0) return 1;
    }
    PMPoint references[2];
    double angles[2];
    for (int p = 0; p < 2; ++p) {
        const TemplatePick& b = picks[2 * p];
        const TemplatePick& c = picks[2 * p + 1];
        const double f = graphics::TemplateScale(kinds[p], ToDouble(size), ToPoint(b.point), ToPoint(c.point));
        // Rejects a NaN, an infinite or a zero factor before it reaches the copy.
        if (!std::isfinite(f) || !(f > 0.0)) return 1;
        // The scaling is done about corner C, so C stays and B moves: with C at (0, 0), B at (10,
        // 0) and a factor of 2, B lands at (20, 0). That is why the reference is read from the
        // copy afterwards.
        if (ScalePageItemAbout(copies[p], f, f, GetItemPathPoint(copies[p], c.pathIndex, c.pointIndex, kTrue)) != 0) return 1;
        // The picked points serve for the angle, since equal scaling on both axes does not change
        // the direction from B to C.
        angles[p] = graphics::AngleDegrees(ToPoint(b.point), ToPoint(c.point));
        references[p] = GetItemPathPoint(copies[p], b.pathIndex, b.pointIndex, kTrue);
    }
    RangeProgressBar bar("Draw", 0, static_cast<int32>(lists[0].size() + lists[1].size()), kTrue);
    const auto copyUnderParent = [&](const UIDRef& item, UIDRef* copy) { return CopyPageItemTo(item, parent, copy); };
    int32 position = 0;
    for (int p = 0; p < 2; ++p) {
        const PMPoint r = references[p];
        auto place = [&](const K2Vector<PMPoint>& tile, const UIDRef& item) {
            const graphics::TilePlacement t = graphics::PlaceTemplateOnTile(kinds[p], angles[p], ToPointList(tile));
            // The turn is made about B, so `r` still describes the item's corner when it is moved
            // to the target in the next step.
            if (RotatePageItemAbout(item, r, t.rotation) != 0) return 1;
            return MovePageItemTo(item, r, ToPMPoint(t.target));
        };
        if (CoverTiles(lists[p], position, bar, copies[p], place, copyUnderParent) != 0) return 1;
        // With 30 tiles of the first kind and 20 of the second, the second pass reports positions
        // 30 to 49 of 50.
        position += static_cast<int32>(lists[p].size());
    }
    return 0;
}

int32 MathGlyDialogObserver::DrawRhombTilingFromTemplates(IPanelControlData* panel) { return DrawTemplateTiling(panel, true); }
int32 MathGlyDialogObserver::DrawTriangleTilingFromTemplates(IPanelControlData* panel) { return DrawTemplateTiling(panel, false); }
