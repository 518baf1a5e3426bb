/*
 * Connects the geometry core to the host: it takes the bounds of the first selected page item,
 * runs a core generator over them and converts the outlines to host point lists. The public
 * functions funnel through RunOnSelection, which resets the status, reads the bounds, lets the
 * core fill private lists and hands these to the caller only after an accepted run. Two macros
 * define the generators with two and four lists; the piece and coloured generators pass their own
 * adapters.
 */
#include "tools/penrose/PenroseSelection.h"

#include "common/DocumentHelpers.h"
#include "common/PageItemGeometry.h"

namespace {

PenrosePointList ToPointList(const penrose::Outline& outline)
{
    PenrosePointList points;
    points.reserve(outline.size());
    for (const penrose::Point& p : outline) points.push_back(PMPoint(p.x, p.y));
    return points;
}

PenrosePolygonList ToPolygonList(const penrose::OutlineList& outlines)
{
    PenrosePolygonList list;
    list.reserve(outlines.size());
    for (const auto& outline : outlines) list.push_back(ToPointList(outline));
    return list;
}

// One kind list of a run: the core fills a plain list, which is appended to the caller's list only when the
// run was not refused.
class KindList {
public:
    // The target is borrowed, not owned, and may be null when the caller does not want this kind.
    explicit KindList(PenrosePolygonList* target) : fTarget(target) {}
    // A null target becomes a null core list, so no copies are collected for an unwanted kind. The
    // pointer refers to a member, so this object must stay where it is until the run has finished.
    penrose::OutlineList* Core() { return fTarget ? &fOutlines : nullptr; }
    // Appends behind whatever the target already holds. Call it once per run, since a second call
    // would append the same outlines again.
    void Deliver()
    {
        if (!fTarget) return;
        for (const auto& outline : fOutlines) fTarget->push_back(ToPointList(outline));
    }

private:
    PenrosePolygonList* fTarget;
    penrose::OutlineList fOutlines;
};

// N is the number of kind lists, and `run` is called with the bounds and the N KindLists, in the
// order of `targets`, and must return a penrose::Tiling.
template <std::size_t N, class Run>
PenrosePolygonList RunOnSelection(std::array<PenrosePolygonList*, N> targets, penrose::TilingStatus* status, Run run)
{
    // Reset before the selection is read, so with nothing selected the caller sees ok() with 0
    // candidate tiles instead of a value from an earlier run.
    if (status) *status = {};
    penrose::Rect bounds;
    if (!GetPenroseBounds(bounds)) return {};
    // KindList has no default constructor, so the array must be built with one initialiser per
    // element; the index pack expands to KindList(targets[0]), KindList(targets[1]) and so on.
    std::array<KindList, N> lists = [&]<std::size_t... I>(std::index_sequence<I...>) {
        return std::array<KindList, N>{KindList(targets[I])...};
    }(std::make_index_sequence<N>());
    const penrose::Tiling tiling = run(bounds, lists);
    if (status) *status = tiling.status;
    // The status has already been passed on, so a refused run still reports its reason and
    // candidate count while the caller's lists keep their contents.
    if (!tiling.status.ok()) return {};
    for (KindList& list : lists) list.Deliver();
    return ToPolygonList(tiling.tiles);
}

using TwoLists = std::array<KindList, 2>;
using FourLists = std::array<KindList, 4>;

}  // namespace

// On false `bounds` is left as it was. With several items selected only the one at index 0 counts;
// the others do not widen the rectangle.
bool GetPenroseBounds(penrose::Rect& bounds)
{
    const UIDList selected = GetSelectedPageItems(kSelectedPageItems);
    if (selected.IsEmpty()) return false;
    const PMRect box = GetPageItemBounds(selected.GetRef(0), kPasteboardSpace);
    bounds = {ToDouble(box.Left()), ToDouble(box.Top()), ToDouble(box.Right()), ToDouble(box.Bottom())};
    return true;
}

// Name serves both as the global function being defined and as the core function it calls, so the
// two must be spelled alike; the penrose:: qualifier keeps the wrapper from naming itself. The
// lists a and b become l[0] and l[1], which fixes the argument order.
#define PENROSE_TWO_LIST_GENERATOR(Name)                                                                       \
    PenrosePolygonList Name(const PMReal& s, PenrosePolygonList* a, PenrosePolygonList* b,                     \
                            penrose::TilingStatus* status)                                                     \
    {                                                                                                          \
        return RunOnSelection<2>({a, b}, status, [&](const penrose::Rect& r, TwoLists& l) {                     \
            return penrose::Name(r, ToDouble(s), l[0].Core(), l[1].Core());                                     \
        });                                                                                                    \
    }

PENROSE_TWO_LIST_GENERATOR(GenerateRobinsonTrianglesOdd)
PENROSE_TWO_LIST_GENERATOR(GenerateRobinsonTrianglesEven)
PENROSE_TWO_LIST_GENERATOR(GenerateKiteDartTilingEven)
PENROSE_TWO_LIST_GENERATOR(GenerateKiteDartTilingOdd)
PENROSE_TWO_LIST_GENERATOR(GenerateRhombTilingEven)
PENROSE_TWO_LIST_GENERATOR(GenerateRhombTilingOdd)

#define PENROSE_FOUR_LIST_GENERATOR(Name)                                                                      \
    PenrosePolygonList Name(const PMReal& s, PenrosePolygonList* a, PenrosePolygonList* b, PenrosePolygonList* c, \
                            PenrosePolygonList* d, penrose::TilingStatus* status)                              \
    {                                                                                                          \
        return RunOnSelection<4>({a, b, c, d}, status, [&](const penrose::Rect& r, FourLists& l) {              \
            return penrose::Name(r, ToDouble(s), l[0].Core(), l[1].Core(), l[2].Core(), l[3].Core());          \
        });                                                                                                    \
    }

PENROSE_FOUR_LIST_GENERATOR(GenerateDecoratedTilingEven)
PENROSE_FOUR_LIST_GENERATOR(GenerateDecoratedTilingOdd)
PENROSE_FOUR_LIST_GENERATOR(GeneratePenroseP1FromStar)
PENROSE_FOUR_LIST_GENERATOR(GeneratePenroseP1FromPentagon)

namespace {
// Both parities share this body, since only the core function called at the end differs.
PenrosePolygonList RunPieces(bool even, const PMReal& s, const PenrosePieceLists& targets,
                             penrose::TilingStatus* status)
{
    return RunOnSelection<9>(targets, status, [&](const penrose::Rect& r, std::array<KindList, 9>& l) {
        penrose::PieceLists core{};
        // Entries for unwanted pieces become null here, so the core sees the same gaps as the
        // caller's array.
        for (std::size_t i = 0; i < core.size(); ++i) core[i] = l[i].Core();
        return even ? penrose::GenerateDecorationPiecesEven(r, ToDouble(s), core)
                    : penrose::GenerateDecorationPiecesOdd(r, ToDouble(s), core);
    });
}
}  // namespace

PenrosePolygonList GenerateDecorationPiecesEven(const PMReal& s, const PenrosePieceLists& lists,
                                                penrose::TilingStatus* status)
{
    return RunPieces(true, s, lists, status);
}

PenrosePolygonList GenerateDecorationPiecesOdd(const PMReal& s, const PenrosePieceLists& lists,
                                               penrose::TilingStatus* status)
{
    return RunPieces(false, s, lists, status);
}

void GenerateDecoratedTilingColoured(int32 mode, const PMReal& s, PenrosePolygonList* stars,
                                     PenrosePolygonList* centrePentagons, PenrosePolygonList* pairAPentagons,
                                     PenrosePolygonList* pairBPentagons, PenrosePolygonList* boats,
                                     PenrosePolygonList* rhombi, penrose::TilingStatus* status)
{
    // The order in this list decides which target each l[i] stands for, so it has to match the
    // argument order of the core call below: l[0] is stars and l[5] rhombi.
    RunOnSelection<6>({stars, centrePentagons, pairAPentagons, pairBPentagons, boats, rhombi}, status,
                      [&](const penrose::Rect& r, std::array<KindList, 6>& l) {
                          // The core returns only a status here, so it is wrapped in a Tiling
                          // without tiles to suit RunOnSelection. The polygon list that comes back
                          // is therefore empty and is dropped; the outlines reach the caller
                          // through the six lists. Any mode other than 1 selects the odd tiling.
                          penrose::Tiling tiling;
                          tiling.status = penrose::GenerateDecoratedTilingColoured(
                              mode == 1, r, ToDouble(s), l[0].Core(), l[1].Core(), l[2].Core(), l[3].Core(),
                              l[4].Core(), l[5].Core());
                          return tiling;
                      });
}
