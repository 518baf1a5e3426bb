// Making path page items.
#include "DocumentsArea.h"
#include "HostCommands.h"
#include "core/Application.h"
#include "host/core/CPMUnknown.h"
#include "host/document/IPathUtils.h"

namespace host::doc {
namespace {

class PathUtilsImpl final : public CPMUnknown<IPathUtils> {
public:
    using CPMUnknown::CPMUnknown;
    UIDRef CreateRectangleSpline(const UIDRef& parent, const PMRect& bounds, int32, int32, const PMMatrix& transform) const override
    {
        Document* doc = AsDocument(parent.GetDataBase());
        if (!doc || !DocumentsArea::Get().IsOpen(doc)) return UIDRef();
        const Record* layer = doc->Get(parent.GetUID());
        const PMRect box = transform.TransformRect(bounds);
        if (!layer || layer->kind != Kind::SpreadLayer || !(box.Width() > 0) || !(box.Height() > 0)) return UIDRef();
        const PMMatrix toLayer = doc->InnerToPasteboard(parent.GetUID());
        if (!toLayer.IsInvertible()) return UIDRef();
        const PMRect inner = toLayer.Inverse().TransformRect(box);
        const UID layerUID = parent.GetUID();
        UID made;
        const ErrorCode result = ProcessHostCommand(kCreateRectangleCmdBoss, "New Rectangle", [&](ICommand&) {
            Path rect;
            rect.points = {PMPathPoint(inner.LeftTop()), PMPathPoint(inner.RightTop()), PMPathPoint(inner.RightBottom()),
                           PMPathPoint(inner.LeftBottom())};
            made = doc->NewItem(kSplineItemBoss, layerUID, {rect}, PMMatrix());
            return kSuccess;
        });
        return result == kSuccess ? UIDRef(doc, made) : UIDRef();
    }
};
HOST_IMPLEMENTATION(PathUtilsImpl, kPathUtilsImpl);

const bool gPathUtils = [] {
    AddHostClass({kCreateRectangleCmdBoss, kCommandBoss, "kCreateRectangleCmdBoss", {}});
    AddHostAddIn({kUtilsBoss, {{IID_IPATHUTILS, kPathUtilsImpl}}});
    return true;
}();

}  // namespace
}  // namespace host::doc
