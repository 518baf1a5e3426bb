// "Penrose Tiling": one of the Penrose generators over the selected item's bounds, every tile a closed path
// beside the item; with colour, the tiles sorted by kind, each kind painted with its own swatch.
#include <array>

#include "common/DocumentHelpers.h"
#include "common/WidgetHelpers.h"
#include "host/ui/RangeProgressBar.h"
#include "common/ids/GalleywareID.h"
#include "tools/graphics/tool/ColourHelpers.h"
#include "tools/graphics/tool/GraphicsHelpers.h"
#include "tools/graphics/tool/MathGlyDialog.h"
#include "tools/penrose/PenroseSelection.h"

namespace {

using Polygons = K2Vector<K2Vector<PMPoint>>;

constexpr ProcessColour kTwoKinds[2] = {{0, 100, 100, 0}, {0, 0, 100, 0}};
constexpr ProcessColour kFourKinds[4] = {{0, 100, 100, 0}, {0, 0, 100, 0}, {0, 100, 0, 0}, {100, 0, 100, 0}};
constexpr ProcessColour kNineKinds[9] = {{0, 77, 56, 0}, {0, 23, 39, 0}, {3, 0, 19, 0},  {0, 11, 18, 0}, {27, 0, 27, 0},
                                         {9, 0, 35, 0},  {20, 20, 70, 0}, {0, 18, 13, 0}, {14, 15, 0, 0}};

// Shows why the generator refused the run (nothing was drawn).
void ReportRefusal(const penrose::TilingStatus& status)
{
    if (status.refusal == penrose::TilingRefusal::InvalidEdgeLength) ShowInformationAlert("Invalid value");
    if (status.refusal == penrose::TilingRefusal::TooManyTiles) {
        ShowInformationAlert("Too many tiles: choose a longer edge or a smaller item");
    }
}

}  // namespace

int32 MathGlyDialogObserver::CreatePathItems(const UIDRef& parent, const Polygons& polygons, UIDList& items)
{
    return CreateCornerPathItems(parent, polygons, items, "Drawing");
}

namespace {

// Draws kind list k with swatch k under an outer "Drawing" bar over the lists.
int32 DrawKinds(MathGlyDialogObserver& observer, const UIDRef& parent, const std::vector<Polygons*>& lists, const UID* swatches)
{
    RangeProgressBar bar("Drawing", 0, static_cast<int32>(lists.size()), kTrue);
    for (std::size_t k = 0; k < lists.size(); ++k) {
        bar.SetPosition(static_cast<int32>(k + 1));
        if (bar.WasCancelled()) return 1;
        UIDList items(parent.GetDataBase());
        if (observer.CreatePathItems(parent, *lists[k], items) != 0) return 1;
        if (ApplySwatchToItems(items, swatches[k]) != 0) return 1;
    }
    return 0;
}

int32 MakeSwatches(const ProcessColour* colours, std::size_t n, const UIDRef& group, UID* swatches)
{
    for (std::size_t i = 0; i < n; ++i) {
        const ProcessColour& c = colours[i];
        if (FindOrCreateProcessSwatch(c.cyan, c.magenta, c.yellow, c.black, "", &swatches[i], group) != 0) return 1;
    }
    return 0;
}

}  // namespace

int32 MathGlyDialogObserver::DrawTwoKindTilingInColour(const TwoKindGenerator& generator, const UIDRef& parent,
                                                       const UIDRef& group, const PMReal& edge)
{
    UID swatches[2] = {};
    if (MakeSwatches(kTwoKinds, 2, group, swatches) != 0) return 1;
    Polygons first, second;
    generator(edge, &first, &second);
    return DrawKinds(*this, parent, {&first, &second}, swatches);
}

int32 MathGlyDialogObserver::DrawPenroseTiling(IPanelControlData* panel)
{
    const UIDList selected = GetSelectedPageItems(kSelectedPageItems);
    if (selected.IsEmpty()) {
        ShowInformationAlert("Select a PageItem");
        return 1;
    }
    const PMReal edge = GetEditBoxValue(panel, kPenroseEdgeWidgetID);
    if (!(edge > 1e-8)) {
        ShowInformationAlert("Invalid value");
        return 1;
    }
    bool on[10];
    for (uint32 i = 0; i < 10; ++i) on[i] = IsWidgetChecked(panel, WidgetID(kPenroseVariant1WidgetID.Get() + i)) != 0;
    const bool pieces = IsWidgetChecked(panel, kPenrosePiecesWidgetID) != 0;
    const bool colour = IsWidgetChecked(panel, kPenroseColourWidgetID) != 0;
    const UIDRef parent = GetItemSpreadLayer(selected.GetRef(0));
    const UIDRef group = colour ? FindOrCreateColourGroup("Galleyware_Penrose") : UIDRef();

    int variant = -1;
    for (int i = 0; i < 10 && variant < 0; ++i) {
        if (on[i]) variant = i;
    }
    if (variant < 0) return 0;

    penrose::TilingStatus status;
    using Two = Polygons (*)(const PMReal&, Polygons*, Polygons*, penrose::TilingStatus*);
    using Four = Polygons (*)(const PMReal&, Polygons*, Polygons*, Polygons*, Polygons*, penrose::TilingStatus*);
    static constexpr Two kTwoKindGenerators[6] = {&GenerateKiteDartTilingEven,   &GenerateKiteDartTilingOdd,
                                                  &GenerateRhombTilingOdd,       &GenerateRhombTilingEven,
                                                  &GenerateRobinsonTrianglesOdd, &GenerateRobinsonTrianglesEven};
    const bool even = variant == 0;

    if (!colour) {
        Polygons tiles;
        if (variant < 2 && pieces) {
            tiles = even ? GenerateDecorationPiecesEven(edge, {}, &status) : GenerateDecorationPiecesOdd(edge, {}, &status);
        } else if (variant < 2) {
            tiles = even ? GenerateDecoratedTilingEven(edge, nullptr, nullptr, nullptr, nullptr, &status)
                         : GenerateDecoratedTilingOdd(edge, nullptr, nullptr, nullptr, nullptr, &status);
        } else if (variant < 8) {
            tiles = kTwoKindGenerators[variant - 2](edge, nullptr, nullptr, &status);
        } else {
            const Four p1 = variant == 8 ? &GeneratePenroseP1FromStar : &GeneratePenroseP1FromPentagon;
            tiles = p1(edge, nullptr, nullptr, nullptr, nullptr, &status);
        }
        if (!status.ok()) {
            ReportRefusal(status);
            return 1;
        }
        UIDList items(parent.GetDataBase());
        return CreatePathItems(parent, tiles, items);
    }

    if (variant >= 2 && variant < 8) {
        const Two generator = kTwoKindGenerators[variant - 2];
        const int32 result = DrawTwoKindTilingInColour(
            [&](const PMReal& s, Polygons* a, Polygons* b) { return generator(s, a, b, &status); }, parent, group, edge);
        if (!status.ok()) {
            ReportRefusal(status);
            return 1;
        }
        return result;
    }

    // Four (P1), six (decorated) or nine (decoration pieces) kind lists.
    std::array<Polygons, 9> lists;
    std::size_t n = 0;
    const ProcessColour* colours = kNineKinds;
    if (variant >= 8) {
        n = 4;
        colours = kFourKinds;
    } else {
        n = pieces ? 9 : 6;
    }
    UID swatches[9] = {};
    if (MakeSwatches(colours, n, group, swatches) != 0) return 1;
    if (variant >= 8) {
        const Four p1 = variant == 8 ? &GeneratePenroseP1FromStar : &GeneratePenroseP1FromPentagon;
        p1(edge, &lists[0], &lists[1], &lists[2], &lists[3], &status);
    } else if (pieces) {
        PenrosePieceLists targets{};
        for (std::size_t i = 0; i < 9; ++i) targets[i] = &lists[i];
        if (even) GenerateDecorationPiecesEven(edge, targets, &status);
        else GenerateDecorationPiecesOdd(edge, targets, &status);
    } else {
        GenerateDecoratedTilingColoured(even ? 1 : 0, edge, &lists[0], &lists[1], &lists[2], &lists[3], &lists[4], &lists[5], &status);
    }
    if (!status.ok()) {
        ReportRefusal(status);
        return 1;
    }
    std::vector<Polygons*> targets;
    for (std::size_t i = 0; i < n; ++i) targets.push_back(&lists[i]);
    return DrawKinds(*this, parent, targets, swatches);
}
