#include "Drawing.h"
#include "FrontDocument.h"

#include <algorithm>

#include "document/DocumentsArea.h"
#include "host/core/InterfacePtr.h"
#include "host/document/IAdornments.h"
#include "host/document/ILayerUtils.h"
#include "output/RecordingGraphicsPort.h"
#include "host/document/Utils.h"

namespace host::driver {

using host::doc::Document;
using host::doc::DocumentsArea;
using host::doc::HostDocError;

void SelectPathPoints(Driver&, const std::vector<PathPointChoice>& points)
{
    Document& doc = FrontDocument();
    host::doc::Selection s;
    for (const PathPointChoice& p : points) {
        const host::doc::Record* r = doc.Get(p.item);
        if (!r || !doc.IsPageItem(p.item) || p.path < 0 || p.path >= static_cast<int32>(r->Geometry().paths.size()) || p.point < 0 ||
            p.point >= static_cast<int32>(r->Geometry().paths[static_cast<std::size_t>(p.path)].points.size())) {
            throw HostDocError("object " + std::to_string(p.item.Get()) + " has no point " + std::to_string(p.path) + "/" +
                               std::to_string(p.point));
        }
        if (std::find(s.items.begin(), s.items.end(), p.item) == s.items.end()) s.items.push_back(p.item);
        s.points.push_back({p.item, p.path, p.point});
    }
    if (!s.items.empty()) s.kind = host::doc::SelectionKind::Layout;
    doc.EditSelection() = s;
    DocumentsArea::Get().SelectionChanged(doc);
}

void SetActiveLayer(Driver&, const std::string& layer)
{
    Document& doc = FrontDocument();
    for (UID u : doc.Root().Extra().layers) {
        if (doc.Get(u)->name == layer) {
            Utils<ILayerUtils> layers;
            if (layers && layers->SetActiveLayer(UIDRef(&doc, u)) == kSuccess) return;
        }
    }
    throw HostDocError("the document has no layer \"" + layer + "\"");
}

std::vector<std::string> DrawAdornments(Driver&)
{
    RecordingGraphicsPort port;
    host::doc::DrawPageItemAdornments(&FrontDocument(), &port);
    return port.Describe();
}

}  // namespace host::driver
