#pragma once
// An observer on a widget's own boss that keeps the widget and a value stored elsewhere (a list's row, say)
// together: it shows the stored value when the widget is attached, and stores the widget's value each time the
// widget tells a change under its protocol (the ID of the data interface the user changes: the text of an edit
// box, the selection of a drop-down).
#include "host/ui/IObserver.h"

class WidgetValueObserver : public CObserver {
public:
    WidgetValueObserver(IPMUnknown* boss, const PMIID& protocol) : CObserver(boss, IID_IOBSERVER), fProtocol(protocol) {}
    void AutoAttach() override;
    void AutoDetach() override;
    void Update(const ClassID& theChange, ISubject* theSubject, const PMIID& protocol, void* changedBy) override;

protected:
    // The stored value into the widget (without telling a change).
    virtual void Show() = 0;
    // The widget's value into the store.
    virtual void Store() = 0;

private:
    PMIID fProtocol;
};
