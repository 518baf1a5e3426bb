// Observers that follow the active selection: the documents' selection changes told on the application's
// subject.
#include "document/DocumentsArea.h"
#include "host/core/InterfacePtr.h"
#include "host/ui/ActiveSelectionObserver.h"
#include "host/ui/ISubject.h"
#include "ui/UIArea.h"

namespace host::ui {

namespace {

ISubject* QueryApplicationSubject()
{
    Application* app = Application::Current();
    Boss* boss = app ? app->ApplicationBoss() : nullptr;
    return boss ? static_cast<ISubject*>(boss->QueryInterface(IID_ISUBJECT)) : nullptr;
}

}  // namespace

void TellSelectionChanged(doc::Document& document)
{
    doc::DocumentsArea* documents = doc::DocumentsArea::Find();
    if (!documents || documents->Front() != &document) return;  // only the front document's selection is active
    InterfacePtr<ISubject> subject(QueryApplicationSubject());
    if (subject) subject->Change(kSelectionChangedMessage, IID_IACTIVESELECTION, nullptr);
}

}  // namespace host::ui

void ActiveSelectionObserver::AutoAttach()
{
    host::ui::Area();  // from now on the selection's changes are told
    InterfacePtr<ISubject> subject(host::ui::QueryApplicationSubject());
    if (subject && !subject->IsAttached(this, IID_IACTIVESELECTION, GetAttachIID())) {
        subject->AttachObserver(this, IID_IACTIVESELECTION, GetAttachIID());
    }
}

void ActiveSelectionObserver::AutoDetach()
{
    InterfacePtr<ISubject> subject(host::ui::QueryApplicationSubject());
    if (subject && subject->IsAttached(this, IID_IACTIVESELECTION, GetAttachIID())) {
        subject->DetachObserver(this, IID_IACTIVESELECTION, GetAttachIID());
    }
}

void ActiveSelectionObserver::Update(const ClassID& theChange, ISubject*, const PMIID& protocol, void*)
{
    if (protocol == IID_IACTIVESELECTION && theChange == kSelectionChangedMessage) HandleSelectionChanged();
}
