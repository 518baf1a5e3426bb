// "Voronoi": random Voronoi cells (and the Delaunay triangles behind them) inside the selected item, pasted
// as groups into duplicates of it, optionally painted.
#include <algorithm>
#include <iterator>

#include "common/DocumentHelpers.h"
#include "common/PageItemCommands.h"
#include "common/WidgetHelpers.h"
#include "host/core/InterfacePtr.h"
#include "host/document/IGeometry.h"
#include "host/document/Utils.h"
#include "host/ui/RangeProgressBar.h"
#include "common/ids/GalleywareID.h"
#include "tools/graphics/VoronoiCells.h"
#include "tools/graphics/tool/ColourHelpers.h"
#include "tools/graphics/tool/GraphicsHelpers.h"
#include "tools/graphics/tool/MathGlyDialog.h"

namespace {

constexpr ProcessColour kVoronoiColours[4] = {{10, 0, 40, 0}, {20, 0, 30, 0}, {30, 0, 20, 0}, {40, 0, 30, 0}};
constexpr ProcessColour kDelaunayColours[4] = {{0, 20, 30, 0}, {0, 30, 40, 0}, {0, 40, 20, 0}, {0, 50, 30, 0}};

// The most random points one run scatters, so that a mistyped count cannot stall the host.
constexpr int32 kMaxRandomPoints = 100000;

int32 MakeSwatches(const ProcessColour (&colours)[4], const UIDRef& group, UID (&swatches)[4])
{
    for (int i = 0; i < 4; ++i) {
        const ProcessColour& c = colours[i];
        if (FindOrCreateProcessSwatch(c.cyan, c.magenta, c.yellow, c.black, "", &swatches[i], group) != 0) return 1;
    }
    return 0;
}

// Makes one corner path per polygon under a "title" bar; false on cancel. A polygon of fewer than three
// points (a cell of which only one or two corners are finite) encloses nothing and is not drawn.
bool MakeItems(const char* title, const UIDRef& parent, const graphics::PolygonList& polygons, UIDList& items)
{
    PMPolygonList drawn;
    for (const auto& p : polygons) {
        if (p.size() >= 3) drawn.push_back(ToPMPointList(p));
    }
    return CreateCornerPathItems(parent, drawn, items, title) == 0;
}

// Paints the items in turn with the four swatches. 0 done or cancelled (what is painted stays), 1 failed;
// `cancelled` tells which.
int32 PaintItems(const char* title, const UIDList& items, const UID (&swatches)[4], bool& cancelled)
{
    RangeProgressBar bar(title, 0, items.Length(), kTrue);
    for (int32 i = 0; i < items.Length(); ++i) {
        bar.SetPosition(i);
        if (bar.WasCancelled()) {
            cancelled = true;
            return 0;
        }
        if (ApplySwatchToItem(items.GetRef(i), swatches[i % 4]) != 0) return 1;
    }
    return 0;
}

// Groups the items, duplicates the selected item, paints the duplicate and pastes the group into it.
int32 PasteIntoDuplicate(const UIDList& items, const UIDRef& selected, bool colour, UID swatch)
{
    UIDRef group, duplicate;
    if (GroupPageItems(items, &group) != 0) return 1;
    if (CopyPageItemInPlace(selected, &duplicate) != 0) return 1;
    if (colour && ApplySwatchToItem(duplicate, swatch) != 0) return 1;
    return PasteIntoItem(group, duplicate) != 0 ? 1 : 0;
}

}  // namespace

graphics::DelaunayVoronoi GenerateDelaunayVoronoi(const UIDRef& item, int32 count, int32 precision)
{
    Utils<IPageItemTypeUtils> types;
    if (types && types->IsGroup(item)) return {};
    PMPolygonList polygons;
    ItemPathPolygons(item, polygons, 1.0 / precision);
    graphics::PolygonList outline;
    for (const PMPointList& p : polygons) outline.push_back(ToPointList(p));
    InterfacePtr<IGeometry> geometry(item, UseDefaultIID());
    const PMRect b = geometry ? geometry->GetPathBoundingBox(geometry->GetInnerToPasteboardMatrix()) : PMRect();
    const graphics::Box bounds{ToDouble(b.Left()), ToDouble(b.Top()), ToDouble(b.Right()), ToDouble(b.Bottom())};
    return graphics::GenerateDelaunayVoronoi(outline, bounds, count, &graphics::RandomInRange);
}

int32 MathGlyDialogObserver::DrawVoronoiCells(IPanelControlData* panel)
{
    const double precision = ToDouble(GetEditBoxValue(panel, kVoronoiPrecisionWidgetID));
    const double count = ToDouble(GetEditBoxValue(panel, kVoronoiPointsWidgetID));
    const bool colour = IsWidgetChecked(panel, kVoronoiColourWidgetID) != 0;
    const bool delaunay = IsWidgetChecked(panel, kVoronoiDelaunayWidgetID) != 0;

    const UIDList selected = GetSelectedPageItems(kSelectedPageItems);
    if (selected.IsEmpty()) return 1;
    if (!(precision >= 0.0 && precision <= 1e6) || !(count >= 0.0 && count <= kMaxRandomPoints)) {
        ShowInformationAlert("Invalid value");
        return 1;
    }
    const UIDRef item = selected.GetRef(0);
    const graphics::DelaunayVoronoi diagram =
        GenerateDelaunayVoronoi(item, static_cast<int32>(count), static_cast<int32>(precision));
    if (!diagram.scattered) {
        ShowInformationAlert("No random point fits inside the selected shape");
        return 1;
    }

    const UIDRef parent = GetItemSpreadLayer(item);
    UIDList cells(item.GetDataBase()), triangles(item.GetDataBase());
    if (!MakeItems("Voronoi", parent, diagram.cells, cells)) return 1;
    if (delaunay && !MakeItems("Delaunay", parent, diagram.triangles, triangles)) return 1;

    UID voronoiSwatches[4] = {}, delaunaySwatches[4] = {};
    if (colour) {
        const UIDRef group = FindOrCreateColourGroup("Galleyware_Group");
        if (MakeSwatches(kVoronoiColours, group, voronoiSwatches) != 0) return 1;
        bool cancelled = false;
        if (!triangles.IsEmpty()) {
            if (MakeSwatches(kDelaunayColours, group, delaunaySwatches) != 0) return 1;
            if (PaintItems("Delaunay_Fillcolor", triangles, delaunaySwatches, cancelled) != 0) return 1;
            if (cancelled) return 0;
        }
        if (PaintItems("Voronoi_Fillcolor", cells, voronoiSwatches, cancelled) != 0) return 1;
        if (cancelled) return 0;
    }
    if (!cells.IsEmpty() && PasteIntoDuplicate(cells, item, colour, voronoiSwatches[3]) != 0) return 1;
    if (!triangles.IsEmpty() && PasteIntoDuplicate(triangles, item, colour, delaunaySwatches[3]) != 0) return 1;
    return 0;
}
