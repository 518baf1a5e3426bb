#pragma once
// The help panel: sixteen buttons in two columns in a scrolling area (a viewport, the content that moves,
// a vertical scroll bar), and the wheel handling of the panel and of the toolbox window.
#include "host/ui/ActiveSelectionObserver.h"
#include "host/ui/Events.h"

class IPanelControlData;

class HELPPanelObserver : public ActiveSelectionObserver {
public:
    explicit HELPPanelObserver(IPMUnknown* boss) : ActiveSelectionObserver(boss, IID_IOBSERVER) {}
    void AutoAttach() override;
    void AutoDetach() override;
    void Update(const ClassID& theChange, ISubject* theSubject, const PMIID& protocol, void* changedBy) override;

    int32 GetLastScrollPosition() const { return fLastScrollPosition; }
    void SetLastScrollPosition(int32 position) { fLastScrollPosition = position; }

private:
    int32 fLastScrollPosition = 0;
};

// Places the content's children in two columns, sizes the content and sets the scroll bar's range.
void LayoutHelpButtons(HELPPanelObserver* observer, IPanelControlData* panel);

// Moves a scroll bar by a wheel event: 5 points per unit of the wheel, 10 with the modifier key.
bool16 ScrollByWheel(IPMUnknown* handlerBoss, const WidgetID& scrollBar, IEvent* e);

class HelpEventHandler : public CEventHandler {
public:
    using CEventHandler::CEventHandler;
    bool16 MouseWheel(IEvent* e) override;
};

// The toolbox window's handler: the wheel moves its scroll bar, a key press is kept in the window's integer
// data.
class mainWindowEventHandler : public CEventHandler {
public:
    using CEventHandler::CEventHandler;
    bool16 MouseWheel(IEvent* e) override;
    bool16 KeyDown(IEvent* e) override;
};
