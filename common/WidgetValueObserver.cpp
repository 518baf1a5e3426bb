#include "common/WidgetValueObserver.h"

#include "common/WidgetHelpers.h"
#include "host/core/InterfacePtr.h"
#include "host/ui/ISubject.h"

void WidgetValueObserver::AutoAttach()
{
    Show();
    InterfacePtr<ISubject> subject(this, UseDefaultIID());
    AttachToSubject(this, subject.get(), fProtocol);
}

void WidgetValueObserver::AutoDetach()
{
    InterfacePtr<ISubject> subject(this, UseDefaultIID());
    DetachFromSubject(this, subject.get(), fProtocol);
}

void WidgetValueObserver::Update(const ClassID&, ISubject*, const PMIID& protocol, void*)
{
    if (protocol == fProtocol) Store();
}
