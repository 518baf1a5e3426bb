#pragma once
// An observer of a panel or dialog that also follows the active selection. The selection subject comes with
// the document area; until then it behaves as CObserver.
#include "host/ui/IObserver.h"

class ActiveSelectionObserver : public CObserver {
public:
    explicit ActiveSelectionObserver(IPMUnknown* boss, PMIID attachIID = IID_IOBSERVER) : CObserver(boss, attachIID) {}
    virtual ~ActiveSelectionObserver() = default;

protected:
    virtual void HandleSelectionChanged() {}
};
