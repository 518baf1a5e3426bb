/*
 * Fills the toolbox window's tool list, turns the data into tree rows and looks after the window
 * while it is open. FillToolList splits kToolListEntries over four parallel lists on the list
 * widget; GLWRListTreeViewAdapter reads them back as one GLWRNodeID per row, and
 * GLWRListTVWidgetMgr writes each node into the two cells of a row panel. The lists must be set
 * before the tree is rebuilt, since the adapter takes the row count and contents from them. The
 * window's observer starts the filling when it attaches, passes help button clicks to the
 * dispatcher and closes the window with the last document.
 */
#include "panel/ToolList.h"

#include "common/DocumentHelpers.h"
#include "common/WidgetHelpers.h"
#include "host/base/IPMStream.h"
#include "host/core/IApplication.h"
#include "host/core/ISession.h"
#include "host/core/InterfaceFactory.h"
#include "host/core/InterfacePtr.h"
#include "host/ui/ControlData.h"
#include "host/ui/IControlView.h"
#include "host/ui/IPanelControlData.h"
#include "host/ui/ISubject.h"
#include "host/ui/ListData.h"
#include "panel/ToolDispatcher.h"
#include "panel/UpdateNotice.h"

// ---- filling the list ----

void FillToolList(IPanelControlData* windowPanel)
{
    IControlView* list = windowPanel ? windowPanel->FindWidget(kToolListWidgetID, 9999) : nullptr;
    InterfacePtr<IWidgetIntList> firstIDs(list, IID_IWIDGETINTLIST);
    InterfacePtr<IWidgetStringList> firstNames(list, IID_IWIDGETSTRINGLIST);
    InterfacePtr<IWidgetIntList> secondIDs(list, IID_GLWRTOOLIDS);
    InterfacePtr<IWidgetStringList> secondNames(list, IID_GLWRTOOLNAMES);
    // All four lists are needed: if one is missing, none is written and the tree is not rebuilt.
    if (!firstIDs || !firstNames || !secondIDs || !secondNames) return;

    K2Vector<int32> odd;
    K2Vector<int32> even;
    K2Vector<PMString> oddNames;
    K2Vector<PMString> evenNames;
    odd.reserve(kToolRowCount);
    even.reserve(kToolRowCount);
    oddNames.reserve(kToolRowCount);
    evenNames.reserve(kToolRowCount);
    for (int32 i = 0; i < kToolCount; ++i) {
        const ToolListEntry& entry = kToolListEntries[static_cast<std::size_t>(i)];
        // Odd entries fill the first cells and even entries the second. Entry 0, "Clear Space",
        // and entry 1, "Link TextFrames", share row 0, with "Link TextFrames" in the first cell.
        // The number of tools has to stay even: with 35, entry 34 would make the second lists 18
        // long and the first 17, and as rows are counted by the first list, that tool would not be
        // shown.
        if (i % 2 == 1) {
            odd.push_back(entry.nodeID);
            oddNames.push_back(PMString(entry.name));
        } else {
            even.push_back(entry.nodeID);
            evenNames.push_back(PMString(entry.name));
        }
    }
    // Position n in each of the four lists describes row n, so they are replaced together.
    firstIDs->Set(odd);
    firstNames->Set(oddNames);
    secondIDs->Set(even);
    secondNames->Set(evenNames);

    // The rows are made from the filled data; the "Update" cell exists from then on.
    RebuildTreeView(windowPanel, kToolListWidgetID);
    ShowUpdateWidget(windowPanel);
}

// ---- the window's observer ----

void hbqDialogObserver::AutoAttach()
{
    CDialogObserver::AutoAttach();
    InterfacePtr<IApplication> app(GetExecutionContextSession() ? GetExecutionContextSession()->QueryApplication() : nullptr);
    InterfacePtr<ISubject> appSubject(app.get(), UseDefaultIID());
    // The application's document list is watched so that Update learns when the last document
    // closes.
    AttachToSubject(this, appSubject.get(), IID_IDOCUMENTLIST);
    InterfacePtr<IPanelControlData> panel(QueryPanelControlData());
    FillToolList(panel.get());
    AttachWidgetObserver(panel.get(), kHelpButtonWidgetID, this, IID_IBOOLEANCONTROLDATA);
    InstallUpdateCellTask(this);
}

// Mirrors AutoAttach step by step; a subject or task added there needs its counterpart here. The
// list data is left as it is.
void hbqDialogObserver::AutoDetach()
{
    CDialogObserver::AutoDetach();
    InterfacePtr<IApplication> app(GetExecutionContextSession() ? GetExecutionContextSession()->QueryApplication() : nullptr);
    InterfacePtr<ISubject> appSubject(app.get(), UseDefaultIID());
    DetachFromSubject(this, appSubject.get(), IID_IDOCUMENTLIST);
    InterfacePtr<IPanelControlData> panel(QueryPanelControlData());
    DetachWidgetObserver(panel.get(), kHelpButtonWidgetID, this, IID_IBOOLEANCONTROLDATA);
    UninstallUpdateCellTask(this);
}

void hbqDialogObserver::Update(const ClassID& theChange, ISubject* theSubject, const PMIID& protocol, void* changedBy)
{
    CDialogObserver::Update(theChange, theSubject, protocol, changedBy);
    if (theChange == kDialogOpenedMessage) return;
    // Document list changes are dealt with first and return at once, so the code below sees only
    // changes of other protocols.
    if (protocol == IID_IDOCUMENTLIST) {
        if (LastDocumentClosed(protocol, changedBy)) CloseDialog(kFalse);
        return;
    }
    InterfacePtr<IControlView> view(theSubject, UseDefaultIID());
    // Only the help button is handled here; the cells report to the observer of their own row.
    // Both ways end in DispatchToolClick.
    if (view && view->GetWidgetID() == kHelpButtonWidgetID && theChange == kTrueStateMessage) {
        DispatchToolClick(view->GetWidgetID().Get());
    }
}

// ---- the list's rows ----

void GLWRListTVWidgetMgr::RegisterStyles()
{
    RegisterStyleWidget(kToolListRowStyle, kToolListRowRsrcID, kGalleywarePluginID);
}

bool16 GLWRListTVWidgetMgr::FillNodeWidget(const NodeID& node, IPanelControlData* rowPanel, int32)
{
    const GLWRNodeID* row = NodeCast<GLWRNodeID>(node, kGLWRNodeIDType);
    if (!row || !rowPanel) return kFalse;
    // The cells are found by their resource IDs, and both must be found before either is renamed
    // below: afterwards they answer to their tools' node IDs.
    IControlView* first = rowPanel->FindWidget(kToolListLeftCellWidgetID, 9999);
    IControlView* second = rowPanel->FindWidget(kToolListRightCellWidgetID, 9999);
    InterfacePtr<ITextControlData> firstText(first, UseDefaultIID());
    InterfacePtr<ITextControlData> secondText(second, UseDefaultIID());
    if (!firstText || !secondText) return kFalse;
    // This makes the cell clickable as its tool: in row 0 the first cell becomes kGalleywarePrefix
    // + 0x04, the ID of "Link TextFrames" in the dispatch table.
    first->SetWidgetID(WidgetID(static_cast<uint32>(row->GetFirstID())));
    second->SetWidgetID(WidgetID(static_cast<uint32>(row->GetSecondID())));
    firstText->SetString(row->GetFirstName(), kTrue, kTrue, kTrue);
    secondText->SetString(row->GetSecondName(), kTrue, kTrue, kTrue);
    // ID 0 is what GetNthListItem gives when the second list has no entry for the row, so a cell
    // without a tool cannot be clicked.
    if (row->GetSecondID() == 0) second->Disable(kTrue);
    return kTrue;
}

// The first cells' list alone sets the number of rows: 17 once FillToolList has run, 0 if the list
// is missing.
int32 GLWRListTreeViewAdapter::GetNumListItems() const
{
    InterfacePtr<IWidgetIntList> ids(this, IID_IWIDGETINTLIST);
    return ids ? ids->Get().Length() : 0;
}

NodeID_rv GLWRListTreeViewAdapter::GetNthListItem(const int32& nth) const
{
    InterfacePtr<IWidgetIntList> firstIDs(this, IID_IWIDGETINTLIST);
    InterfacePtr<IWidgetStringList> firstNames(this, IID_IWIDGETSTRINGLIST);
    InterfacePtr<IWidgetIntList> secondIDs(this, IID_GLWRTOOLIDS);
    InterfacePtr<IWidgetStringList> secondNames(this, IID_GLWRTOOLNAMES);
    if (!firstIDs || !firstNames) return GLWRNodeID::Create(0, 0, PMString(), PMString());
    // Each list is checked against its own length, so a short list yields 0 or an empty name
    // instead of a read past its end. Row 0 gives "Link TextFrames" and "Clear Space"; with 17
    // rows, nth 17 gives two zero IDs and empty names.
    auto at = [&](const auto& list, auto fallback) {
        return nth >= 0 && nth < list.Length() ? list[static_cast<std::size_t>(nth)] : fallback;
    };
    return GLWRNodeID::Create(at(firstIDs->Get(), 0), secondIDs ? at(secondIDs->Get(), 0) : 0,
                              at(firstNames->Get(), PMString()), secondNames ? at(secondNames->Get(), PMString()) : PMString());
}

// Ties each class to the implementation ID by which the host creates it.
CREATE_PMINTERFACE(hbqDialogController, khbqDialogControllerImpl);
CREATE_PMINTERFACE(hbqDialogObserver, khbqDialogObserverImpl);
CREATE_PMINTERFACE(GLWRListTVWidgetMgr, kGLWRListTVWidgetMgrImpl);
CREATE_PMINTERFACE(GLWRListTreeViewAdapter, kGLWRListTreeViewAdapterImpl);
