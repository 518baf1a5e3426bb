#include "tools/graphics/tool/MathGlyDialog.h"

#include "common/WidgetHelpers.h"
#include "host/core/IApplication.h"
#include "host/core/ISession.h"
#include "host/core/InterfaceFactory.h"
#include "host/core/InterfacePtr.h"
#include "host/document/ICommand.h"
#include "host/ui/ControlData.h"
#include "host/ui/IControlView.h"
#include "host/ui/IPanelControlData.h"
#include "host/ui/ISubject.h"
#include "host/ui/LocaleSetting.h"
#include "host/ui/TreeView.h"
#include "common/ids/GalleywareID.h"
#include "common/MultiPageDialog.h"
#include "tools/graphics/tool/GraphicsHelpers.h"

namespace {

constexpr WidgetID W(uint32 offset) { return WidgetID(kGalleywarePrefix + offset); }

const WidgetID kPenroseVariants[10] = {W(0x336), W(0x337), W(0x338), W(0x339), W(0x33A),
                                       W(0x33B), W(0x33C), W(0x33D), W(0x33E), W(0x33F)};
const WidgetID kContainerParity[2] = {kContainerEvenWidgetID, kContainerOddWidgetID};
const WidgetID kRhombParity[2] = {kRhombEvenWidgetID, kRhombOddWidgetID};
const WidgetID kTriangleParity[2] = {kTriangleOddWidgetID, kTriangleEvenWidgetID};
const WidgetID kCosineForm[2] = {kCosineShiftedWidgetID, kCosinePlainWidgetID};

// The 43 widgets the observer watches, in attach order, with the protocol of each.
struct Watched {
    WidgetID id;
    PMIID protocol;
};
std::vector<Watched> WatchedWidgets()
{
    const PMIID button = IID_IBOOLEANCONTROLDATA, option = IID_ITRISTATECONTROLDATA;
    std::vector<Watched> w{{kSelectionListWidgetID, IID_ITREEVIEWCONTROLLER}, {kVoronoiButtonWidgetID, button},
                           {kPenroseTilingButtonWidgetID, button}};
    for (const WidgetID& id : kPenroseVariants) w.push_back({id, option});
    for (const WidgetID& id : {kAddContainersWidgetID, kAddTemplatesWidgetID, kFillContainersWidgetID}) w.push_back({id, button});
    for (const WidgetID& id : kContainerParity) w.push_back({id, option});
    w.push_back({kCosineButtonWidgetID, button});
    for (const WidgetID& id : kCosineForm) w.push_back({id, option});
    for (const WidgetID& id : {kThinRhombButtonWidgetID, kThickRhombButtonWidgetID, kPickB1WidgetID, kPickC1WidgetID,
                               kPickB2WidgetID, kPickC2WidgetID}) {
        w.push_back({id, button});
    }
    for (const WidgetID& id : kRhombParity) w.push_back({id, option});
    for (const WidgetID& id : {kRhombTilingButtonWidgetID, kGoldenTriangleButtonWidgetID, kGoldenGnomonButtonWidgetID,
                               kPickB3WidgetID, kPickC3WidgetID, kPickB4WidgetID, kPickC4WidgetID}) {
        w.push_back({id, button});
    }
    for (const WidgetID& id : kTriangleParity) w.push_back({id, option});
    for (const WidgetID& id : {kTriangleTilingButtonWidgetID, kSwapPair2WidgetID, kSwapPair1WidgetID, kSwapPair3WidgetID,
                               kSwapPair4WidgetID}) {
        w.push_back({id, button});
    }
    return w;
}

ISelectableDialogSwitcher* QuerySwitcherAbove(const IPMUnknown* widget)
{
    InterfacePtr<IWidgetParent> parent(widget, UseDefaultIID());
    return parent ? static_cast<ISelectableDialogSwitcher*>(parent->QueryParentFor(IID_ISELECTABLEDIALOGSWITCHER)) : nullptr;
}

// ---- creator, switcher, panel list ----

class MathGlyDialogCreator final : public CDialogCreator {
public:
    using CDialogCreator::CDialogCreator;
    IDialog* CreateDialog() override
    {
        InterfacePtr<IApplication> app(GetExecutionContextSession()->QueryApplication());
        InterfacePtr<IDialogMgr> dialogs(app.get(), UseDefaultIID());
        if (!dialogs) return nullptr;
        const RsrcSpec spec{MLocaleSetting::GetLocale(), kGalleywarePluginID, kViewRsrcType, kMathGlyDialogRsrcID, kTrue};
        return dialogs->CreateNewDialog(spec, IDialog::kModeless, kTrue, kTrue, 0);
    }
    RsrcID GetOrderedPanelsRsrcID() const override { return kMathGlyOrderedPanelsRsrcID; }
    void GetOrderedPanelIDs(K2Vector<ClassID>& ids) override { CDialogCreator::GetOrderedPanelIDs(kGalleywarePluginID, ids); }
};
CREATE_PMINTERFACE(MathGlyDialogCreator, kMathGlyDialogCreatorImpl);

// The toolbox's page-list switcher: the panels loaded and the list refreshed from its root, the list's rows
// rebuilt, a row's panel named, a row selected, and the host base's list counter.
class MathGlyTreeViewDlgSwitcher final : public MultiPageDialogSwitcher {
public:
    using MultiPageDialogSwitcher::MultiPageDialogSwitcher;
};
CREATE_PERSIST_PMINTERFACE(MathGlyTreeViewDlgSwitcher, kMathGlyTreeViewDlgSwitcherImpl);

class MathGlyTreeViewWidgetMgr final : public CTreeViewWidgetMgr {
public:
    explicit MathGlyTreeViewWidgetMgr(IPMUnknown* boss) : CTreeViewWidgetMgr(boss, kMathGlyPanelRowStyle) {}
    void RegisterStyles() override { RegisterStyleWidget(kMathGlyPanelRowStyle, kMathGlyPanelRowRsrcID, kGalleywarePluginID); }
    bool16 FillNodeWidget(const NodeID& node, IPanelControlData* row, int32) override
    {
        const IntNodeID* n = NodeCast<IntNodeID>(node, kIntNodeIDType);
        InterfacePtr<ISelectableDialogSwitcher> switcher(QuerySwitcherAbove(this));
        if (!n || !switcher) return kTrue;
        InterfacePtr<ITextControlData> text(switcher->GetDialogPanel(n->Get()), UseDefaultIID());
        if (text) SetNodeName(row, kMathGlyPanelRowTextWidgetID, text->GetDisplayString());
        return kTrue;
    }
};
CREATE_PMINTERFACE(MathGlyTreeViewWidgetMgr, kMathGlyTreeViewWidgetMgrImpl);

class MathGlyTreeViewAdapter final : public ListTreeViewAdapter {
public:
    using ListTreeViewAdapter::ListTreeViewAdapter;
    int32 GetNumListItems() const override
    {
        InterfacePtr<ISelectableDialogSwitcher> switcher(QuerySwitcherAbove(this));
        return switcher ? switcher->GetNumDialogPanels() : 0;
    }
};
CREATE_PMINTERFACE(MathGlyTreeViewAdapter, kMathGlyTreeViewAdapterImpl);

template <int N>
class MathGlyPanelCreator final : public CPanelCreator {
public:
    using CPanelCreator::CPanelCreator;
    RsrcID GetPanelRsrcID() const override
    {
        constexpr RsrcID kPanels[6] = {kMathGlyPanel1RsrcID, kMathGlyPanel2RsrcID, kMathGlyPanel3RsrcID,
                                       kMathGlyPanel4RsrcID, kMathGlyPanel5RsrcID, kMathGlyPanel6RsrcID};
        return kPanels[N - 1];
    }
};
using MathGlyPanel_1_Creator = MathGlyPanelCreator<1>;
using MathGlyPanel_2_Creator = MathGlyPanelCreator<2>;
using MathGlyPanel_3_Creator = MathGlyPanelCreator<3>;
using MathGlyPanel_4_Creator = MathGlyPanelCreator<4>;
using MathGlyPanel_5_Creator = MathGlyPanelCreator<5>;
using MathGlyPanel_6_Creator = MathGlyPanelCreator<6>;
CREATE_PMINTERFACE(MathGlyPanel_1_Creator, kMathGlyPanel_1_CreatorImpl);
CREATE_PMINTERFACE(MathGlyPanel_2_Creator, ImplementationID(kMathGlyPanel_1_CreatorImpl.Get() + 1));
CREATE_PMINTERFACE(MathGlyPanel_3_Creator, ImplementationID(kMathGlyPanel_1_CreatorImpl.Get() + 2));
CREATE_PMINTERFACE(MathGlyPanel_4_Creator, ImplementationID(kMathGlyPanel_1_CreatorImpl.Get() + 3));
CREATE_PMINTERFACE(MathGlyPanel_5_Creator, ImplementationID(kMathGlyPanel_1_CreatorImpl.Get() + 4));
CREATE_PMINTERFACE(MathGlyPanel_6_Creator, ImplementationID(kMathGlyPanel_1_CreatorImpl.Get() + 5));

}  // namespace

// ---- the observer ----

void MathGlyDialogObserver::AutoAttach()
{
    CSelectableDialogObserver::AutoAttach();
    InterfacePtr<IPanelControlData> panel(QueryPanelControlData());
    if (!panel) return;
    UpdatePairStatus(panel.get());
    for (const Watched& w : WatchedWidgets()) AttachToWidget(w.id, w.protocol, panel.get());
}

void MathGlyDialogObserver::AutoDetach()
{
    CSelectableDialogObserver::AutoDetach();
    InterfacePtr<IPanelControlData> panel(QueryPanelControlData());
    if (!panel) return;
    for (const Watched& w : WatchedWidgets()) DetachFromWidget(w.id, w.protocol, panel.get());
}

void MathGlyDialogObserver::UpdateDrawGroups(IPanelControlData* panel)
{
    auto all = [](const TemplatePick* picks) {
        for (int i = 0; i < 4; ++i) {
            if (!IsItemAlive(picks[i].item)) return false;
        }
        return true;
    };
    if (all(fRhombPicks)) EnableWidget(panel, kRhombDrawGroupWidgetID);
    else DisableWidget(panel, kRhombDrawGroupWidgetID);
    if (all(fTrianglePicks)) EnableWidget(panel, kTriangleDrawGroupWidgetID);
    else DisableWidget(panel, kTriangleDrawGroupWidgetID);
}

void MathGlyDialogObserver::UpdatePairStatus(IPanelControlData* panel)
{
    SelectRadioInGroup(panel, kPenroseVariants[0], kPenroseVariants, 10);
    SelectRadioInGroup(panel, kContainerParity[0], kContainerParity, 2);
    SelectRadioInGroup(panel, kRhombParity[0], kRhombParity, 2);
    SelectRadioInGroup(panel, kTriangleParity[0], kTriangleParity, 2);
    SelectRadioInGroup(panel, kCosineForm[0], kCosineForm, 2);

    // Each pick in the order B of the first pair, B of the second, C of the first, C of the second.
    auto check = [&](TemplatePick* picks, const WidgetID (&buttons)[4]) {
        struct Step {
            int pick;
            int other;
            const char* notRecorded;
        };
        for (const Step& s : {Step{0, 1, "NO B"}, Step{2, 3, "NO B"}, Step{1, 0, "NO C"}, Step{3, 2, "NO C"}}) {
            TemplatePick& pick = picks[s.pick];
            TemplatePick& other = picks[s.other];
            if (IsItemAlive(pick.item) && pick.item == other.item) {
                SetWidgetText(panel, buttons[s.pick], "Ready");
            } else {
                pick.item = kInvalidUIDRef;
                other.item = kInvalidUIDRef;
                SetWidgetText(panel, buttons[s.pick], s.notRecorded);
            }
        }
    };
    check(fRhombPicks, {kPickB1WidgetID, kPickC1WidgetID, kPickB2WidgetID, kPickC2WidgetID});
    check(fTrianglePicks, {kPickB3WidgetID, kPickC3WidgetID, kPickB4WidgetID, kPickC4WidgetID});
    UpdateDrawGroups(panel);
}

void MathGlyDialogObserver::RunActionInSequence(Action action, const PMString& name, IPanelControlData* panel)
{
    IAbortableCmdSeq* sequence = CmdUtils::BeginAbortableCmdSeq();
    if (!sequence) return;
    const SequenceMark mark = CmdUtils::SetSequenceMark(sequence);
    sequence->SetName(name);
    int32 result = 1;
    try {
        result = (this->*action)(panel);
    } catch (...) {
        CmdUtils::EndCommandSequence(sequence);
        CmdUtils::RollBackCommandSequence(sequence, mark);
        throw;
    }
    CmdUtils::EndCommandSequence(sequence);
    if (result != 0) CmdUtils::RollBackCommandSequence(sequence, mark);
}

void MathGlyDialogObserver::Update(const ClassID& theChange, ISubject* theSubject, const PMIID& protocol, void* changedBy)
{
    CSelectableDialogObserver::Update(theChange, theSubject, protocol, changedBy);
    InterfacePtr<IPanelControlData> panel(QueryPanelControlData());
    if (!panel || !theSubject) return;
    InterfacePtr<IControlView> view(theSubject, UseDefaultIID());
    if (!view || theChange != kTrueStateMessage) return;
    const WidgetID id = view->GetWidgetID();
    IPanelControlData* p = panel.get();

    struct Run {
        WidgetID id;
        Action action;
        const char* name;
    };
    static const Run kRuns[] = {
        {kVoronoiButtonWidgetID, &MathGlyDialogObserver::DrawVoronoiCells, "Voronoi"},
        {kPenroseTilingButtonWidgetID, &MathGlyDialogObserver::DrawPenroseTiling, "Penrose Tiling"},
        {kAddContainersWidgetID, &MathGlyDialogObserver::AddPenroseContainers, "Add Containers"},
        {kAddTemplatesWidgetID, &MathGlyDialogObserver::AddPenroseTemplates, "Add Templates"},
        {kFillContainersWidgetID, &MathGlyDialogObserver::FillPenroseContainers, "Penrose Tiling"},
        {kCosineButtonWidgetID, &MathGlyDialogObserver::DrawCosineCurve, "Cosine"},
        {kThinRhombButtonWidgetID, &MathGlyDialogObserver::DrawThinRhombTemplate, "Draw"},
        {kThickRhombButtonWidgetID, &MathGlyDialogObserver::DrawThickRhombTemplate, "Draw"},
        {kRhombTilingButtonWidgetID, &MathGlyDialogObserver::DrawRhombTilingFromTemplates, "Draw"},
        {kGoldenTriangleButtonWidgetID, &MathGlyDialogObserver::DrawGoldenTriangleTemplate, "Draw"},
        {kGoldenGnomonButtonWidgetID, &MathGlyDialogObserver::DrawGoldenGnomonTemplate, "Draw"},
        {kTriangleTilingButtonWidgetID, &MathGlyDialogObserver::DrawTriangleTilingFromTemplates, "Draw"},
    };
    for (const Run& r : kRuns) {
        if (r.id == id) return RunActionInSequence(r.action, r.name, p);
    }
    HandleRadioGroupClick(p, id, theChange, kPenroseVariants, 10);
    HandleRadioGroupClick(p, id, theChange, kContainerParity, 2);
    HandleRadioGroupClick(p, id, theChange, kCosineForm, 2);
    HandleRadioGroupClick(p, id, theChange, kRhombParity, 2);
    HandleRadioGroupClick(p, id, theChange, kTriangleParity, 2);

    struct Pick {
        WidgetID id;
        TemplatePick* pick;
        TemplatePick* other;
        const char* notRecorded;
    };
    const Pick picks[] = {
        {kPickB1WidgetID, &fRhombPicks[0], &fRhombPicks[1], "NO B"},       {kPickC1WidgetID, &fRhombPicks[1], &fRhombPicks[0], "NO C"},
        {kPickB2WidgetID, &fRhombPicks[2], &fRhombPicks[3], "NO B"},       {kPickC2WidgetID, &fRhombPicks[3], &fRhombPicks[2], "NO C"},
        {kPickB3WidgetID, &fTrianglePicks[0], &fTrianglePicks[1], "NO B"}, {kPickC3WidgetID, &fTrianglePicks[1], &fTrianglePicks[0], "NO C"},
        {kPickB4WidgetID, &fTrianglePicks[2], &fTrianglePicks[3], "NO B"}, {kPickC4WidgetID, &fTrianglePicks[3], &fTrianglePicks[2], "NO C"},
    };
    for (const Pick& pk : picks) {
        if (pk.id == id) return PickPairObject(p, id, *pk.pick, *pk.other, "Ready", pk.notRecorded);
    }

    // Swap buttons exchange B and C of their pair: points and indices, not items or texts.
    struct Swap {
        WidgetID id;
        TemplatePick* b;
        TemplatePick* c;
    };
    const Swap swaps[] = {{kSwapPair2WidgetID, &fRhombPicks[2], &fRhombPicks[3]},
                          {kSwapPair1WidgetID, &fRhombPicks[0], &fRhombPicks[1]},
                          {kSwapPair3WidgetID, &fTrianglePicks[0], &fTrianglePicks[1]},
                          {kSwapPair4WidgetID, &fTrianglePicks[2], &fTrianglePicks[3]}};
    for (const Swap& s : swaps) {
        if (s.id != id) continue;
        std::swap(s.b->point, s.c->point);
        std::swap(s.b->pathIndex, s.c->pathIndex);
        std::swap(s.b->pointIndex, s.c->pointIndex);
        return;
    }
}

CREATE_PMINTERFACE(MathGlyDialogObserver, kMathGlyDialogObserverImpl);
