#pragma once
// The host side of the geometry tools: page-item paths as polygons, polygons as new path page items, the
// page, spread layer and active layer that new items go to, and pasting a group into an item. Points are
// pasteboard coordinates. Int results are 0 for success and non-zero for failure.
#include "host/base/K2Vector.h"
#include "host/base/PMRect.h"
#include "host/base/UIDRef.h"
#include "host/document/IDataBase.h"
#include "host/document/IGeometry.h"
#include "tools/graphics/GraphicsGeometry.h"

class ISpread;
class IGeometry;

using PMPointList = K2Vector<PMPoint>;
using PMPolygonList = K2Vector<PMPointList>;
using PMPathPointList = K2Vector<PMPathPoint>;

// Conversions at the edge between the host's values and the pure geometry.
graphics::Point ToPoint(const PMPoint& p);
PMPoint ToPMPoint(const graphics::Point& p);
graphics::PointList ToPointList(const PMPointList& points);
PMPointList ToPMPointList(const graphics::PointList& points);
PMPathPointList ToPMPath(const graphics::Path& path);
graphics::Path ToPath(const PMPathPointList& path);

// One polygon per path of the item's path geometry (flattened with `step`, in pasteboard coordinates),
// appended in path order; nothing for a missing item, an item without paths or a step not above 0.
void ItemPathPolygons(const UIDRef& item, PMPolygonList& polygons, double step);
PMPathPointList ToCornerPathPoints(const PMPointList& points);

// The one path-creation call of the geometry tools: a new path item under `parent` through `points` with
// the identity transform; the invalid reference when the host makes nothing.
UIDRef CreatePathItem(const UIDRef& parent, const PMPathPointList& points, int32 graphicAttributes, bool16 closed);
// One closed corner path item per polygon under `parent`, in order, made in batches (one command each) under a
// `title` bar; their UIDs appended to `items`. 0 done, 1 cancelled or refused by the host.
int32 CreateCornerPathItems(const UIDRef& parent, const PMPolygonList& polygons, UIDList& items, const char* title);
// A closed corner path on the spread under the first point in the front view, in that spread's layer of the
// document layer `layerIndex` (1 is the document's first layer); invalid when any of these is missing.
UIDRef CreatePathOnLayer(const PMPointList& points, int32 layerIndex);
// The spread's layer of a document layer; invalid when either is missing.
UIDRef GetSpreadLayerOfDocLayer(ISpread* spread, const UIDRef& documentLayer);
// Document layer n of the object's document, counting the first layer as 1; invalid when there is none.
UIDRef GetDocumentLayerByIndex(const IPMUnknown* object, int32 n);
// The active layer of a document (IDocument); invalid without one.
UIDRef GetActiveLayerRef(IPMUnknown* document);
// The geometry of the page under a pasteboard point in the front view, one reference; null when there is no
// view, spread or page there. `index` (if given) gets the page's index in its spread.
IGeometry* QueryPageAtPoint(const PMPoint& point, int32* index);
// The pasteboard bounds of a page's geometry.
PMRect PasteboardBoundsOf(IGeometry* geometry);
// True while the reference names an object its database can still make.
bool16 IsItemAlive(const UIDRef& item);

// Makes `content` the last child of `container` and centres it on the container's pasteboard bounds.
int32 PasteIntoItem(const UIDRef& content, const UIDRef& container);
