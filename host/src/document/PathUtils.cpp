// The path utility: new spline items and further paths of a spline item, each one command.
#include <cmath>

#include "DocumentsArea.h"
#include "HostCommands.h"
#include "host/document/IPageItemUtils.h"
#include "host/document/IPathSelection.h"
#include "host/document/IPathUtils.h"

namespace host::doc {
namespace {

bool Finite(const PMPoint& p) { return std::isfinite(p.X().Value()) && std::isfinite(p.Y().Value()); }

// An empty list passes, which is what lets CreateSpline make an item without any path.
bool FinitePoints(const K2Vector<PMPathPoint>& points)
{
    for (const PMPathPoint& p : points) {
        if (!Finite(p.left) || !Finite(p.anchor) || !Finite(p.right)) return false;
    }
    return true;
}

// The path in the inner coordinates of an item whose inner-to-pasteboard matrix is `toPasteboard`.
Path ToInner(const K2Vector<PMPathPoint>& points, const PMMatrix& pasteboardToInner, bool closed)
{
    Path path;
    path.closed = closed;
    path.points.reserve(points.size());
    for (const PMPathPoint& p : points) {
        // The direction points go through the same matrix as the anchor. An affine map of a Bezier
        // curve is the curve of its mapped control points, so the shape is kept.
        path.points.emplace_back(pasteboardToInner.Transform(p.left), pasteboardToInner.Transform(p.anchor),
                                 pasteboardToInner.Transform(p.right));
    }
    return path;
}

// The methods check their arguments before any command starts, so a refused call changes nothing,
// and then do all their work in one ProcessHostCommand. Geometry is stored in inner coordinates,
// so points are taken back from the pasteboard through the inverse of the parent's or the item's
// matrix.
class PathUtilsImpl final : public CPMUnknown<IPathUtils> {
public:
    using CPMUnknown::CPMUnknown;

    // Points go through `transform` to the pasteboard, then into the parent's inner coordinates.
    // With a transform that shifts by 10 and a parent lying at 100, an x of 5 becomes 15 and is
    // stored as -85. The two unnamed integers are ignored. An invalid UIDRef is the answer to
    // refused input and to a failed command alike.
    UIDRef CreateSpline(const UIDRef& parent, const K2Vector<PMPathPoint>& points, int32, int32, bool16 closed,
                        const PMMatrix& transform) const override
    {
        Document* doc = AsDocument(parent.GetDataBase());
        const Record* p = doc ? doc->Get(parent.GetUID()) : nullptr;
        if (!p || !DocumentsArea::Get().IsOpen(doc) || !FinitePoints(points) || !transform.IsInvertible()) return UIDRef();
        // A group is a page item told apart only by its class, hence the test of both kind and
        // class.
        if (p->kind != Kind::SpreadLayer && !(p->kind == Kind::PageItem && p->cls == kGroupItemBoss)) return UIDRef();
        K2Vector<PMPathPoint> mapped;
        mapped.reserve(points.size());
        for (const PMPathPoint& pt : points) {
            mapped.emplace_back(transform.Transform(pt.left), transform.Transform(pt.anchor), transform.Transform(pt.right));
        }
        // Finite points can still overflow to infinity under a large matrix, so the results are
        // checked again before the document is touched.
        if (!FinitePoints(mapped)) return UIDRef();
        const UID parentUID = parent.GetUID();
        UID made;
        // `made` is set by reference from inside the command and read after it; it is handed out
        // only when the command succeeded.
        const ErrorCode result = ProcessHostCommand(kCreateSplineCmdBoss, "Create Path", [&](ICommand&) {
            PathList paths;
            if (!mapped.empty()) paths.push_back(ToInner(mapped, doc->InnerToPasteboard(parentUID).Inverse(), closed != 0));
            made = doc->NewItem(kSplineItemBoss, parentUID, std::move(paths), PMMatrix());
            return kSuccess;
        });
        return result == kSuccess ? UIDRef(doc, made) : UIDRef();
    }

    // Makes one spline item for each polygon, with a single path of corner points given in
    // pasteboard coordinates. `made` may be null. It is appended to only after success, so a
    // failure leaves the caller's list as it was.
    ErrorCode CreateCornerSplines(const UIDRef& parent, const K2Vector<PMPoint>* polygons, int32 count,
                                  UIDList* made) const override
    {
        Document* doc = AsDocument(parent.GetDataBase());
        const Record* p = doc ? doc->Get(parent.GetUID()) : nullptr;
        if (!p || !DocumentsArea::Get().IsOpen(doc) || count < 0 || (count > 0 && !polygons)) return kInvalidParameterError;
        if (p->kind != Kind::SpreadLayer && !(p->kind == Kind::PageItem && p->cls == kGroupItemBoss)) return kInvalidParameterError;
        // All polygons are checked before the command starts, so a bad last one does not leave the
        // earlier ones already made.
        for (int32 i = 0; i < count; ++i) {
            if (polygons[i].empty()) return kInvalidParameterError;
            for (const PMPoint& pt : polygons[i]) {
                if (!Finite(pt)) return kInvalidParameterError;
            }
        }
        const UID parentUID = parent.GetUID();
        std::vector<UID> added;
        const ErrorCode result = ProcessHostCommand(kCreateSplineCmdBoss, "Create Path", [&](ICommand&) {
            // The parent is copied once (when a kept state shares it) and its list of children grows in place.
            const PMMatrix toInner = doc->InnerToPasteboard(parentUID).Inverse();
            added.clear();
            added.reserve(static_cast<std::size_t>(count));
            for (int32 i = 0; i < count; ++i) {
                const UID uid = doc->NewRecord(Kind::PageItem, kSplineItemBoss);
                Record& item = doc->Edit(uid);
                // NewRecord is told no parent, so both ends of the link are set by hand: the
                // item's parent here, the parent's list of children after the loop. One without
                // the other would leave the tree inconsistent.
                item.parent = parentUID;
                Path& path = item.EditGeometry().paths.emplace_back();
                path.points.reserve(polygons[i].size());
                for (const PMPoint& pt : polygons[i]) path.points.emplace_back(toInner.Transform(pt));
                added.push_back(uid);
            }
            ChildList& children = doc->Edit(parentUID).children;
            for (UID uid : added) children.push_back(uid);
            return kSuccess;
        });
        if (result != kSuccess) return result;
        if (made) {
            for (UID uid : added) made->Append(uid);
        }
        return kSuccess;
    }

    // The new path goes to the end of the item's list, so the indexes of its existing paths stay
    // what they were.
    ErrorCode AddPath(const UIDRef& item, const K2Vector<PMPathPoint>& points, bool16 closed) const override
    {
        Document* doc = AsDocument(item.GetDataBase());
        const Record* r = doc ? doc->Get(item.GetUID()) : nullptr;
        if (!r || r->cls != kSplineItemBoss || !DocumentsArea::Get().IsOpen(doc) || !FinitePoints(points)) {
            return kInvalidParameterError;
        }
        const UID uid = item.GetUID();
        const K2Vector<PMPathPoint> copy = points;
        return ProcessHostCommand(kAddPathCmdBoss, "Add Path", [=](ICommand&) {
            Path path = ToInner(copy, doc->InnerToPasteboard(uid).Inverse(), closed != 0);
            doc->Edit(uid).EditGeometry().paths.push_back(std::move(path));
            return kSuccess;
        });
    }
};
HOST_IMPLEMENTATION(PathUtilsImpl, kPathUtilsImpl);


class PageItemUtilsImpl final : public CPMUnknown<IPageItemUtils> {
public:
    using CPMUnknown::CPMUnknown;

    // Moves an item in the tree while keeping its place on the pasteboard. `position` counts among
    // the new parent's children once the item has been taken out; a negative one, or one past the
    // end, puts it last.
    ErrorCode MoveUnder(const UIDRef& item, const UIDRef& newParent, int32 position) const override
    {
        Document* doc = AsDocument(item.GetDataBase());
        if (!doc || newParent.GetDataBase() != item.GetDataBase() || !DocumentsArea::Get().IsOpen(doc)) return kInvalidParameterError;
        const UID uid = item.GetUID(), parent = newParent.GetUID();
        const Record* r = doc->Get(uid);
        const Record* p = doc->Get(parent);
        if (!r || !p || !doc->IsPageItem(uid) || doc->IsLockedItem(uid) || r->cls == kMultiColumnItemBoss) return kInvalidParameterError;
        // Unlike the creating methods, this one also takes a spline item as the parent.
        if (p->kind != Kind::SpreadLayer && !(p->kind == Kind::PageItem && (p->cls == kGroupItemBoss || p->cls == kSplineItemBoss))) {
            return kInvalidParameterError;
        }
        // Meeting the item on the way up from the new parent means that parent lies beneath it.
        // Linking them would close a ring that no longer hangs from the spread.
        if (doc->WalkUp(parent, [&](UID up, const Record&) { return up == uid; }).IsValid()) return kInvalidParameterError;
        return ProcessHostCommand(kMoveItemUnderCmdBoss, "Move Under", [=](ICommand&) {
            // Has to be read while the item still names its old parent, since the matrix depends
            // on the chain of parents.
            const PMMatrix toPasteboard = doc->InnerToPasteboard(uid);
            const UID oldParent = doc->Get(uid)->parent;
            doc->Edit(oldParent).children.Erase(uid);
            auto& children = doc->Edit(parent).children;
            // Works on the list after the erase. Moving A to position 1 among A, B, C under the
            // same parent leaves B, C first and then gives B, A, C.
            const auto at = position < 0 || position > static_cast<int32>(children.size()) ? children.end() : children.begin() + position;
            children.insert(at, uid);
            Record& moved = doc->Edit(uid);
            moved.parent = parent;
            // Item to pasteboard, then pasteboard to new parent: an item at x 150 moved under a
            // parent at x 100 gets an offset of 50 and does not shift.
            moved.EditGeometry().matrix = toPasteboard.Concat(doc->InnerToPasteboard(parent).Inverse());
            return kSuccess;
        });
    }
};
HOST_IMPLEMENTATION(PageItemUtilsImpl, kPageItemUtilsImpl);

class PathSelectionImpl final : public CPMUnknown<IPathSelection> {
public:
    using CPMUnknown::CPMUnknown;

    // Fills two parallel lists: points[i] belongs to items.At(i). Entries already in `items` are
    // reused, so a caller passing a filled list must pass `points` of the same length. Both stay
    // untouched unless `items` belongs to the front document and the selection there is a layout
    // one.
    void GetSelectedPathPoints(UIDList& items, K2Vector<K2Vector<PathPointIndex>>& points) const override
    {
        Document* doc = DocumentsArea::Get().Front();
        if (!doc || doc->GetSelection().kind != SelectionKind::Layout || items.GetDataBase() != doc) return;
        for (const SelectedPathPoint& p : doc->GetSelection().points) {
            int32 at = -1;
            for (int32 i = 0; i < items.Length(); ++i) {
                if (items.At(i) == p.item) at = i;
            }
            if (at < 0) {
                items.Append(p.item);
                points.emplace_back();
                at = items.Length() - 1;
            }
            points[static_cast<std::size_t>(at)].push_back({p.path, p.point});
        }
    }
};
HOST_IMPLEMENTATION(PathSelectionImpl, kPathSelectionImpl);

// The constant exists for its initialiser, which registers the command classes and the three
// interfaces on the utilities boss during static initialisation.
const bool gPathClasses = [] {
    AddHostClass({kCreateSplineCmdBoss, kCommandBoss, "kCreateSplineCmdBoss", {}});
    AddHostClass({kAddPathCmdBoss, kCommandBoss, "kAddPathCmdBoss", {}});
    AddHostClass({kMoveItemUnderCmdBoss, kCommandBoss, "kMoveItemUnderCmdBoss", {}});
    AddHostAddIn({kUtilsBoss, {{IID_IPATHUTILS, kPathUtilsImpl}, {IID_IPAGEITEMUTILS, kPageItemUtilsImpl}, {IID_IPATHSELECTION, kPathSelectionImpl}}});
    return true;
}();

}  // namespace
}  // namespace host::doc
