#include "tools/graphics/tool/GraphicsHelpers.h"

#include <algorithm>

#include "common/DocumentHelpers.h"
#include "common/PageItemGeometry.h"
#include "host/core/ISession.h"
#include "host/core/InterfacePtr.h"
#include "host/document/IDataBase.h"
#include "host/document/IDocument.h"
#include "host/document/IGeometry.h"
#include "host/document/IHierarchy.h"
#include "host/document/ILayerUtils.h"
#include "host/document/IPathUtils.h"
#include "host/document/ISelection.h"
#include "host/document/ISpread.h"
#include "host/document/IPageItemUtils.h"
#include "host/document/Utils.h"
#include "host/ui/RangeProgressBar.h"

graphics::Point ToPoint(const PMPoint& p) { return {ToDouble(p.X()), ToDouble(p.Y())}; }
PMPoint ToPMPoint(const graphics::Point& p) { return PMPoint(p.x, p.y); }

graphics::PointList ToPointList(const PMPointList& points)
{
    graphics::PointList out;
    out.reserve(points.size());
    for (const PMPoint& p : points) out.push_back(ToPoint(p));
    return out;
}

PMPointList ToPMPointList(const graphics::PointList& points)
{
    PMPointList out;
    out.reserve(points.size());
    for (const graphics::Point& p : points) out.push_back(ToPMPoint(p));
    return out;
}

PMPathPointList ToPMPath(const graphics::Path& path)
{
    PMPathPointList out;
    out.reserve(path.size());
    for (const graphics::PathPoint& p : path) out.emplace_back(ToPMPoint(p.left), ToPMPoint(p.anchor), ToPMPoint(p.right));
    return out;
}

graphics::Path ToPath(const PMPathPointList& path)
{
    graphics::Path out;
    out.reserve(path.size());
    for (const PMPathPoint& p : path) out.push_back({ToPoint(p.left), ToPoint(p.anchor), ToPoint(p.right)});
    return out;
}

void ItemPathPolygons(const UIDRef& item, PMPolygonList& polygons, double step)
{
    if (!item.GetDataBase()) return;
    InterfacePtr<IPathGeometry> paths(item, UseDefaultIID());
    InterfacePtr<IGeometry> geometry(item, UseDefaultIID());
    if (!paths || !geometry) return;
    const PMMatrix toPasteboard = geometry->GetInnerToPasteboardMatrix();
    for (int32 i = 0; i < paths->GetNumPaths(); ++i) {
        PMPathPointList points;
        for (int32 n = 0; n < paths->GetNumPoints(i); ++n) points.push_back(paths->GetNthPoint(i, n));
        graphics::PointList polygon;
        if (!graphics::FlattenPathPoints(ToPath(points), polygon, step)) return;
        PMPointList mapped;
        for (const graphics::Point& p : polygon) mapped.push_back(toPasteboard.Transform(ToPMPoint(p)));
        polygons.push_back(std::move(mapped));
    }
}

PMPathPointList ToCornerPathPoints(const PMPointList& points)
{
    PMPathPointList out;
    out.reserve(points.size());
    for (const PMPoint& p : points) out.emplace_back(p);
    return out;
}

UIDRef CreatePathItem(const UIDRef& parent, const PMPathPointList& points, int32 graphicAttributes, bool16 closed)
{
    Utils<IPathUtils> paths;
    if (!paths) return kInvalidUIDRef;
    return paths->CreateSpline(parent, points, graphicAttributes, 1, closed, PMMatrix());
}

int32 CreateCornerPathItems(const UIDRef& parent, const PMPolygonList& polygons, UIDList& items, const char* title)
{
    // The bar moves some 64 times over a run, and a batch is never so large that a cancel waits long for it.
    Utils<IPathUtils> paths;
    if (!paths) return 1;
    const auto total = static_cast<int32>(polygons.size());
    const int32 batch = std::clamp(total / 64, 1, 8192);
    RangeProgressBar bar(title, 0, total, kTrue);
    for (int32 from = 0; from < total; from += batch) {
        bar.SetPosition(from);
        if (bar.WasCancelled()) {
            bar.Abort();
            return 1;
        }
        const int32 count = std::min(batch, total - from);
        if (paths->CreateCornerSplines(parent, polygons.data() + from, count, &items) != kSuccess) return 1;
    }
    return 0;
}

UIDRef GetSpreadLayerOfDocLayer(ISpread* spread, const UIDRef& documentLayer)
{
    if (!spread || !documentLayer.GetDataBase()) return kInvalidUIDRef;
    InterfacePtr<IDocumentLayer> layer(documentLayer, UseDefaultIID());
    if (!layer) return kInvalidUIDRef;
    const UID spreadLayer = spread->QuerySpreadLayerUID(documentLayer.GetUID());
    return spreadLayer.IsValid() ? UIDRef(documentLayer.GetDataBase(), spreadLayer) : kInvalidUIDRef;
}

UIDRef GetDocumentLayerByIndex(const IPMUnknown* object, int32 n)
{
    IDataBase* db = object ? ::GetDataBase(object) : nullptr;
    if (!db) return kInvalidUIDRef;
    InterfacePtr<ILayerList> layers(db, db->GetRootUID(), UseDefaultIID());
    // This host's layer list has no guide layer in front: the first document layer is entry 0.
    const UID layer = layers ? layers->GetNthLayerUID(n - 1) : kInvalidUID;
    return layer.IsValid() ? UIDRef(db, layer) : kInvalidUIDRef;
}

UIDRef GetActiveLayerRef(IPMUnknown* document)
{
    InterfacePtr<IDocument> doc(document, UseDefaultIID());
    Utils<ILayerUtils> layers;
    if (!doc || !layers) return kInvalidUIDRef;
    InterfacePtr<IDocumentLayer> active(layers->QueryActiveLayer(doc.get()));
    return active ? ::GetUIDRef(active.get()) : kInvalidUIDRef;
}

namespace {

ISpread* QuerySpreadAt(const PMPoint& point)
{
    InterfacePtr<IActiveContext> context(GetExecutionContextSession(), UseDefaultIID());
    ILayoutView* view = context ? context->GetContextView() : nullptr;
    Utils<IPasteboardUtils> pasteboard;
    return view && pasteboard ? pasteboard->QuerySpread(view, point) : nullptr;
}

}  // namespace

UIDRef CreatePathOnLayer(const PMPointList& points, int32 layerIndex)
{
    if (points.empty()) return kInvalidUIDRef;
    InterfacePtr<ISpread> spread(QuerySpreadAt(points.front()));
    if (!spread) return kInvalidUIDRef;
    const UIDRef parent = GetSpreadLayerOfDocLayer(spread.get(), GetDocumentLayerByIndex(spread.get(), layerIndex));
    if (!parent.IsValid()) return kInvalidUIDRef;
    return CreatePathItem(parent, ToCornerPathPoints(points), 1, kTrue);
}

PMRect PasteboardBoundsOf(IGeometry* geometry)
{
    return geometry ? geometry->GetPathBoundingBox(geometry->GetInnerToPasteboardMatrix()) : PMRect();
}

IGeometry* QueryPageAtPoint(const PMPoint& point, int32* index)
{
    InterfacePtr<ISpread> spread(QuerySpreadAt(point));
    if (!spread) return nullptr;
    IDataBase* db = ::GetDataBase(spread.get());
    for (int32 i = 0; i < spread->GetNumPages(); ++i) {
        InterfacePtr<IGeometry> page(db, spread->GetNthPageUID(i), UseDefaultIID());
        const PMRect b = PasteboardBoundsOf(page.get());
        if (page && point.X() >= b.Left() && point.X() <= b.Right() && point.Y() >= b.Top() && point.Y() <= b.Bottom()) {
            if (index) *index = i;
            return page.forget();
        }
    }
    return nullptr;
}

bool16 IsItemAlive(const UIDRef& item)
{
    return item.GetDataBase() && item.GetDataBase()->IsValidUID(item.GetUID()) ? kTrue : kFalse;
}

int32 PasteIntoItem(const UIDRef& content, const UIDRef& container)
{
    Utils<IPageItemUtils> items;
    if (!items) return 1;
    if (const ErrorCode e = items->MoveUnder(content, container, -1); e != kSuccess) return e;
    const PMPoint c1 = GetPageItemPoint(content, PMRect::kCenter);
    const PMPoint c2 = GetPageItemPoint(container, PMRect::kCenter);
    return MovePageItemBy(content, c2.X() - c1.X(), c2.Y() - c1.Y(), c2);
}
