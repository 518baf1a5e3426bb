/*
 * Finds a cell's tip from the widget ID of the view reached through the tip object; the donation
 * cell has its own text, other cells come from kToolTips.
 */
#include "panel/ToolTips.h"

#include "host/core/InterfaceFactory.h"
#include "host/core/InterfacePtr.h"
#include "host/ui/IControlView.h"

PMString ToolTipText(int32 widgetID)
{
    // Answered before the table search so that kVideoTipSuffix is not appended; this tip carries
    // its own Alt key hint.
    if (widgetID == static_cast<int32>(kDonationEntryWidgetID.Get())) return PMString(kDonationTip);
    for (const ToolTip& tip : kToolTips) {
        if (tip.nodeID != widgetID) continue;
        PMString text(tip.description);
        text.Append(std::string_view(kVideoTipSuffix));
        return text;
    }
    return PMString();
}

PMString mytips::GetTipText(const PMPoint&)
{
    InterfacePtr<IControlView> view(this, UseDefaultIID());
    if (!view) return PMString();
    return ToolTipText(static_cast<int32>(view->GetWidgetID().Get()));
}

CREATE_PMINTERFACE(mytips, kmytipsImpl);
