/*
 * Fills a page item's outline as a text adornment. The draw call passes its data to a free
 * function, which finds the item through the data's UID reference, saves the port state, sets the
 * swatch colour and has the item's points copied and replayed as one port path before a single
 * fill. Both path helpers look up the geometry themselves, so they need only an item reference.
 */
#include "tools/adornments/TestAdornment.h"

#include <bit>

#include "common/SwatchColor.h"
#include "host/core/IGenericData.h"
#include "host/core/InterfaceFactory.h"
#include "host/core/InterfacePtr.h"
#include "host/ui/IGraphicsPort.h"
#include "common/ids/GalleywareID.h"

float TestGGTAAdornment::GetPriority() const { return std::bit_cast<float>(0x4000851Fu); }

void TestGGTAAdornment::DrawAdornment(GraphicsData* gd, int32, const IComposedTextRun*, const IRunGlyphs*, ITextAdornmentData* data)
{
    DrawTestGGAdornment(gd, data);
}

void DrawTestGGAdornment(GraphicsData* gd, ITextAdornmentData* data)
{
    InterfacePtr<IUIDValueData> item(data, IID_IUIDDATA);
    if (!item) return;
    const UIDRef ref = item->GetRef();
    if (!ref.GetDataBase()) return;
    InterfacePtr<IPathGeometry> geometry(ref, UseDefaultIID());
    IGraphicsPort* port = gd ? gd->GetGraphicsPort() : nullptr;
    if (!geometry || !port) return;
    // The early returns all lie above this save, so grestore always balances it and the colour set
    // here does not leak into later drawing.
    port->gsave();
    SetPortColorFromSwatch(GetWorkspaceSwatchRef(), port);
    port->newpath();
    DrawItemPath(ref, port);
    // One fill after all the paths lets the fill rule resolve nested outlines together.
    port->fill();
    port->grestore();
}

void DrawItemPath(const UIDRef& item, IGraphicsPort* port)
{
    if (!item.GetDataBase() || !port) return;
    InterfacePtr<IPathGeometry> geometry(item, UseDefaultIID());
    if (!geometry) return;
    K2Vector<K2Vector<PMPathPoint>> paths;
    // A negative count would become a huge size_t, hence the clamp to 0.
    paths.reserve(static_cast<std::size_t>(std::max<int32>(geometry->GetNumPaths(), 0)));
    CollectItemPathPoints(paths, item);
    for (std::size_t i = 0; i < paths.size(); ++i) {
        const K2Vector<PMPathPoint>& points = paths[i];
        // Empty paths are kept in the list up to here, so i still matches the geometry's own path
        // number in IsPathClosed.
        if (points.empty()) continue;
        port->moveto(points[0].anchor.X(), points[0].anchor.Y());
        for (std::size_t j = 1; j < points.size(); ++j) {
            const PMPathPoint& from = points[j - 1];
            const PMPathPoint& to = points[j];
            // Four anchors give three curves here; a closed path gets its fourth below, from the
            // last anchor back to the first.
            port->curveto(from.right.X(), from.right.Y(), to.left.X(), to.left.Y(), to.anchor.X(), to.anchor.Y());
        }
        if (geometry->IsPathClosed(static_cast<int32>(i))) {
            const PMPathPoint& last = points.back();
            const PMPathPoint& first = points.front();
            port->curveto(last.right.X(), last.right.Y(), first.left.X(), first.left.Y(), first.anchor.X(), first.anchor.Y());
            port->closepath();
        }
    }
}

void CollectItemPathPoints(K2Vector<K2Vector<PMPathPoint>>& paths, const UIDRef& item)
{
    if (!item.GetDataBase()) return;
    InterfacePtr<IPathGeometry> geometry(item, UseDefaultIID());
    if (!geometry) return;
    for (int32 i = 0; i < geometry->GetNumPaths(); ++i) {
        K2Vector<PMPathPoint> points;
        for (int32 j = 0; j < geometry->GetNumPoints(i); ++j) points.push_back(geometry->GetNthPoint(i, j));
        paths.push_back(std::move(points));
    }
}

CREATE_PMINTERFACE(TestGGTAAdornment, kTestGGTAAdornmentImpl);
