// A document's layout: layers, spreads and pages, the page items on them (frames, stories made for them,
// deleting), and their geometry (matrices between their spaces and bounds).
#include "Document.h"

#include <algorithm>
#include <cmath>
#include <unordered_set>
#include <vector>

namespace host::doc {

// ---- Bezier bounds ----

namespace {

// Until any is set, r holds no measured point. The first point therefore replaces r instead of
// growing it; otherwise whatever r started as would be part of the result.
void Extend(PMRect& r, bool& any, double x, double y)
{
    if (!any) {
        r = PMRect(x, y, x, y);
        any = true;
        return;
    }
    r = PMRect(std::min(r.Left().Value(), x), std::min(r.Top().Value(), y), std::max(r.Right().Value(), x),
               std::max(r.Bottom().Value(), y));
}

// Extremes of one coordinate of a cubic segment p0..p3 in (0, 1).
void CubicExtrema(double p0, double p1, double p2, double p3, std::vector<double>& ts)
{
    // The derivative of the segment, divided by 3, is a*t*t + b*t + c, and its roots are the
    // extremes. For 0, 1, 1, 0 this gives a = 0, b = -2, c = 1, so the linear branch adds t = 0.5,
    // where Cubic returns 0.75.
    const double a = -p0 + 3 * p1 - 3 * p2 + p3;
    const double b = 2 * (p0 - 2 * p1 + p2);
    const double c = p1 - p0;
    auto add = [&](double t) {
        // The ends are left out because PathBounds adds the anchors itself.
        if (t > 0 && t < 1) ts.push_back(t);
    };
    // With a near zero the quadratic formula would divide by almost nothing, so the root of b*t +
    // c is taken instead. If b is near zero too, the slope is constant and there is no inner
    // extreme to add.
    if (std::fabs(a) < 1e-12) {
        if (std::fabs(b) > 1e-12) add(-c / b);
        return;
    }
    const double disc = b * b - 4 * a * c;
    // No real root means the coordinate runs one way along the whole segment, so its ends already
    // bound it.
    if (disc < 0) return;
    const double s = std::sqrt(disc);
    add((-b + s) / (2 * a));
    add((-b - s) / (2 * a));
}

double Cubic(double p0, double p1, double p2, double p3, double t)
{
    const double u = 1 - t;
    return u * u * u * p0 + 3 * u * u * t * p1 + 3 * u * t * t * p2 + t * t * t * p3;
}

// Grows r by the path as it lies after m. The control points are transformed first and the
// extremes sought afterwards, since a rotated curve has its extremes at other places than the
// unrotated one. A path without points leaves r and any as they were.
void PathBounds(const Path& path, const PMMatrix& m, PMRect& r, bool& any)
{
    const std::size_t n = path.points.size();
    for (std::size_t i = 0; i < n; ++i) {
        const PMPoint a = m.Transform(path.points[i].anchor);
        Extend(r, any, a.X().Value(), a.Y().Value());
        // An open path has no segment from its last point back to its first. In a closed one the
        // modulo below leads from point n - 1 to point 0.
        if (i + 1 == n && !path.closed) break;
        const PMPathPoint& from = path.points[i];
        const PMPathPoint& to = path.points[(i + 1) % n];
        // Each anchor is added in its own turn of the loop, so a straight segment needs nothing
        // more.
        if (from.right == from.anchor && to.left == to.anchor) continue;  // a straight segment
        const PMPoint p0 = a, p1 = m.Transform(from.right), p2 = m.Transform(to.left), p3 = m.Transform(to.anchor);
        std::vector<double> ts;
        CubicExtrema(p0.X().Value(), p1.X().Value(), p2.X().Value(), p3.X().Value(), ts);
        CubicExtrema(p0.Y().Value(), p1.Y().Value(), p2.Y().Value(), p3.Y().Value(), ts);
        // The list mixes the extremes of x and of y. Both coordinates are taken at each t, which
        // gives a point on the curve, so the bounds never reach beyond it.
        for (double t : ts) {
            Extend(r, any, Cubic(p0.X().Value(), p1.X().Value(), p2.X().Value(), p3.X().Value(), t),
                   Cubic(p0.Y().Value(), p1.Y().Value(), p2.Y().Value(), p3.Y().Value(), t));
        }
    }
}

}  // namespace

// ---- Structure ----

UID Document::AddLayer(const std::string& name)
{
    // Keeps the rule that every spread and master has one spread layer for each document layer:
    // the new layer gets a child record in all of them, tied to it by docLayer, which is what
    // SpreadLayerFor looks up.
    const UID layer = NewRecord(Kind::Layer, kDocumentLayerBoss);
    Edit(layer).name = name;
    Edit(fRoot).EditExtra().layers.push_back(layer);
    std::vector<UID> spreads = Root().Extra().spreads;
    spreads.insert(spreads.end(), Root().Extra().masters.begin(), Root().Extra().masters.end());
    for (UID spread : spreads) {
        const UID sl = NewRecord(Kind::SpreadLayer, kSpreadLayerBoss);
        Record& r = Edit(sl);
        r.parent = spread;
        r.EditExtra().docLayer = layer;
        Edit(spread).children.push_back(sl);
    }
    return layer;
}

// The new spread gets a spread layer for each existing document layer before its pages are made. A
// count of zero or less gives a spread without pages, which takes up only the gap in the layout.
UID Document::AddSpread(int32 pages, int32 at)
{
    const UID spread = NewRecord(Kind::Spread, kSpreadBoss);
    for (UID layer : Root().Extra().layers) {
        const UID sl = NewRecord(Kind::SpreadLayer, kSpreadLayerBoss);
        Record& r = Edit(sl);
        r.parent = spread;
        r.EditExtra().docLayer = layer;
        Edit(spread).children.push_back(sl);
    }
    auto& list = Edit(fRoot).EditExtra().spreads;
    // A place outside the list means the end: with three spreads, -1 and 7 both become 3. The
    // clamped value is also what Relayout starts from below.
    if (at < 0 || at > static_cast<int32>(list.size())) at = static_cast<int32>(list.size());
    list.insert(list.begin() + at, spread);
    // Pages are laid out once, with the spreads from this one on: the cost is that of what is added and moved.
    for (int32 i = 0; i < pages; ++i) NewPage(spread);
    Relayout(static_cast<std::size_t>(at));
    return spread;
}

UID Document::AddMasterSpread(const std::string& name, int32 pages)
{
    const UID spread = NewRecord(Kind::MasterSpread, kMasterSpreadBoss);
    Edit(spread).name = name;
    for (UID layer : Root().Extra().layers) {
        const UID sl = NewRecord(Kind::SpreadLayer, kSpreadLayerBoss);
        Record& r = Edit(sl);
        r.parent = spread;
        r.EditExtra().docLayer = layer;
        Edit(spread).children.push_back(sl);
    }
    Edit(fRoot).EditExtra().masters.push_back(spread);
    for (int32 i = 0; i < pages; ++i) NewPage(spread);
    Relayout();
    return spread;
}

// Leaves the page at the spread's origin, on top of any page already there. The caller has to run
// Relayout afterwards to move it into its place; this lets AddSpread add many pages and lay them
// out once.
UID Document::NewPage(UID spread)
{
    const UID page = NewRecord(Kind::Page, kPageBoss);
    Record& r = Edit(page);
    r.parent = spread;
    r.EditGeometry().bounds = PMRect(0, 0, Root().Extra().pageSize.Width(), Root().Extra().pageSize.Height());
    Edit(spread).EditExtra().pages.push_back(page);
    return page;
}

UID Document::AddPage(UID spread)
{
    const UID page = NewPage(spread);
    Relayout();
    return page;
}

// Puts pages side by side in their spread and stacks the spreads downwards. Two pages of 600 by
// 800 get (0, 0, 600, 800) and (600, 0, 1200, 800), and the next spread starts at 800 +
// kSpreadGap. The spreads before fromSpread must already be in place, as the one just before it
// gives the starting height.
void Document::Relayout(std::size_t fromSpread)
{
    auto layout = [&](const std::vector<UID>& spreads, std::size_t from) {
        double y = 0;
        if (from > 0 && from < spreads.size()) {
            // The spreads before `from` are laid out already: go on below the one before it.
            const Record* before = Get(spreads[from - 1]);
            double height = 0;
            for (UID page : before->Extra().pages) height = std::max(height, Get(page)->Geometry().bounds.Height().Value());
            y = before->Geometry().matrix.Ty().Value() + height + kSpreadGap;
        } else {
            from = 0;
        }
        for (std::size_t i = from; i < spreads.size(); ++i) {
            const UID spread = spreads[i];
            double x = 0, height = 0;
            for (UID page : Get(spread)->Extra().pages) {
                const Record* p = Get(page);
                // Width and height are copied out here because h is still needed after Edit may
                // have given the page another record.
                const double w = p->Geometry().bounds.Width().Value(), h = p->Geometry().bounds.Height().Value();
                const PMRect want(x, 0, x + w, h);
                // Only a page that really moves is edited, so pages already in place are not
                // written to. The same holds for the spread's matrix below.
                if (!(p->Geometry().bounds == want)) Edit(page).EditGeometry().bounds = want;
                x += w;
                height = std::max(height, h);
            }
            const PMMatrix m(1, 0, 0, 1, 0, y);
            if (!(Get(spread)->Geometry().matrix == m)) Edit(spread).EditGeometry().matrix = m;
            y += height + kSpreadGap;
        }
    };
    layout(Root().Extra().spreads, fromSpread);
    // Masters form a stack of their own that starts at 0 again, and it is always laid out from its
    // first one.
    layout(Root().Extra().masters, 0);
}

UID Document::SpreadLayerFor(UID spread, UID layer) const
{
    const Record* s = Get(spread);
    if (!s) return kInvalidUID;
    for (UID sl : s->children) {
        const Record* r = Get(sl);
        if (r && r->Extra().docLayer == layer) return sl;
    }
    return kInvalidUID;
}

// A master spread counts as a spread here, as it does in InnerToSpread.
UID Document::SpreadOf(UID uid) const
{
    return WalkUp(uid, [](UID, const Record& r) { return r.kind == Kind::Spread || r.kind == Kind::MasterSpread; });
}

UID Document::SpreadLayerOf(UID uid) const
{
    return WalkUp(uid, [](UID, const Record& r) { return r.kind == Kind::SpreadLayer; });
}

// ---- Geometry ----

PMMatrix Document::InnerToParent(UID uid) const
{
    const Record* r = Get(uid);
    return r ? r->Geometry().matrix : PMMatrix();
}

// Concatenates the matrices on the way up, inner first, and stops before the spread's own.
// InnerToPasteboard goes on through the spread, which adds the offset that Relayout gave it.
PMMatrix Document::InnerToSpread(UID uid) const
{
    PMMatrix m;
    WalkUp(uid, [&](UID, const Record& r) {
        if (r.kind == Kind::Spread || r.kind == Kind::MasterSpread) return true;
        m = m.Concat(r.Geometry().matrix);
        return false;
    });
    return m;
}

PMMatrix Document::InnerToPasteboard(UID uid) const
{
    PMMatrix m;
    WalkUp(uid, [&](UID, const Record& r) {
        m = m.Concat(r.Geometry().matrix);
        return false;
    });
    return m;
}

PMRect Document::InnerBounds(UID uid) const { return BoundsUnder(uid, PMMatrix()); }

// Measures an object in its inner space with m applied on top. The object's own matrix is not
// included, so a caller who wants it must put it into m.
PMRect Document::BoundsUnder(UID uid, const PMMatrix& m) const
{
    // A page, a spread or an item with paths is measured without descending (as a frame, or the frame a frame item
    // stands for, is): no set of what was measured is needed for it.
    const Record* r = Get(uid);
    PMRect out;
    if (r && LeafBounds(*r, m, out)) return out;
    // A frame item has no shape of its own and takes that of its parent under the same m. The
    // comparison with uid keeps an item that names itself as parent out of this shortcut.
    const Record* frame = r && r->cls == kMultiColumnItemBoss && r->parent != uid ? Get(r->parent) : nullptr;
    if (frame && LeafBounds(*frame, m, out)) return out;
    std::unordered_set<uint32> seen;
    return BoundsUnder(uid, m, seen);
}

// Returns false, with out untouched, when the object must be measured through its parent or
// children. A spread without pages returns true and also leaves out as it was passed in.
bool Document::LeafBounds(const Record& r, const PMMatrix& m, PMRect& out) const
{
    bool any = false;
    switch (r.kind) {
    case Kind::Page: out = m.TransformRect(r.Geometry().bounds); return true;
    case Kind::Spread:
    case Kind::MasterSpread:
        for (UID page : r.Extra().pages) {
            const Record* p = Get(page);
            if (!p) continue;
            const PMRect b = m.TransformRect(p->Geometry().bounds);
            out = any ? out.Union(b) : b;
            any = true;
        }
        return true;
    default: break;
    }
    if (r.cls == kMultiColumnItemBoss || r.Geometry().paths.empty()) return false;
    for (const Path& p : r.Geometry().paths) PathBounds(p, m, out, any);
    return true;
}

// Each object is measured at most once, so that a child listed twice or a group that contains itself, which only
// damaged state could hold, neither loops nor multiplies the work.
PMRect Document::BoundsUnder(UID uid, const PMMatrix& m, std::unordered_set<uint32>& seen) const
{
    const Record* r = Get(uid);
    if (!r || !seen.insert(uid.Get()).second) return {};
    PMRect out;
    if (LeafBounds(*r, m, out)) return out;
    // If the parent was measured already, as when the item is its own parent, the set ends the
    // recursion here.
    if (r->cls == kMultiColumnItemBoss) return BoundsUnder(r->parent, m, seen);
    bool any = false;
    for (UID child : r->children) {
        const Record* c = Get(child);
        // A frame item would lead back to this same object, and an object already seen yields a
        // default rectangle. Joining either into the union would add a rectangle that nothing
        // occupies.
        if (!c || c->cls == kMultiColumnItemBoss || seen.contains(child.Get())) continue;
        // The child's matrix comes first and m second, so m always leads from the space of the
        // object being measured to the space asked for.
        const PMRect b = BoundsUnder(child, c->Geometry().matrix.Concat(m), seen);
        out = any ? out.Union(b) : b;
        any = true;
    }
    return out;
}

PMRect Document::SpreadPasteboardBounds(UID spread) const { return BoundsUnder(spread, InnerToPasteboard(spread)); }

// ---- Page items ----

bool Document::IsPageItem(UID uid) const
{
    const Record* r = Get(uid);
    return r && r->kind == Kind::PageItem;
}

bool Document::IsLockedItem(UID uid) const
{
    const Record* r = Get(uid);
    return r && r->locked;
}

UID Document::NewItem(ClassID cls, UID parent, PathList paths, const PMMatrix& matrix)
{
    const Record* p = Get(parent);
    if (!p || (p->kind != Kind::SpreadLayer && p->kind != Kind::PageItem)) {
        throw HostDocError("a page item's parent must be a spread layer or a page item");
    }
    // The record is filled in before it is added, and the parent was checked before that, so a
    // refused parent leaves the document unchanged.
    auto record = MakeRecord();
    record->kind = Kind::PageItem;
    record->cls = cls;
    record->parent = parent;
    record->EditGeometry().paths = std::move(paths);
    record->EditGeometry().matrix = matrix;
    const UID item = AddRecord(std::move(record));
    Edit(parent).children.push_back(item);
    return item;
}

namespace {
// What a new story holds: its final return, in plain runs of characters and of paragraphs.
void MakeBlankStory(Record& r)
{
    // The runs of each strand cover the text exactly: one character, one run of length 1.
    // IsBlankStory compares against this same content, so a change here changes what counts as
    // blank.
    r.EditLists().text = U"\r";
    r.EditLists().strands[kCharAttrStrandBoss.Get()] = RunList{Run{1, {}, {}}};
    r.EditLists().strands[kParaAttrStrandBoss.Get()] = RunList{Run{1, {}, {}}};
}
}  // namespace

UID Document::NewStory()
{
    const UID story = NewRecord(Kind::Story, kTextStoryBoss);
    MakeBlankStory(Edit(story));
    Edit(fRoot).EditExtra().stories.push_back(story);
    return story;
}

bool Document::IsBlankStory(UID story, UID frameItem) const
{
    const Record* r = Get(story);
    if (!r || r->kind != Kind::Story || r->Lists().frames.size() != 1 || r->Lists().frames.front() != frameItem) return false;
    // A blank story made once, shown by the frame item asked about.
    static thread_local Record blank = [] {
        Record made;
        made.kind = Kind::Story;
        made.cls = kTextStoryBoss;
        MakeBlankStory(made);
        return made;
    }();
    // Set on every call, since the record is kept between calls and still names the frame item of
    // the last one. Being thread-local, it is not written by two threads at once.
    blank.EditLists().frames = {frameItem};
    return SameContent(*r, blank);
}

// Builds two records: the outer frame with the rectangle as its path, in the parent's space, and
// inside it a frame item that holds columns, gutter and story. A valid story passed in gets the
// new frame item as the last of its frames; otherwise a new story is made.
UID Document::NewTextFrame(UID parent, const PMRect& bounds, int32 columns, double gutter, UID story)
{
    Path rect;
    rect.points = {PMPathPoint(bounds.LeftTop()), PMPathPoint(bounds.RightTop()), PMPathPoint(bounds.RightBottom()),
                   PMPathPoint(bounds.LeftBottom())};
    // Comes before NewStory because it throws on a bad parent, and no story without a frame should
    // be left behind then.
    const UID frame = NewItem(kSplineItemBoss, parent, {rect}, PMMatrix());
    if (!story.IsValid()) story = NewStory();
    const UID mc = NewRecord(Kind::PageItem, kMultiColumnItemBoss);
    Record& m = Edit(mc);
    m.parent = frame;
    m.story = story;
    // Zero or a negative count becomes one column.
    m.columns = std::max<int32>(1, columns);
    m.gutter = gutter;
    Edit(frame).children.push_back(mc);
    Edit(story).EditLists().frames.push_back(mc);
    return frame;
}

// Appends uid itself first, then what lies below it. UIDs without a record are listed too, so
// DeleteItems looks each one up again before using it.
void Document::CollectDescendants(UID uid, std::vector<UID>& out) const
{
    // An object without children (most often: a deleted selection of many items) is its own only descendant.
    if (const Record* r = Get(uid); !r || r->children.empty()) {
        out.push_back(uid);
        return;
    }
    // Depth first, each object once (damaged state could list a child twice or hold a group inside itself).
    std::unordered_set<uint32> seen;
    std::vector<UID> pending{uid};
    while (!pending.empty()) {
        const UID next = pending.back();
        pending.pop_back();
        if (!seen.insert(next.Get()).second) continue;
        out.push_back(next);
        if (const Record* r = Get(next)) {
            // Pushed last to first so that they are popped in order: children 4 and 5 go on the
            // stack as 5, 4, and 4 comes out first with its whole subtree.
            for (std::size_t i = r->children.size(); i-- > 0;) pending.push_back(r->children[i]);
        }
    }
}

// Stricter than DeleteItems, which skips a missing object; here it is an error.
void Document::DeleteItem(UID uid)
{
    const Record* r = Get(uid);
    if (!r || r->kind != Kind::PageItem) throw HostDocError("object " + std::to_string(uid.Get()) + " is not a page item");
    DeleteItems({uid});
}

void Document::DeleteItems(const std::vector<UID>& uids)
{
    // All kinds are checked before anything is removed, so a wrong object in the list throws with
    // the document still whole.
    for (UID uid : uids) {
        const Record* r = Get(uid);
        if (r && r->kind != Kind::PageItem) throw HostDocError("object " + std::to_string(uid.Get()) + " is not a page item");
    }
    // Each parent's children are mended once all are gone: one pass over a parent of many, not one per item.
    std::vector<std::pair<UID, UID>> unlinked;  // (parent, item)
    std::vector<UID> all;
    for (UID uid : uids) {
        const Record* r = Get(uid);
        // An item can be gone by now because it was listed twice or lay inside an item deleted
        // before it.
        if (!r) continue;
        unlinked.emplace_back(r->parent, uid);
        all.clear();
        CollectDescendants(uid, all);
        for (UID u : all) {
            const Record* rec = Get(u);
            if (!rec) continue;
            if (rec->cls == kMultiColumnItemBoss && Get(rec->story)) {
                const UID story = rec->story;
                ChildList frames = Get(story)->Lists().frames;
                frames.Erase(u);
                // A story lives as long as some frame item shows it. With frames 10 and 11,
                // deleting 10 leaves the story with 11; deleting both in one call shortens the
                // list first and removes the story at the second.
                if (frames.empty()) {
                    auto stories = Root().Extra().stories;
                    std::erase(stories, story);
                    Edit(fRoot).EditExtra().stories = std::move(stories);
                    // A text selection in this story would otherwise refer to a removed record.
                    if (fState.selection.kind == SelectionKind::Text && fState.selection.story == story) {
                        EditSelection() = Selection{};
                    }
                    for (UID note : Get(story)->Lists().notes) {
                        if (Get(note)) Remove(note);
                    }
                    std::vector<UID> anchoredItems;
                    for (UID item : Get(story)->children) CollectDescendants(item, anchoredItems);
                    for (UID item : anchoredItems) Remove(item);
                    // A copy, because the list belongs to the story's record while the table
                    // records are being removed.
                    const std::vector<UID> tables = Get(story)->Lists().tables;
                    RemoveTableRecords(tables);
                    Remove(story);
                } else {
                    Edit(story).EditLists().frames = std::move(frames);
                }
            }
            Remove(u);
        }
    }
    // Most often all have one parent (a selection on one layer): nothing to order.
    const auto byParent = [](const auto& a, const auto& b) { return a.first.Get() < b.first.Get(); };
    // Brings items of one parent together. The pairs (7, 20), (3, 21), (7, 22) become (3, 21), (7,
    // 20), (7, 22), so parent 7 is edited once, for 20 and 22.
    if (!std::is_sorted(unlinked.begin(), unlinked.end(), byParent)) std::stable_sort(unlinked.begin(), unlinked.end(), byParent);
    for (auto group = unlinked.begin(); group != unlinked.end();) {
        const UID parent = group->first;
        auto end = std::find_if(group, unlinked.end(), [&](const auto& p) { return p.first != parent; });
        // The parent may have been deleted in the same call, and then there is no list to mend.
        if (Get(parent)) {
            std::vector<UID> gone;
            gone.reserve(static_cast<std::size_t>(end - group));
            for (auto it = group; it != end; ++it) gone.push_back(it->second);
            Edit(parent).children.Erase(gone);
        }
        group = end;
    }
    // Runs after the removals, since a failed lookup is what tells that a selected object is gone.
    Selection& sel = fState.selection;
    if (sel.kind == SelectionKind::Layout) {
        Selection next = sel;
        std::erase_if(next.items, [&](UID u) { return !Get(u); });
        std::erase_if(next.points, [&](const SelectedPathPoint& p) { return !Get(p.item); });
        if (!Get(next.keyObject)) next.keyObject = kInvalidUID;
        // Without items nothing of the layout selection is kept, neither points nor key object.
        if (next.items.empty()) next = Selection{};
        if (!(next == sel)) EditSelection() = next;
    }
}

}  // namespace host::doc
