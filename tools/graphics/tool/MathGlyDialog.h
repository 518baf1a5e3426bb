#pragma once
// The geometry dialog: six panels of generative-graphics tools switched by a list, one observer that runs
// every action in its own named command sequence and keeps the containers and template picks for as long
// as the dialog lives.
#include <functional>

#include "host/base/K2Vector.h"
#include "host/base/PMPoint.h"
#include "host/base/PMString.h"
#include "host/base/IPMStream.h"
#include "host/base/UIDRef.h"
#include "host/document/IDataBase.h"
#include "host/ui/SelectableDialog.h"

class IPanelControlData;

// One recorded template point: the item, its anchor in pasteboard coordinates at the time of the pick and
// where it sits in the item's path geometry.
struct TemplatePick {
    UIDRef item;
    PMPoint point;
    int32 pathIndex = 0;
    int32 pointIndex = 0;
};

class MathGlyDialogObserver : public CSelectableDialogObserver {
public:
    explicit MathGlyDialogObserver(IPMUnknown* boss) : CSelectableDialogObserver(boss) {}
    void AutoAttach() override;
    void AutoDetach() override;
    void Update(const ClassID& theChange, ISubject* theSubject, const PMIID& protocol, void* changedBy) override;

    using Action = int32 (MathGlyDialogObserver::*)(IPanelControlData*);
    // Runs one action in an abortable sequence named `name`, rolled back when it answers non-zero.
    void RunActionInSequence(Action action, const PMString& name, IPanelControlData* panel);

    // The actions (0 done, non-zero failed, refused or cancelled).
    int32 DrawVoronoiCells(IPanelControlData* panel);
    int32 DrawPenroseTiling(IPanelControlData* panel);
    int32 AddPenroseContainers(IPanelControlData* panel);
    int32 AddPenroseTemplates(IPanelControlData* panel);
    int32 FillPenroseContainers(IPanelControlData* panel);
    int32 DrawCosineCurve(IPanelControlData* panel);
    int32 DrawThinRhombTemplate(IPanelControlData* panel);
    int32 DrawThickRhombTemplate(IPanelControlData* panel);
    int32 DrawRhombTilingFromTemplates(IPanelControlData* panel);
    int32 DrawGoldenTriangleTemplate(IPanelControlData* panel);
    int32 DrawGoldenGnomonTemplate(IPanelControlData* panel);
    int32 DrawTriangleTilingFromTemplates(IPanelControlData* panel);

    // Items made from polygons (corner paths, closed) under `parent`, each appended to `items`, with a
    // cancellable "Drawing" bar: 0 done, 1 cancelled.
    int32 CreatePathItems(const UIDRef& parent, const K2Vector<K2Vector<PMPoint>>& polygons, UIDList& items);
    // Two kind lists from `generator`, each drawn and painted with one of the two swatches.
    using TwoKindGenerator =
        std::function<K2Vector<K2Vector<PMPoint>>(const PMReal&, K2Vector<K2Vector<PMPoint>>*, K2Vector<K2Vector<PMPoint>>*)>;
    int32 DrawTwoKindTilingInColour(const TwoKindGenerator& generator, const UIDRef& parent, const UIDRef& colourGroup,
                                    const PMReal& edge);

    // Records the selected anchor point as `pick` (B or C of a pair whose other pick is `other`).
    void PickPairObject(IPanelControlData* panel, const WidgetID& button, TemplatePick& pick, const TemplatePick& other,
                        const PMString& readyText, const PMString& notRecordedText);

    // The dialog's state.
    UIDRef fDartContainer;
    UIDRef fKiteContainer;
    // B1, C1, B2, C2 (rhomb pairs 1 and 2) and B3, C3, B4, C4 (triangle pairs 3 and 4).
    TemplatePick fRhombPicks[4];
    TemplatePick fTrianglePicks[4];

private:
    // Defaults of the option groups and the pick buttons' state, set on every attach.
    void UpdatePairStatus(IPanelControlData* panel);
    void UpdateDrawGroups(IPanelControlData* panel);
    // The lost-pick check of a template tiling over pairs P (picks[0], picks[1]) and Q (picks[2], picks[3]).
    bool PicksLost(IPanelControlData* panel, TemplatePick* picks, const WidgetID* buttons, const WidgetID& drawGroup);
    int32 DrawTemplateTiling(IPanelControlData* panel, bool rhombs);
    int32 DrawTemplateShape(int which);
};

namespace graphics {
struct DelaunayVoronoi;
}
// The triangles and cells of a page item's outline with `count` random points inside, the outline flattened
// with the step 1/precision; nothing for a group.
graphics::DelaunayVoronoi GenerateDelaunayVoronoi(const UIDRef& item, int32 count, int32 precision);
