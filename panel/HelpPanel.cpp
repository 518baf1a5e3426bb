/*
 * Lays out the help panel's buttons in two columns and scrolls them by moving the content widget
 * inside a viewport. A turn of the wheel sets the scroll bar's value, the bar notifies
 * HELPPanelObserver, and Update moves the content by the difference from fLastScrollPosition. The
 * observer also watches the application's document list and closes the panel with the last
 * document. The toolbox window uses the same wheel code with its own scroll bar.
 */
#include "panel/HelpPanel.h"

#include <algorithm>
#include <cmath>

#include "common/DocumentHelpers.h"
#include "common/WidgetHelpers.h"
#include "host/core/IApplication.h"
#include "host/core/ISession.h"
#include "host/core/InterfaceFactory.h"
#include "host/core/InterfacePtr.h"
#include "host/ui/ControlData.h"
#include "host/ui/IControlView.h"
#include "host/ui/IPanelControlData.h"
#include "host/ui/ISubject.h"
#include "host/ui/Panels.h"
#include "common/ids/GalleywareID.h"

namespace {

constexpr double kContentLeft = 5.0;
constexpr double kContentTop = 5.0;
// Fits two columns: the left edge 5, plus the column step 105, plus the button width 100.
constexpr double kContentRight = 210.0;
constexpr double kButtonWidth = 100.0;
constexpr double kButtonHeight = 25.0;
constexpr double kColumnStep = 105.0;
constexpr double kRowStep = 30.0;
constexpr int32 kScrollStart = 5;

// The help buttons must have consecutive widget IDs, counted up from the first.
WidgetID HelpButton(int32 i) { return WidgetID(kHelpFirstButtonWidgetID.Get() + static_cast<uint32>(i)); }

// The caller receives a reference to release, or null without an application; the callers hold it
// in an InterfacePtr.
ISubject* QueryApplicationSubject()
{
    ISession* session = GetExecutionContextSession();
    InterfacePtr<IApplication> app(session ? session->QueryApplication() : nullptr);
    return app ? static_cast<ISubject*>(app->QueryInterface(IID_ISUBJECT)) : nullptr;
}

}  // namespace

void LayoutHelpButtons(HELPPanelObserver* observer, IPanelControlData* panel)
{
    observer->SetLastScrollPosition(0);
    IControlView* content = panel ? panel->FindWidget(kHelpContentWidgetID, 9999) : nullptr;
    InterfacePtr<IPanelControlData> children(content, UseDefaultIID());
    if (!content || !children) return;
    content->Invalidate();
    const int32 n = children->Length();
    // Rounds up to whole rows: 4 buttons give 2 rows and 5 give 3. The bottom edge is then 90 for
    // 5 buttons, and with the top at 5 the content is 85 high, just the 60 of two row steps plus a
    // button of 25.
    const int32 rows = (n - 1) / 2 + 1;
    const double bottom = rows * kRowStep;
    content->SetFrame(PMRect(kContentLeft, kContentTop, kContentRight, bottom), kTrue);
    for (int32 i = 0; i < n; ++i) {
        // Odd indexes go to the right column, and two indexes share a row: button 3 lands at x
        // 105, y 30. The positions are relative to the content widget.
        const double x = (i & 1) * kColumnStep;
        const double y = (i / 2) * kRowStep;
        children->GetWidget(i)->SetFrame(PMRect(x, y, x + kButtonWidth, y + kButtonHeight), kTrue);
    }
    InterfacePtr<ICounterControlData> counter(panel->FindWidget(kHelpScrollBarWidgetID, 9999), UseDefaultIID());
    IControlView* viewport = panel->FindWidget(kHelpViewportWidgetID, 9999);
    if (!counter || !viewport) return;
    const double visible = viewport->GetFrame().Height().Value();
    // The scroll range follows from what does not fit: a bottom edge of 300 in a viewport 200 high
    // gives a maximum of 100.
    counter->SetMaximum(static_cast<int32>(bottom - visible), kTrue, kFalse);
    counter->SetMinimum(kScrollStart, kTrue, kFalse);
    counter->SetValue(kScrollStart, kTrue, kFalse);
}

void HELPPanelObserver::AutoAttach()
{
    ActiveSelectionObserver::AutoAttach();
    InterfacePtr<IPanelControlData> panel(this, UseDefaultIID());
    if (!panel) return;
    InterfacePtr<ISubject> appSubject(QueryApplicationSubject());
    AttachToSubject(this, appSubject.get(), IID_IDOCUMENTLIST);
    // Laid out before the scroll bar is observed, so setting its range and start value does not
    // reach Update through the attachment below.
    LayoutHelpButtons(this, panel.get());
    AttachWidgetObserver(panel.get(), kHelpScrollBarWidgetID, this, IID_ICOUNTERCONTROLDATA);
    for (int32 i = 0; i < kHelpButtonCount; ++i) AttachWidgetObserver(panel.get(), HelpButton(i), this, IID_IBOOLEANCONTROLDATA);
}

void HELPPanelObserver::AutoDetach()
{
    ActiveSelectionObserver::AutoDetach();
    InterfacePtr<ISubject> appSubject(QueryApplicationSubject());
    // Done before the panel is queried, so the document list is let go even when the panel is no
    // longer available.
    DetachFromSubject(this, appSubject.get(), IID_IDOCUMENTLIST);
    InterfacePtr<IPanelControlData> panel(this, UseDefaultIID());
    if (!panel) return;
    DetachWidgetObserver(panel.get(), kHelpScrollBarWidgetID, this, IID_ICOUNTERCONTROLDATA);
    // Must mirror AutoAttach: the same widgets with the same protocols, or an attachment would
    // remain.
    for (int32 i = 0; i < kHelpButtonCount; ++i) DetachWidgetObserver(panel.get(), HelpButton(i), this, IID_IBOOLEANCONTROLDATA);
}

void HELPPanelObserver::Update(const ClassID& theChange, ISubject* theSubject, const PMIID& protocol, void* changedBy)
{
    ActiveSelectionObserver::Update(theChange, theSubject, protocol, changedBy);
    // Document list messages are finished within this block, whether or not the panel closes, and
    // do not reach the scrolling code.
    if (protocol == IID_IDOCUMENTLIST) {
        if (!LastDocumentClosed(protocol, changedBy)) return;
        InterfacePtr<IPalettePanelUtils> panels(static_cast<IPalettePanelUtils*>(UtilsBoss::QueryUtils(IID_IPALETTEPANELUTILS)));
        if (panels) panels->ClosePanel(this);
        return;
    }
    InterfacePtr<IControlView> subjectView(theSubject, UseDefaultIID());
    InterfacePtr<IPanelControlData> panel(this, UseDefaultIID());
    if (!subjectView || !panel || subjectView->GetWidgetID() != kHelpScrollBarWidgetID) return;
    InterfacePtr<ICounterControlData> counter(subjectView.get(), UseDefaultIID());
    if (!counter) return;
    const int32 value = counter->GetValue();
    // A repeated value would move nothing, so it needs no repaint.
    if (value == fLastScrollPosition) return;
    // The content moves against the bar: going from 10 to 25 gives -15, which shifts it up by 15.
    const int32 d = fLastScrollPosition - value;
    if (IControlView* content = panel->FindWidget(kHelpContentWidgetID, 9999)) {
        const PMRect frame = content->GetFrame();
        content->MoveTo(PMPoint(frame.Left(), frame.Top() + d), kTrue);
    }
    // Must follow each handled change, because the next move is relative to this value; a stale
    // one would make the content drift away from the bar.
    fLastScrollPosition = value;
}

// Answers kTrue on every path, so the wheel event counts as handled even when there is no panel,
// event or scroll bar.
bool16 ScrollByWheel(IPMUnknown* handlerBoss, const WidgetID& scrollBar, IEvent* e)
{
    InterfacePtr<IPanelControlData> panel(handlerBoss, UseDefaultIID());
    if (!panel || !e) return kTrue;
    const bool16 modifier = e->CmdKeyHeld();
    const double dy = e->GetMouseWheelDelta(0).Y().Value();
    InterfacePtr<ICounterControlData> counter(panel->FindWidget(scrollBar, 9999), UseDefaultIID());
    if (!counter) return kTrue;
    // The step is whole (toward zero) and the bar's range is applied before the value becomes an integer,
    // so that a wheel turned however far stops at the bar's end.
    const double step = std::trunc(-dy * (modifier ? 10.0 : 5.0));
    // NaN would pass through the comparisons below unpredictably, and converting it to an integer
    // is undefined.
    if (std::isnan(step)) return kTrue;
    double next = std::max(counter->GetValue() + step, static_cast<double>(counter->GetMinimum()));
    // The maximum is applied last, so it wins if it lies below the minimum.
    next = std::min(next, static_cast<double>(counter->GetMaximum()));
    // The last argument asks for a notification, which is how the observer learns of the new value
    // and moves the content; the layout code passes kFalse there.
    counter->SetValue(static_cast<int32>(next), kTrue, kTrue);
    return kTrue;
}

bool16 HelpEventHandler::MouseWheel(IEvent* e) { return ScrollByWheel(this, kHelpScrollBarWidgetID, e); }

bool16 mainWindowEventHandler::MouseWheel(IEvent* e) { return ScrollByWheel(this, kToolboxScrollBarWidgetID, e); }

bool16 mainWindowEventHandler::KeyDown(IEvent* e)
{
    InterfacePtr<IIntData> key(this, UseDefaultIID());
    if (!key || !e) return kFalse;
    // Keeps just the latest key: each key press overwrites the code in the integer data beside
    // this handler. Without that data or an event the key is reported as not handled.
    key->Set(e->GetVirtualKey().fKeyCode);
    return kTrue;
}

CREATE_PMINTERFACE(HELPPanelObserver, kHELPPanelObserverImpl);
CREATE_PMINTERFACE(HelpEventHandler, kHelpEventHandlerImpl);
CREATE_PMINTERFACE(mainWindowEventHandler, kmainWindowEventHandlerImpl);
