/*
 * Feeds a host tree view with a flat list of strings. The adapter reads the string list on its own
 * boss anew at each request and wraps the string asked for in a node; the widget manager later
 * takes the text out of that node for the row. Since a node carries its own copy of the text,
 * neither class caches anything.
 */
#include "common/StringListViews.h"

#include "host/base/IPMStream.h"
#include "host/core/InterfaceFactory.h"
#include "host/core/InterfacePtr.h"
#include "host/ui/ControlData.h"
#include "host/ui/IControlView.h"
#include "host/ui/IPanelControlData.h"
#include "host/ui/ListData.h"
#include "common/ids/GalleywareID.h"

namespace {
const char* const kNodeDescription = "Override NodeID::GetDescription() to provide useful information here";

// Needs only operator<: two texts of which neither is less than the other count as equal and give
// 0.
int32 CompareTexts(const PMString& a, const PMString& b) { return a < b ? -1 : (b < a ? 1 : 0); }
}  // namespace

NodeType stylistNodeID::GetNodeType() const { return kstylistNodeIDType; }

int32 stylistNodeID::Compare(const NodeIDClass* other) const
{
    // The cast is unchecked, so `other` must be a stylistNodeID as well. Only the text counts: two
    // rows with the same string compare as equal.
    return CompareTexts(fText, static_cast<const stylistNodeID*>(other)->fText);
}

void stylistNodeID::Read(IPMStream* stream) { stream->XferString(fText); }

void stylistNodeID::Write(IPMStream* stream) const
{
    // The stream call that reads a text also writes it, so it gets a copy rather than the member
    // of a const object.
    PMString copy = fText;
    stream->XferString(copy);
}

PMString ToolboxNodeDescription() { return PMString(kNodeDescription); }

PMString stylistNodeID::GetDescription() const { return ToolboxNodeDescription(); }

NodeID_rv MakeStylistNodeID(const PMString& text) { return NodeID(new stylistNodeID(text)); }

NodeID_rv QVLCmpTreeViewAdapter::GetRootNode() const
{
    PMString root("Root");
    root.Translate();
    return MakeStylistNodeID(root);
}

int32 QVLCmpTreeViewAdapter::GetNumListItems() const
{
    InterfacePtr<IWidgetStringList> strings(this, UseDefaultIID());
    return strings ? strings->Get().Length() : 0;
}

NodeID_rv QVLCmpTreeViewAdapter::GetNthListItem(const int32& nth) const
{
    InterfacePtr<IWidgetStringList> strings(this, UseDefaultIID());
    // With three strings, 0 to 2 are valid; -1 or 3 gives a node with an empty text, not a null
    // node.
    if (!strings || nth < 0 || nth >= strings->Get().Length()) return MakeStylistNodeID(PMString());
    return MakeStylistNodeID(strings->Get()[static_cast<std::size_t>(nth)]);
}

void QVLCmpTVWidgetMgr::RegisterStyles() { RegisterStyleWidget(2, kQVLCmpRowRsrcID, kGalleywarePluginID); }

bool16 QVLCmpTVWidgetMgr::FillNodeWidget(const NodeID& node, IPanelControlData* rowPanel, int32)
{
    const stylistNodeID* row = NodeCast<stylistNodeID>(node, kstylistNodeIDType);
    if (!row || !rowPanel) return kTrue;
    InterfacePtr<ITextControlData> text(rowPanel->FindWidget(kQVLCmpRowTextWidgetID, 9999), UseDefaultIID());
    if (text) text->SetString(row->GetText(), kTrue, kTrue, kTrue);
    return kTrue;
}

CREATE_PMINTERFACE(QVLCmpTVWidgetMgr, kQVLCmpTVWidgetMgrImpl);
CREATE_PMINTERFACE(QVLCmpTreeViewAdapter, kQVLCmpTreeViewAdapterImpl);
