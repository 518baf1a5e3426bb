#pragma once
// An observer of a panel or dialog that also follows the active selection. While attached it is told, on the
// application's subject under the protocol IID_IACTIVESELECTION (change kSelectionChangedMessage), of every
// change of the front document's selection and of another document coming to the front. Subclasses that
// override AutoAttach, AutoDetach or Update call the base's first; the base's Update hands a selection change
// to HandleSelectionChanged.
#include "host/ui/IObserver.h"

class ActiveSelectionObserver : public CObserver {
public:
    explicit ActiveSelectionObserver(IPMUnknown* boss, PMIID attachIID = IID_IOBSERVER) : CObserver(boss, attachIID) {}
    virtual ~ActiveSelectionObserver() = default;

    void AutoAttach() override;
    void AutoDetach() override;
    void Update(const ClassID& theChange, ISubject* theSubject, const PMIID& protocol, void* changedBy) override;

protected:
    virtual void HandleSelectionChanged() {}
};
